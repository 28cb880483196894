# Cross builds with Debian's cross compilers and multiarch libraries, run under qemu-user-static.
#
# Configure with -DSANDREL_CROSS_ARCH=arm64 or s390x (see scripts/cross-check.sh). This machine has
# no binfmt registration, so CTest starts each test program through qemu. The program's loader and
# libraries are the target's multiarch packages (libc6:ARCH, which the target's GoogleTest brings):
# qemu's root is "/". With -L /usr/TRIPLET instead, the cross toolchain's own loader (libc6-ARCH-cross)
# would run beside the newer multiarch libc.so.6, and on s390x every program then stops at once
# with "stack smashing detected".
set(SANDREL_CROSS_ARCH "" CACHE STRING "Debian architecture to build for: arm64 or s390x")
if(SANDREL_CROSS_ARCH STREQUAL "arm64")
    set(SANDREL_CROSS_TRIPLET aarch64-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR aarch64)
    set(SANDREL_QEMU qemu-aarch64-static)
elseif(SANDREL_CROSS_ARCH STREQUAL "s390x")
    set(SANDREL_CROSS_TRIPLET s390x-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR s390x)
    set(SANDREL_QEMU qemu-s390x-static)
else()
    message(FATAL_ERROR "SANDREL_CROSS_ARCH must be arm64 or s390x, not '${SANDREL_CROSS_ARCH}'")
endif()
# The value reaches try_compile projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SANDREL_CROSS_ARCH)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${SANDREL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SANDREL_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${SANDREL_CROSS_TRIPLET})

# Debian's multiarch layout: the target's libraries under /usr/lib/TRIPLET, its headers under
# /usr/include/TRIPLET beside the common ones; programs (moc, uic) come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SANDREL_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${SANDREL_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

set(CMAKE_CROSSCOMPILING_EMULATOR ${SANDREL_QEMU};-L;/)
