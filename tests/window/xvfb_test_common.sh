# Shared by the window tests (sourced, not run): a work folder removed at the end with the game
# and the X server, failures counted, and an X server of the test's own.

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Starts Xvfb on a display number it picks itself (so tests never collide) and exports DISPLAY;
# exits 1 when it does not start within 10 s.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  tries=0
  while [ ! -s "$work/display" ] && [ "$tries" -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ ! -s "$work/display" ]; then
    echo "FAIL: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
  fi
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}
