#!/bin/sh
# The web tests' setup: the web build in WEB_BUILD must be made from the sources as they are
# now, or the tests would check old code. A stale build is built again with
# scripts/build-web.sh (JOBS, default 2); without emscripten that is a failure. No web build
# at all is no failure: the web tests then skip themselves.
# Usage: web_build_current.sh SOURCE_DIR WEB_BUILD
set -u
source_dir=$1
web_build=$2
if [ ! -e "$web_build/web/index.html" ] && [ ! -e "$web_build/vestrel-replay.js" ]; then
  echo "no web build in $web_build: the web tests skip"
  exit 0
fi
now=$(sh "$source_dir/scripts/web-sources.sh") || exit 1
built=$(cat "$web_build/sources.sha256" 2>/dev/null)
[ "$now" = "$built" ] && { echo "the web build is current"; exit 0; }
if [ "$web_build" != "$source_dir/build-web" ]; then
  echo "FAIL: $web_build was built from other sources; scripts/build-web.sh builds only $source_dir/build-web"
  exit 1
fi
if ! command -v emcmake >/dev/null 2>&1; then
  echo "FAIL: $web_build was built from other sources and emscripten is not here to build it again"
  exit 1
fi
echo "the web build is stale: building it again"
JOBS=${JOBS:-2} sh "$source_dir/scripts/build-web.sh" || { echo "FAIL: scripts/build-web.sh"; exit 1; }
