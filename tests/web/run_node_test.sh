#!/bin/sh
# Runs one of the web host's node tests: run_node_test.sh TEST.mjs NEEDED_FILE ARGS...
# Exits 77 (skipped) when node or NEEDED_FILE, the output of scripts/build-web.sh, is missing.
test_script=$1
needed=$2
shift 2
if ! command -v node >/dev/null 2>&1; then
  echo "skipped: no node"
  exit 77
fi
if [ ! -e "$needed" ]; then
  echo "skipped: no $needed (run scripts/build-web.sh)"
  exit 77
fi
exec node "$test_script" "$@"
