# The tests' X session: a private X server, the windows on it and the
# programs started there. Sourced, not run: the caller has a scratch folder
# in `work` and a `fail` function, and kills xvfb_pid at its end.

# start_xvfb [XVFB_OPTION...]: a private X server on a display number that it
# picks itself; sets xvfb_pid and exports DISPLAY.
xvfb_pid=""
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}

# window_geometry ID: sets wx wy ww wh of a window, in screen coordinates,
# without the decorations of a window manager.
window_geometry() {
  local out
  out=$(xwininfo -id "$1") || fail "xwininfo failed for window $1"
  wx=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$out")
  wy=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$out")
  ww=$(awk '/Width:/ {print $2}' <<<"$out")
  wh=$(awk '/Height:/ {print $2}' <<<"$out")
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

# screen_settled: waits, a minute at most, until the screen has not changed
# for a second (ten looks in a row alike).
screen_settled() {
  local previous="" now same=0 i
  for ((i = 0; i < 600; i++)); do
    now=$(import -window root -depth 8 rgb:- | md5sum)
    if [ "$now" == "$previous" ]; then
      same=$((same + 1))
      ((same >= 10)) && return
    else
      same=0
    fi
    previous=$now
    sleep 0.1
  done
  fail "the screen kept changing"
}
