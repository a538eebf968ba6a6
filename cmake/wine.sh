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
# A prefix counts as made once wineboot has ended (.vestrel-booted): wine writes system.reg
# only when its server saves, which a server kept running does later. The lock's descriptor is
# closed for wineboot (-o), else wine's services, which outlive it, would hold the lock for good.
if [ ! -f "$WINEPREFIX/.vestrel-booted" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock -o "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/.vestrel-booted" ] || { wineboot -i && touch "$WINEPREFIX/.vestrel-booted"; }' >/dev/null 2>&1
fi
if [ "${1:-}" = --prefix ]; then
  echo "$WINEPREFIX"
  exit 0
fi
exec wine "$@"
