#!/bin/sh
# Runs the golden replays of corpus.tsv and compares each run's frames and exit status with the
# stored NAME.digests. With --update it writes the digests afresh instead (the status must
# still match). With --restarts it runs each script again, restarted at several places spread
# over its frames (--restart-at), and compares those frames with the run's without restarts.
# Usage: run.sh REPLAY PACK_DIR [--update | --restarts] [NAME...] (no NAME: every script).
set -u
replay=$1
pack=$2
shift 2
update=0
restarts=0
if [ "${1:-}" = "--update" ]; then
  update=1
  shift
elif [ "${1:-}" = "--restarts" ]; then
  restarts=1
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
ran=0

# apply_change DIR CHANGE: the corpus's steps ("remove F", "truncate F N", "poke F AT V", ";"-separated).
apply_change() {
  dir=$1
  printf '%s\n' "$2" | tr ';' '\n' | while read -r step file count; do
    case $step in
      remove) rm -f "$dir/$file" || exit 1 ;;
      truncate) truncate -s "$count" "$dir/$file" || exit 1 ;;
      poke)
        at=${count% *}
        value=${count#* }
        # shellcheck disable=SC2059
        printf "\\$(printf %o "$value")" | dd of="$dir/$file" bs=1 seek="$at" conv=notrunc status=none || exit 1 ;;
      '') ;;
      *) echo "golden: unknown change step \"$step\"" >&2; exit 1 ;;
    esac
  done
}

tab=$(printf '\t')
while IFS="$tab" read -r name status change; do
  case $name in '#'* | '') continue ;; esac
  if [ $# -gt 0 ]; then
    wanted=0
    for pick in "$@"; do [ "$pick" = "$name" ] && wanted=1; done
    [ $wanted = 1 ] || continue
  fi
  ran=$((ran + 1))
  data=$work/$name.data
  mkdir -p "$data"
  cp "$pack"/* "$data"/
  if [ "$change" != "-" ] && ! apply_change "$data" "$change"; then
    echo "golden $name: cannot apply \"$change\"" >&2
    failed=$((failed + 1))
    continue
  fi
  (cd "$data" && "$replay" --keys-file "$here/$name.keys" --digests "$work/$name.digests" 2>"$work/$name.err")
  got=$?
  if [ "$got" != "$status" ]; then
    echo "golden $name: exit status $got, expected $status" >&2
    cat "$work/$name.err" >&2
    failed=$((failed + 1))
    continue
  fi
  if [ $restarts = 1 ]; then
    # Seven places spread over the frames: a frame's retrace R and, as K, the frames at R before
    # it (each idle frame is an idle point there), so that places among many idle points at one
    # retrace are reached too.
    places=$(awk -F "$tab" 'NR > 1 { retrace[NR - 1] = $2; n = NR - 1 }
      END { for (k = 1; k <= 7; ++k) { f = int(k * n / 8); if (f < 1) f = 1; r = retrace[f]; at = 0
              for (g = 1; g < f; ++g) if (retrace[g] == r) ++at; printf "%s%s:%d", (k > 1 ? "," : ""), r, at } }' \
      "$work/$name.digests")
    (cd "$data" && "$replay" --keys-file "$here/$name.keys" --digests "$work/$name.restarted" --restart-at "$places" \
      2>"$work/$name.err")
    got=$?
    if [ "$got" != "$status" ]; then
      echo "golden $name restarted at $places: exit status $got, expected $status" >&2
      cat "$work/$name.err" >&2
      failed=$((failed + 1))
    elif ! diff -u "$work/$name.digests" "$work/$name.restarted" >"$work/$name.diff"; then
      echo "golden $name: restarted at $places, the frames differ from the run's without restarts:" >&2
      head -n 40 "$work/$name.diff" >&2
      failed=$((failed + 1))
    fi
  elif [ $update = 1 ]; then
    cp "$work/$name.digests" "$here/$name.digests"
  elif ! diff -u "$here/$name.digests" "$work/$name.digests" >"$work/$name.diff"; then
    echo "golden $name: the frames differ from $name.digests:" >&2
    head -n 40 "$work/$name.diff" >&2
    failed=$((failed + 1))
  fi
done <"$here/corpus.tsv"

if [ $ran = 0 ]; then
  echo "golden: no script of corpus.tsv matched" >&2
  exit 1
fi
[ $failed = 0 ]
