#!/usr/bin/env bash
# `make run` as a new user meets it, in a terminal on a machine with no
# display: it builds the program alone, starts a virtual display, prints how
# to use it; the copy the hint gives reaches the history; a Ctrl-C stops
# Kestrova, then the display, and ends with status 0.
#   tests/run_test.sh BINARY
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
binary=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

# Waits until the command succeeds; false after SECONDS.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# The build `make run` asks for is the program's alone; `make test` builds everything.
run_build=$(make -s -n -C "$root" run | grep -E '^cmake --build')
[[ "$run_build" == *"--target kestrova"* ]] || fail "make run builds more than the program: $run_build"
test_build=$(make -s -n -C "$root" test-release | grep -E '^cmake --build')
[[ "$test_build" != *"--target"* ]] || fail "make test does not build everything: $test_build"

tmp=$(mktemp -d)
home=$tmp/home
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
       XDG_RUNTIME_DIR=$home/runtime
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
log=$tmp/run.log

# Started by make, as `make run` starts it (the test's build is already
# there), on a terminal of its own (script's) whose keys come from a pipe:
# a Ctrl-C typed there is what the terminal makes of it.
printf 'run:\n\t@%q %q\n' "$root/scripts/run.sh" "$binary" >"$tmp/Makefile"
mkfifo "$tmp/keys"
exec 7<>"$tmp/keys"
# (As a job: a background command of a script would ignore SIGINT.)
set -m
script -qefc "make -s -f $(printf '%q' "$tmp/Makefile") run" /dev/null <&7 >"$log" 2>&1 &
run=$!
set +m
trap 'kill -TERM "$run" 2>/dev/null; wait "$run" 2>/dev/null; rm -rf "$tmp"' EXIT

wait_for 60 grep -q "Running without an update feed" "$log" || fail "Kestrova did not start: $(cat "$log")"
display=$(tr -d '\r' <"$log" | sed -n 's/^Kestrova runs on the virtual display \(:[0-9]*\)\..*/\1/p')
[ -n "$display" ] || fail "no display named in: $(cat "$log")"
# The first launch shows Welcome, which takes the focus.
wait_for 20 bash -c "DISPLAY=$display xdotool getactivewindow getwindowname | grep -qx Kestrova" ||
  fail "Welcome did not take the focus"

# The hint's lines up to its copy, as printed.
hint=$(tr -d '\r' <"$log" | sed -n '/^  DISPLAY=/p' | sed '/# copy something/q')
[[ "$hint" == *"# copy something"* ]] || fail "no copy in the hint: $(cat "$log")"
# A user types the copy a while after the first steps: the copy waits
# until Kestrova's window no longer has the focus.
bash -c "$(sed '$d' <<<"$hint")" 2>/dev/null || fail "the hint's first steps failed: $hint"
wait_for 20 bash -c "! DISPLAY=$display xdotool getactivewindow getwindowname | grep -qx Kestrova" ||
  fail "Kestrova's window still has the focus after: $hint"
bash -c "$(tail -n1 <<<"$hint")" 2>/dev/null || fail "the hint's copy failed: $hint"
database=$XDG_DATA_HOME/Kestrova/kestrova.sqlite3
copied() { [ "$(sqlite3 -readonly "$database" "SELECT count(*) FROM items WHERE rtrim(plain_text, char(10)) = 'some text'")" = 1 ]; }
wait_for 20 copied || fail "the hint's copy is not in the history"

# The server is marked: once it is stopped, another test's server may take
# the same display number at once on a busy machine.
mark="kestrova-run-test-$$"
DISPLAY=$display xprop -root -f KESTROVA_RUN_TEST 8s -set KESTROVA_RUN_TEST "$mark" ||
  fail "could not mark the display $display"
marked() { DISPLAY=$display xprop -root KESTROVA_RUN_TEST 2>/dev/null | grep -q "\"$mark\""; }
marked || fail "the mark on $display cannot be read back"

printf '\003' >&7
wait "$run"
code=$?
[ "$code" -eq 0 ] || fail "Ctrl-C ended with status $code"
for complaint in "X11 connection broke" "fatal IO error" "Error"; do
  ! grep -q "$complaint" "$log" || fail "Ctrl-C printed \"$complaint\": $(cat "$log")"
done
[ -n "$display" ] && marked && fail "the display $display is still there"

[ "$status" -eq 0 ] && echo "make run checks passed"
exit "$status"
