#!/bin/sh
# The replay host on WebAssembly against every golden script: the same digests and exit status
# as the native build stored, and the same frames again when restarted (a restart unwinds the
# program by an exception, which the web build catches in main alone).
# Usage: wasm_golden_test.sh REPLAY_JS PACK_DIR
# Exits 77 (skipped) when node or REPLAY_JS (scripts/build-web.sh) is missing.
replay_js=$1
pack=$2
. "$(dirname "$0")/web_test_common.sh"
require_web_build "$replay_js"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The golden runner starts the replay as one program.
replay_js=$(cd "$(dirname "$replay_js")" && pwd)/$(basename "$replay_js")
printf '#!/bin/sh\nexec node "%s" "$@"\n' "$replay_js" >"$work/vestrel-replay"
chmod +x "$work/vestrel-replay"
sh "$(dirname "$0")/../golden/run.sh" "$work/vestrel-replay" "$pack" &&
  sh "$(dirname "$0")/../golden/run.sh" "$work/vestrel-replay" "$pack" --restarts
