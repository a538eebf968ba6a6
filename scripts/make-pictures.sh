#!/bin/sh
# Makes the README's pictures from the built-in content pack with the project's own programs:
# vestrel-replay for the screens, vestrel-asset for the map; ImageMagick only scales the frames
# to 4:3 (640 x 480) and joins them into GIFs. Run after a build: scripts/make-pictures.sh
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
bin=$root/build/bin
data=$root/build/data
out=$root/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# replay NAME SCRIPT: the frames of one scripted run, in $work/NAME.
replay() {
  (cd "$data" && "$bin/vestrel-replay" --keys "$2" --out "$work/$1" >/dev/null)
}
# last_idle NAME: the file of the run's last idle frame.
last_idle() {
  awk -F'\t' '$3 == "idle" { file = $4 } END { print file }' "$work/$1/frames.tsv"
}
# screenshot NAME SCRIPT: the run's last idle frame at 4:3.
screenshot() {
  replay "$1" "$2"
  convert "$work/$1/$(last_idle "$1")" -filter point -resize '640x480!' "$out/$1.png"
}

screenshot title ""
screenshot menu "x"
screenshot animation-choice "x 1 + + + + + + + + + + + + + + + + + + + + +"
screenshot walkaround "x 2"
screenshot exit "x 3"

# The animation test: its frames while it runs, each shown for its 15 retraces (21 cs).
replay animation "x 1 - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - Enter @240 Esc"
frames=$(awk -F'\t' 'NR > 1 && $3 == "retrace" && $2 > started { print dir "/" $4 } $3 == "idle" { started = $2 }' \
  dir="$work/animation" "$work/animation/frames.tsv" | tail -n 16)
convert -delay 21 -loop 0 $frames -filter point -resize '640x480!' -layers Optimize "$out/animation.gif"

# A walk through the village: one idle frame per step, a quarter of a second each.
walk="x 2 Down*3 Right*6 Down*4 Right*6 Up*8 Left*10 Up*6 Left*6 Down*4 Right*4 + + - Right*2"
replay walk "$walk"
frames=$(awk -F'\t' '$3 == "idle" { n++; if (n > 2) print dir "/" $4 }' dir="$work/walk" "$work/walk/frames.tsv")
convert -delay 25 -loop 0 $frames -filter point -resize '640x480!' -layers Optimize "$out/walk.gif"

# The whole map, drawn with the tile set and scaled down to a quarter.
"$bin/vestrel-asset" map-png "$data" "$work/map.png"
convert "$work/map.png" -filter box -resize 25% "$out/map.png"
ls -la "$out"
