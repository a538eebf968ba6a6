# Shared by the toolchain files beside it: Debian's cross compiler for VESTREL_CROSS_TRIPLET
# (crossbuild-essential-ARCH), the multiarch libraries of that machine (/usr/lib/TRIPLET, from
# `apt-get install PACKAGE:ARCH`) and qemu-user-static to run what the build made: the pack
# writer during the build, the tests under ctest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VESTREL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VESTREL_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VESTREL_CROSS_TRIPLET})
# Headers and libraries of the target only: the multiarch folders and the cross compiler's own;
# programs (pkg-config, sh) are this machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${VESTREL_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Debian's pkg-config wrapper for the triplet reads the target's .pc files only.
set(PKG_CONFIG_EXECUTABLE /usr/bin/${VESTREL_CROSS_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config for the target")
# -L: the folder qemu takes the target's dynamic loader from (VESTREL_CROSS_QEMU_ROOT). The
# loader and the C library must come from one build of glibc: a loader of the cross compiler's
# copy (/usr/TRIPLET) beside the multiarch C library (libc6:ARCH, which the multiarch libraries
# pull in) hangs every fork() in the child.
set(CMAKE_CROSSCOMPILING_EMULATOR ${VESTREL_CROSS_QEMU} -L ${VESTREL_CROSS_QEMU_ROOT})
