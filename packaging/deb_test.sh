#!/bin/sh
# The Debian package: cpack -G DEB of the build, its control fields and contents, and its
# programs run from an unpacked tree (the pack found beside them). Usage: deb_test.sh BUILD_DIR
# Exits 77 (skipped) without dpkg-deb.
set -u
build=$1
command -v dpkg-deb >/dev/null 2>&1 || { echo "skipped: no dpkg-deb"; exit 77; }
. "$(dirname "$0")/test_common.sh"

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/vestrel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no vestrel_*.deb"; exit 1; }

dpkg-deb -I "$deb" >"$work/info"
for field in "Package: vestrel" "Section: games" "Depends:.*libsdl2-2.0-0" "Depends:.*libpng16-16"; do
  grep -q "$field" "$work/info" || fail "the control file lacks $field"
done
dpkg-deb -c "$deb" >"$work/contents"
for file in ./usr/bin/vestrel ./usr/bin/vestrel-replay ./usr/bin/vestrel-asset ./usr/share/vestrel/data/1.mcf \
  ./usr/share/applications/vestrel.desktop ./usr/share/icons/hicolor/64x64/apps/vestrel.png \
  ./usr/share/man/man6/vestrel.6; do
  grep -q " $file\$" "$work/contents" || fail "the package lacks $file"
done

dpkg-deb -x "$deb" "$work/tree"
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && $emulator "$work/tree/usr/bin/vestrel-replay" --keys "x 3 x y") >"$work/run" 2>&1 ||
  { cat "$work/run"; fail "the unpacked replay does not run"; }
# The menu's command, as the desktop entry gives it, with no folder: it gets to its window.
command=$(sed -n 's/^Exec=//p' "$work/tree/usr/share/applications/vestrel.desktop")
(cd "$work/elsewhere" && XDG_CONFIG_HOME=$work/config env -u DISPLAY -u WAYLAND_DISPLAY $emulator "$work/tree/usr/bin/$command") \
  >"$work/run" 2>&1
grep -q "no display" "$work/run" || { cat "$work/run"; fail "the desktop entry's command did not find its data"; }

[ "$failures" -eq 0 ] || exit 1
echo "Debian package: all checks passed"
