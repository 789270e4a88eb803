#!/usr/bin/env bash
# The main thread's longest answer around Clear History over the generated
# 100,000-item history, chosen in the shelf as a user does (found over the
# accessibility bus, clicked with xdotool). Run on an X server:
#   build/bench/kestrova_bench --history-store-write /tmp/history
#   scripts/with-xvfb.sh bench/stall_probe/measure_clear_history.sh /tmp/history [BUILD_DIR]
set -u
HISTORY=$1
BUILD=${2:-build}
BIN=$BUILD/src/kestrova
PROBE=$BUILD/bench/stall_probe/stall_probe
QUERY="/usr/bin/python3 $(dirname "$0")/../../tests/helpers/atspi_query.py"
R=$(mktemp -d)
mkdir -p "$R/config/Kestrova" "$R/runtime" "$R/data/Kestrova"
chmod 700 "$R/runtime"
cp -r "$HISTORY"/. "$R/data/Kestrova/"
printf '[General]\ndidShowWelcome=true\naccessibilityPromptCount=2\n' >"$R/config/Kestrova/Kestrova.conf"
export HOME=$R XDG_DATA_HOME=$R/data XDG_CONFIG_HOME=$R/config XDG_RUNTIME_DIR=$R/runtime XDG_CACHE_HOME=$R/cache
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$R/bus"
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$R/bus")
trap 'kill $(sed -n 2p "$R/bus"); rm -rf "$R"' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
"$BIN" >"$R/log" 2>&1 &
program=$!
sleep 8
find() {
  for _ in $(seq 1 40); do
    $QUERY Kestrova find "push button" "$1" 2>/dev/null && return
    sleep 0.25
  done
}
click() {
  set -- $1
  xdotool mousemove $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}
xdotool key ctrl+alt+v
sleep 1.5
click "$(find 'More actions')"
sleep 0.5
xdotool key Down Return
button=$(find 'Clear History')
"$PROBE" --seconds 8 &
probe=$!
sleep 1
click "$button"
wait $probe
kill -TERM $program
wait $program
echo "history rows left: $(sqlite3 -readonly "$R/data/Kestrova/kestrova.sqlite3" 'SELECT count(*) FROM items WHERE pinboard_id IS NULL;')"
