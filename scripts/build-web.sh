#!/bin/sh
# Builds the web version into build-web/: the page build-web/web/index.html with the program's
# parts beside it (its script, WebAssembly and content pack, named by their digests; for
# file:// one script holding the WebAssembly and the pack) and what installing it from a server
# needs (the web app manifest, the service worker with the list of the files it keeps, the
# icons, drawn as the desktop's from the pack's art, and screenshots; put together by
# src/hosts/web/assemble_page.mjs), build-web/vestrel-replay.js, the replay host for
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

node src/hosts/web/assemble_page.mjs build-web/wasm/bin src/hosts/web build-web/native/icons/hicolor \
  build-web/native/web-icons docs build-web/web
for program in vestrel-replay vestrel-bench; do
  cp build-web/wasm/bin/$program.js build-web/$program.js
done
sh scripts/web-sources.sh >build-web/sources.sha256
echo "build-web.sh: the page is build-web/web/index.html (python3 -m http.server -d build-web/web)"
