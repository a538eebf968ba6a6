#!/bin/sh
# Runs vestrel-bench with 5 repetitions and prints the medians and the target ratios as Markdown.
# Usage: bench/run.sh [BUILD_DIR [vestrel-bench options...]]
# BUILD_DIR defaults to build-release beside this folder; it is configured and built in Release
# when it has no vestrel-bench yet. The JSON result is kept in BUILD_DIR/bench-results.json.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-release}
[ $# -gt 0 ] && shift
bench="$build/bin/vestrel-bench"
if [ ! -x "$bench" ]; then
  cmake -S "$here/.." -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target vestrel-bench
fi
out="$build/bench-results.json"
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >&2
python3 "$here/table.py" "$out"
