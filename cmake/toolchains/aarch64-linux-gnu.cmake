# arm64 (the Raspberry Pi and other small boards): scripts/build-cross.sh arm64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VESTREL_CROSS_TRIPLET aarch64-linux-gnu)
set(VESTREL_CROSS_QEMU qemu-aarch64-static)
# The multiarch libraries (libsdl2-dev:arm64 and the rest) bring libc6:arm64, loader included.
set(VESTREL_CROSS_QEMU_ROOT /)
set(VESTREL_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
