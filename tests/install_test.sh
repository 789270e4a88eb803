#!/usr/bin/env bash
# Kestrova as a desktop installs and starts it: installed into a prefix of its
# own, its desktop entry valid, its icon found in the icon theme, and the
# program the entry's Exec names started on the X display, where it must show
# its window under the entry's StartupWMClass and capture one copy.
#   install_test.sh CMAKE BUILD_DIR ICON_LOOKUP
set -u
cmake=$1 build=$2 icon_lookup=$3
status=0
fail() { echo "FAIL: $*"; status=1; }

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "install"; exit 1; }

entry=$prefix/share/applications/local.kestrova.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/local.kestrova.svg
for file in "$prefix/bin/kestrova" "$entry" "$icon"; do
  [ -e "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ -x "$prefix/bin/kestrova" ] || fail "bin/kestrova is not executable"
[ "$status" -eq 0 ] || exit 1

desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Exec)" = kestrova ] || fail "Exec is '$(key Exec)'"
[ "$(key Icon)" = local.kestrova ] || fail "Icon is '$(key Icon)'"
[ "$(key Categories)" = "Utility;" ] || fail "Categories is '$(key Categories)'"

# The session the entry is started in: the prefix's programs and data first.
home=$tmp/home
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
session=(env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
         XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_DIRS="$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
         PATH="$prefix/bin:$PATH" QT_QPA_PLATFORM=xcb)

# The icon named by the entry, found as a desktop finds it, and drawn at a
# tray's size.
found=$("${session[@]}" "$icon_lookup" "$(key Icon)")
case $found in
  "FOUND "*) [ "${found#FOUND }" -gt 200 ] || fail "the icon at 22 px has only ${found#FOUND } visible pixels" ;;
  *) fail "the icon theme has no '$(key Icon)': $found" ;;
esac

# Started as the desktop starts it: the entry's Exec, through PATH.
"${session[@]}" $(key Exec) >"$tmp/kestrova.log" 2>&1 &
kestrova=$!
pids+=("$kestrova")

# The first launch opens the main window; taskbars and docks tie it to the
# entry by its WM_CLASS class.
window=
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --pid "$kestrova" 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ "$(readlink "/proc/$kestrova/exe")" = "$(readlink -f "$prefix/bin/kestrova")" ] ||
  fail "Exec started $(readlink "/proc/$kestrova/exe"), not the installed program"
if [ -z "$window" ]; then
  fail "no window of the installed program came up"
else
  wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p')
  [ "$wm_class" = "$(key StartupWMClass)" ] ||
    fail "the window's class is '$wm_class', the entry's StartupWMClass '$(key StartupWMClass)'"
  # Kestrova's icon, not a window manager's stand-in: opaque pixels of its
  # indigo-to-violet board in one of the sizes the window offers.
  board=$(xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' | awk '
    BEGIN { state = "w" }
    state == "w" { w = $1; state = "h"; next }
    state == "h" { left = w * $1; state = left ? "p" : "w"; next }
    { a = int($1 / 16777216); r = int($1 / 65536) % 256; g = int($1 / 256) % 256; b = $1 % 256
      if (a == 255 && b >= 128 && r + 32 <= b && g < r) n++
      if (--left == 0) state = "w" }
    END { print n + 0 }')
  [ "$board" -gt 100 ] || fail "the window's icon is not Kestrova's ($board pixels of its board)"
  # Closed, so that the copy below is not taken for one of Kestrova's own.
  xdotool windowfocus --sync "$window" key ctrl+w
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --pid "$kestrova" >/dev/null 2>&1 || break
    sleep 0.1
  done
fi

# One copy from another program, found in the history.
text="installed Kestrova capture $$-$RANDOM"
printf '%s' "$text" | xclip -quiet -selection clipboard >/dev/null 2>&1 &
pids+=($!)
db=$home/data/Kestrova/kestrova.sqlite3
captured=0
for _ in $(seq 1 200); do
  [ -e "$db" ] && [ "$(sqlite3 "$db" "SELECT count(*) FROM items WHERE plain_text = '$text'" 2>/dev/null)" = 1 ] &&
    { captured=1; break; }
  sleep 0.1
done
[ "$captured" -eq 1 ] || fail "the copy never reached the history"

kill -TERM "$kestrova"
wait "$kestrova"; code=$?
[ "$code" -eq 0 ] || fail "the installed program exited $code on SIGTERM"
[ "$status" -eq 0 ] || { echo "--- log:"; cat "$tmp/kestrova.log"; }

[ "$status" -eq 0 ] && echo "install checks passed"
exit "$status"
