#!/usr/bin/env bash
# Runs a command on a fresh virtual X display (Xvfb) with a window manager
# (openbox) and, when KESTROVA_TRAY=1, a system tray host (trayer).
# Everything started here is stopped when the command ends, the display last.
# A Ctrl-C in the terminal reaches the command alone: the display and its
# window manager run in a session of their own, so the command can quit
# while they are still there; the script then ends with the command's status.
#   scripts/with-xvfb.sh COMMAND [ARG ...]
set -uo pipefail

for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "with-xvfb: $tool is missing; run scripts/install-deps.sh" >&2; exit 1; }
done

pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  [ -n "${display_file:-}" ] && rm -f "$display_file"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Let Xvfb choose a free display and tell us which.
display_file=$(mktemp)
setsid Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  sleep 0.05
done
if [ ! -s "$display_file" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"
unset WAYLAND_DISPLAY

setsid openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# EWMH is ready once the window manager has set _NET_SUPPORTING_WM_CHECK.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

if [ "${KESTROVA_TRAY:-0}" = 1 ] && command -v trayer >/dev/null; then
  setsid trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.3
fi

# From here an interrupt is the command's to handle; this script waits for it.
trap : INT
"$@"
