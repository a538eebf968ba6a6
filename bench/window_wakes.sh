#!/bin/bash
# How often the window's process wakes under Xvfb: voluntary context switches a second (each
# sleep that ends is one) of the main thread and of all threads, over 5 s of the animation test
# (a picture every 15 retraces) and of the menu's key wait, in a window of the default size.
# Usage: bench/window_wakes.sh [BUILD_DIR]   (default build)
set -e
build=$(cd "${1:-build}" && pwd)
for tool in Xvfb xdotool; do command -v $tool >/dev/null || { echo "needs $tool"; exit 1; }; done
work=$(mktemp -d)
trap 'kill $game $xvfb 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display") XDG_CONFIG_HOME=$work/config

# Voluntary context switches so far: the main thread's, then all threads' together.
switches() {
  local main all
  main=$(awk '/^voluntary_ctxt_switches/ { print $2 }' /proc/"$game"/status)
  all=$(cat /proc/"$game"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }')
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
keys() { xdotool search --name '^Vestrel$' windowfocus key "$@" 2>/dev/null || true; }

(cd "$build/data" && exec "$build/bin/vestrel" --window) 2>"$work/err" &
game=$!
sleep 2.5
keys space
sleep 3
read -r menu_main menu_all <<<"$(rate 5)"
keys 1
sleep 1.5
keys Return
sleep 2
read -r anim_main anim_all <<<"$(rate 5)"
kill -TERM "$game"
wait "$game" || true
echo "| wakes a second | animation test (5 s) | menu wait (5 s) |"
echo "|---|---|---|"
echo "| main thread | $anim_main | $menu_main |"
echo "| all threads | $anim_all | $menu_all |"
