# start_xvfb [XVFB_OPTION...]: a private X server on a display number that it
# picks itself; sets xvfb_pid and exports DISPLAY. Sourced, not run: the caller has a
# scratch folder in `work` and a `fail` function, and kills xvfb_pid at its end.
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
