# s390x, a big-endian machine, to show that the data files and pictures do not depend on the
# byte order: scripts/build-cross.sh s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VESTREL_CROSS_TRIPLET s390x-linux-gnu)
set(VESTREL_CROSS_QEMU qemu-s390x-static)
# No multiarch library for s390x here: the loader and C library of the cross compiler's folder.
set(VESTREL_CROSS_QEMU_ROOT /usr/s390x-linux-gnu)
set(VESTREL_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
