#!/bin/sh
# Builds Vestrel for another machine with Debian's cross compiler and runs its tests there
# under qemu (cmake/toolchains/):
#   scripts/build-cross.sh arm64   into build-arm64/: the programs, the tests and the pack with
#                                  arm64 multiarch libraries; the suite under qemu, less what
#                                  needs a display or a browser; then the arm64 .deb (cpack)
#   scripts/build-cross.sh s390x   into build-s390x/, the big-endian check: what needs no outside
#                                  library (the program, the replay writing digests only, the
#                                  pack writer, the in-process unit tests, the golden replays)
#   scripts/build-cross.sh windows into build-windows/: 64-bit Windows with mingw-w64, SDL2,
#                                  libpng, pugixml and zstd built from Debian's sources
#                                  (cached), the tests under wine, the portable zip and the
#                                  installer
# As root it installs the Debian packages it needs (adding the arm64 architecture, or the
# deb-src entries, first); otherwise it prints the lines to run. JOBS sets the parallel jobs
# (default: all cores).
set -e
cd "$(dirname "$0")/.."
. scripts/setup.sh
jobs=${JOBS:-$(nproc)}
arch=${1:-}
if [ "$arch" = windows ]; then
  exec sh scripts/build-windows.sh
fi
case $arch in
  arm64)
    toolchain=aarch64-linux-gnu
    foreign=$VESTREL_ARM64_PACKAGES
    options="-DVESTREL_BENCH=OFF" ;;
  s390x)
    # GoogleTest's sources are built for the target; no library of the target is needed.
    toolchain=s390x-linux-gnu
    foreign=""
    options="-DVESTREL_DIGESTS_ONLY=ON -DVESTREL_BENCH=OFF" ;;
  *)
    echo "usage: scripts/build-cross.sh arm64|s390x|windows" >&2
    exit 2 ;;
esac

packages="cmake ninja-build pkg-config $VESTREL_CROSS_PACKAGES"
if [ -n "$foreign" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Adding the $arch architecture"
    dpkg --add-architecture "$arch"
    apt-get update -qq
  else
    echo "The $arch architecture is not enabled. Enable it and install the packages with:" >&2
    echo "  sudo dpkg --add-architecture $arch && sudo apt-get update" >&2
    echo "  sudo apt-get install $packages $foreign" >&2
    exit 1
  fi
fi
vestrel_require_packages $packages $foreign

build=build-$arch
echo "== $arch: configure and build into $build/"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$toolchain.cmake" $options >/dev/null
cmake --build "$build" -j "$jobs"

echo "== $arch: the tests under qemu"
# Not here: what needs a display (window-*) or a browser or node (web-*), and clang-tidy, which
# reads the sources, not the machine code.
ctest --test-dir "$build" --output-on-failure -j "$jobs" -E '^(window-|web-|clang-tidy$)'

if [ "$arch" = arm64 ]; then
  echo "== $arch: the Debian package"
  (cd "$build" && cpack -G DEB >/dev/null)
  ls "$build"/vestrel_*_arm64.deb
fi
