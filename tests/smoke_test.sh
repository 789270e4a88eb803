#!/usr/bin/env bash
# The "--smoke" self-test, run as a user would: headless, in its own temp dir.
set -u
binary=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A passing run: exactly "SMOKE OK", status 0, nothing left behind, no display needed.
mkdir "$tmp/ok"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$tmp/ok" "$binary" --smoke 2>"$tmp/err"); code=$?
[ "$code" -eq 0 ] || fail "--smoke exited $code: $(cat "$tmp/err")"
[ "$out" = "SMOKE OK" ] || fail "--smoke printed '$out'"
[ -z "$(ls -A "$tmp/ok")" ] || fail "--smoke left $(ls "$tmp/ok")"

# "--smoke" counts in any position.
out=$(env -u DISPLAY TMPDIR="$tmp/ok" "$binary" -x --smoke 2>/dev/null); code=$?
[ "$code" -eq 0 ] && [ "$out" = "SMOKE OK" ] || fail "--smoke after another argument: $code '$out'"

# Two runs at once use different folders.
env -u DISPLAY TMPDIR="$tmp/ok" "$binary" --smoke >"$tmp/a" 2>&1 &
env -u DISPLAY TMPDIR="$tmp/ok" "$binary" --smoke >"$tmp/b" 2>&1 &
wait
[ "$(cat "$tmp/a")" = "SMOKE OK" ] && [ "$(cat "$tmp/b")" = "SMOKE OK" ] || fail "parallel runs: $(cat "$tmp/a" "$tmp/b")"

# A temp folder that cannot be written: non-zero, no "SMOKE OK".
for temp in /dev/null/nowhere /proc; do
  out=$(cd "$tmp/ok" && env -u DISPLAY TMPDIR=$temp "$binary" --smoke 2>/dev/null); code=$?
  [ "$code" -ne 0 ] || fail "temp folder $temp still exited 0"
  [ -z "$out" ] || fail "temp folder $temp printed '$out'"
  [ -z "$(ls -A "$tmp/ok")" ] || fail "temp folder $temp left $(ls "$tmp/ok")"
done

# Near misses do not start the self-test: they are options Kestrova does not
# know, refused in one line with status 2, in a home of its own that they
# never touch.
for arg in --smoke=1 -smoke; do
  home="$tmp/home$arg"
  mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
  out=$(HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen TMPDIR="$tmp/ok" \
        timeout 20 "$binary" "$arg" 2>"$tmp/err"); code=$?
  [ "$code" -eq 2 ] || fail "'$arg' exited $code instead of being refused"
  [ -z "$out" ] || fail "'$arg' printed '$out'"
  [ "$(cat "$tmp/err")" = "kestrova: unknown option '$arg' (kestrova --help lists the options)" ] ||
    fail "'$arg' said '$(cat "$tmp/err")'"
  [ ! -e "$home/data" ] || fail "'$arg' opened a history"
done

[ "$status" -eq 0 ] && echo "smoke self-test checks passed"
exit "$status"
