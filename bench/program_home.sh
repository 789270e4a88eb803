# Sourced by the measuring scripts: a home of the program's own in $home
# (data, settings with the Welcome window already seen, a private runtime
# folder), removed at exit together with the program whose pid is in $pid.
home=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/data/Kestrova" "$home/config/Kestrova" "$home/runtime"
chmod 700 "$home/runtime"
printf '[General]\ndidShowWelcome=true\n' >"$home/config/Kestrova/Kestrova.conf"

# Starts the program in that home, its output in $home/log.
start_program() {
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb "$1" >"$home/log" 2>&1 &
  pid=$!
}
