#!/bin/sh
# Sessions in the window, under Xvfb: a tour typed with xdotool while recording, replayed
# headless to the pictures the window showed; the recording played again in the window;
# screenshots; and the clock's pace with every present slowed.
# Usage: session_test.sh VESTREL VESTREL_REPLAY PACK_DIR [SANITIZED [GAMEPAD_TOUR]]
# Exits 77 (skipped) when Xvfb, xdotool, xwd or convert is missing, or there is no pack.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_test_common.sh"
require_tools Xvfb xdotool xwd convert compare identify
game_and_replay "$@"
tour=${5:+$(absolute "$5")}

# --help and the man page name the options and keys of sessions.
"$vestrel" --help >"$work/help" 2>&1
page=$here/../../packaging/man/vestrel.6
for word in --record --keys --keys-file PrintScreen Alt+F12 Gamepads; do
  grep -q -- "$word" "$work/help" || fail "--help does not name $word"
done
for word in 'record' 'keys\\-file' 'PrintScreen' 'Alt+F12' 'Gamepads'; do
  grep -q -- "$word" "$page" || fail "the man page does not name $word"
done

start_xvfb
# Screenshots go where the test looks, never into the home of whoever runs it.
XDG_PICTURES_DIR=$work/pictures HOME=$work/home
export XDG_PICTURES_DIR HOME

# The window's picture as a 320 x 200 PNG: the largest 4:3 rectangle in the window, centred,
# sampled at the middle of each of its cells.
window_picture() {
  WIDTH=0 HEIGHT=0
  find_window && eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then pw=$((HEIGHT * 4 / 3)) ph=$HEIGHT; else pw=$WIDTH ph=$((WIDTH * 3 / 4)); fi
  xwd -id "$window" -silent >"$work/window.xwd" 2>/dev/null || return 1
  convert "xwd:$work/window.xwd" -crop "${pw}x${ph}+$(((WIDTH - pw) / 2))+$(((HEIGHT - ph) / 2))" +repage \
    -filter point -resize '320x200!' "$1"
}

# Pixels that differ between two pictures (colours within 3% count as equal: the window's
# smooth fit may round).
differing() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }
same_picture() { [ "$(differing "$1" "$2")" = 0 ]; }

# The file of the last frame (or of frame N) a replay wrote into DIR.
last_frame() { echo "$1/$(tail -n 1 "$1/frames.tsv" | cut -f 4)"; }

