#!/bin/sh
# Runs the whole test suite: a normal build, then the same suite built with AddressSanitizer
# and UBSan, then each fuzzer for a bounded time (FUZZ_SECONDS, default 60) when clang is here.
set -e
cd "$(dirname "$0")"
. scripts/setup.sh
vestrel_require_packages $VESTREL_BUILD_PACKAGES $VESTREL_TEST_PACKAGES
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build and test with AddressSanitizer and UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESTREL_SANITIZE=ON -DVESTREL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

if command -v clang++ >/dev/null 2>&1 && [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz (${FUZZ_SECONDS:-60} s each)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVESTREL_FUZZ=ON -DVESTREL_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  sh scripts/fuzz.sh build-fuzz "${FUZZ_SECONDS:-60}"
fi
