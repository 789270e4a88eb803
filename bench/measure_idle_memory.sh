#!/usr/bin/env bash
# Resident memory of the real program holding the generated 100,000-item
# history, idle: after the launch (and the search's warm-up), after the hot
# key has shown the shelf and after Escape has hidden it again. Runs on a
# display of its own.
#   bench/measure_idle_memory.sh [BUILD_DIR] [HISTORY_DIR]
# HISTORY_DIR keeps the written history between runs (written when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
history=${2:-}

if [ -z "${DISPLAY:-}" ] || [ -z "${KESTROVA_IDLE_MEMORY_INNER:-}" ]; then
  KESTROVA_IDLE_MEMORY_INNER=1 exec "$root/scripts/with-xvfb.sh" "$0" "$build" "$history"
fi

home=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/data/Kestrova" "$home/config/Kestrova" "$home/runtime"
chmod 700 "$home/runtime"
if [ -n "$history" ]; then
  [ -f "$history/kestrova.sqlite3" ] || "$build/bench/kestrova_bench" --history-store-write "$history"
  cp "$history/kestrova.sqlite3" "$home/data/Kestrova/"
else
  "$build/bench/kestrova_bench" --history-store-write "$home/data/Kestrova"
fi
printf '[General]\ndidShowWelcome=true\n' >"$home/config/Kestrova/Kestrova.conf"

rss() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }
hwm() { awk '/^VmHWM/ {print $2}' "/proc/$pid/status"; }
# Until the resident size has not moved by more than 256 KiB for two seconds.
settle() {
  local last now
  last=$(rss)
  while sleep 2; do
    now=$(rss)
    [ $((now - last)) -lt 256 ] && [ $((last - now)) -lt 256 ] && return
    last=$now
  done
}

HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb "$build/src/kestrova" >"$home/log" 2>&1 &
pid=$!
settle
launched=$(rss)
xdotool key ctrl+alt+v
sleep 1
settle
shown=$(rss)
xdotool key Escape
sleep 1
settle
echo "launched_rss_kb=$launched shown_rss_kb=$shown idle_rss_kb=$(rss) peak_rss_kb=$(hwm)"
