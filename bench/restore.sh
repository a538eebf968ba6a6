#!/bin/bash
# The cost of a restore (a saved state loaded, a rewind, a reload): the program run again from
# its start, unseen in virtual time, with a long session's keys, against the replay of the same
# keys writing digests only. A seeded 10-minute session of about 2,000 keys, each timed as a
# recording times them (@N), over about 42,000 retraces; the restore is measured as the extra
# time of the same replay restarted at its last retrace (--restart-at), which runs the whole
# session again caught up unseen, exactly as the window and the page catch up.
# Usage: bench/restore.sh [BUILD_DIR]   (default build)
set -e
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/session.keys" <<'PY'
import random, sys
r = random.Random(28)
keys = ["@70 x"]
retraces = 70
def add(key, delay):
    global retraces
    keys.append("@%d %s" % (delay, key))
    retraces += delay
add("2", 130)
while retraces < 42000:
    if r.random() < 0.03:
        add("Esc", r.randint(10, 30))
        add("1", r.randint(20, 60))
        for _ in range(r.randint(1, 4)):
            add(r.choice(["+", "-"]), r.randint(8, 20))
        add("Enter", r.randint(10, 30))
        add("Esc", r.randint(150, 400))
        add("2", r.randint(20, 60))
    else:
        add(r.choice(["Up", "Down", "Left", "Right", "Right", "Down", "+", "-"]), r.randint(6, 22))
print(len(keys), retraces, file=sys.stderr)
open(sys.argv[1], "w").write("\n".join(keys) + "\n")
PY
keys=$(wc -l < "$work/session.keys")
last=$(awk '{ sum += substr($1, 2) } END { print sum }' "$work/session.keys")
cd "$build/data"
time_of() {
  best=
  for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$build/bin/vestrel-replay" --keys-file "$work/session.keys" --digests "$work/digests" "$@" --max-retraces 100000
    end=$(date +%s%N)
    t=$(((end - start) / 1000))
    [ -z "$best" ] || [ "$t" -lt "$best" ] && best=$t
  done
  echo "$best"
}
plain=$(time_of)
cp "$work/digests" "$work/plain.digests"
restarted=$(time_of --restart-at "$last")
cmp -s "$work/digests" "$work/plain.digests" || { echo "restore.sh: the restarted run's frames differ" >&2; exit 1; }
restore=$((restarted - plain))
echo "session: $keys keys over $last retraces ($((last / 4200)) min $(((last % 4200) / 70)) s of play)"
echo "replay with digests: ${plain} us; the same restarted at its end: ${restarted} us; restore: ${restore} us" \
  "($(echo "scale=2; $restore / $plain" | bc) of the replay) (best of 5)"
