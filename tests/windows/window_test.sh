#!/bin/sh
# The Windows game in a window, under wine on Xvfb: the window's title, keys from xdotool
# through the title and the menu into the walkaround, whose picture must be the Windows
# replay's frame (as tests/window/present_test.sh checks the Linux window), a screenshot in
# the Pictures folder equal to that frame, then the menu's exit screen, whose key ends the
# game with status 0, and the settings written back into %APPDATA%\Vestrel.
# Usage: window_test.sh WINE VESTREL_EXE VESTREL_REPLAY_EXE PACK_DIR
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../window/xvfb_test_common.sh"
require_tools Xvfb xdotool xwd import convert compare
wine=$1
vestrel=$2
replay=$3
pack=$4
[ -f "$pack/mfig01.mpx" ] || { echo "FAIL: no content pack in $pack"; exit 1; }
# wine's start takes longer than a native program's.
end_limit=100

# The prefix's folders of the user (as wine lays them out for the Unix user).
WINEPREFIX=$("$wine" --prefix)
export WINEPREFIX
user_folder=$WINEPREFIX/drive_c/users/$(id -un)
[ -d "$user_folder" ] || { echo "FAIL: no user folder $user_folder in the wine prefix"; exit 1; }
settings=$user_folder/AppData/Roaming/Vestrel/vestrel.conf
pictures=$user_folder/Pictures/Vestrel
rm -rf "$user_folder/AppData/Roaming/Vestrel" "$pictures"

# The walkaround's first picture from the Windows replay, as the window should show it.
(cd "$pack" && "$wine" "$replay" --keys "@1 Space 2" --out "$work/walk") >"$work/replay.out" 2>&1 ||
  { fail "the replay of the walkaround fails: $(cat "$work/replay.out")"; exit 1; }
walk=$work/walk/$(tail -n 1 "$work/walk/frames.tsv" | cut -f 4)

start_xvfb
# Wine's desktop process takes the display it starts with and keeps it while the prefix's
# server runs: a server started by a test without a display is ended, so that the desktop
# starts again on this one (the test runs alone), and so is this one at the end.
wineserver -k 2>/dev/null
trap 'cleanup; wineserver -k 2>/dev/null' EXIT

# Pixels of the window's picture (the largest 4:3 rectangle in the window) that differ from the
# walkaround's frame (within 3%: rounding).
apart() {
  picture_in_window "$work/now.png" || { echo 64000; return; }
  compare -metric AE -fuzz 3% "$work/now.png" "$walk" null: 2>&1 | awk '{ print int($1) }'
}
shows_walk() { [ "$(apart)" = 0 ]; }
# The title's green "Vestrel" in its first text row, the menu's light red second row.
row_has() {
  picture_in_window "$work/now.png" || return 1
  convert "$work/now.png" -crop "$4x8+$2+$3" +repage -format %c histogram:info:- 2>/dev/null | grep -qi "$1"
}
title_shown() { row_has '#00AA00' 0 0 56; }
menu_shown() { ! row_has '#00AA00' 0 0 56 && row_has '#FF5555' 8 16 136; }
exit_shown() { ! row_has '#FF5555' 8 16 136 && ! shows_walk; }
shots() { [ "$(ls "$pictures" 2>/dev/null | wc -l)" -ge 2 ]; }

(cd "$pack" && exec "$wine" "$vestrel") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
if ! find_window; then
  fail "no window titled Vestrel appeared: $(cat "$work/game.err")"
  exit 1
fi
echo "the window is titled Vestrel"
wait_for 20 title_shown || fail "the title (green Vestrel) does not show"
send_keys space
wait_for 10 menu_shown || fail "after a key the title did not fade into the menu"
# The menu drops keys typed during its fade-in.
sleep 1
send_keys 2
wait_for 15 shows_walk || fail "the window differs from the replay's frame in $(apart) pixels"
send_keys Print
wait_for 10 shots || fail "no screenshot in $pictures after PrintScreen"
shot=$(ls "$pictures"/*.png 2>/dev/null | grep -v -e '-4x3\.png$' | head -n 1)
[ -n "$shot" ] && [ "$(compare -metric AE "$shot" "$walk" null: 2>&1)" = 0 ] ||
  fail "the screenshot ${shot:-(none)} is not the replay's frame"
send_keys Escape
wait_for 10 menu_shown || fail "Esc does not lead back to the menu"
sleep 1
send_keys 3
wait_for 10 exit_shown || fail "3 does not show the exit screen"
sleep 1
send_keys space
if wait_for_end "$end_limit"; then
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the key at the exit screen ends the game with status $status, not 0: $(cat "$work/game.err")"
else
  fail "the key at the exit screen does not end the game within $((end_limit / 10)) s"
fi
[ -f "$settings" ] || fail "no settings written back into $settings"
[ -f "$settings" ] && grep -q "^width = " "$settings" || fail "the settings in $settings name no width"

grep "renderer" "$work/game.err"
[ "$failures" -eq 0 ] || { cat "$work/game.err"; exit 1; }
echo "the Windows window plays to the exit screen and shows the replay's frames"
