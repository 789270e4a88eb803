#!/usr/bin/env bash
# The main thread's longest answer while another program (the sqlite3 shell)
# holds the database's write lock for 5 s and two copies are made meanwhile;
# then the rows written. Run on an X server:
#   scripts/with-xvfb.sh bench/stall_probe/measure_locked_database.sh [BUILD_DIR]
set -u
BUILD=${1:-build}
BIN=$BUILD/src/kestrova
PROBE=$BUILD/bench/stall_probe/stall_probe
R=$(mktemp -d)
trap 'rm -rf "$R"' EXIT
mkdir -p "$R/config/Kestrova" "$R/runtime"
chmod 700 "$R/runtime"
printf '[General]\ndidShowWelcome=true\naccessibilityPromptCount=2\n' >"$R/config/Kestrova/Kestrova.conf"
export HOME=$R XDG_DATA_HOME=$R/data XDG_CONFIG_HOME=$R/config XDG_RUNTIME_DIR=$R/runtime XDG_CACHE_HOME=$R/cache
"$BIN" >"$R/log" 2>&1 &
program=$!
sleep 3
DB=$R/data/Kestrova/kestrova.sqlite3
"$PROBE" --seconds 12 &
probe=$!
sleep 1
(echo "BEGIN EXCLUSIVE;"; echo "DELETE FROM items WHERE 0;"; sleep 5; echo "COMMIT;") | sqlite3 "$DB" &
sleep 1
echo "copied during the lock" | xclip -selection clipboard -i
sleep 1
echo "a second copy during the lock" | xclip -selection clipboard -i
wait $probe
echo "rows written: $(sqlite3 -readonly "$DB" 'SELECT count(*) FROM items;') of 2"
kill -TERM $program
wait $program
