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
for tool in Xvfb xdotool import convert compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done
vestrel=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
replay=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
pack=$3
sanitized=${4:-OFF}
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$pack/mfig01.mpx" ] || { echo "skipped: no content pack in $pack"; exit 77; }
# A sanitized build keeps OpenGL out (its driver leaks when unloaded): SDL's software renderer
# then stands for the GPU path, which goes through SDL's renderer all the same.
case $sanitized in
  ON | on | 1 | TRUE | true) SDL_RENDER_DRIVER=software; export SDL_RENDER_DRIVER ;;
esac
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp:print_suppressions=0"

. "$here/xvfb_test_common.sh"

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

# The window's picture as a 320 x 200 PNG: the largest rectangle of the shape 320 x SHAPE_H in
# the window, centred, sampled at the middle of each game pixel.
picture_in_window() {
  WIDTH=0 HEIGHT=0
  find_window && eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  if [ $((WIDTH * $2)) -gt $((HEIGHT * 320)) ]; then pw=$((HEIGHT * 320 / $2)) ph=$HEIGHT; else pw=$WIDTH ph=$((WIDTH * $2 / 320)); fi
  import -window "$window" "$work/window.png" 2>/dev/null || return 1
  convert "$work/window.png" -crop "${pw}x${ph}+$(((WIDTH - pw) / 2))+$(((HEIGHT - ph) / 2))" +repage \
    -filter point -resize '320x200!' "$1"
}
# Pixels of the window's picture that differ from the walkaround's frame (within 3%: rounding).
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
  (cd "$pack" && exec "$vestrel" --renderer "$renderer") >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  find_window || { fail "$renderer: no window: $(cat "$work/game.err")"; continue; }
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
  kill -TERM "$game_pid"
  wait "$game_pid"
  game_pid=""
  if grep -q -e "Sanitizer" -e "runtime error" "$work/game.err"; then
    fail "$renderer: sanitizer report"
    cat "$work/game.err"
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "both presentations show the replay's frames"
