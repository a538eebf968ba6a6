#!/bin/sh
# Runs one of the web host's node tests: run_node_test.sh TEST.mjs NEEDED_FILE ARGS...
# Exits 77 (skipped) when node or NEEDED_FILE, the output of scripts/build-web.sh, is missing.
test_script=$1
needed=$2
shift 2
. "$(dirname "$0")/web_test_common.sh"
require_web_build "$needed"
exec node "$test_script" "$@"
