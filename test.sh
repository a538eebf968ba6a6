#!/bin/bash
# Runs the whole test suite: a normal build, the same suite built with the plain paths of the
# drawing routines (-DVESTREL_PLAIN=ON), then with AddressSanitizer and UBSan, then each fuzzer
# for a bounded time (FUZZ_SECONDS, default 60) when clang is here.
set -e
# ctest runs behind a pipe to keep its log: let its status, not tee's, count.
set -o pipefail
cd "$(dirname "$0")"
. scripts/setup.sh
vestrel_require_packages $VESTREL_BUILD_PACKAGES $VESTREL_TEST_PACKAGES $VESTREL_WEB_PACKAGES $VESTREL_NPM_PACKAGE
jobs=$(nproc)

echo "== web build (the page and the replay host for node, tested with the suites below)"
JOBS=$jobs sh scripts/build-web.sh
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

echo "== the programs with CMake's default generator (Unix Makefiles), as Debian's tools build"
cmake -S . -B build-make -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESTREL_BENCH=OFF >/dev/null
cmake --build build-make -j "$jobs" --target vestrel vestrel-replay vestrel-asset -- --no-print-directory >/dev/null

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" | tee build/ctest.log

echo "== build and test with the plain paths instead of SSE2"
cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESTREL_PLAIN=ON >/dev/null
cmake --build build-plain -j "$jobs"
ctest --test-dir build-plain --output-on-failure -j "$jobs" | tee build-plain/ctest.log

echo "== build and test with AddressSanitizer and UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESTREL_SANITIZE=ON -DVESTREL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" | tee build-asan/ctest.log

if command -v clang++ >/dev/null 2>&1 && [ -f fuzz/CMakeLists.txt ]; then
  echo "== fuzz (${FUZZ_SECONDS:-60} s each)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVESTREL_FUZZ=ON -DVESTREL_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  bash scripts/fuzz.sh build-fuzz "${FUZZ_SECONDS:-60}"
fi

# One closing line for the three suites: N passed, N failed, N skipped. ctest counts a skipped
# test among those that did not fail; here it is counted apart.
total=0
failed=0
skipped=0
for log in build/ctest.log build-plain/ctest.log build-asan/ctest.log; do
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  total=$((total + $(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')))
  failed=$((failed + $(echo "$line" | sed -E 's/.*, ([0-9]+) tests failed.*/\1/')))
  skipped=$((skipped + $(grep -c -E '^[[:space:]]*[0-9]+ - .* \((Skipped|Disabled)\)$' "$log")))
done
echo "tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
