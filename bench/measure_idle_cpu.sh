#!/usr/bin/env bash
# CPU time the real program and its X server spend while nobody does
# anything: the program is started on a display of its own (with a window
# manager and a tray), left to settle, then its CPU time (user + system, all
# threads, from /proc/PID/stat), its voluntary context switches (how often
# its threads went to sleep, which is how often something woke them) and the
# X server's CPU time are read over SECONDS.
#   bench/measure_idle_cpu.sh [BUILD_DIR] [SECONDS]
# Prints the figures per minute.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-600}

if [ -z "${DISPLAY:-}" ] || [ -z "${KESTROVA_IDLE_CPU_INNER:-}" ]; then
  KESTROVA_IDLE_CPU_INNER=1 KESTROVA_TRAY=1 exec "$root/scripts/with-xvfb.sh" "$0" "$build" "$seconds"
fi

# shellcheck source=bench/program_home.sh
. "$root/bench/program_home.sh"

ticks=$(getconf CLK_TCK)
# utime + stime of a process, all its threads, in clock ticks.
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
# The X server is the process listening on the display's socket.
display=${DISPLAY#:}
display=${display%%.*}
xserver=$(ss -xlpH | awk -v sock="/tmp/.X11-unix/X$display" '$5 == sock' | grep -o 'pid=[0-9]*' | head -n1 | cut -d= -f2)
[ -n "$xserver" ] || { echo "measure_idle_cpu: the X server of $DISPLAY was not found" >&2; exit 1; }

start_program "$build/src/kestrova"
# Settled: launched, its first look at the clipboard and the tray done.
sleep 20

cpu0=$(cpu "$pid") x0=$(cpu "$xserver") sw0=$(switches "$pid")
sleep "$seconds"
cpu1=$(cpu "$pid") x1=$(cpu "$xserver") sw1=$(switches "$pid")

awk -v s="$seconds" -v t="$ticks" -v k=$((cpu1 - cpu0)) -v x=$((x1 - x0)) -v w=$((sw1 - sw0)) 'BEGIN {
  printf "over %d s: kestrova_cpu_ms_per_min=%.1f xserver_cpu_ms_per_min=%.1f kestrova_wakeups_per_min=%.1f\n",
    s, k * 1000 / t * 60 / s, x * 1000 / t * 60 / s, w * 60 / s
}'
