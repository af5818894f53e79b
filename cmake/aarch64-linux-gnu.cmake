# Cross build for aarch64 Linux with Debian's cross compiler (g++-aarch64-linux-gnu) and the
# arm64 libraries of Debian's multiarch (libmpfr-dev:arm64, libgmp-dev:arm64, nettle-dev:arm64,
# libgtest-dev:arm64, zlib1g-dev:arm64); the tests run under qemu-user
# (scripts/install-aarch64-deps installs them all).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The programs run on the arm64 C library of the multiarch (libc6:arm64, which libmpfr6:arm64
# depends on), loader and all. With the cross compiler's own root (-L /usr/aarch64-linux-gnu)
# the loader would be the cross package's while it finds libc.so.6 through the host's
# ld.so.cache in the multiarch: two builds of glibc in one process, whose thread-stack lists
# disagree, and the first pthread_create loops for ever.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# pkg-config reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