title_white() {
  window_picture "$work/now.png" && [ "$(convert "$work/now.png" -crop 184x8+0+8 +repage -format %c histogram:info:- |
    grep -ci '#FFFFFF')" -gt 0 ]
}
lines_at_least() { [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; }
# The finished screenshots (a file being written has a temporary name).
screenshots() { ls "$XDG_PICTURES_DIR/Vestrel" 2>/dev/null | grep -c '\.png$'; }
two_screenshots() { [ "$(screenshots)" -ge "$1" ]; }
# Folder $1 holds exactly $2 files, each a screenshot or its 4:3 copy: no temporary file
# beside them, no other name.
only_screenshots() {
  [ "$(ls -A "$1" | wc -l)" -eq "$2" ] &&
    [ "$(ls -A "$1" | grep -c -E '^vestrel-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}(-[0-9]+)?(-4x3)?\.png$')" -eq "$2" ]
}
menu_drawn() { window_picture "$work/now.png" && same_picture "$work/now.png" "$work/menu.png"; }

# The replay of the menu, for telling when the window shows it.
(cd "$pack" && "$replay" --keys "@1 Space" --out "$work/menu-frames") >/dev/null 2>&1
cp "$(last_frame "$work/menu-frames")" "$work/menu.png"

# A tour typed while recording: a screenshot at the title with Alt+F12 (the title must not
# fade: the key never reaches the program), F12 into the menu (a function key like any other
# passes the title), the walkaround, a few steps, a screenshot with PrintScreen; then the game
# is killed, as a crash would end it.
record=$work/tour.keys
if start_game --record "$record"; then
  wait_for 10 title_white || fail "the title does not show"
  send_keys alt+F12
  wait_for 10 two_screenshots 2 || fail "Alt+F12 wrote no screenshot: $(cat "$work/game.err")"
  sleep 0.8
  title_white || fail "Alt+F12 reached the program: the title faded"
  cp "$XDG_PICTURES_DIR"/Vestrel/*.png "$work/" 2>/dev/null
  send_keys F12
  wait_for 10 menu_drawn || fail "the menu does not show after F12"
  send_keys 2
  sleep 3
  send_keys Right Right Down plus Left
  sleep 1.5
  send_keys Print
  wait_for 10 two_screenshots 4 || fail "PrintScreen wrote no screenshot"
  # The host's notice of the screenshot shows over the picture for about two seconds.
  sleep 0.5
  window_picture "$work/notice-window.png" || fail "the window cannot be read back"
  sleep 2.5
  window_picture "$work/tour-window.png" || fail "the window cannot be read back"
  grep "screenshot saved as" "$work/game.err" | head -n 2 >"$work/said"
  stop_game KILL
  only_screenshots "$XDG_PICTURES_DIR/Vestrel" 4 ||
    fail "the screenshots folder holds more than the two screenshots and their copies: $(ls -A "$XDG_PICTURES_DIR/Vestrel" | tr "\n" " ")"
else
  fail "no window for the recording"
fi

# The file is whole after the kill, names only program keys, and replays to the window's picture.
[ -s "$record" ] || fail "the recording is empty"
bad=$(grep -c -v -E '^@[0-9]+ [^ ]+$' "$record")
[ "$bad" -eq 0 ] || fail "$bad lines of the recording are not '@N KEY'"
grep -q -E ' Print' "$record" && fail "a screenshot key was recorded"
[ "$(cut -d ' ' -f 2 "$record" | tr '\n' ' ')" = "F12 2 Right Right Down + Left " ] ||
  fail "the recording holds $(cut -d ' ' -f 2 "$record" | tr '\n' ' ')"
(cd "$pack" && "$replay" --keys-file "$record" --out "$work/tour-frames") >/dev/null 2>"$work/replay.err"
status=$?
[ "$status" -eq 0 ] || fail "the replay of the recording ends with status $status: $(cat "$work/replay.err")"
last=$(last_frame "$work/tour-frames")
[ -f "$work/tour-window.png" ] && ! same_picture "$work/tour-window.png" "$last" &&
  fail "the window's last picture differs from the replay's last frame in $(differing "$work/tour-window.png" "$last") pixels"
[ -f "$work/notice-window.png" ] && same_picture "$work/notice-window.png" "$last" &&
  fail "no notice of the screenshot over the window's picture"

# The screenshots: named by date and time in the folder, 8-bit indexed, the screen's pixels.
first=$(ls "$XDG_PICTURES_DIR/Vestrel" | grep -E '^vestrel-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}(-[0-9]+)?\.png$' | head -n 1)
if [ -n "$first" ]; then
  shot=$XDG_PICTURES_DIR/Vestrel/$first
  copy=${shot%.png}-4x3.png
  grep -q "$shot" "$work/said" || fail "stderr does not say where the screenshot went: $(cat "$work/said")"
  [ "$(identify -format '%w %h %[depth]' "$shot")" = "320 200 8" ] || fail "the screenshot is not 320 x 200, 8 bits"
  [ "$(od -An -tu1 -j25 -N1 "$shot" | tr -d ' ')" = 3 ] || fail "the screenshot is not an indexed PNG"
  [ "$(identify -format '%w %h' "$copy")" = "1600 1200" ] || fail "the 4:3 copy is not 1600 x 1200"
  convert "$shot" -filter point -resize '1600x1200!' "$work/wide.png"
  [ "$(compare -metric AE "$copy" "$work/wide.png" null: 2>&1)" = 0 ] || fail "the 4:3 copy is not the screenshot 5 x 6"
  title=$work/tour-frames/$(awk -F '\t' '$3 == "idle" { print $4; exit }' "$work/tour-frames/frames.tsv")
  [ "$(compare -metric AE "$shot" "$title" null: 2>&1)" = 0 ] || fail "the screenshot at the title is not the title's frame"
  final=$(ls "$XDG_PICTURES_DIR/Vestrel"/*.png | grep -v -e 4x3 -e "$shot" | head -n 1)
  [ "$(compare -metric AE "$final" "$last" null: 2>&1)" = 0 ] || fail "the last screenshot is not the last frame"
else
  fail "no screenshot named vestrel-DATE-TIME.png in $XDG_PICTURES_DIR/Vestrel: $(ls "$XDG_PICTURES_DIR/Vestrel")"
fi

# The screenshots setting beats XDG_PICTURES_DIR; its "~" is the home folder, not a folder
# named "~" in the data folder the game works in.
mkdir -p "$work/config/vestrel"
# A bad line of the settings is said over the picture for a while (and only there: the title
# shows as it is once the notice is gone).
printf 'screenshots = ~/chosen\nvolume = 11\n' >"$work/config/vestrel/vestrel.conf"
chosen_shots() { [ "$(ls "$HOME/chosen" 2>/dev/null | grep -c '\.png$')" -ge 2 ]; }
title_frame=$work/menu-frames/00001.png
title_plain() { window_picture "$work/now.png" && same_picture "$work/now.png" "$title_frame"; }
if XDG_CONFIG_HOME=$work/config start_game; then
  wait_for 10 title_white
  title_plain && fail "no notice of the bad settings line over the title"
  wait_for 6 title_plain || fail "the notice of the bad settings line does not go away"
  grep -q "vestrel.conf:2: no setting is called \"volume\"" "$work/game.err" || fail "stderr does not name the bad line"
  send_keys Print
  wait_for 10 chosen_shots || fail "the screenshots setting ~/chosen is not followed: $(cat "$work/game.err")"
  grep -q "saved as $HOME/chosen/vestrel-" "$work/game.err" || fail "the saved path is not the home's: $(cat "$work/game.err")"
  [ -e "$pack/~" ] && fail "the screenshot went into the data folder's ~"
  stop_game TERM
  only_screenshots "$HOME/chosen" 2 || fail "~/chosen holds more than the screenshot and its copy: $(ls -A "$HOME/chosen" | tr "\n" " ")"
else
  fail "no window for the screenshots setting"
fi

# A recording never replaces the script it plays.
"$vestrel" --keys-file "$record" --record "$record" >/dev/null 2>"$work/same.err"
status=$?
[ "$status" -eq 2 ] || fail "recording over the played script gives status $status, not 2"
[ "$(cut -d ' ' -f 2 "$record" | tr '\n' ' ')" = "F12 2 Right Right Down + Left " ] ||
  fail "recording over the played script changed it"

# Without XDG_PICTURES_DIR the screenshots go into ~/Pictures/Vestrel.
home_shots() { [ "$(ls "$HOME/Pictures/Vestrel" 2>/dev/null | grep -c '\.png$')" -ge 2 ]; }
if XDG_PICTURES_DIR="" start_game; then
  wait_for 10 title_white
  send_keys Print
  wait_for 10 home_shots || fail "without XDG_PICTURES_DIR no screenshot in ~/Pictures/Vestrel"
  stop_game TERM
  only_screenshots "$HOME/Pictures/Vestrel" 2 ||
    fail "~/Pictures/Vestrel holds more than the screenshot and its copy: $(ls -A "$HOME/Pictures/Vestrel" | tr "\n" " ")"
else
  fail "no window for the screenshot in ~/Pictures"
fi

# The recording played again in the window, recorded once more: the same keys at the same
# retraces, and the same last picture.
if start_game --keys-file "$record" --record "$work/again.keys"; then
  wait_for 30 lines_at_least "$work/again.keys" "$(wc -l <"$record")" || fail "the playback did not type every key"
  sleep 1.5
  window_picture "$work/again-window.png"
  stop_game TERM
  cmp -s "$record" "$work/again.keys" || fail "the playback's keys came at other retraces: $(diff "$record" "$work/again.keys")"
  same_picture "$work/again-window.png" "$last" || fail "the playback's last picture differs from the replay's"
else
  fail "no window for the playback"
fi

# A script without delays played in the window: each key comes at the retrace after the
# program starts to wait, and the recording of it replays to the same pictures.
(cd "$pack" && "$replay" --keys "x 2 Right Down" --out "$work/plain-frames") >/dev/null 2>&1
if start_game --keys "x 2 Right Down" --record "$work/plain.keys"; then
  wait_for 30 lines_at_least "$work/plain.keys" 4 || fail "the plain script was not typed: $(cat "$work/plain.keys")"
  sleep 1.5
  window_picture "$work/plain-window.png"
  stop_game TERM
  (cd "$pack" && "$replay" --keys-file "$work/plain.keys" --out "$work/replain-frames") >/dev/null 2>&1
  plain=$(last_frame "$work/plain-frames")
  same_picture "$work/plain-window.png" "$plain" || fail "the plain script's window differs from its replay"
  same_picture "$(last_frame "$work/replain-frames")" "$plain" ||
    fail "the recording of the plain script replays to another picture: $(cat "$work/plain.keys")"
else
  fail "no window for the plain script"
fi

# Every present slowed to 30 ms (two retraces): the title's fade still takes its retraces, and
# its wall time stays near theirs, pictures dropped instead.
(cd "$pack" && "$replay" --keys "@35 Space x" --out "$work/pace-frames") >/dev/null 2>&1
fade_end=$(awk -F '\t' '$3 == "idle" { n++; if (n == 2) print $2 }' "$work/pace-frames/frames.tsv")
# x, without @, comes at the retrace after the menu starts to wait.
expected="@35 Space
@$((fade_end - 35 + 1)) x"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
if VESTREL_TEST_PRESENT_DELAY_MS=30 start_game --keys "@35 Space x" --record "$work/pace.keys"; then
  wait_for 10 lines_at_least "$work/pace.keys" 1
  began=$(now_ms)
  wait_for 20 lines_at_least "$work/pace.keys" 2
  took=$(($(now_ms) - began))
  stop_game TERM
  [ "$(cat "$work/pace.keys")" = "$expected" ] || fail "with slow presents the keys came at $(cat "$work/pace.keys"), not $expected"
  fade_ms=$(((fade_end - 35) * 1000 / 70))
  echo "slow presents: the fade took $took ms of wall time for $((fade_end - 35)) retraces ($fade_ms ms)"
  [ "$took" -ge $((fade_ms - 100)) ] || fail "with slow presents the fade ran ahead of real time: $took ms"
  [ "$took" -le $((fade_ms + 1000)) ] || fail "with slow presents the fade took $took ms instead of about $fade_ms"
else
  fail "no window for the slow presents"
fi

# A virtual gamepad through every screen, recorded: its buttons give the keys, and the
# recording replays headless through to the program's end.
if [ -n "$tour" ]; then
  (cd "$pack" && exec timeout 90 "$tour" "$work/gamepad.keys") >"$work/game.out" 2>"$work/game.err"
  status=$?
  [ "$status" -eq 0 ] || fail "the gamepad tour ends with status $status: $(cat "$work/game.err")"
  grep -q -e "Sanitizer" -e "runtime error" "$work/game.err" && fail "sanitizer report in the gamepad tour"
  keys=$(cut -d ' ' -f 2 "$work/gamepad.keys" | tr '\n' ' ')
  echo "$keys" | grep -q -E '^Enter 1 \+ - Enter Esc 2 Down Right( Right){2,} Esc 3 Space $' ||
    fail "the gamepad typed $keys"
  (cd "$pack" && "$replay" --keys-file "$work/gamepad.keys" --out "$work/gamepad-frames") >/dev/null 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "the gamepad recording replays with status $status"
  [ "$(tail -n 1 "$work/gamepad-frames/frames.tsv" | cut -f 3)" = end ] || fail "the gamepad recording does not reach the end"
fi

[ "$failures" -eq 0 ] || exit 1
echo "sessions: all checks passed"
