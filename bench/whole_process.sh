#!/bin/bash
# The whole-process figures: the real time of a 500-key replay tour of every screen with its
# frames written; the replay's frames against its GIF for 1,000 and 4,000 walk keys (how the
# time grows with the frames, and what the PNGs cost beside the GIF); and under Xvfb, the CPU
# that vestrel uses while a screen waits for a key, and its peak memory, threads and time to
# its window with --renderer auto and --renderer software.
# Usage: bench/whole_process.sh [BUILD_DIR]   (default build)
set -e
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
xvfb= game=
trap 'rm -rf "$work"; for p in $game $xvfb; do kill "$p" 2>/dev/null || true; done' EXIT

# A seeded tour: the title, then menu choices, the animation test with its tile choice and a
# run of frames, walks in the walkaround with character changes, and at last the exit screen.
python3 - "$work/tour.txt" <<'PY'
import random, sys
r = random.Random(7)
keys = ["x"]
while sum(1 for k in keys if not k.startswith("@")) < 498:
    if r.random() < 0.4:
        keys += ["1"] + ["+"] * r.randint(1, 5) + ["Enter", "@45", "Esc"]
    else:
        keys += ["2"] + [r.choice(["Up", "Down", "Left", "Right", "+", "-"]) for _ in range(r.randint(10, 30))] + ["Esc"]
keys += ["3", "y"]
open(sys.argv[1], "w").write(" ".join(keys) + "\n")
PY
keys=$(tr ' ' '\n' < "$work/tour.txt" | grep -vc '^@')
cd "$build/data"
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); echo "$end - $start" | bc; }
took=$(seconds "$build/bin/vestrel-replay" --keys-file "$work/tour.txt" --out "$work/frames")
frames=$(($(wc -l < "$work/frames/frames.tsv") - 1))
echo "replay tour: $keys keys, $frames frames written, $took s"

# Walks of N seeded keys (each a redraw, so a frame), as PNG frames and as a GIF.
walk() {
  python3 -c "
import random, sys
r = random.Random(11)
print(' '.join(['x', '2'] + [r.choice(['Up', 'Down', 'Left', 'Right']) for _ in range($1)] + ['Esc', '3', 'y']))" > "$work/walk$1.txt"
}
echo "| walk keys | frames | PNG frames (--out) | GIF (--gif) | PNG / GIF |"
echo "|---|---|---|---|---|"
for n in 1000 4000; do
  walk $n
  rm -rf "$work/walk"
  png=$(seconds "$build/bin/vestrel-replay" --keys-file "$work/walk$n.txt" --out "$work/walk")
  gif=$(seconds "$build/bin/vestrel-replay" --keys-file "$work/walk$n.txt" --gif "$work/walk.gif")
  frames=$(($(wc -l < "$work/walk/frames.tsv") - 1))
  eval "png$n=$png"
  echo "| $n | $frames | $png s | $gif s | $(echo "scale=2; $png / $gif" | bc) |"
done
echo "PNG frames, 4000 keys against 1000: $(echo "scale=2; $png4000 / $png1000" | bc) times the time"

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 0
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display") XDG_CONFIG_HOME=$work/config
sleep 0.5

DISPLAY=$DISPLAY "$build/bin/vestrel" &
game=$!
sleep 1.5
xdotool type x
sleep 3  # the fade, then the menu waits for a key
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
kill -TERM "$game"
wait "$game" || true
hz=$(getconf CLK_TCK)
echo "vestrel waiting at the menu: $((after - before)) CPU ticks in 10 s ($(echo "scale=2; 100 * ($after - $before) / ($hz * 10)" | bc) % of a core)"

# Peak memory (VmHWM), threads and the time until the window is there, at the title; gpu (SDL's
# renderer, on Xvfb's software rasterizer) for comparison: what auto cost when it probed in its
# own process.
echo "| renderer | peak memory | threads | window after |"
echo "|---|---|---|---|"
for renderer in auto software gpu; do
  rm -rf "$XDG_CONFIG_HOME"
  start=$(date +%s.%N)
  "$build/bin/vestrel" --renderer "$renderer" 2>"$work/err" &
  game=$!
  until xdotool search --onlyvisible --name '^Vestrel$' >/dev/null 2>&1; do sleep 0.005; done
  shown=$(echo "$(date +%s.%N) - $start" | bc)
  sleep 2
  peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$game/status")
  threads=$(awk '/^Threads/ { print $2 }' "/proc/$game/status")
  kill -TERM "$game"
  wait "$game" || true
  which=$(grep -o 'renderer [a-z]*' "$work/err" | head -n 1)
  echo "| $renderer: $which | $(echo "scale=1; $peak / 1024" | bc) MB | $threads | $shown s |"
done
