#!/usr/bin/env bash
# Starts Kestrova on the current X display, or on a virtual one when there is none.
set -euo pipefail
binary=${1:-build/src/kestrova}

# On a terminal Kestrova runs as a job of its own, which the terminal's
# Ctrl-C reaches alone: it quits cleanly, and `make run`, which started this
# script, is not interrupted but ends with the script's status.
if [ -t 0 ] && [ -t 2 ]; then set -m; fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  "$binary"
  exit
fi

echo "No X display is reachable; starting a virtual one (Xvfb with openbox and a tray)."
export KESTROVA_TRAY=1
# Kestrova takes no copy made while its own window has the focus (a copy it
# made itself), and its Welcome window has it at first: the hint closes it.
# A Ctrl-C reaches Kestrova, which quits; with-xvfb.sh then stops the display.
"$(dirname "$0")/with-xvfb.sh" bash -c '
  echo "Kestrova runs on the virtual display $DISPLAY. From another shell, for example:"
  echo "  DISPLAY=$DISPLAY xdotool key ctrl+w                             # close its window: copies made while it has the focus are not kept"
  echo "  DISPLAY=$DISPLAY xclip -selection clipboard <<< \"some text\"   # copy something"
  echo "  DISPLAY=$DISPLAY xdotool key ctrl+alt+v                        # the shelf hot key"
  echo "  DISPLAY=$DISPLAY xwd -root -silent | convert xwd:- shot.png     # a screenshot"
  echo "Press Ctrl-C here to stop."
  exec "$0"' "$binary"
