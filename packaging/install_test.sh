#!/bin/sh
# The install tree: installs the build into a temporary prefix, checks what lands there,
# validates the desktop entry, the AppStream metadata and the man pages, runs the installed
# programs from another folder (the pack found without --data), moves the prefix and runs
# them again. Usage: install_test.sh BUILD_DIR
set -u
build=$1
. "$(dirname "$0")/test_common.sh"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  exit 1
}

for file in bin/vestrel bin/vestrel-replay bin/vestrel-asset \
  share/applications/vestrel.desktop share/metainfo/io.github.vestrel.Vestrel.metainfo.xml \
  share/man/man6/vestrel.6 share/man/man1/vestrel-replay.1 share/man/man1/vestrel-asset.1 \
  share/man/man5/vestrel-formats.5 \
  share/doc/vestrel/copyright share/doc/vestrel/changelog.Debian.gz \
  share/icons/hicolor/32x32/apps/vestrel.png share/icons/hicolor/48x48/apps/vestrel.png \
  share/icons/hicolor/256x256/apps/vestrel.png share/icons/hicolor/scalable/apps/vestrel.svg \
  share/vestrel/data/mfig01.mpx share/vestrel/data/mfig04.mpx share/vestrel/data/mtil01.mpx \
  share/vestrel/data/triangle.mpx share/vestrel/data/1.agm share/vestrel/data/1a.agm \
  share/vestrel/data/1b.agm share/vestrel/data/1.mcf; do
  [ -s "$work/prefix/$file" ] || fail "$file is not installed"
done
cmp -s "$work/prefix/share/vestrel/data/1.agm" "$build/data/1.agm" || fail "the installed map is not the pack's"

# The icon at 48 px is 48 x 48; the scalable one an SVG of the 32-pixel icon.
head -c 24 "$work/prefix/share/icons/hicolor/48x48/apps/vestrel.png" | od -An -tx1 | tr -d ' \n' |
  grep -q '0000003000000030$' || fail "the 48 px icon is not 48 x 48"
svg=$work/prefix/share/icons/hicolor/scalable/apps/vestrel.svg
grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"' "$svg" || fail "the scalable icon is no 32 x 32 SVG"
if command -v xmllint >/dev/null 2>&1; then
  xmllint --noout "$svg" || fail "the scalable icon is not well-formed XML"
fi
# The metadata's home page and screenshots, for software centres.
metainfo=$work/prefix/share/metainfo/io.github.vestrel.Vestrel.metainfo.xml
grep -q '<url type="homepage">https://' "$metainfo" || fail "the metadata names no home page"
[ "$(grep -c '<image>https://.*\.png</image>' "$metainfo")" -ge 1 ] && grep -q '<screenshot type="default">' "$metainfo" ||
  fail "the metadata has no screenshots"
# The game's page points to the data files' page.
sed -n '/^\.SH SEE ALSO/,$p' "$work/prefix/share/man/man6/vestrel.6" | grep -q 'vestrel\\-formats (5)' ||
  fail "vestrel(6)'s SEE ALSO does not name vestrel-formats(5)"

if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$work/prefix/share/applications/vestrel.desktop" || fail "desktop-file-validate"
else
  echo "no desktop-file-validate: the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$work/prefix/share/metainfo/io.github.vestrel.Vestrel.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log"; fail "appstreamcli validate"; }
else
  echo "no appstreamcli: the metadata is not validated"
fi
if command -v man >/dev/null 2>&1; then
  for page in man6/vestrel.6 man1/vestrel-replay.1 man1/vestrel-asset.1 man5/vestrel-formats.5; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/prefix/share/man/$page" >"$work/page" 2>"$work/page.err"
    [ -s "$work/page.err" ] && { cat "$work/page.err"; fail "man warns about $page"; }
    heading="EXIT STATUS"
    [ "$page" = man5/vestrel-formats.5 ] && heading="THE MAP CONTROL FILE"
    grep -q "$heading" "$work/page" || fail "$page renders without its $heading"
  done
else
  echo "no man: the pages are not rendered"
fi

# The installed programs, started from a folder that holds no data, with no --data.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
run_installed() {
  prefix=$1
  (cd "$elsewhere" && $emulator "$prefix/bin/vestrel-replay" --keys "x 3 x y" --out frames) >"$work/out" 2>&1
  status=$?
  [ "$status" -eq 0 ] || { cat "$work/out"; fail "$2: the installed replay ends with status $status"; }
  [ -s "$elsewhere/frames/00001.png" ] || fail "$2: no frames written in the folder it was started from"
  rm -rf "$elsewhere/frames"
  # Without a display the window host gets as far as the window: its data was found.
  (cd "$elsewhere" && XDG_CONFIG_HOME=$work/config env -u DISPLAY -u WAYLAND_DISPLAY $emulator "$prefix/bin/vestrel") >"$work/out" 2>&1
  grep -q "no display" "$work/out" || { cat "$work/out"; fail "$2: the installed vestrel did not get to its window"; }
  (cd "$elsewhere" && $emulator "$prefix/bin/vestrel-asset" info "$prefix/share/vestrel/data/mtil01.mpx") >"$work/out" 2>&1 ||
    fail "$2: the installed vestrel-asset fails"
}
run_installed "$work/prefix" "installed"
mv "$work/prefix" "$work/moved"
run_installed "$work/moved" "moved"

# No pack beside the programs and none in the folder: a message naming where it looked.
rm -rf "$work/moved/share/vestrel/data"
(cd "$elsewhere" && $emulator "$work/moved/bin/vestrel-replay" --keys x) >"$work/out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "without a pack the status is $status, not 1"
grep -q "$work/moved/share/vestrel/data" "$work/out" && grep -q -- "--data" "$work/out" ||
  { cat "$work/out"; fail "without a pack the message names neither the folder tried nor --data"; }
# The window host says so before it looks for a display.
(cd "$elsewhere" && XDG_CONFIG_HOME=$work/config env -u DISPLAY -u WAYLAND_DISPLAY $emulator "$work/moved/bin/vestrel") >"$work/out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "vestrel without a pack: status $status, not 1"
grep -q "no game data found" "$work/out" && grep -q "$work/moved/share/vestrel/data" "$work/out" ||
  { cat "$work/out"; fail "vestrel without a pack does not say where it looked"; }

[ "$failures" -eq 0 ] || exit 1
echo "install tree: all checks passed"
