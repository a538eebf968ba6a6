#!/bin/sh
# Runs every fuzz target of a fuzz build for a bounded time, all at once, each from its
# committed seed corpus (fuzz/corpus/NAME) with new finds kept in BUILD/corpus/NAME.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -e
build=$1
seconds=${2:-60}
status=0
pids=""
for target in "$build"/bin/fuzz-*; do
  [ -x "$target" ] || continue
  name=$(basename "$target" | sed 's/^fuzz-//')
  mkdir -p "$build/corpus/$name" "$build/fuzz-logs"
  seeds=""
  [ -d "fuzz/corpus/$name" ] && seeds="fuzz/corpus/$name"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-logs/$name-" "$build/corpus/$name" $seeds \
    >"$build/fuzz-logs/$name.log" 2>&1 &
  pids="$pids $!:$name"
done
for entry in $pids; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$name.log" | awk '{print $2}') runs, no failure"
  else
    echo "fuzz $name: FAILED (see $build/fuzz-logs/$name.log)"
    tail -40 "$build/fuzz-logs/$name.log"
    status=1
  fi
done
exit $status
