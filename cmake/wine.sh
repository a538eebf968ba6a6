#!/bin/sh
# Runs a program of the Windows build (cmake/toolchains/x86_64-w64-mingw32.cmake) under wine:
# the build's own runs of its programs (the pack writer, the icon maker) and the tests.
# WINEPREFIX names the wine prefix (scripts/build-cross.sh windows makes a fresh one for each
# run); without it, one in the temporary folder, made on first use, never the user's ~/.wine.
# Wine's own messages and its Mono and Gecko installers stay out. `wine.sh --prefix` prints
# the prefix (made if need be), for tests that look into its folders.
: "${WINEPREFIX:=${TMPDIR:-/tmp}/vestrel-wine-$(id -u)}"
WINEDEBUG=${WINEDEBUG:--all}
WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i' >/dev/null 2>&1
fi
if [ "${1:-}" = --prefix ]; then
  echo "$WINEPREFIX"
  exit 0
fi
exec wine "$@"
