#!/bin/sh
# Builds Vestrel and starts it in the built-in content pack (build/data).
set -e
cd "$(dirname "$0")"
. scripts/setup.sh
vestrel_require_packages $VESTREL_BUILD_PACKAGES
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build/data
exec ../bin/vestrel "$@"
