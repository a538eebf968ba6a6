# Shared by play.sh and test.sh: the Debian packages the build and the tests need, installed
# when they are missing (as root) or named in the exact apt-get line to run (otherwise).

VESTREL_BUILD_PACKAGES="cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev liballegro4-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev libzstd-dev"
# lintian checks the Debian package; tiled (its command line, headless) takes the maps the
# content tool writes through a real round trip.
VESTREL_TEST_PACKAGES="xvfb xdotool x11-apps imagemagick clang libclang-rt-14-dev desktop-file-utils appstream man-db openbox lintian tiled"
# The web version and its tests: emscripten for the build (its optimizer runs on node), chromium
# for the browser test. npm (for puppeteer-core, tests/web/package.json) comes with some builds
# of nodejs; VESTREL_NPM_PACKAGE names Debian's npm where it does not.
VESTREL_WEB_PACKAGES="emscripten nodejs chromium"
VESTREL_NPM_PACKAGE=$(command -v npm >/dev/null 2>&1 || echo npm)
# The cross builds (scripts/build-cross.sh): the cross compilers, qemu, GoogleTest's sources for
# the s390x build, lintian for the arm64 package, and the arm64 libraries (after
# `dpkg --add-architecture arm64`).
VESTREL_CROSS_PACKAGES="crossbuild-essential-arm64 crossbuild-essential-s390x qemu-user-static googletest lintian dpkg-dev"
# The Windows build (scripts/build-cross.sh windows): the mingw-w64 compiler (-posix, for
# std::thread), zlib for it, dpkg-dev to unpack Debian's sources of the other libraries, wine to
# run the tests, NSIS for the installer; the window test's Xvfb, xdotool and ImageMagick.
VESTREL_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev dpkg-dev wine wine64 nsis googletest nlohmann-json3-dev xvfb xdotool x11-apps imagemagick"
VESTREL_ARM64_PACKAGES="libsdl2-dev:arm64 libpng-dev:arm64 libgtest-dev:arm64 libpugixml-dev:arm64 zlib1g-dev:arm64 libzstd-dev:arm64"

vestrel_require_packages() {
  local missing=""
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $package"
    fi
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install$missing" >&2
    exit 1
  fi
}
