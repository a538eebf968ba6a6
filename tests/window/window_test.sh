#!/bin/sh
# The game in a window: under Xvfb, with keys from xdotool and the picture read back with xwd
# and ImageMagick. Usage: window_test.sh VESTREL PACK_DIR [SANITIZED]
# Exits 77 (skipped) when Xvfb, xdotool, xwd or convert is missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_test_common.sh"
require_tools Xvfb xdotool xwd convert

vestrel=$(absolute "$1")
pack=$2
sanitized=${3:-OFF}

# The end after a signal or a key must come at once (3 s is a guard against a hang, with room for
# the settings' synced write-back on a busy disk); a sanitized build checks for leaks first.
# A sanitized build draws without OpenGL: the GL driver leaks when SDL_Quit unloads it, and
# once unloaded its frames cannot be named in a suppression.
case $sanitized in
  ON | on | 1 | TRUE | true) end_limit=60 ;;
  *) end_limit=30 ;;
esac
sanitized_window "$sanitized"
# The game's settings file lives here, never in the home of whoever runs the tests.
XDG_CONFIG_HOME=$work/config
export XDG_CONFIG_HOME

# Without a display: one line on stderr pointing to the replay host, status 1.
timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$vestrel" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "without a display the status is $status, not 1"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "without a display stderr has $(wc -l <"$work/err") lines, not 1"
grep -q "vestrel-replay" "$work/err" || fail "without a display the message does not name vestrel-replay: $(cat "$work/err")"
[ -s "$work/out" ] && fail "without a display something went to stdout"

# --record replaces its file only once the window is open: without a display the old
# recording stays. A pipe in its place, or in the settings file's, is refused at once instead of
# waited on.
printf '@1 Space\n' >"$work/old.keys"
timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$vestrel" --data "$pack" --record "$work/old.keys" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "--record without a display gives status $status, not 1"
[ "$(cat "$work/old.keys")" = "@1 Space" ] || fail "--record emptied its file though no window opened"
mkfifo "$work/pipe.keys"
timeout 10 "$vestrel" --data "$pack" --record "$work/pipe.keys" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "--record into a pipe gives status $status, not 1"
grep -q "pipe.keys: it is not a regular file" "$work/err" || fail "--record into a pipe says $(cat "$work/err")"
mkdir -p "$work/pipe-config/vestrel"
mkfifo "$work/pipe-config/vestrel/vestrel.conf"
XDG_CONFIG_HOME=$work/pipe-config timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$vestrel" --data "$pack" >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "a pipe for vestrel.conf gives status $status, not 1 (no display)"
grep -q "vestrel.conf: it is not a regular file" "$work/err" || fail "a pipe for vestrel.conf says $(cat "$work/err")"
[ -p "$work/pipe-config/vestrel/vestrel.conf" ] || fail "the pipe for vestrel.conf was replaced"

# The command line: --help is a usage text, anything else a clear error with status 2.
"$vestrel" --help >"$work/out" 2>&1 || fail "--help ends with status $?"
grep -q "Usage: vestrel" "$work/out" || fail "--help prints no usage"
"$vestrel" --frobnicate >"$work/out" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "an unknown argument gives status $status, not 2"
grep -q -- "--frobnicate" "$work/out" || fail "the message for an unknown argument does not name it"

# A display of our own.
start_xvfb

empty=$work/empty
mkdir -p "$empty"

# Counts the pixels of COLOUR (#RRGGBB) in the rectangle X0,Y0 - X1,Y1 of the 320 x 200
# picture, as the window shows it now (the largest 4:3 rectangle in the window, centred).
count_colour() {
  # X, Y, WIDTH and HEIGHT come from xdotool's shell output.
  X=0 Y=0 WIDTH=0 HEIGHT=0
  find_window && eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then
    pw=$((HEIGHT * 4 / 3)) ph=$HEIGHT
  else
    pw=$WIDTH ph=$((WIDTH * 3 / 4))
  fi
  px=$((X + (WIDTH - pw) / 2)) py=$((Y + (HEIGHT - ph) / 2))
  left=$((px + $2 * pw / 320)) top=$((py + $3 * ph / 200))
  width=$((($4 - $2) * pw / 320)) height=$((($5 - $3) * ph / 200))
  xwd -root -silent >"$work/shot.xwd" 2>/dev/null || return 1
  convert "xwd:$work/shot.xwd" -crop "${width}x${height}+${left}+${top}" +repage \
    -format %c histogram:info:- 2>/dev/null | grep -i "$1" | awk -F: '{ n += $1 } END { print n + 0 }'
}

