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

# shellcheck source=bench/program_home.sh
. "$root/bench/program_home.sh"
if [ -n "$history" ]; then
  [ -f "$history/kestrova.sqlite3" ] || "$build/bench/kestrova_bench" --history-store-write "$history"
  cp "$history/kestrova.sqlite3" "$home/data/Kestrova/"
else
  "$build/bench/kestrova_bench" --history-store-write "$home/data/Kestrova"
fi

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

start_program "$build/src/kestrova"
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
