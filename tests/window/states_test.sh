#!/bin/sh
# Saved states, rewind and resume in the window, under Xvfb: a state saved with Alt+F5 and
# loaded with Alt+F9 shows exactly the saved picture, Alt+Backspace shows exactly the picture
# of 5 seconds before, vestrel --resume starts at the saved picture, and vestrel-replay takes
# the state as a script; the recording follows the session, forgotten keys and all. Pictures
# are compared as screenshots (PrintScreen), which hold screen memory and the colour registers
# exactly. Usage: states_test.sh VESTREL VESTREL_REPLAY PACK_DIR [SANITIZED]
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing, or there is no pack.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_test_common.sh"
require_tools Xvfb xdotool compare
game_and_replay "$@"

# --help and the man page name the keys and the option.
"$vestrel" --help >"$work/help" 2>&1
for word in Alt+F5 Alt+F9 Alt+Backspace --resume states; do
  grep -q -- "$word" "$work/help" || fail "--help does not name $word"
done
for word in 'Alt+F5' 'Alt+F9' 'Alt+Backspace' 'resume'; do
  grep -q -- "$word" "$here/../../packaging/man/vestrel.6" || fail "the man page does not name $word"
done

start_xvfb
XDG_PICTURES_DIR=$work/pictures XDG_DATA_HOME=$work/data HOME=$work/home
export XDG_PICTURES_DIR XDG_DATA_HOME HOME
states=$XDG_DATA_HOME/vestrel/states
shots=$XDG_PICTURES_DIR/Vestrel

# Takes a screenshot and copies it to $work/NAME.png.
shot_count() { ls "$shots" 2>/dev/null | grep -v 4x3 | grep -c '\.png$'; }
shot() {
  before=$(shot_count)
  send_keys Print
  wait_for 10 sh -c "[ \$(ls '$shots' 2>/dev/null | grep -v 4x3 | grep -c '\\.png\$') -gt $before ]" ||
    { fail "no screenshot for $1"; return 1; }
  cp "$shots/$(ls "$shots" | grep -v 4x3 | grep '\.png$' | sort | tail -n 1)" "$work/$1.png"
  # Two screenshots in one second get the names -2, -3: sorted, the newest may not be last.
  rm -f "$shots"/*.png
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }
state_saved() { ls "$states" 2>/dev/null | grep -q -E '^vestrel-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}(-[0-9]+)?\.state$'; }

record=$work/session.keys
if start_game --record "$record"; then
  sleep 1
  send_keys x
  sleep 2.5
  send_keys 2
  sleep 1.5
  send_keys Right Right Down
  sleep 1
  send_keys alt+F5
  wait_for 10 state_saved || fail "Alt+F5 saved no state in $states: $(cat "$work/game.err")"
  state=$states/$(ls "$states" | head -n 1)
  shot saved
  # Three seconds later a step, three seconds after it the rewind: 5 seconds back is before
  # the step, at the saved picture.
  sleep 3
  send_keys Right
  sleep 0.5
  shot stepped
  sleep 2.5
  send_keys alt+BackSpace
  sleep 1
  shot rewound
  same rewound saved || fail "Alt+Backspace does not show the picture of 5 seconds before"
  same stepped saved && fail "the step after the save changed nothing: the test shows nothing"
  # Away to the menu, then the state again.
  send_keys Escape
  sleep 1
  shot away
  send_keys alt+F9
  sleep 1
  shot loaded
  same loaded saved || fail "Alt+F9 does not show the saved picture"
  same away saved && fail "Esc changed nothing: the test shows nothing"
  grep -q "state saved as $state" "$work/game.err" || fail "stderr does not say where the state went"
  stop_game
else
  fail "no window"
fi

# The state is a script the replay takes; its last frame is the saved picture.
if [ -n "${state:-}" ] && [ -f "$state" ]; then
  head -n 1 "$state" | grep -q -E '^#vestrel-state retrace=[0-9]+ data=[0-9a-f]{16}$' || fail "the state's header: $(head -n 1 "$state")"
  [ "$(grep -v '^#' "$state" | cut -d ' ' -f 2 | tr '\n' ' ')" = "x 2 Right Right Down " ] ||
    fail "the state holds $(grep -v '^#' "$state" | tr '\n' ' ')"
  (cd "$pack" && "$replay" --keys-file "$state" --out "$work/state-frames") >/dev/null 2>"$work/replay.err" ||
    fail "the replay refuses the state: $(cat "$work/replay.err")"
  last=$work/state-frames/$(tail -n 1 "$work/state-frames/frames.tsv" | cut -f 4)
  [ "$(compare -metric AE "$last" "$work/saved.png" null: 2>&1)" = 0 ] || fail "the replay of the state ends elsewhere than the saved picture"
  # The recording follows the session: the loaded state's keys, the forgotten step gone.
  [ "$(cut -d ' ' -f 2 "$record" | tr '\n' ' ')" = "x 2 Right Right Down " ] ||
    fail "the recording holds $(cut -d ' ' -f 2 "$record" | tr '\n' ' ')"

  # vestrel --resume starts at the saved picture.
  if start_game --resume "$state"; then
    sleep 1.5
    shot resumed
    same resumed saved || fail "vestrel --resume does not start at the saved picture"
    stop_game
  fi
  # A state made on other data is loaded all the same, and says so.
  sed '1s/data=[0-9a-f]*/data=0123456789abcdef/' "$state" >"$work/other.state"
  if start_game --resume "$work/other.state"; then
    sleep 1.5
    shot other
    same other saved || fail "a state made on other data does not load"
    grep -q "other.state was made on other data files" "$work/game.err" || fail "no word of the other data: $(cat "$work/game.err")"
    stop_game
  fi
fi

# A stall is a pause: the process stopped for a second during the title's fade goes on fading
# from where it was (the next pictures are still part faded, and the menu comes a second
# later), instead of running through the retraces it missed unseen.
brightness() {
  find_window && xwd -id "$window" -silent >"$work/window.xwd" 2>/dev/null &&
    convert "xwd:$work/window.xwd" -colorspace gray -format '%[fx:int(mean * 1000000)]' info:
}
is_black() { b=$(brightness); [ "${b:-1}" -eq 0 ]; }
now() { date +%s%N; }
if start_game; then
  sleep 1
  bright_title=$(brightness)
  send_keys x
  pressed=$(now)
  sleep 0.3
  kill -STOP "$game_pid"
  sleep 1
  kill -CONT "$game_pid"
  sleep 0.15
  after=$(brightness)
  [ "${after:-0}" -gt 0 ] || fail "after the stall the fade had run to black at once (brightness ${after:-none})"
  [ "${after:-0}" -lt "${bright_title:-0}" ] || fail "after the stall the title had not faded at all ($after of $bright_title)"
  wait_for 10 is_black ||
    fail "the fade never reached black"
  black=$(now)
  # The fade takes 63 retraces to black (0.9 s) from the key; the stall adds its second.
  [ $(((black - pressed) / 1000000)) -ge 1800 ] || fail "black $(((black - pressed) / 1000000)) ms after the key: the stall was not a pause"
  stop_game
fi

# A state that does not parse ends the start with status 2 and names the file.
printf '#vestrel-state retrace=10\n@5 Nonsense\n' >"$work/bad.state"
(cd "$pack" && "$vestrel" --resume "$work/bad.state") >/dev/null 2>"$work/bad.err"
status=$?
[ "$status" -eq 2 ] || fail "a bad state gives status $status, not 2"
grep -q "bad.state:2:4: token 2 \"Nonsense\": unknown key" "$work/bad.err" || fail "the bad state's message: $(cat "$work/bad.err")"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
