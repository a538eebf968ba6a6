#!/bin/sh
# Writes the golden replays' digests afresh after a change meant to alter pictures or timing:
# builds into build/ (the content pack included), reruns every script of tests/golden/corpus.tsv
# (or only the NAMEs given) and shows which digest files changed. Usage: update-golden.sh [NAME...]
set -e
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || [ -f build/Makefile ] || cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vestrel-replay vestrel-pack
sh tests/golden/run.sh "$(pwd)/build/bin/vestrel-replay" "$(pwd)/build/data" --update "$@"
git diff --stat -- tests/golden
