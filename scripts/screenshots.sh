#!/usr/bin/env bash
# Takes the README's screenshots of the real program on a virtual display:
# docs/images/welcome.png (first launch), about.png, settings.png,
# shortcuts.png, docs/images/shelf.png (the shelf over a demo history, which
# the benchmark program writes: build the benchmarks too) and preview.png (the
# preview of its image card, opened with Space), search.png (the search row
# with a query that matches nothing) and pinboards.png (the shelf on one of
# the demo history's pinboards).
#   scripts/screenshots.sh [build/src/kestrova]
# Each shot is a function below; add one per window and list it in `shots`.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/src/kestrova}")
[ -x "$binary" ] || { echo "screenshots: build the program first ($binary)" >&2; exit 1; }
mkdir -p docs/images

if [ -z "${KESTROVA_SCREENSHOTS_ON_DISPLAY:-}" ]; then
  KESTROVA_SCREENSHOTS_ON_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$binary"
fi

# A fresh home of its own, so the first launch is a first launch.
home=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null; wait 2>/dev/null; [ -n "${KESTROVA_KEEP_HOME:-}" ] || rm -rf "$home"' EXIT
mkdir -p "$home/run" && chmod 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
       XDG_RUNTIME_DIR="$home/run"

"$binary" >"$home/kestrova.log" 2>&1 &
pid=$!

# Waits for a visible window with this exact name and prints its id.
window_named() {
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "screenshots: no window named '$1'; the program said:" >&2
  cat "$home/kestrova.log" >&2
  return 1
}

# The hot key, pressed until the program has taken it and the shelf shows.
open_shelf() {
  for _ in $(seq 1 40); do
    xdotool key ctrl+alt+v
    sleep 0.3
    xdotool search --onlyvisible --name '^Kestrova Shelf$' >/dev/null 2>&1 && break
  done
}

copy() { printf '%s' "$1" | xclip -selection clipboard; sleep 0.4; }

shot_welcome() {
  local id
  id=$(window_named Kestrova)
  # Copies made while Kestrova is in front are its own: close the window
  # (Ctrl+W), copy a few things, then a second launch brings Welcome back.
  xdotool windowfocus --sync "$id" key ctrl+w
  sleep 0.3
  copy "Meeting notes: ship the main window on Friday"
  copy "https://kestrova.app/docs"
  copy "#7C5CFF"
  "$binary" >>"$home/kestrova.log" 2>&1
  id=$(window_named Kestrova)
  sleep 0.5
  import -window "$id" docs/images/welcome.png
}

# A page of the main window, shown by clicking its sidebar row at this height.
shot_page() {
  local page=$1 row=$2 id
  id=$(window_named Kestrova)
  xdotool mousemove --window "$id" 80 "$row" click 1
  xdotool mousemove --window "$id" 600 20
  sleep 0.6
  import -window "$id" "docs/images/$page.png"
}

shot_about() { shot_page about 197; }

shot_settings() {
  local id
  id=$(window_named Kestrova)
  # Settings from the menu's shortcut: the General section.
  xdotool windowfocus --sync "$id" key ctrl+comma
  xdotool mousemove --window "$id" 600 500
  sleep 0.6
  import -window "$id" docs/images/settings.png
}

shot_shortcuts() { shot_page shortcuts 133; }

# The shelf over a demo history of a few hundred copies of every kind,
# opened with the hot key that the settings hold.
shot_shelf() {
  local bench id
  bench=$(dirname "$binary")/../bench/kestrova_bench
  [ -x "$bench" ] || { echo "screenshots: build the benchmarks first ($bench)" >&2; return 1; }
  kill "$pid" && wait "$pid" 2>/dev/null || true
  rm -rf "$XDG_DATA_HOME"
  "$bench" --write-demo-history "$XDG_DATA_HOME" 300 >/dev/null
  # Ctrl+Alt+V (key code 9 with Command and Option), and no Welcome window.
  mkdir -p "$XDG_CONFIG_HOME/Kestrova"
  printf '[General]\nkestrova.hotkeyKeyCode=9\nkestrova.hotkeyModifiers=2304\ndidShowWelcome=true\n' \
    >"$XDG_CONFIG_HOME/Kestrova/Kestrova.conf"
  "$binary" >>"$home/kestrova.log" 2>&1 &
  pid=$!
  open_shelf
  id=$(window_named "Kestrova Shelf")
  sleep 1 # the slide-up and the thumbnails
  import -window "$id" docs/images/shelf.png
}

# The shelf left open by shot_shelf: the second card (an image), previewed.
shot_preview() {
  local id
  id=$(window_named "Kestrova Shelf")
  xdotool key Right
  sleep 0.3
  xdotool key space
  sleep 1 # the fade-in and the image
  import -window "$id" docs/images/preview.png
}

# The preview closed and the search row opened with Ctrl+F, with a query
# that matches nothing: the result count and the empty state.
shot_search() {
  local id
  id=$(window_named "Kestrova Shelf")
  xdotool key Escape
  sleep 0.3
  xdotool key ctrl+f
  sleep 0.4
  xdotool type --delay 20 "app:nowhere"
  sleep 0.5
  import -window "$id" docs/images/search.png
}

# The shelf on the demo history's "Replies" pinboard. The program runs again
# on an accessibility bus of its own, where the tab is found by its name.
shot_pinboards() {
  local bus id box
  kill "$pid" && wait "$pid" 2>/dev/null || true
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  bus_pid=$(sed -n 2p <<<"$bus")
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 <<<"$bus")
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$binary" >>"$home/kestrova.log" 2>&1 &
  pid=$!
  open_shelf
  id=$(window_named "Kestrova Shelf")
  for _ in $(seq 1 40); do
    box=$(tests/helpers/atspi_query.py Kestrova find "list item" "Replies pinboard" || true)
    [ -n "$box" ] && break
    sleep 0.2
  done
  read -r x y w h <<<"$box"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1 mousemove $((x + w / 2)) $((y - 200))
  sleep 1
  import -window "$id" docs/images/pinboards.png
  kill "$bus_pid" 2>/dev/null || true
}

shots=(shot_welcome shot_about shot_settings shot_shortcuts shot_shelf shot_preview shot_search shot_pinboards)
for shot in "${shots[@]}"; do
  "$shot"
done
echo "screenshots: written to docs/images"