has_colour() { [ "$(count_colour "$@")" -gt 0 ] 2>/dev/null; }

# Waits for the game to end within the limit, and checks its status.
expect_end() {
  if wait_for_end "$end_limit"; then
    echo "$2: ended within $(((tries + 1) * 100)) ms"
  else
    fail "$2: the game did not end within $((end_limit / 10)) s"
    kill -KILL "$game_pid" 2>/dev/null
  fi
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq "$1" ] || fail "$2: status $status, not $1"
  check_sanitizer "$2"
}

green='#00AA00' white='#FFFFFF' light_red='#FF5555'
title_shown() { has_colour $green 0 0 56 8 && has_colour $white 0 8 184 16; }
menu_shown() { ! has_colour $green 0 0 56 8 && has_colour $light_red 8 16 144 24; }
# The report is written over what the screen holds, here the title; its "Hit any key" line is
# the fifth text row, which the title leaves empty.
report_shown() { has_colour $white 0 32 320 40; }

# CPU time (ticks) the game has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }

# Waiting for a key, the game sleeps: well under a fifth of a core (a spinning wait takes all).
check_idle() {
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks)
  sleep 1.5
  used=$(($(cpu_ticks) - before))
  echo "idle: $used ticks of CPU in 1.5 s ($hz ticks a second), $1"
  [ "$used" -le $((hz * 3 / 10)) ] || fail "$1: the key wait uses $used ticks of CPU in 1.5 s"
}

# With the content pack: the title, a key, the fade into the menu; SIGTERM ends it at once.
if [ -f "$pack/mfig01.mpx" ]; then
  if start_game; then
    wait_for 5 title_shown || fail "the title (green 'Vestrel' and white text) does not show"
    send_keys space
    if wait_for 6 menu_shown; then
      check_idle "at the menu"
    else
      fail "after a key the title did not fade into the menu"
    fi
    kill -TERM "$game_pid"
    expect_end 0 "SIGTERM at the menu"
  else
    fail "no window named Vestrel appeared"
  fi
else
  echo "no content pack in $pack: the menu is not checked"
fi

# Starts the game in an empty folder named with --data (used as it stands) and types past the
# title: the menu's loading fails. True once the fatal report shows; else says so and ends it.
reach_fatal_report() {
  start_game_in "$empty" --data "$empty" || { fail "no window named Vestrel appeared without data"; return 1; }
  wait_for 5 title_shown || fail "the title does not show without data"
  send_keys space
  wait_for 6 report_shown && return 0
  fail "without data no fatal report shows after the title"
  kill -TERM "$game_pid"
  expect_end 1 "SIGTERM after the title"
  return 1
}

# The fatal report waits for a key in the window, and the key ends the program with status 1.
if reach_fatal_report; then
  check_idle "at the fatal report"
  # The file it names (stderr, which a player at the desktop never sees) shows in a notice
  # at the foot of the report, for as long as the report waits: past an ordinary notice's time.
  sleep 1
  has_colour $white 0 160 320 192 || fail "the report's file is not shown in a notice at its foot"
  send_keys space
  expect_end 1 "a key at the fatal report"
fi

# Ended from outside at the fatal report (SIGTERM, as closing the window does), the program
# still ends with status 1.
if reach_fatal_report; then
  kill -TERM "$game_pid"
  expect_end 1 "SIGTERM at the fatal report"
fi

# Alt+Enter toggles fullscreen and never reaches the program: the title stays (a key would
# start its fade, and no white would be left after 0.8 s). SIGINT ends the game at once.
if start_game_in "$empty" --data "$empty"; then
  wait_for 5 title_shown || fail "the title does not show for Alt+Enter"
  send_keys alt+Return
  sleep 0.8
  has_colour $white 0 0 320 200 || fail "Alt+Enter reached the program: the title faded"
  send_keys alt+Return
  kill -INT "$game_pid"
  expect_end 0 "SIGINT at the title"
else
  fail "no window named Vestrel appeared for Alt+Enter"
fi

