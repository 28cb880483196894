# Cross builds with Debian's cross compilers, run under qemu-user-static (see scripts/cross-check.sh).
#
# Configure with -DSANDREL_CROSS_ARCH=arm64, armhf, i386, riscv64 or s390x and SANDREL_CROSS_LIBS:
#
# toolchain  The core and its suites. They link against the cross toolchain's own C library and C++ runtime
#            (libc6-ARCH-cross, under /usr/TRIPLET) and run with qemu's -L /usr/TRIPLET, so that no package of the
#            target's Multi-Arch: same C library is installed: it must be the very version the build machine has, and
#            a security update does not reach every port at the same moment. What else the suites need from the
#            target comes from the port's own packages, unpacked (not installed) into build-port-ARCH by
#            scripts/cross-check.sh at whatever version the port has: GMP, linked statically, and the C library's
#            iconv modules (GCONV_PATH), the code page's independent reference. GoogleTest is built from its sources.
# multiarch  The desktop program as well: the target's Qt and everything under it are Debian's multiarch packages
#            (qt6-base-dev:ARCH), which bring libc6:ARCH at the build machine's version. qemu's root is "/": with
#            -L /usr/TRIPLET the cross toolchain's loader would run beside the multiarch libc.so.6, and every
#            program then stops at once with "stack smashing detected".
#
# This machine has no binfmt registration, so CTest starts each test program through qemu.
set(SANDREL_CROSS_ARCH "" CACHE STRING "Debian architecture to build for: arm64, armhf, i386, riscv64 or s390x")
set(SANDREL_CROSS_LIBS toolchain CACHE STRING "The target's libraries: toolchain (the core) or multiarch")
# The compiler's prefix, Debian's multiarch folder name (they differ on i386 alone) and qemu's processor.
if(SANDREL_CROSS_ARCH STREQUAL "arm64")
    set(SANDREL_CROSS_TRIPLET aarch64-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR aarch64)
    set(SANDREL_QEMU qemu-aarch64-static)
elseif(SANDREL_CROSS_ARCH STREQUAL "armhf")
    set(SANDREL_CROSS_TRIPLET arm-linux-gnueabihf)
    set(CMAKE_SYSTEM_PROCESSOR armv7l)
    set(SANDREL_QEMU qemu-arm-static)
    # g++ notes at every iterator of a small struct passed by value that GCC 7.1 changed how ARM passes it; the
    # program is built with one compiler, so the note says nothing here.
    set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
elseif(SANDREL_CROSS_ARCH STREQUAL "i386")
    set(SANDREL_CROSS_TRIPLET i686-linux-gnu)
    set(SANDREL_MULTIARCH i386-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR i686)
    set(SANDREL_QEMU qemu-i386-static)
elseif(SANDREL_CROSS_ARCH STREQUAL "riscv64")
    set(SANDREL_CROSS_TRIPLET riscv64-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR riscv64)
    set(SANDREL_QEMU qemu-riscv64-static)
elseif(SANDREL_CROSS_ARCH STREQUAL "s390x")
    set(SANDREL_CROSS_TRIPLET s390x-linux-gnu)
    set(CMAKE_SYSTEM_PROCESSOR s390x)
    set(SANDREL_QEMU qemu-s390x-static)
else()
    message(FATAL_ERROR "SANDREL_CROSS_ARCH must be arm64, armhf, i386, riscv64 or s390x, not '${SANDREL_CROSS_ARCH}'")
endif()
if(NOT DEFINED SANDREL_MULTIARCH)
    set(SANDREL_MULTIARCH ${SANDREL_CROSS_TRIPLET})
endif()
# The values reach try_compile projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SANDREL_CROSS_ARCH SANDREL_CROSS_LIBS)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${SANDREL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SANDREL_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${SANDREL_MULTIARCH})
# Programs (moc, uic) come from the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

if(SANDREL_CROSS_LIBS STREQUAL "toolchain")
    get_filename_component(SANDREL_PORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../build-port-${SANDREL_CROSS_ARCH} ABSOLUTE)
    # The port's GMP: its archives alone are unpacked there (libgmp.a, libgmpxx.a), so it links statically.
    set(CMAKE_FIND_ROOT_PATH /usr/${SANDREL_CROSS_TRIPLET} ${SANDREL_PORT_DIR})
    foreach(lang C CXX)
        set(CMAKE_${lang}_STANDARD_INCLUDE_DIRECTORIES ${SANDREL_PORT_DIR}/usr/include/${SANDREL_MULTIARCH}
            ${SANDREL_PORT_DIR}/usr/include)
    endforeach()
    # The loader finds the toolchain's libc.so.6 and libstdc++.so.6 by the programs' run path before any multiarch
    # one that the build machine may have installed for other work.
    set(CMAKE_BUILD_RPATH /usr/${SANDREL_CROSS_TRIPLET}/lib)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SANDREL_QEMU} -L /usr/${SANDREL_CROSS_TRIPLET}
        -E GCONV_PATH=${SANDREL_PORT_DIR}/usr/lib/${SANDREL_MULTIARCH}/gconv)
elseif(SANDREL_CROSS_LIBS STREQUAL "multiarch")
    # Debian's multiarch layout: the target's libraries under /usr/lib/TRIPLET, its headers under
    # /usr/include/TRIPLET beside the common ones.
    set(CMAKE_FIND_ROOT_PATH /usr/${SANDREL_CROSS_TRIPLET})
    # pkg-config reads the target's .pc files only.
    set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${SANDREL_MULTIARCH}/pkgconfig:/usr/share/pkgconfig)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SANDREL_QEMU} -L /)
else()
    message(FATAL_ERROR "SANDREL_CROSS_LIBS must be toolchain or multiarch, not '${SANDREL_CROSS_LIBS}'")
endif()
