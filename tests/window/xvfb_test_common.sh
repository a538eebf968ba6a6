# Shared by the window tests and the window's benchmarks (sourced, not run): a work folder
# removed at the end with the game and the X server, failures counted, an X server of the
# test's own, the test's arguments, the game started, ended and waited for, its window looked up,
# read back and typed into, and waits for a condition.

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

# Starts Xvfb with one screen of SIZE (default 1280x1024x24) on a display number it picks itself
# (so tests never collide) and exports DISPLAY; exits 1 when it does not start within 10 s.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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

# The path of FILE from the root.
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }

# Exits 77 (skipped) when DIR holds no content pack.
require_pack() {
  [ -f "$1/mfig01.mpx" ] || { echo "skipped: no content pack in $1"; exit 77; }
}

# Takes the arguments of a test of the game beside the replay, VESTREL VESTREL_REPLAY PACK_DIR
# [SANITIZED], as $vestrel and $replay (from the root) and $pack, and sets up the game's
# environment for the build (sanitized_window; SANITIZED defaults to OFF); exits 77 (skipped)
# when PACK_DIR holds no content pack.
game_and_replay() {
  vestrel=$(absolute "$1")
  replay=$(absolute "$2")
  pack=$3
  require_pack "$pack"
  sanitized_window "${4:-OFF}"
}

# Starts $vestrel in folder DIR with OPTIONS... (its output in $work/game.out and game.err)
# and waits for its window. Without one it tells the game's stderr, ends it and is false.
start_game_in() {
  dir=$1
  shift
  # A job started with & ignores SIGINT unless told otherwise; the game must see it.
  (cd "$dir" && exec env --default-signal=INT "$vestrel" "$@") >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  find_window && return 0
  cat "$work/game.err"
  kill -KILL "$game_pid" 2>/dev/null
  wait "$game_pid"
  game_pid=""
  return 1
}
# Starts the game in the content pack's folder with OPTIONS..., as start_game_in.
start_game() { start_game_in "$pack" "$@"; }

# A failure, named WHAT when given, when the game's stderr holds a sanitizer's report.
check_sanitizer() {
  if grep -q -e "Sanitizer" -e "runtime error" "$work/game.err"; then
    fail "${1:+$1: }sanitizer report"
    cat "$work/game.err"
  fi
}
# Ends the game with SIGNAL (default TERM) and waits for it, its exit status then in $status;
# then checks its stderr for a sanitizer's report (a failure named WHAT when given).
stop_game() {
  kill "-${1:-TERM}" "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  status=$?
  game_pid=""
  check_sanitizer "${2:-}"
}

# True once the game has ended (its process gone, or ended and not yet waited for).
ended() {
  game_state=$(awk '{ print $3 }' "/proc/$game_pid/stat" 2>/dev/null)
  [ -z "$game_state" ] || [ "$game_state" = Z ]
}
# Waits up to TENTHS tenths of a second for the game to end, true if it did; $tries counts the
# tenths waited.
wait_for_end() {
  tries=0
  while ! ended && [ "$tries" -lt "$1" ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  ended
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

# The window's picture as a 320 x 200 PNG OUT: the largest rectangle of the shape 320 x SHAPE_H
# (default 240, 4:3) in the window, centred, read back with ImageMagick's import and sampled at
# the middle of each game pixel.
picture_in_window() {
  WIDTH=0 HEIGHT=0
  shape=${2:-240}
  find_window && eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  if [ $((WIDTH * shape)) -gt $((HEIGHT * 320)) ]; then pw=$((HEIGHT * 320 / shape)) ph=$HEIGHT; else pw=$WIDTH ph=$((WIDTH * shape / 320)); fi
  import -window "$window" "$work/window.png" 2>/dev/null || return 1
  convert "$work/window.png" -crop "${pw}x${ph}+$(((WIDTH - pw) / 2))+$(((HEIGHT - ph) / 2))" +repage \
    -filter point -resize '320x200!' "$1"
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
