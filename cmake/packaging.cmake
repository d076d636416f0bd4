# Installation and the Debian package.
#
#   <prefix>/bin/taldris             the program (no arguments; works in its current folder)
#   <prefix>/bin/taldris-moons       the answer-key tool
#   <prefix>/bin/taldris-fit         the readings sheet fitted: periods, radii, Jupiter's mass
#   <prefix>/bin/taldris-notebook    the readings notebook: table, plot, fit, lab report
#   <prefix>/bin/taldris-lab         the launcher: the user's working folder, then taldris
#   <prefix>/share/taldris/          the pictures, help texts and reminder the launcher copies
#   <prefix>/share/applications/{taldris,taldris-notebook}.desktop
#   <prefix>/share/icons/hicolor/{32x32,128x128}/apps/{taldris,taldris-notebook}.png
#   <prefix>/share/doc/taldris/copyright   the licence (GPL-3.0-or-later), Debian's format
#
# `cmake --install <build>` installs under CMAKE_INSTALL_PREFIX; `cpack` in a
# build folder makes taldris_<version>_<arch>.deb for /usr. The programs carry
# the hardening of a Debian package (taldris_hardening, cmake/buildflags.cmake),
# which tools/package/test-package checks.
include(GNUInstallDirs)

install(TARGETS taldris taldris-moons taldris-fit taldris-notebook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/package/taldris-lab DESTINATION ${CMAKE_INSTALL_BINDIR})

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
install(FILES ${taldris_data_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/taldris)

install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/taldris.desktop
              ${PROJECT_SOURCE_DIR}/resources/desktop/taldris-notebook.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 32x32 128x128)
  install(FILES ${TALDRIS_ICON_DIR}/${size}/apps/taldris.png ${TALDRIS_ICON_DIR}/${size}/apps/taldris-notebook.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- Debian package ---
set(TALDRIS_PACKAGE_CONTACT "Taldris maintainers <maintainers@taldris.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME taldris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TALDRIS_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "laboratory exercise: the moons of Jupiter through a simulated telescope")
# The long description; CPack puts the summary in front of it.
set(CPACK_PACKAGE_DESCRIPTION
    "Students log in, choose a Universal Time date and step the view night by
night while they measure the positions of Io, Europa, Ganymede and Callisto
beside Jupiter at four magnifications; from their readings they find each
moon's period and orbital radius and Jupiter's mass. An instructor sets the
exercise's options behind a password. Includes the answer-key tool
taldris-moons, taldris-fit, which fits a group's readings sheet, and the
Taldris Notebook, in which a group types its readings, sees each moon's
wave and fitted orbit and prints the lab report.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies from the executables (dpkg-shlibdeps); the dialogs'
# layout is measured in the font the platform asks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