# White pixels in the rows TOP..BOTTOM of the window (window coordinates, whole width).
white_in_rows() {
  X=0 Y=0 WIDTH=0 HEIGHT=0
  find_window && eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  xwd -root -silent >"$work/shot.xwd" 2>/dev/null || return 1
  convert "xwd:$work/shot.xwd" -crop "${WIDTH}x$(($2 - $1))+$X+$((Y + $1))" +repage \
    -format %c histogram:info:- 2>/dev/null | grep -i "$white" | awk -F: '{ n += $1 } END { print n + 0 }'
}
white_above() { [ "$(white_in_rows 0 "$1")" -gt 0 ] 2>/dev/null; }
no_white_above() { [ "$(white_in_rows 0 "$1")" -eq 0 ] 2>/dev/null; }

# Scale and aspect, from the settings file, the command line and the window's keys. The
# window is 960 x 720 (the file's size); the title's white second text row (picture rows
# 8..15) lies at window rows 28..57 in the 4:3 fit; whole steps only give 3 x 3 screen pixels
# a game pixel, 960 x 600 from row 60, as square pixels do: nothing white above row 60 then.
mkdir -p "$XDG_CONFIG_HOME/vestrel"
printf 'width = 960\nheight = 720\nscale = fit\nbogus line\n' >"$XDG_CONFIG_HOME/vestrel/vestrel.conf"
if start_game_in "$empty" --data "$empty" --scale integer; then
  grep -q "vestrel.conf:4: not a setting" "$work/game.err" || fail "the settings file's bad line is not reported"
  text_in_steps() { [ "$(white_in_rows 84 108)" -gt 0 ] 2>/dev/null; }
  wait_for 5 text_in_steps || fail "in whole steps the title's text is not at rows 84..107"
  no_white_above 60 || fail "--scale integer does not beat the file: white above row 60"
  send_keys alt+s
  wait_for 3 white_above 60 || fail "Alt+S does not switch to the fit"
  send_keys alt+a
  wait_for 3 no_white_above 60 || fail "Alt+A does not switch to square pixels"
  # A key reaching the program would fade the title out.
  sleep 0.8
  text_in_steps || fail "Alt+S or Alt+A reached the program: the title faded"
  kill -TERM "$game_pid"
  expect_end 0 "SIGTERM after switching"
  conf=$(cat "$XDG_CONFIG_HOME/vestrel/vestrel.conf")
  for line in "scale = fit" "aspect = square" "width = 960" "height = 720"; do
    echo "$conf" | grep -qx "$line" || fail "the settings written back lack \"$line\": $conf"
  done
else
  fail "no window named Vestrel appeared for the scale modes"
fi

# The minimum size, under a window manager (only it keeps windows to their size hints).
if command -v openbox >/dev/null 2>&1; then
  rm -f "$XDG_CONFIG_HOME/vestrel/vestrel.conf"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 1
  if start_game_in "$empty" --data "$empty"; then
    wait_for 5 title_shown || fail "the title does not show under openbox"
    find_window && xdotool windowsize "$window" 100 100
    sleep 1
    find_window && eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
    echo "after a resize to 100 x 100 under openbox: $WIDTH x $HEIGHT"
    [ "$WIDTH" -ge 320 ] && [ "$HEIGHT" -ge 240 ] || fail "the window shrank below 320 x 240: $WIDTH x $HEIGHT"
    kill -TERM "$game_pid"
    expect_end 0 "SIGTERM under openbox"
    # The next start comes back at that size and place: no creeping by the window's frame.
    first=$(grep -E '^(width|height|x|y) ' "$XDG_CONFIG_HOME/vestrel/vestrel.conf")
    if start_game_in "$empty" --data "$empty"; then
      sleep 1
      kill -TERM "$game_pid"
      expect_end 0 "SIGTERM at the second start"
      second=$(grep -E '^(width|height|x|y) ' "$XDG_CONFIG_HOME/vestrel/vestrel.conf")
      [ "$first" = "$second" ] || fail "the window does not come back where it was: $first / $second"
      echo "$first" | grep -qx "width = 320" || fail "the shrunk window's size is not kept: $first"
    else
      fail "no window named Vestrel appeared for the second start"
    fi
  else
    fail "no window named Vestrel appeared under openbox"
  fi
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
else
  echo "no openbox: the minimum size is not checked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "window host: all checks passed"
