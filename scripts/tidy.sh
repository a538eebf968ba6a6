#!/bin/sh
# Runs clang-tidy with the checks of .clang-tidy over the sources of src/ and tools/ that a
# build compiles, using that build's compile_commands.json; any finding makes it fail.
# Usage: scripts/tidy.sh [BUILD_DIR]   (default: build). Exit 0 clean, 1 findings, 2 no
# compile commands, 77 no clang-tidy (a skip for ctest). CLANG_TIDY names another binary.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tidy=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy || true)}
if [ -z "$tidy" ]; then
  echo "tidy.sh: clang-tidy is not installed; nothing checked" >&2
  exit 77
fi
database=$build/compile_commands.json
if [ ! -f "$database" ]; then
  echo "tidy.sh: $database is missing: configure the build with cmake first" >&2
  exit 2
fi

# The files the build compiles (the window host only where SDL was found), in a stable order.
list=$(mktemp)
report=$(mktemp)
trap 'rm -f "$list" "$report"' EXIT
cd "$root" || exit 2
find src tools -name '*.cpp' | sort | while read -r file; do
  if grep -q "\"file\": \"$root/$file\"" "$database"; then echo "$file"; fi
done >"$list"
count=$(wc -l <"$list")
if [ "$count" -eq 0 ]; then
  echo "tidy.sh: no source of src/ or tools/ in $database" >&2
  exit 2
fi

jobs=$(nproc 2>/dev/null || echo 4)
xargs -P "$jobs" -n 2 "$tidy" -p "$build" --quiet <"$list" >"$report" 2>&1
status=$?
# clang-tidy counts the compiler's warnings it hid; only the findings are worth showing.
grep -v -e '^[0-9]* warnings\? generated\.$' -e '^[0-9]* warnings\? and [0-9]* errors\? generated\.$' \
  -e '^Error while processing ' "$report"
if [ "$status" -ne 0 ] || grep -q -e 'warning:' -e 'error:' "$report"; then
  echo "tidy.sh: findings in the $count files checked (see above)" >&2
  exit 1
fi
echo "tidy.sh: $count files clean"
exit 0
