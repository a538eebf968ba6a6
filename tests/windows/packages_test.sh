#!/bin/sh
# The Windows zip and installer, in a wine prefix of their own that nothing else has touched:
# the zip unpacked there runs from any folder (its programs need no DLL but Windows' own, and
# find the pack in data\ beside them) and replays a golden script to its stored digests; the
# installer's silent install puts the same there per user (%LOCALAPPDATA%\Programs\Vestrel, a
# Start menu entry, an uninstaller under HKCU), and its silent uninstall takes it all away.
# Usage: packages_test.sh WINE ZIP SETUP GOLDEN_DIR
set -u
wine=$1
zip=$2
setup=$3
golden=$4
for file in "$zip" "$setup"; do
  [ -f "$file" ] || { echo "FAIL: no $file (the target windows-packages makes it)"; exit 1; }
done
work=$(mktemp -d)
WINEPREFIX=$work/prefix
export WINEPREFIX
cleanup() {
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The programs ask for Windows' own DLLs alone.
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip") || { echo "FAIL: cannot unpack $zip"; exit 1; }
top=$(ls "$work/zip")
for program in vestrel vestrel-replay vestrel-asset; do
  exe=$work/zip/$top/$program.exe
  [ -f "$exe" ] || { fail "the zip has no $top/$program.exe"; continue; }
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print tolower($3) }' | sort -u | tr '\n' ' ')
  for dll in $dlls; do
    case $dll in
      kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | oleaut32.dll | imm32.dll | \
        winmm.dll | version.dll | setupapi.dll | msvcrt.dll | cfgmgr32.dll | dinput8.dll | shlwapi.dll | \
        api-ms-win-*) ;;
      *) fail "$program.exe asks for $dll, which is no part of Windows" ;;
    esac
  done
  echo "$program.exe asks for: $dlls"
  # The game opens no console window; the replay and the tool are console programs.
  subsystem=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/^Subsystem/ { print $2 }')
  expected=00000003
  [ "$program" = vestrel ] && expected=00000002
  [ "$subsystem" = "$expected" ] || fail "$program.exe has subsystem $subsystem, not $expected (2 GUI, 3 console)"
  # Its resources: the manifest's UTF-8 code page, and the version of the zip's name.
  strings "$exe" | grep -q '<activeCodePage[^>]*>UTF-8</activeCodePage>' ||
    fail "$program.exe carries no manifest with the UTF-8 code page"
  version=$(strings -el -n 3 "$exe" | grep -A 1 -x ProductVersion | tail -n 1)
  [ "vestrel-$version" = "$top" ] || fail "$program.exe says it is version $version, the zip holds $top"
done
for file in data/mfig01.mpx data/1.mcf LICENSE.txt README.txt licenses/SDL2.txt licenses/libpng.txt licenses/zlib.txt \
  licenses/zstd.txt licenses/pugixml.txt licenses/nlohmann-json.txt; do
  [ -f "$work/zip/$top/$file" ] || fail "the zip has no $top/$file"
done

# A replay of a golden script, started in another folder: the pack beside the program serves.
# run_replay FOLDER_OF_THE_PROGRAMS WHAT
run_replay() {
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && "$wine" "$1/vestrel-replay.exe" --keys-file "$golden/title-menu-exit.keys" \
    --digests "$work/digests") >"$work/replay.out" 2>&1
  status=$?
  [ "$status" -eq 0 ] || { fail "$2: the replay ends with status $status: $(cat "$work/replay.out")"; return; }
  cmp -s "$work/digests" "$golden/title-menu-exit.digests" || fail "$2: the replay's digests differ from the golden ones"
  "$wine" "$1/vestrel-asset.exe" --help >"$work/asset.out" 2>&1 || fail "$2: vestrel-asset.exe --help ends with status $?"
  grep -q "pack" "$work/asset.out" || fail "$2: vestrel-asset.exe --help says $(head -c 200 "$work/asset.out")"
  echo "$2: the replay writes the golden digests, the content tool runs"
}

# The first start of wine makes the prefix (cmake/wine.sh).
"$wine" cmd /c exit 0 >/dev/null 2>&1
# The zip, unpacked into drive C: of the fresh prefix.
cp -r "$work/zip/$top" "$WINEPREFIX/drive_c/$top"
run_replay "$WINEPREFIX/drive_c/$top" "the zip"

# The installer, silently, for the user.
user_folder=$WINEPREFIX/drive_c/users/$(id -un)
installed=$user_folder/AppData/Local/Programs/Vestrel
shortcut="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vestrel.lnk"
"$wine" "$setup" /S >"$work/setup.out" 2>&1 || fail "the silent install ends with status $?: $(cat "$work/setup.out")"
for file in vestrel.exe vestrel-replay.exe vestrel-asset.exe uninstall.exe data/mfig01.mpx LICENSE.txt licenses/zstd.txt; do
  [ -f "$installed/$file" ] || fail "the install has no $installed/$file"
done
[ -f "$shortcut" ] || fail "the install made no Start menu entry $shortcut"
# The registry's files are written by the server; make it write them now.
wineserver -k 2>/dev/null
tr -d '\r' <"$WINEPREFIX/user.reg" | grep -q 'Uninstall\\\\Vestrel\]' ||
  fail "the install registered no uninstaller under HKCU"
run_replay "$installed" "the install"

# The silent uninstall: the uninstaller starts a copy of itself and ends at once; the copy
# removes the files.
"$wine" "$installed/uninstall.exe" /S >"$work/uninstall.out" 2>&1 || fail "the silent uninstall ends with status $?"
tries=0
while [ -e "$installed" ] && [ "$tries" -lt 300 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
[ -e "$installed" ] && fail "the uninstall left $(find "$installed" | head -n 5 | tr '\n' ' ')"
[ -e "$shortcut" ] && fail "the uninstall left the Start menu entry"
wineserver -k 2>/dev/null
tr -d '\r' <"$WINEPREFIX/user.reg" | grep -q 'Uninstall\\\\Vestrel\]' && fail "the uninstall left its registry entry"

[ "$failures" -eq 0 ] || exit 1
echo "the zip runs in a fresh prefix; the installer installs and uninstalls silently"
