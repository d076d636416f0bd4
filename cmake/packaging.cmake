# Installation and the two Debian packages.
#
# Component `lab`, package `taldris`: what every lab computer needs.
#   <prefix>/bin/taldris             the program (no arguments; works in its current folder)
#   <prefix>/bin/taldris-notebook    the readings notebook: table, plot, fit, lab report
#   <prefix>/bin/taldris-lab         the launcher: the user's working folder, then taldris
#   <prefix>/share/taldris/          the pictures, help texts and reminder the launcher copies
#   <prefix>/share/applications/{taldris,taldris-notebook}.desktop
#   <prefix>/share/icons/hicolor/{32x32,128x128}/apps/{taldris,taldris-notebook}.png
#   <prefix>/share/doc/taldris/copyright   the licence (GPL-3.0-or-later), Debian's format
#
# Component `instructor`, package `taldris-instructor`: the answer key and the
# class view, for the instructor's computer only.
#   <prefix>/bin/taldris-moons       the answer-key tool
#   <prefix>/bin/taldris-fit         the readings sheet fitted and checked against the sky
#   <prefix>/bin/taldris-class       the class view (installed by classview/ with its desktop entry)
#   <prefix>/share/doc/taldris-instructor/copyright
#
# `cmake --install <build>` installs both under CMAKE_INSTALL_PREFIX
# (`--component lab` or `--component instructor` one of them); `cpack` in a
# build folder makes taldris_<version>-<revision>_<arch>.deb and
# taldris-instructor_<version>-<revision>_<arch>.deb for /usr. The programs
# carry the hardening of a Debian package (taldris_hardening,
# cmake/buildflags.cmake), which tools/package/test-package checks.
include(GNUInstallDirs)

install(TARGETS taldris taldris-notebook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lab)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/package/taldris-lab DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lab)
install(TARGETS taldris-moons taldris-fit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT instructor)

# The data files the build writes into the program's folder, named by the
# folders that make them: pictures (tools/gen/imagegen) and texts (resources).
get_directory_property(taldris_image_files DIRECTORY ${PROJECT_SOURCE_DIR}/tools/gen/imagegen
                       DEFINITION TALDRIS_IMAGE_FILES)
get_directory_property(taldris_text_files DIRECTORY ${PROJECT_SOURCE_DIR}/resources
                       DEFINITION TALDRIS_TEXT_FILES)
if(NOT taldris_image_files OR NOT taldris_text_files)
  message(FATAL_ERROR "packaging: the lists TALDRIS_IMAGE_FILES (tools/gen/imagegen) and "
                      "TALDRIS_TEXT_FILES (resources) name the data files to install")
endif()
set(taldris_data_files ${taldris_image_files} ${taldris_text_files})
list(TRANSFORM taldris_data_files PREPEND ${TALDRIS_RUN_DIR}/)
install(FILES ${taldris_data_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/taldris COMPONENT lab)

install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/taldris.desktop
              ${PROJECT_SOURCE_DIR}/resources/desktop/taldris-notebook.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT lab)
foreach(size 32x32 128x128)
  install(FILES ${TALDRIS_ICON_DIR}/${size}/apps/taldris.png ${TALDRIS_ICON_DIR}/${size}/apps/taldris-notebook.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps COMPONENT lab)
endforeach()
# Debian wants a copyright file in each package's own documentation folder.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/taldris COMPONENT lab)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/instructor/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/taldris-instructor COMPONENT instructor)

# --- Debian packages ---
set(TALDRIS_PACKAGE_CONTACT "Taldris maintainers <maintainers@taldris.invalid>" CACHE STRING
    "Maintainer field of the Debian packages")
# The Debian revision: the programs' version stays PROJECT_VERSION (the About
# box shows it); revision 2 is the first to come as two packages. Revision 1
# was the single package `taldris` that held the answer key as well.
set(TALDRIS_DEBIAN_REVISION 2)
set(taldris_package_version ${PROJECT_VERSION}-${TALDRIS_DEBIAN_REVISION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME taldris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TALDRIS_DEBIAN_REVISION})
set(CPACK_PACKAGE_CONTACT ${TALDRIS_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies from the executables (dpkg-shlibdeps); the dialogs'
# layout is measured in the font the platform asks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)

# One package per component. A component's description begins with its own
# summary line (CPACK_PACKAGE_DESCRIPTION_SUMMARY is left at CPack's default,
# which CPack does not put in front of it).
# Every install() rule names its component; CPACK_COMPONENTS_ALL is left to
# CPack, so a rule without one makes a third package, which
# tools/package/test-package refuses, rather than losing its files unseen.
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_LAB_PACKAGE_NAME taldris)
# The class view is named only in a build that has it.
if(TARGET taldris-class)
  set(taldris_instructor_tools "the answer key and the class view")
  set(taldris_class_sentence " taldris-class shows every group's sheet of a
class folder in one table, the class's result for Jupiter's mass and each
group's readings beside the sky.")
else()
  set(taldris_instructor_tools "the answer key")
  set(taldris_class_sentence "")
endif()

set(CPACK_DEBIAN_LAB_DESCRIPTION
    "laboratory exercise: the moons of Jupiter through a simulated telescope
Students log in, choose a Universal Time date and step the view night by
night while they measure the positions of Io, Europa, Ganymede and Callisto
beside Jupiter at four magnifications; from their readings they find each
moon's period and orbital radius and Jupiter's mass. An instructor sets the
exercise's options behind a password. Includes the Taldris Notebook, in
which a group types its readings, sees each moon's wave and fitted orbit
and prints the lab report.
.
This package is for the students' computers; ${taldris_instructor_tools}
are in taldris-instructor.")

set(CPACK_DEBIAN_INSTRUCTOR_PACKAGE_NAME taldris-instructor)
set(CPACK_DEBIAN_INSTRUCTOR_DESCRIPTION
    "instructor's tools for the Taldris moons of Jupiter exercise
The answer key and the grading tools of the Taldris laboratory exercise, for
the instructor's computer: taldris-moons prints where each moon stands in
the students' view at any instant, also as a readings sheet; taldris-fit
fits a group's readings sheet and, with --check, compares every reading
with the sky.${taldris_class_sentence}")
# The instructor's tools go with the exercise of the very same build.
set(CPACK_COMPONENT_INSTRUCTOR_DEPENDS lab)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# taldris-moons and taldris-fit were in the single package `taldris` up to
# revision 1: taking them over is expected, and an older `taldris`, which
# would claim them again, cannot stay beside this package.
set(CPACK_DEBIAN_INSTRUCTOR_PACKAGE_REPLACES "taldris (<< ${taldris_package_version})")
set(CPACK_DEBIAN_INSTRUCTOR_PACKAGE_BREAKS "taldris (<< ${taldris_package_version})")
include(CPack)
