#!/bin/bash
# The two whole-process figures: the real time of a 500-key replay tour of every screen with its
# frames written, and the CPU that vestrel uses while a screen waits for a key (under Xvfb).
# Usage: bench/whole_process.sh [BUILD_DIR]   (default build)
set -e
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true' EXIT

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
start=$(date +%s.%N)
"$build/bin/vestrel-replay" --keys-file "$work/tour.txt" --out "$work/frames"
end=$(date +%s.%N)
frames=$(($(wc -l < "$work/frames/frames.tsv") - 1))
echo "replay tour: $keys keys, $frames frames written, $(echo "$end - $start" | bc) s"

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  display=:$((100 + RANDOM % 400))
  Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  DISPLAY=$display "$build/bin/vestrel" &
  game=$!
  sleep 1.5
  DISPLAY=$display xdotool type x
  sleep 3  # the fade, then the menu waits for a key
  ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
  before=$(ticks)
  sleep 10
  after=$(ticks)
  kill -TERM "$game"
  wait "$game" || true
  hz=$(getconf CLK_TCK)
  echo "vestrel waiting at the menu: $((after - before)) CPU ticks in 10 s ($(echo "scale=2; 100 * ($after - $before) / ($hz * 10)" | bc) % of a core)"
fi
