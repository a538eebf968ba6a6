#!/bin/sh
# Both presentations of the window, under Xvfb: SDL's renderer (gpu) and the host's own scaler
# into the window's pixels (software) show the replay's frame, at 4:3 in an odd window size and
# with square pixels; auto picks the software one where OpenGL draws in software (Xvfb's
# llvmpipe); a host notice shows over the picture for about two seconds and never in a
# screenshot. The window is read back with ImageMagick's import and scaled back to 320 x 200.
# Usage: present_test.sh VESTREL VESTREL_REPLAY PACK_DIR [SANITIZED]
# (PRESENT_RENDERERS="software" runs one choice alone, when looking into a failure.)
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing, or there is no pack.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_test_common.sh"
require_tools Xvfb xdotool import convert compare
# A sanitized build keeps OpenGL out (its driver leaks when unloaded): SDL's software renderer
# then stands for the GPU path, which goes through SDL's renderer all the same.
game_and_replay "$@"

# --help and the man page name the choice and its setting.
"$vestrel" --help >"$work/help" 2>&1
grep -q -- "--renderer auto|gpu|software" "$work/help" || fail "--help does not name --renderer auto|gpu|software"
grep -q "renderer," "$work/help" || fail "--help does not name the renderer setting"
grep -q 'renderer' "$here/../../packaging/man/vestrel.6" || fail "the man page does not name the renderer"

start_xvfb
XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures
export XDG_CONFIG_HOME XDG_PICTURES_DIR
mkdir -p "$XDG_CONFIG_HOME/vestrel"

# The walkaround's first picture from the replay, as the window should show it.
(cd "$pack" && "$replay" --keys "@1 Space 2" --out "$work/walk") >/dev/null 2>&1 || fail "the replay of the walkaround fails"
walk=$work/walk/$(tail -n 1 "$work/walk/frames.tsv" | cut -f 4)

# Pixels of the window's picture, the largest rectangle of the shape 320 x SHAPE_H in it (at
# 4:3 or with square pixels), that differ from the walkaround's frame (within 3%: rounding).
apart() {
  picture_in_window "$work/now.png" "$1" || { echo 64000; return; }
  compare -metric AE -fuzz 3% "$work/now.png" "$walk" null: 2>&1 | awk '{ print int($1) }'
}
shows_walk() { [ "$(apart "$1")" = 0 ]; }
shows_other() { [ "$(apart "$1")" -gt 20 ]; }
shots() { [ "$(ls "$XDG_PICTURES_DIR/Vestrel" 2>/dev/null | wc -l)" -ge 2 ]; }

for renderer in ${PRESENT_RENDERERS:-gpu software auto}; do
  printf 'width = 1111\nheight = 777\nx = 0\ny = 0\n' >"$XDG_CONFIG_HOME/vestrel/vestrel.conf"
  rm -rf "$XDG_PICTURES_DIR"
  start_game --renderer "$renderer" || { fail "$renderer: no window"; continue; }
  sleep 1
  # The key waits for the menu's fade-in; the menu drops keys typed before it.
  send_keys space && sleep 2.5 && send_keys 2
  wait_for 10 shows_walk 240 || fail "$renderer: the window differs from the replay's frame in $(apart 240) pixels at 4:3"
  expected=$renderer
  [ "$renderer" = auto ] && expected=software
  grep -q "renderer $expected" "$work/game.err" || fail "$renderer: stderr does not say renderer $expected: $(cat "$work/game.err")"
  if [ "$renderer" = auto ]; then
    # The look at SDL's renderer was taken in a process of its own, whose OpenGL driver (Mesa's
    # software rasterizer here, with its threads) never entered the game's.
    grep -q "as a probe in a process of its own found" "$work/game.err" || fail "auto: the renderer was not probed in a process of its own: $(cat "$work/game.err")"
    ! grep -q -e llvmpipe -e libLLVM "/proc/$game_pid/maps" || fail "auto: the software rasterizer is in the game's memory"
    kill -TERM "$game_pid"; wait "$game_pid"; game_pid=""; continue
  fi
  # Square pixels: the host's notice over the picture, then the picture alone once it has gone.
  send_keys alt+a
  wait_for 2 shows_other 200 || fail "$renderer: no notice over the picture after Alt+A"
  send_keys Print
  wait_for 5 shots || fail "$renderer: no screenshot"
  shows_other 200 || fail "$renderer: the notice is gone within a second"
  shot=$(ls "$XDG_PICTURES_DIR"/Vestrel/*.png 2>/dev/null | grep -v -e '-4x3\.png$' | head -n 1)
  [ "$(compare -metric AE "$shot" "$walk" null: 2>&1)" = 0 ] || fail "$renderer: the screenshot is not the replay's frame"
  wait_for 5 shows_walk 200 ||
    fail "$renderer: with square pixels, after the notice, the window differs from the replay's frame in $(apart 200) pixels"
  stop_game TERM "$renderer"
done

[ "$failures" -eq 0 ] || exit 1
echo "both presentations show the replay's frames"
