# The toolchain of a build for one target machine (cmake/viewers.cmake starts such builds):
# Debian's GCC for SELFDOC_TARGET (x86_64-linux-gnu-g++, aarch64-linux-gnu-g++), linking
# statically, so that the programs need nothing on the machine that runs them.
#   SELFDOC_LIBC=musl   against Debian's musl for that machine (musl-dev), the viewer: GCC's C++
#                       headers are used as headers only, as the viewer links no libstdc++.
#   SELFDOC_LIBC=glibc  against the toolchain's own glibc and libstdc++, for the unit tests, which
#                       need the whole C++ library; they run under qemu-SELFDOC_TARGET.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${SELFDOC_TARGET})
set(CMAKE_CXX_COMPILER ${SELFDOC_TARGET}-linux-gnu-g++)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SELFDOC_TARGET SELFDOC_LIBC)

if(SELFDOC_LIBC STREQUAL "glibc")
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${SELFDOC_TARGET})
  set(CMAKE_FIND_ROOT_PATH /usr/${SELFDOC_TARGET}-linux-gnu)
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  return()
endif()

# musl's headers take the place of glibc's: the compiler's own search list is dropped
# (-nostdinc) and built again from its C++ directories, musl's and its own (stddef.h and the
# like), in the order musl's compiler wrapper uses.
set(musl_root /usr/lib/${SELFDOC_TARGET}-linux-musl)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -v -x c++ /dev/null
                OUTPUT_QUIET ERROR_VARIABLE search_list)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE compiler_headers OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX MATCHALL "\n [^\n]*/c\\+\\+/[^\n]*" cxx_headers "${search_list}")
set(flags -nostdinc)
foreach(dir IN LISTS cxx_headers ITEMS /usr/include/${SELFDOC_TARGET}-linux-musl ${compiler_headers})
  string(STRIP "${dir}" dir)
  list(APPEND flags -isystem ${dir})
endforeach()
list(APPEND flags -include ${CMAKE_CURRENT_LIST_DIR}/musl_libstdcxx.h)
list(JOIN flags " " CMAKE_CXX_FLAGS_INIT)
# musl's start files and library directory come from its specs file; the C library and libgcc
# are all the viewer links (its few C++ runtime functions are its own). The data follows the
# code in the file without padding to a page boundary: a static program has no loader to make
# data read-only after relocation, and a small common page size tells the linker not to pad so
# as to save a page of memory.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-specs=${musl_root}/musl-gcc.specs -static -nodefaultlibs")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-z,norelro -Wl,-z,common-page-size=64")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "-lc -lgcc")
if(SELFDOC_TARGET STREQUAL "aarch64")
  # arm64 kernels use pages of 4, 16 or 64 KiB: segments aligned for 64 KiB map on all three.
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-z,max-page-size=65536")
endif()
