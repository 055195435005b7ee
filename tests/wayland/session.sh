# The tests' Wayland session: a headless sway of its own, its input devices,
# a session bus, and the programs started there. Sourced, not run: the caller
# has sourced tests/checks.sh and has a scratch folder in `work`.
#
# A compositor will not run as root. Started by root, the test runs itself
# again as `nobody`, the one unprivileged user that every Debian system has,
# so that nothing is added to the system and runs side by side never race
# for a new account: its scripts and programs are copied first into a folder
# that nobody may read (the clone may lie under root's own home), and its
# home and XDG_RUNTIME_DIR are folders of that scratch folder. Started by
# any other user, it runs as that user.
#
# On exit everything the session started is ended, last first (each with
# what it started), then sway, and work removed.

session_started=()
# What the caller's environment gives the game: the sanitizers' options, and
# the EGL vendors' list (the sanitized build's tests name none, see
# CMakeLists.txt).
passed_vars=(ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS __EGL_VENDOR_LIBRARY_FILENAMES)
sway_pid=""
game_pid=""
readonly TEST_USER=nobody

# end_tree PID: a process and, first, everything it started.
end_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do end_tree "$child"; done
  kill "$1" 2>/dev/null
}

# A run ended by a signal (CTest's time-out) still ends what it started.
trap 'exit 143' TERM INT HUP

