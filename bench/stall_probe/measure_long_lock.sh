#!/usr/bin/env bash
# The main thread's longest answers while another program (the sqlite3 shell)
# holds the database's write lock longer than the minute copies wait (80 s by
# default) and copies arrive at 20 a second for 12 s; then the rows written.
# Then quitting a fresh program with five copies waiting behind a new lock,
# timed. Run on an X server:
#   scripts/with-xvfb.sh bench/stall_probe/measure_long_lock.sh [BUILD_DIR] [LOCK_SECONDS]
set -u
BUILD=${1:-build}
LOCK=${2:-80}
BIN=$BUILD/src/kestrova
PROBE=$BUILD/bench/stall_probe/stall_probe
R=$(mktemp -d)
trap 'rm -rf "$R"' EXIT
mkdir -p "$R/config/Kestrova" "$R/runtime"
chmod 700 "$R/runtime"
printf '[General]\ndidShowWelcome=true\naccessibilityPromptCount=2\n' >"$R/config/Kestrova/Kestrova.conf"
export HOME=$R XDG_DATA_HOME=$R/data XDG_CONFIG_HOME=$R/config XDG_RUNTIME_DIR=$R/runtime XDG_CACHE_HOME=$R/cache
DB=$R/data/Kestrova/kestrova.sqlite3
"$BIN" >"$R/log" 2>&1 &
program=$!
sleep 3
"$PROBE" --seconds $((LOCK + 12)) &
probe=$!
sleep 1
(echo ".timeout 5000"; echo "BEGIN EXCLUSIVE;"; echo "DELETE FROM items WHERE 0;"; sleep "$LOCK"; echo "COMMIT;") | sqlite3 "$DB" &
locker=$!
sleep 1
for i in $(seq 1 240); do echo "copy $i" | xclip -selection clipboard -i; sleep 0.05; done
wait $locker
wait $probe
echo "rows written: $(sqlite3 -readonly "$DB" 'SELECT count(*) FROM items;') of 240," \
  "the newest: $(sqlite3 -readonly "$DB" 'SELECT plain_text FROM items ORDER BY created_at DESC LIMIT 1;')"
echo "copies lost: $(grep -c 'the copy was not kept' "$R/log")"

# A fresh program for the quit: the loss alert of the first part is modal.
kill -TERM $program
wait $program
"$BIN" >"$R/log2" 2>&1 &
program=$!
sleep 3

(echo ".timeout 5000"; echo "BEGIN EXCLUSIVE;"; echo "DELETE FROM items WHERE 0;"; sleep 25; echo "COMMIT;") | sqlite3 "$DB" &
locker=$!
sleep 0.5
for i in 1 2 3 4 5; do echo "waiting copy $i" | xclip -selection clipboard -i; sleep 0.6; done
sleep 1.5
start=$(date +%s.%N)
kill -TERM $program
wait $program
echo "quit with copies waiting: $(echo "$(date +%s.%N) - $start" | bc) s"
wait $locker
