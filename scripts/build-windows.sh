#!/bin/sh
# scripts/build-cross.sh windows: Vestrel for 64-bit Windows, built on Debian 12 and tested
# under wine, into build-windows/:
#   bin/vestrel.exe (the game, a GUI program), bin/vestrel-replay.exe, bin/vestrel-asset.exe,
#   the tests; vestrel-VERSION-windows-x64.zip (portable) and vestrel-VERSION-setup.exe (NSIS).
# SDL2, libpng, pugixml and zstd are built from Debian's own source packages (apt-get source, which
# needs deb-src entries: as root this script adds them for the archive apt already uses, in
# /etc/apt/sources.list.d/vestrel-deb-src.sources) into a cache kept between runs
# (VESTREL_CACHE, default ~/.cache/vestrel/windows), one folder per library and version.
# The tests run under wine64 in a fresh wine prefix in the temporary folder, made once per run.
set -e
cd "$(dirname "$0")/.."
. scripts/setup.sh
jobs=${JOBS:-$(nproc)}
build=build-windows
cache=${VESTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vestrel/windows}

vestrel_require_packages cmake ninja-build g++ pkg-config $VESTREL_WINDOWS_PACKAGES

# deb-src: the same archives, suites and components as the deb entries of Debian's archive,
# as one-line entries.
if ! apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:'; then
  list=/etc/apt/sources.list.d/vestrel-deb-src.list
  entries=$(
    # deb822 files: each enabled stanza of type deb on a Debian archive.
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          types = uris = suites = components = key = ""; enabled = 1
          for (i = 1; i <= NF; i++) {
            field = $i; name = field; sub(/:.*/, "", name); value = field; sub(/^[^:]*:[ \t]*/, "", value)
            if (name == "Types") types = value
            else if (name == "URIs") uris = value
            else if (name == "Suites") suites = value
            else if (name == "Components") components = value
            else if (name == "Signed-By" && value ~ /^\//) key = " [signed-by=" value "]"
            else if (name == "Enabled" && value == "no") enabled = 0
          }
          if (!enabled || (" " types " ") !~ / deb / || uris !~ /\/debian/) next
          n = split(uris, u, /[ \t]+/); m = split(suites, s, /[ \t]+/)
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print "deb-src" key " " u[i] " " s[j] " " components
        }' "$file"
    done
    # One-line entries (sources.list).
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$file" ] && [ "$file" != "$list" ] || continue
      awk '$1 == "deb" && /\/debian/ { sub(/^deb/, "deb-src"); print }' "$file"
    done)
  if [ -z "$entries" ]; then
    echo "build-windows: apt has no source package libsdl2 and no Debian archive to add deb-src entries for" >&2
    exit 1
  fi
  if [ "$(id -u)" -eq 0 ]; then
    echo "Adding deb-src entries for Debian's archive in $list"
    {
      echo "# Added by scripts/build-cross.sh windows: Debian's source packages, for the Windows libraries."
      printf '%s\n' "$entries"
    } >"$list"
    apt-get update -qq
  else
    echo "apt knows no source packages. Add deb-src entries and update with:" >&2
    printf '%s\n' "$entries" | sed "s|^|  echo '|; s|\$|' \| sudo tee -a $list|" >&2
    echo "  sudo apt-get update" >&2
    exit 1
  fi
fi

echo "== windows: the libraries (cache: $cache)"
libraries=$(JOBS=$jobs sh scripts/windows-libraries.sh "$cache" | tr '\n' ';')

# The wine prefix of this run: made once here and shared by every test; its server kept
# running meanwhile, so that each program starts at once.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vestrel-wine.XXXXXX")/prefix
export WINEPREFIX
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$(dirname "$WINEPREFIX")"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
echo "== windows: a wine prefix in $WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot -i >/dev/null 2>&1
touch "$WINEPREFIX/.vestrel-booted"

# The native content pack, which the Windows one must equal byte for byte: the pack writer
# alone, built natively.
echo "== windows: the native content pack"
cmake -S . -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESTREL_DIGESTS_ONLY=ON \
  -DVESTREL_BENCH=OFF >/dev/null
cmake --build "$build/native" -j "$jobs" --target vestrel-pack >/dev/null

echo "== windows: configure and build into $build/"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" \
  "-DVESTREL_WINDOWS_LIBRARIES=$libraries" -DVESTREL_NATIVE_PACK="$PWD/$build/native/data" \
  -DVESTREL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target windows-packages

echo "== windows: the tests under wine"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
ls "$build"/vestrel-*-windows-x64.zip "$build"/vestrel-*-setup.exe
