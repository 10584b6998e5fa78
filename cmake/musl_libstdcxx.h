// Read before every file of a build against musl (cmake/toolchain.cmake): GCC's C++ headers
// were configured for glibc and name three things of glibc's that musl does not have. Only
// headers are used; no code of the C++ library is linked.
#include <features.h>
// The glibc version checks of the C++ configuration: not glibc.
#define __GLIBC_PREREQ(major, minor) 0
#include <bits/c++config.h>
// The configuration says glibc's pthread_cond_clockwait is there; <atomic> would call it.
#undef _GLIBCXX_USE_PTHREAD_COND_CLOCKWAIT
// glibc's name of the locale handle, which musl calls locale_t.
typedef struct __locale_struct* __locale_t;
