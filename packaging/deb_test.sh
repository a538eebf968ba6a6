#!/bin/sh
# The Debian package: cpack -G DEB of the build, its control fields (the description as Debian
# shows it) and contents (stripped programs, the licence, the changelog), lintian's verdict, and
# its programs run from an unpacked tree (the pack found beside them).
# Usage: deb_test.sh BUILD_DIR. Exits 77 (skipped) without dpkg-deb.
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
# The description: the summary, then lines of one space and at most 79 columns of text; no
# list separators from CMake (";").
dpkg-deb -f "$deb" Description >"$work/description"
sed -n '2,$p' "$work/description" | grep -v -q '^ ' && fail "a description line does not start with a space"
grep -q '^ ;\|;screen' "$work/description" && { cat "$work/description"; fail "the description holds CMake's semicolons"; }
awk 'length($0) > 80 { bad = 1 } END { exit !bad }' "$work/description" && fail "a description line is longer than 80 columns"
[ "$(wc -l <"$work/description")" -ge 3 ] || { cat "$work/description"; fail "the description has no long text"; }
dpkg-deb -c "$deb" >"$work/contents"
for file in ./usr/games/vestrel ./usr/bin/vestrel-replay ./usr/bin/vestrel-asset ./usr/share/vestrel/data/1.mcf \
  ./usr/share/applications/vestrel.desktop ./usr/share/icons/hicolor/64x64/apps/vestrel.png \
  ./usr/share/icons/hicolor/48x48/apps/vestrel.png ./usr/share/icons/hicolor/scalable/apps/vestrel.svg \
  ./usr/share/man/man6/vestrel.6.gz ./usr/share/man/man5/vestrel-formats.5.gz ./usr/share/doc/vestrel/copyright ./usr/share/doc/vestrel/changelog.Debian.gz; do
  grep -q " $file\$" "$work/contents" || fail "the package lacks $file"
done

dpkg-deb -x "$deb" "$work/tree"
for program in games/vestrel bin/vestrel-replay bin/vestrel-asset; do
  readelf -S "$work/tree/usr/$program" | grep -q -E '\.(debug_info|symtab)' && fail "usr/$program is not stripped"
done
# Every shared library the programs ask for comes from a package the control file depends on.
# Each library is looked up in the package's own multiarch folders: other copies of it (i386's,
# a cross compiler's) belong to other packages.
depends=$(dpkg-deb -f "$deb" Depends)
architecture=$(dpkg-deb -f "$deb" Architecture)
case $architecture in
  amd64) triplet=x86_64-linux-gnu ;;
  arm64) triplet=aarch64-linux-gnu ;;
  *) triplet=$(dpkg-architecture -a "$architecture" -qDEB_HOST_MULTIARCH 2>/dev/null) ;;
esac
for library in $(readelf -d "$work/tree/usr/games/vestrel" "$work/tree/usr/bin/vestrel-replay" \
    "$work/tree/usr/bin/vestrel-asset" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort -u); do
  owner=$(dpkg -S "*/$triplet/$library" 2>/dev/null | grep -v -- "-cross: " | head -n 1 | sed "s/[:,].*//")
  [ -n "$owner" ] || { fail "no installed package holds $library"; continue; }
  echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -q -x -F "$owner" || fail "$library comes from $owner, which Depends does not name"
done
# The licence in Debian's machine-readable form, the same MIT text as LICENSE.
copyright=$work/tree/usr/share/doc/vestrel/copyright
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
sed -n '/^Permission is hereby granted/,$p' "$(dirname "$0")/../LICENSE" | tr -s ' \n' ' ' >"$work/license.mit"
sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed 's/^ \.$//; s/^ //' | tr -s ' \n' ' ' >"$work/license.deb"
cmp -s "$work/license.mit" "$work/license.deb" || fail "the copyright file's licence text is not LICENSE's"
gzip -t "$work/tree/usr/share/doc/vestrel/changelog.Debian.gz" &&
  gzip -dc "$work/tree/usr/share/doc/vestrel/changelog.Debian.gz" | head -n 1 |
  grep -q "^vestrel ($(dpkg-deb -f "$deb" Version)) " || fail "changelog.Debian.gz does not name this version"

# Lintian: no errors; every warning it gives is listed, with why, in packaging/README.md.
if command -v lintian >/dev/null 2>&1; then
  lintian "$deb" >"$work/lintian" 2>&1
  grep -q '^E: ' "$work/lintian" && { cat "$work/lintian"; fail "lintian reports errors"; }
  # The programs are hardened as Debian's are (its notes: fortified calls, bound at start); a
  # Debug or sanitized build has no fortified calls, so there only the binding is checked.
  lintian -I "$deb" >"$work/lintian-info" 2>&1
  hardening='^[EWI]: [^ ]* hardening-'
  [ "${VESTREL_FORTIFIED:-}" = yes ] || hardening='^[EWI]: [^ ]* hardening-no-bindnow'
  grep -E "$hardening" "$work/lintian-info" && fail "lintian finds the programs not hardened"
  for tag in $(sed -n 's/^W: [^ ]* \([a-z0-9-]*\).*/\1/p' "$work/lintian" | sort -u); do
    grep -q -- "\`$tag\`" "$(dirname "$0")/README.md" || { cat "$work/lintian"; fail "lintian's warning $tag is not in packaging/README.md"; }
  done
else
  echo "no lintian: the package is not checked by it"
fi
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && $emulator "$work/tree/usr/bin/vestrel-replay" --keys "x 3 x y") >"$work/run" 2>&1 ||
  { cat "$work/run"; fail "the unpacked replay does not run"; }
# The menu's command, as the desktop entry gives it, with no folder: it gets to its window.
command=$(sed -n 's/^Exec=//p' "$work/tree/usr/share/applications/vestrel.desktop")
(cd "$work/elsewhere" && XDG_CONFIG_HOME=$work/config env -u DISPLAY -u WAYLAND_DISPLAY $emulator "$work/tree/usr/games/$command") \
  >"$work/run" 2>&1
grep -q "no display" "$work/run" || { cat "$work/run"; fail "the desktop entry's command did not find its data"; }

[ "$failures" -eq 0 ] || exit 1
echo "Debian package: all checks passed"
