#!/bin/sh
# Builds the outside libraries of the Windows build from Debian's own source packages with the
# mingw-w64 cross compiler: SDL2 (libsdl2), libpng (libpng1.6), pugixml (pugixml) and zstd
# (libzstd, for Tiled's zstd layer data), each as a static library in a prefix of its own under
# CACHE, named by the package and its version (CACHE/libsdl2-2.26.5+dfsg-1/...). A prefix that
# is already there is kept, so a second run builds nothing; a new Debian version builds into a
# new one. zlib is Debian's own (libz-mingw-w64-dev), nlohmann-json a header library taken as
# it is.
# Usage: scripts/windows-libraries.sh CACHE; prints the prefixes, one a line. Needs deb-src
# entries (scripts/build-cross.sh adds them). JOBS sets the parallel jobs.
set -e
cache=$1
jobs=${JOBS:-$(nproc)}
triplet=x86_64-w64-mingw32
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# The newest source version apt knows of a source package.
source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

# The cross compiler's settings for a library's own CMake build: static, no tests, no
# programs of its own.
cross_cmake() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
    -DCMAKE_C_COMPILER=$triplet-gcc-posix -DCMAKE_CXX_COMPILER=$triplet-g++-posix \
    -DCMAKE_RC_COMPILER=$triplet-windres \
    -DCMAKE_FIND_ROOT_PATH=/usr/$triplet -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
    -DCMAKE_INSTALL_PREFIX="$3" -DBUILD_SHARED_LIBS=OFF "$@" >"$2.log" 2>&1 ||
    { tail -n 30 "$2.log" >&2; exit 1; }
}

# build PACKAGE NAME LICENCE FOLDER CMAKE_OPTIONS...: the package's sources from apt, their
# CMake project in FOLDER (. for the top), built and installed into its prefix, which appears
# only once complete; the sources' LICENCE file goes with it as share/licenses/NAME.txt, for
# the Windows zip.
build() {
  package=$1
  name=$2
  licence=$3
  folder=$4
  shift 4
  version=$(source_version "$package")
  if [ -z "$version" ]; then
    echo "windows-libraries: apt knows no source package $package (no deb-src entry?)" >&2
    exit 1
  fi
  prefix=$cache/$package-$version
  if [ ! -f "$prefix/.complete" ]; then
    echo "== windows: building $package $version into $prefix" >&2
    work=$cache/.work-$package
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    # apt's download user must be able to write there, else it warns and downloads as root.
    chmod 777 "$work"
    (cd "$work" && apt-get source -qq "$package=$version" >download.log 2>&1) ||
      { cat "$work/download.log" >&2; exit 1; }
    sources=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    cross_cmake "$sources/$folder" "$work/build" "$prefix" "$@"
    cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
      { tail -n 30 "$work/build.log" >&2; exit 1; }
    cmake --install "$work/build" >/dev/null
    mkdir -p "$prefix/share/licenses"
    cp "$sources/$licence" "$prefix/share/licenses/$name.txt"
    touch "$prefix/.complete"
    rm -rf "$work"
  fi
  echo "$prefix"
}

build libsdl2 SDL2 LICENSE.txt . -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
build libpng1.6 libpng LICENSE . -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY=/usr/$triplet/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triplet/include
build pugixml pugixml LICENSE.md . -DPUGIXML_BUILD_TESTS=OFF
# zstd: the library alone (its CMake project is in build/cmake), single-threaded, as the
# content tool only decompresses.
build libzstd zstd LICENSE build/cmake -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_SHARED=OFF \
  -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF -DZSTD_BUILD_CONTRIB=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF

# nlohmann-json: Debian's headers and CMake package as they are, in a prefix of their own, so
# the build does not put this machine's /usr/include before the cross compiler's headers.
version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
prefix=$cache/nlohmann-json3-$version
if [ ! -f "$prefix/.complete" ]; then
  rm -rf "$prefix"
  mkdir -p "$prefix/include" "$prefix/share/cmake" "$prefix/share/licenses"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  cp /usr/share/doc/nlohmann-json3-dev/copyright "$prefix/share/licenses/nlohmann-json.txt"
  touch "$prefix/.complete"
fi
echo "$prefix"
