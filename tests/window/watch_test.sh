#!/bin/sh
# The live reload in the window, under Xvfb: with --watch, a tile set rewritten under a running
# walkaround shows in place at the same moment (the picture the replay gives on the new files),
# a broken tile set leaves the game running as it was and says so, mending it reloads, and three
# map pieces written at once make one reload. Pictures are compared as screenshots.
# Usage: watch_test.sh VESTREL VESTREL_REPLAY PACK_DIR [SANITIZED]
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing, or there is no pack.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_test_common.sh"
require_tools Xvfb xdotool compare
game_and_replay "$@"

"$vestrel" --help 2>&1 | grep -q -- "--watch" || fail "--help does not name --watch"
grep -q -- 'watch' "$here/../../packaging/man/vestrel.6" || fail "the man page does not name --watch"

start_xvfb
XDG_PICTURES_DIR=$work/pictures XDG_DATA_HOME=$work/share HOME=$work/home
export XDG_PICTURES_DIR XDG_DATA_HOME HOME
shots=$XDG_PICTURES_DIR/Vestrel
data=$work/data
mkdir -p "$data"
cp "$pack"/* "$data"/
cp "$data/mtil01.mpx" "$work/tiles.original"
# Another tile set: a band of the tiles' pixels in another colour (the file loads as before).
cp "$data/mtil01.mpx" "$work/tiles.other"
dd if=/dev/zero bs=1 count=20000 2>/dev/null | tr '\0' '\005' |
  dd of="$work/tiles.other" bs=1 seek=3000 conv=notrunc status=none

shot() {
  rm -rf "$shots"
  send_keys Print
  wait_for 10 sh -c "ls '$shots' 2>/dev/null | grep -v 4x3 | grep -q '\\.png\$'" || { fail "no screenshot for $1"; return 1; }
  cp "$shots/$(ls "$shots" | grep -v 4x3 | grep '\.png$' | head -n 1)" "$work/$1.png"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
reloads() { grep -c "changed: reloading" "$work/game.err"; }

record=$work/session.keys
if start_game_in "$data" --watch --record "$record"; then
  sleep 1
  send_keys x
  sleep 2.5
  send_keys 2
  sleep 1.5
  send_keys Right Down
  sleep 1
  shot before
  # The tile set rewritten in place, as an editor saves it.
  cat "$work/tiles.other" >"$data/mtil01.mpx"
  sleep 1.5
  shot reloaded
  grep -q "reloaded mtil01.mpx" "$work/game.err" || fail "no reload of mtil01.mpx: $(cat "$work/game.err")"
  # The same moment on the new files, as the replay shows it.
  mkdir -p "$work/other-data"
  cp "$data"/* "$work/other-data"/
  (cd "$work/other-data" && "$replay" --keys-file "$record" --out "$work/other-frames") >/dev/null 2>&1
  last=$work/other-frames/$(tail -n 1 "$work/other-frames/frames.tsv" | cut -f 4)
  same "$work/reloaded.png" "$last" || fail "after the reload the window does not show the replay's picture on the new tiles"
  same "$work/reloaded.png" "$work/before.png" && fail "the new tiles changed nothing: the test shows nothing"
  # A broken tile set: the game goes on as it was, and says which file.
  head -c 100 "$work/tiles.other" >"$data/mtil01.mpx"
  sleep 1.5
  kill -0 "$game_pid" 2>/dev/null || fail "a broken tile set ended the game"
  shot broken
  same "$work/broken.png" "$work/reloaded.png" || fail "a broken tile set changed the picture"
  grep -q "mtil01.mpx does not load" "$work/game.err" || fail "no word of the broken file: $(cat "$work/game.err")"
  # Mended, it reloads.
  cat "$work/tiles.original" >"$data/mtil01.mpx"
  sleep 1.5
  shot mended
  same "$work/mended.png" "$work/before.png" || fail "the mended tile set does not show as before"
  # Three map pieces written at once: one reload.
  before=$(reloads)
  for piece in 1.agm 1a.agm 1b.agm; do cp "$pack/$piece" "$data/$piece"; done
  sleep 1.5
  [ "$(reloads)" -eq $((before + 1)) ] || fail "three pieces written at once made $(($(reloads) - before)) reloads"
  stop_game
else
  fail "no window"
fi

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
