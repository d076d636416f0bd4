# The compiler and linker flags every target of the project is built with,
# as two INTERFACE libraries that taldris_link_everywhere() links into each
# target once all folders are added, so that a new library or program is
# covered without anyone remembering to.
#
# taldris_warnings: the warnings, errors under TALDRIS_WERROR. Qt, Eigen and
# GoogleTest come in as imported targets, so their headers are system
# headers and do not warn.
add_library(taldris_warnings INTERFACE)
target_compile_options(taldris_warnings INTERFACE
  -Wall -Wextra
  -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  -Wnon-virtual-dtor -Woverloaded-virtual -Wdouble-promotion
  $<$<BOOL:${TALDRIS_WERROR}>:-Werror>)

# taldris_hardening: the hardening Debian's dpkg-buildflags give a package:
# stack protector, checked string and memory functions (they need the
# optimiser, so not in Debug builds), read-only relocations bound at start.
# The sanitizer presets turn it off.
option(TALDRIS_HARDEN "Build with the hardening flags of a Debian package" ON)
add_library(taldris_hardening INTERFACE)
if(TALDRIS_HARDEN)
  target_compile_options(taldris_hardening INTERFACE -fstack-protector-strong)
  target_compile_definitions(taldris_hardening INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(taldris_hardening INTERFACE LINKER:-z,relro,-z,now)
endif()

# Links `libs` into every target that compiles code, in `dir` and the
# folders below it.
function(taldris_link_everywhere dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE ${ARGN})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    taldris_link_everywhere(${subdir} ${ARGN})
  endforeach()
endfunction()
