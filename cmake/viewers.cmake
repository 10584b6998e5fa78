# The viewers documents are built with, one for each target machine, named as uname -m names
# the machine: selfdoc-stub-TARGET beside the tool, and selfdoc-stub, the one for this machine.
# Each is a static program against musl, so that a document runs on any Linux of its machine
# with nothing installed. Each comes from a build of this source tree of its own, viewer-TARGET/,
# with the toolchain of cmake/toolchain.cmake (always GCC, in the size-optimised release form).
# Only a sanitizer build puts its own viewer, dynamic, in front of this machine's documents.
include(ExternalProject)

set(SELFDOC_TARGETS x86_64 aarch64 CACHE STRING "The machines to build a viewer for")
set(SELFDOC_HOST_TARGET ${CMAKE_HOST_SYSTEM_PROCESSOR})
# The sanitizers need the dynamic C library: those builds put the viewer of this build's
# compiler in front of documents for this machine.
if(SELFDOC_SANITIZE)
  set(SELFDOC_STATIC_VIEWER OFF)
else()
  option(SELFDOC_STATIC_VIEWER "This machine's viewer static against musl (else the dynamic one)" ON)
endif()
option(SELFDOC_CROSS_TESTS "Build the viewer's unit tests for the other targets, to run under qemu" OFF)
if(SELFDOC_STATIC_VIEWER)
  set_target_properties(selfdoc-viewer PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

# The Debian packages that build the viewer for target, or a configure error naming them.
function(selfdoc_require_toolchain target)
  if(target STREQUAL "x86_64")
    set(arch amd64)
  elseif(target STREQUAL "aarch64")
    set(arch arm64)
  else()
    message(FATAL_ERROR "No viewer for ${target}: the targets are x86_64 and aarch64 "
                        "(SELFDOC_TARGETS)")
  endif()
  set(compiler_package g++)
  if(NOT target STREQUAL SELFDOC_HOST_TARGET)
    string(REPLACE "_" "-" compiler_package "g++-${target}-linux-gnu")
  endif()
  find_program(compiler_${target} ${target}-linux-gnu-g++)
  if(NOT compiler_${target} OR NOT EXISTS /usr/lib/${target}-linux-musl/libc.a)
    message(FATAL_ERROR
      "The static viewer for ${target} needs ${target}-linux-gnu-g++ and musl for ${target}: "
      "Debian's ${compiler_package} and musl-dev:${arch} (dpkg --add-architecture ${arch} first "
      "when that is not this machine's); bash scripts/install-deps.sh installs them. "
      "-DSELFDOC_TARGETS=${SELFDOC_HOST_TARGET} builds this machine's viewer alone.")
  endif()
endfunction()

# A build of this tree for target against libc (musl or glibc) in PROJECT_BINARY_DIR/name:
# -D settings of its own, and what it builds (BUILD_COMMAND), or makes (BUILD_BYPRODUCTS).
function(selfdoc_target_build name target libc)
  cmake_parse_arguments(PARSE_ARGV 3 build "" "" "SETTINGS;BUILD_COMMAND;BUILD_BYPRODUCTS")
  set(build_command)
  if(build_BUILD_COMMAND)
    set(build_command BUILD_COMMAND ${build_BUILD_COMMAND})
  endif()
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/${name}
    # Configured afresh whenever the toolchain changes: its flags are the cache's first values.
    CMAKE_ARGS --fresh -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain.cmake
               -DSELFDOC_TARGET=${target} -DSELFDOC_LIBC=${libc} -DSELFDOC_VIEWER_ONLY=ON
               -DCMAKE_BUILD_TYPE=Release -DSELFDOC_WERROR=${SELFDOC_WERROR} ${build_SETTINGS}
    ${build_command}
    BUILD_BYPRODUCTS ${build_BUILD_BYPRODUCTS}
    # Its own build finds what changed in the sources.
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  ExternalProject_Add_StepDependencies(${name} configure ${PROJECT_SOURCE_DIR}/cmake/toolchain.cmake)
endfunction()

set(viewer_files)
# The static viewers, installed as files (cmake/install.cmake); a dynamic one is a target.
set(SELFDOC_VIEWER_PROGRAMS)
foreach(target IN LISTS SELFDOC_TARGETS)
  set(file ${PROJECT_BINARY_DIR}/selfdoc-stub-${target})
  if(target STREQUAL SELFDOC_HOST_TARGET AND NOT SELFDOC_STATIC_VIEWER)
    set_target_properties(selfdoc-viewer PROPERTIES OUTPUT_NAME selfdoc-stub-${target})
    set(host_viewer selfdoc-viewer)
  else()
    selfdoc_require_toolchain(${target})
    set(built ${PROJECT_BINARY_DIR}/viewer-${target}/selfdoc-stub)
    selfdoc_target_build(viewer-${target} ${target} musl SETTINGS -DSELFDOC_TESTS=OFF
                         BUILD_BYPRODUCTS ${built})
    add_custom_command(OUTPUT ${file} COMMAND ${CMAKE_COMMAND} -E copy ${built} ${file}
                       DEPENDS viewer-${target} ${built} VERBATIM)
    list(APPEND SELFDOC_VIEWER_PROGRAMS ${file})
    list(APPEND viewer_files ${file})
    set(host_viewer ${file})
  endif()
  if(target STREQUAL SELFDOC_HOST_TARGET)
    set(copy ${PROJECT_BINARY_DIR}/selfdoc-stub)
    add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
                       DEPENDS ${host_viewer} VERBATIM)
    list(APPEND viewer_files ${copy})
  endif()
  # The viewer's unit tests for another machine: against glibc, whose libstdc++ they need.
  if(SELFDOC_CROSS_TESTS AND NOT target STREQUAL SELFDOC_HOST_TARGET)
    selfdoc_target_build(viewer-tests-${target} ${target} glibc SETTINGS -DSELFDOC_TESTS=ON
      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target selfdoc_viewer_tests)
  endif()
endforeach()
add_custom_target(selfdoc-viewers ALL DEPENDS ${viewer_files})