session_cleanup() {
  set +e
  [ -n "$game_pid" ] && end_tree "$game_pid"
  declare -F end_own >/dev/null && end_own
  local i
  for ((i = ${#session_started[@]} - 1; i >= 0; i--)); do end_tree "${session_started[i]}"; done
  [ -n "$sway_pid" ] && end_tree "$sway_pid"
  wait 2>/dev/null
  [ -n "${work:-}" ] && rm -rf "$work"
}

# as_test_user SCRIPT ARG...: as root, stages the tests' folder and each
# file or folder among ARG... that starts with / (copied under the same base
# name into work/stage, the argument replaced by the copy's path), gives the
# stage to the test user and runs SCRIPT (a path under the tests' folder)
# there as that user with ARG...; exits with its status. As any other user it
# returns at once.
as_test_user() {
  local script=$1 tests_dir
  shift
  ((EUID == 0)) || return 0
  tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  mkdir -p "$work/stage/files"
  cp -r "$tests_dir" "$work/stage/tests" || fail "could not stage the tests"
  local args=() a
  for a in "$@"; do
    if [[ "$a" == /* ]]; then
      cp -rH "$a" "$work/stage/files/" || fail "could not stage $a"
      a=$work/stage/files/$(basename "$a")
    fi
    args+=("$a")
  done
  chown -R "$TEST_USER:" "$work"
  chmod 755 "$work"
  local options=() v
  # The sanitizers' suppressions are a file of the clone: staged too.
  if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*) ]] && [ -f "${BASH_REMATCH[1]}" ]; then
    cp "${BASH_REMATCH[1]}" "$work/stage/lsan.supp" && chmod 644 "$work/stage/lsan.supp"
    LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$work/stage/lsan.supp}
  fi
  for v in "${passed_vars[@]}" CI WAYLAND_SHOTS; do
    [ -n "${!v:-}" ] && options+=("$v=${!v}")
  done
  [ -n "${WAYLAND_SHOTS:-}" ] && { mkdir -p "$WAYLAND_SHOTS" && chown "$TEST_USER:" "$WAYLAND_SHOTS"; }
  local rel=${script#"$tests_dir"/}
  echo "-- as root: the compositor and the game run as the user $TEST_USER"
  # The stage goes with work, once the test user's run has ended.
  setpriv --reuid="$TEST_USER" --regid="$(id -g "$TEST_USER")" --clear-groups \
    env -i PATH="$PATH" "${options[@]}" VAVEDODOV_TEST_WORK="$work" \
    bash "$work/stage/tests/$rel" "${args[@]}" </dev/null &
  local pid=$! status
  session_started+=("$pid")
  wait "$pid"
  status=$?
  session_started=()
  rm -rf "$work"
  exit "$status"
}

# start_sway SCALE: a headless sway with one output of 1280 x 1024 logical
# pixels at SCALE (1, 1.5, 2: its mode grows with the scale), drawn by the
# CPU; no bar, no borders; the lines of sway_rules added to its
# configuration. Exports WAYLAND_DISPLAY, SWAYSOCK, XDG_RUNTIME_DIR.
start_sway() {
  local scale=$1 w h
  w=$(awk -v s="$scale" 'BEGIN { printf "%d", 1280 * s }')
  h=$(awk -v s="$scale" 'BEGIN { printf "%d", 1024 * s }')
  export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
  mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  cat >"$work/sway.conf" <<EOF
output HEADLESS-1 mode ${w}x$h position 0 0 bg #303030 solid_color
default_border none
default_floating_border none
focus_follows_mouse no
${sway_rules:-}
EOF
  (
    unset WAYLAND_DISPLAY DISPLAY SWAYSOCK
    export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=${WLR_RENDERER:-pixman}
    exec sway -c "$work/sway.conf"
  ) >"$work/sway.log" 2>&1 &
  sway_pid=$!
  sway_ready() {
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n1)
    [ -n "$SWAYSOCK" ] && [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && SWAYSOCK=$SWAYSOCK swaymsg -t get_version >/dev/null 2>&1
  }
  local i
  for ((i = 0; i < 600; i++)); do
    sway_ready && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.1
  done
  sway_ready || fail "sway did not start: $(tail -n 20 "$work/sway.log")"
  export SWAYSOCK WAYLAND_DISPLAY=wayland-1
  # The output's scale, as a user sets it.
  swaymsg output HEADLESS-1 scale "$scale" >/dev/null || fail "swaymsg could not set the output's scale $scale"
  local got
  got=$(swaymsg -t get_outputs -r | python3 -c 'import json, sys; o = json.load(sys.stdin)[0]; print(o["scale"], o["rect"]["width"], o["rect"]["height"])')
  awk -v s="$scale" -v g="$got" 'BEGIN { split(g, f, " "); exit !(f[1] == s + 0 && f[2] == 1280 && f[3] == 1024) }' ||
    fail "the output is \"$got\" (scale, logical width and height), expected $scale 1280 1024"
}

# start_input: the seat's pointer and keyboard. A headless compositor has no
# input devices, and a client binds a pointer and a keyboard only while its
# seat has them: wayvnc, a VNC server for such compositors, makes a virtual
# pointer and a virtual keyboard (as it starts, or for each client it has: a
# client that asks for no pictures holds a connection open, vnc_hold.py),
# which stay for the whole run. Then `swaymsg seat - cursor` moves and
# presses the seat's pointer, and wtype's keys reach the focused window.
start_input() {
  local here_input i
  here_input=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  wayvnc --unix-socket "$XDG_RUNTIME_DIR/vnc.sock" >"$work/wayvnc.log" 2>&1 &
  session_started+=($!)
  for ((i = 0; i < 600; i++)); do
    [ -S "$XDG_RUNTIME_DIR/vnc.sock" ] && break
    sleep 0.1
  done
  [ -S "$XDG_RUNTIME_DIR/vnc.sock" ] || fail "wayvnc did not start: $(cat "$work/wayvnc.log")"
  python3 "$here_input/vnc_hold.py" "$XDG_RUNTIME_DIR/vnc.sock" >"$work/vnc_hold.log" 2>&1 &
  session_started+=($!)
  seat_has() { swaymsg -t get_seats -r | python3 -c 'import json, sys; sys.exit(json.load(sys.stdin)[0]["capabilities"] & 3 != 3)'; }
  for ((i = 0; i < 600; i++)); do
    seat_has && grep -q connected "$work/vnc_hold.log" && return 0
    sleep 0.1
  done
  fail "the seat has no pointer and keyboard: $(cat "$work/wayvnc.log" "$work/vnc_hold.log")"
}

# start_session_bus: a private session bus; the accessibility bus starts on it
# when the game asks for it.
start_session_bus() {
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  export DBUS_SESSION_BUS_ADDRESS
  session_started+=("$(sed -n 2p <<<"$bus")")
}

# x_display: the display of sway's XWayland, as sway gives it to the
# programs it starts; sway starts XWayland with itself.
x_display() {
  rm -f "$work/display"
  swaymsg exec "printenv DISPLAY > $work/display.new && mv $work/display.new $work/display" >/dev/null
  local i
  for ((i = 0; i < 600; i++)); do
    [ -s "$work/display" ] && { cat "$work/display"; return 0; }
    sleep 0.1
  done
  fail "sway gave its programs no DISPLAY: is xwayland installed?"
}

# exit_status PID TENTHS: waits up to TENTHS tenths of a second for the
# program PID (a child of this shell) to end; sets status to its exit status,
# or to nothing when it is still running.
exit_status() {
  local i
  status=""
  for ((i = 0; i < $2; i++)); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      status=$?
      return 0
    fi
    sleep 0.1
  done
}
