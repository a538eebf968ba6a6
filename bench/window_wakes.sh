#!/bin/bash
# How often the window's process wakes under Xvfb: voluntary context switches a second (each
# sleep that ends is one) of the main thread and of all threads, over 5 s of the animation test
# (a picture every 15 retraces) and of the menu's key wait, in a window of the default size.
# Usage: bench/window_wakes.sh [BUILD_DIR]   (default build)
set -e
build=$(cd "${1:-build}" && pwd)
for tool in Xvfb xdotool; do command -v $tool >/dev/null || { echo "needs $tool"; exit 1; }; done
# The work folder, the X server and the game's keys are the window tests' own.
. "$(dirname "$0")/../tests/window/xvfb_test_common.sh"
start_xvfb
export XDG_CONFIG_HOME=$work/config

# Voluntary context switches so far: the main thread's, then all threads' together.
switches() {
  local main all
  main=$(awk '/^voluntary_ctxt_switches/ { print $2 }' /proc/"$game_pid"/status)
  all=$(cat /proc/"$game_pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }')
  echo "$main $all"
}
# Wakes a second over SECONDS: "main all".
rate() {
  local seconds=$1 before after
  before=$(switches)
  sleep "$seconds"
  after=$(switches)
  echo "$before $after" | awk -v s="$seconds" '{ printf "%.1f %.1f\n", ($3 - $1) / s, ($4 - $2) / s }'
}

(cd "$build/data" && exec "$build/bin/vestrel" --window) 2>"$work/err" &
game_pid=$!
sleep 2.5
send_keys space
sleep 3
read -r menu_main menu_all <<<"$(rate 5)"
send_keys 1
sleep 1.5
send_keys Return
sleep 2
read -r anim_main anim_all <<<"$(rate 5)"
kill -TERM "$game_pid"
wait "$game_pid" || true
game_pid=""
echo "| wakes a second | animation test (5 s) | menu wait (5 s) |"
echo "|---|---|---|"
echo "| main thread | $anim_main | $menu_main |"
echo "| all threads | $anim_all | $menu_all |"
