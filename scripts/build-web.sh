#!/bin/sh
# Builds the web version into build-web/: the page build-web/web/index.html (the program, its
# content pack and the page in one file) with what installing it from a server needs beside it
# (the web app manifest, the service worker and the icons, drawn as the desktop's from the
# pack's art), build-web/vestrel-replay.js, the replay host for
# node, and build-web/vestrel-bench.js, the benchmark rows for WebAssembly. Needs Debian's emscripten; the content pack comes from a native vestrel-asset, built
# into build-web/native first; build-web/sources.sha256 names the sources it was built from
# (scripts/web-sources.sh), for the web tests to know it is current. JOBS sets the build's parallel jobs (default: all cores).
set -e
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
# Debian's emscripten finds its optimizer's node modules here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if ! command -v emcmake >/dev/null 2>&1; then
  echo "build-web.sh: emscripten is not installed (apt-get install emscripten)" >&2
  exit 1
fi

cmake -S . -B build-web/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESTREL_BENCH=OFF >/dev/null
cmake --build build-web/native -j "$jobs" --target vestrel-asset vestrel-icons
rm -rf build-web/pack
build-web/native/bin/vestrel-asset pack --replace build-web/pack

emcmake cmake -S . -B build-web/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVESTREL_PACK_DIR="$PWD/build-web/pack" >/dev/null
cmake --build build-web/wasm -j "$jobs"

rm -rf build-web/web
mkdir -p build-web/web/icons
cp build-web/wasm/bin/index.html build-web/web/index.html
cp src/hosts/web/manifest.webmanifest src/hosts/web/service-worker.js build-web/web/
for size in 64 128 256; do
  cp build-web/native/icons/hicolor/${size}x$size/apps/vestrel.png build-web/web/icons/vestrel-$size.png
done
for program in vestrel-replay vestrel-bench; do
  cp build-web/wasm/bin/$program.js build-web/$program.js
done
sh scripts/web-sources.sh >build-web/sources.sha256
echo "build-web.sh: the page is build-web/web/index.html (python3 -m http.server -d build-web/web)"
