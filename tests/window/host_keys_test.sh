#!/bin/sh
# The keys through the window, under Xvfb, typed with xdotool while recording: the host keys
# (Alt with or without Ctrl) act and never reach the program, Ctrl and the logo key type no
# characters, the extra keypad point is one key, and a click is Space; fullscreen and back
# without a window manager keeps the window's size.
# Usage: host_keys_test.sh VESTREL PACK_DIR [SANITIZED]
# Exits 77 (skipped) when Xvfb, xdotool or xmodmap is missing, or there is no pack.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_test_common.sh"
require_tools Xvfb xdotool xmodmap
vestrel=$(absolute "$1")
pack=$2
require_pack "$pack"
sanitized_window "${3:-OFF}"

start_xvfb
XDG_PICTURES_DIR=$work/pictures HOME=$work/home XDG_CONFIG_HOME=$work/config
export XDG_PICTURES_DIR HOME XDG_CONFIG_HOME
mkdir -p "$XDG_CONFIG_HOME/vestrel"
printf 'width = 960\nheight = 720\nscale = fit\naspect = 4:3\n' >"$XDG_CONFIG_HOME/vestrel/vestrel.conf"

record=$work/keys.keys
start_game --record "$record" || { echo "FAIL: no window"; exit 1; }
sleep 1

screenshots() { ls "$XDG_PICTURES_DIR/Vestrel" 2>/dev/null | grep -c '\.png$'; }
screenshots_at_least() { [ "$(screenshots)" -ge "$1" ]; }
lines_at_least() { [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; }

# Ctrl+Alt+Enter goes fullscreen, Ctrl+Alt+S and Alt+A switch the scale and the aspect: the
# settings keep all three.
send_keys ctrl+alt+Return ctrl+alt+s alt+a
# Alt+F12 saves a screenshot and its 4:3 copy. (Ctrl+Alt+F12 is the X server's own, a switch
# of virtual terminals, and never comes to a window.)
send_keys alt+F12
wait_for 10 screenshots_at_least 2 || fail "Alt+F12 wrote no screenshot"
# Ctrl with a digit or a sign, and the logo key with a letter, type nothing.
send_keys ctrl+1 ctrl+2 ctrl+minus ctrl+equal ctrl+plus ctrl+apostrophe ctrl+semicolon ctrl+comma ctrl+period super+x
# The extra keypad point (keycode 129 where X's keymap has it: KP_Decimal on every level),
# with NumLock off: one key, its point.
point=""
if xmodmap -pke | grep -q -E '^keycode +129 = KP_Decimal KP_Decimal'; then
  find_window && xdotool windowfocus "$window" key 129 2>/dev/null
  point=". "
else
  echo "no extra keypad point in this X server's keymap: not typed"
fi
# A click of the main button is Space (a tap on the page), the other buttons nothing.
find_window && xdotool mousemove --window "$window" 100 100 click 1 click 3 click 2 2>/dev/null
# A key of the program's last: every key before it has been taken once it is recorded.
send_keys x
wait_for 10 lines_at_least "$record" 1 || fail "nothing was recorded"
sleep 0.5
stop_game TERM
[ "$status" -eq 0 ] || fail "SIGTERM ends the game with status $status"

typed=$(cut -d ' ' -f 2 "$record" | tr '\n' ' ')
[ "$typed" = "${point}Space x " ] || fail "the program got \"$typed\", not \"${point}Space x \""
conf=$(cat "$XDG_CONFIG_HOME/vestrel/vestrel.conf")
for line in "fullscreen = yes" "scale = integer" "aspect = square"; do
  echo "$conf" | grep -qx "$line" || fail "the settings lack \"$line\" after Ctrl+Alt+Enter, Ctrl+Alt+S and Alt+A: $conf"
done

# Fullscreen and back with no window manager (SDL then leaves the window at the screen's
# size): the window's own size comes back and is the one saved.
printf 'width = 960\nheight = 720\n' >"$XDG_CONFIG_HOME/vestrel/vestrel.conf"
if start_game; then
  sleep 1
  send_keys alt+Return
  sleep 0.5
  send_keys alt+Return
  sleep 0.5
  kill -TERM "$game_pid"
  wait "$game_pid"
  game_pid=""
  conf=$(cat "$XDG_CONFIG_HOME/vestrel/vestrel.conf")
  for line in "fullscreen = no" "width = 960" "height = 720"; do
    echo "$conf" | grep -qx "$line" || fail "after fullscreen and back the settings lack \"$line\": $conf"
  done
else
  fail "no window for fullscreen and back"
fi

[ "$failures" -eq 0 ] || { cat "$record" "$work/game.err"; exit 1; }
echo "host keys in the window: all checks passed"
