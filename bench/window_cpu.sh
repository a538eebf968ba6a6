#!/bin/bash
# The window's CPU under Xvfb at 1920 x 1080 (openbox managing it, for fullscreen): the
# animation test over 10 s, the title's fade to black (0.9 s), and the menu's wait over 10 s,
# in a window (the default size) and fullscreen, for each renderer choice: --renderer auto
# (which picks the host's own scaler under Xvfb's llvmpipe), auto with SDL_RENDER_DRIVER=software,
# and --renderer gpu (SDL's renderer on llvmpipe, for comparison). CPU is the process's own, all
# threads, from /proc/PID/task/*/schedstat.
# Usage: bench/window_cpu.sh [BUILD_DIR]   (default build)
set -e
build=$(cd "${1:-build}" && pwd)
for tool in Xvfb openbox xdotool; do command -v $tool >/dev/null || { echo "needs $tool"; exit 1; }; done
# The work folder, the X server and the game's keys are the window tests' own.
. "$(dirname "$0")/../tests/window/xvfb_test_common.sh"
start_xvfb 1920x1080x24
export XDG_CONFIG_HOME=$work/config
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; cleanup' EXIT
sleep 1

cpu_ns() { cat /proc/"$game_pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
# Percent of a core over SECONDS while COMMAND... runs (or sleeps).
share() {
  local seconds=$1 before after
  before=$(cpu_ns)
  sleep "$seconds"
  after=$(cpu_ns)
  awk -v a="$after" -v b="$before" -v s="$seconds" 'BEGIN { printf "%.2f\n", (a - b) / (s * 1e7) }'
}

echo "| renderer | window | animation test (10 s) | fade (0.9 s) | menu wait (10 s) |"
echo "|---|---|---|---|---|"
for run in "auto" "auto SDL_RENDER_DRIVER=software" "gpu"; do
  renderer=${run%% *}
  environment=${run#"$renderer"}
  environment=${environment# }
  for mode in --window --fullscreen; do
    rm -rf "$XDG_CONFIG_HOME"
    (cd "$build/data" && exec env $environment "$build/bin/vestrel" --renderer "$renderer" "$mode") 2>"$work/err" &
    game_pid=$!
    sleep 2.5
    size=$(xdotool search --name '^Vestrel$' getwindowgeometry 2>/dev/null | awk '/Geometry/ { print $2 }' | tail -n 1)
    send_keys space
    fade=$(share 0.9)
    sleep 2
    menu=$(share 10)
    send_keys 1
    sleep 1.5
    send_keys Return
    sleep 2
    animation=$(share 10)
    kill -TERM "$game_pid"
    wait "$game_pid" || true
    game_pid=""
    which=$(grep -o 'renderer [a-z]*' "$work/err" | head -n 1)
    echo "| $renderer${environment:+ ($environment)}: $which | ${mode#--} $size | $animation % | $fade % | $menu % |"
  done
done
