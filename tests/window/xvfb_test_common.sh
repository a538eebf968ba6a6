# Shared by the window tests (sourced, not run): a work folder removed at the end with the game
# and the X server, failures counted, an X server of the test's own, the game's window
# looked up and typed into, and waits for a condition.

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

# The game's window, looked up again before each use: the OpenGL renderer may make the window
# anew after it first appears, and an id kept from before then names no window (BadWindow).
window=""
find_window() {
  window=$(timeout 10 xdotool search --sync --name '^Vestrel$' 2>/dev/null | tail -n 1)
  [ -n "$window" ]
}
# Types KEYS... (xdotool's key names) into the game's window. A window that goes away between
# the look-up and the focus is looked up once more; xdotool types nothing when the focus fails.
send_keys() {
  for attempt in 1 2 3; do
    find_window && xdotool windowfocus "$window" key "$@" 2>/dev/null && return 0
    sleep 0.2
  done
  echo "cannot type $* into the window"
  return 1
}

# Waits up to SECONDS for CONDITION (a command) to hold.
wait_for() {
  limit=$(($1 * 10))
  shift
  tries=0
  while [ "$tries" -lt "$limit" ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries + 1))
  done
  return 1
}

# Exits 77 (skipped) unless every TOOL... is installed.
require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

# For a sanitized build (FLAG ON): SDL's software renderer and the window's own pixels without
# OpenGL (its driver leaks when unloaded), and the known leaks of the system's libraries left out.
sanitized_window() {
  case $1 in
    ON | on | 1 | TRUE | true)
      SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
      export SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
      ;;
  esac
  LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp:print_suppressions=0"
  export LSAN_OPTIONS
}
