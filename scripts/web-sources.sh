#!/bin/sh
# Prints one digest of every source the web build is made from (the program, the hosts, the
# content tool that writes its pack and the icon maker, the benchmarks, the build files), so that a web build can
# be told to be the current one: scripts/build-web.sh keeps it as build-web/sources.sha256.
set -e
cd "$(dirname "$0")/.."
find src tools bench CMakeLists.txt scripts/build-web.sh packaging/make_icons.cpp packaging/CMakeLists.txt docs/title.png docs/menu.png docs/walkaround.png -type f ! -name '*~' | LC_ALL=C sort |
  xargs sha256sum | sha256sum | cut -d ' ' -f 1
