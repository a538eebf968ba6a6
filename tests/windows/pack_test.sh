#!/bin/sh
# The Windows content tool writes the content pack byte for byte as the native one does.
# Usage: pack_test.sh WINE VESTREL_ASSET_EXE NATIVE_PACK_DIR (skipped, 77, without the native pack)
set -u
wine=$1
asset=$2
native=$3
if [ -z "$native" ] || [ ! -f "$native/mfig01.mpx" ]; then
  echo "skipped: no native content pack given (VESTREL_NATIVE_PACK)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$wine" "$asset" pack "$work/pack" >"$work/out" 2>&1; then
  echo "FAIL: vestrel-asset.exe pack ended with status $?:"
  cat "$work/out"
  exit 1
fi
failed=0
for file in "$native"/*; do
  name=$(basename "$file")
  if ! cmp "$file" "$work/pack/$name"; then
    echo "FAIL: $name differs from the native pack's"
    failed=1
  fi
done
[ "$(ls "$work/pack" | wc -l)" = "$(ls "$native" | wc -l)" ] ||
  { echo "FAIL: the packs hold $(ls "$work/pack" | wc -l) and $(ls "$native" | wc -l) files"; failed=1; }
[ $failed = 0 ] && echo "the Windows pack equals the native one: $(ls "$native" | wc -l) files"
exit $failed
