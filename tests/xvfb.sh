# The tests' X session: a private X server, its session bus, the windows on
# it and the programs started there. Sourced, not run: the caller has a
# scratch folder in `work` and a `fail` function (tests/checks.sh).
#
# On exit everything the session started is ended and work removed: the
# game (game_pid), what the caller ends itself (its function end_own, where
# it defines one), the programs in `started` (last first, each with what it
# started), and the X server.
xvfb_pid=""
game_pid=""
started=()

# end_tree PID: a process and, first, everything it started, found by parent
# id: the buses start their services, the speech server its synthesiser.
end_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do end_tree "$child"; done
  kill "$1" 2>/dev/null
}

cleanup() {
  set +e
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  declare -F end_own >/dev/null && end_own
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do end_tree "${started[i]}"; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "${work:-}" ] && rm -rf "$work"
}
trap cleanup EXIT

# start_xvfb [XVFB_OPTION...]: a private X server on a display number that it
# picks itself; sets xvfb_pid and exports DISPLAY.
#
# The server never resets (-noreset). By default it resets when its last
# client leaves, and a client whose connection it took in meanwhile is
# dropped: the program fails with "could not connect to display". A helper
# that connects and leaves before the program under test is up (xdotool; the
# AT-SPI library, which looks for the accessibility bus on the root window)
# is such a last client, the more often the slower the machine; and the
# reset would also clear the root window's properties that a session's
# helpers set.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  # The server writes its number, a whole line, once it takes clients; read
  # fails until the line has ended.
  local number=""
  display_number() { read -r number 2>/dev/null <"$work/display"; }
  ready_unless_ended "$xvfb_pid" display_number || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  [[ "$number" =~ ^[0-9]+$ ]] || fail "Xvfb gave no display number (\"$number\"): $(cat "$work/xvfb.log")"
  DISPLAY=":$number"
  export DISPLAY
}

# start_bus: a private session bus, as a desktop gives every program, so that
# nothing of the machine's session is reached; exports its address in
# DBUS_SESSION_BUS_ADDRESS and ends it, with the services it started, on exit.
start_bus() {
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  export DBUS_SESSION_BUS_ADDRESS
  started+=("$(sed -n 2p <<<"$bus")")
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

# ready_unless_ended PID COMMAND...: runs COMMAND, every tenth of a second,
# until it succeeds, however long a loaded machine takes to start the
# program PID (a child of this shell) that it waits for; false once that
# program has ended without COMMAND succeeding.
ready_unless_ended() {
  local pid=$1
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || { "$@"; return; }
    sleep 0.1
  done
}

# poll TIMES PAUSE COMMAND...: runs COMMAND until it succeeds, TIMES times at
# most with PAUSE seconds after each, then once more; the status of its last run.
poll() {
  local times=$1 pause=$2 i
  shift 2
  for ((i = 0; i < times; i++)); do
    "$@" && return 0
    sleep "$pause"
  done
  "$@"
}

# ---------------------------------------------------------------- windows
# find_window TITLE_REGEX: the id of a visible window, or nothing.
find_window() { { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -n1; }

# visible_windows: the visible windows' titles and geometries, a line each.
visible_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "  $(xdotool getwindowname "$id") ($(xwininfo -id "$id" | awk '/geometry/ {print $2}'))"
  done
}

# appears TITLE_REGEX [TENTHS]: true once a visible window has the title,
# its id in win; false when none has after TENTHS tenths of a second (a
# minute by default), however slowly the machine answers.
appears() {
  local tenths=${2:-600}
  win=$({ timeout "$((tenths / 10)).$((tenths % 10))" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null ||
    true; } | head -n1)
  [ -n "$win" ]
}

# wait_window TITLE_REGEX WHAT: waits (a minute at most) for a visible
# window; its id in $win.
wait_window() {
  appears "$1" || fail "$2 did not appear (no visible window named /$1/); visible windows:
$(visible_windows)"
}

# wait_gone TITLE_REGEX WHAT: waits (a minute at most) until no visible
# window has the title.
wait_gone() {
  local end=$((SECONDS + 60))
  while ((SECONDS < end)); do
    [ -z "$(find_window "$1")" ] && return 0
    sleep 0.1
  done
  [ -z "$(find_window "$1")" ] || fail "$2 stayed open"
}

# click X Y: a real click at a screen point; the pointer comes to rest first,
# as wine takes a press for where the pointer last moved to.
click() {
  xdotool mousemove "$1" "$2" || fail "xdotool mousemove failed"
  sleep 0.2
  xdotool click 1 || fail "xdotool click failed"
}

# click_until X Y CHECK: clicks until the command CHECK succeeds, which is
# polled for ten seconds after each click; three clicks at most. False when
# CHECK never succeeded. For clicks that a second time do no harm.
click_until() {
  local x=$1 y=$2
  at_point() { click_x=$x click_y=$y; }
  click_where_until at_point "$3"
}

# click_where_until WHERE CHECK: as click_until, at the screen point that
# the command WHERE gives (in click_x click_y) afresh before each click.
click_where_until() {
  local try i
  for ((try = 0; try < 3; try++)); do
    "$1"
    click "$click_x" "$click_y"
    for ((i = 0; i < 50; i++)); do
      "$2" && return 0
      sleep 0.2
    done
  done
  return 1
}

# visible_ids: the ids of the visible windows, sorted.
visible_ids() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# menu_walk MENU WHERE N: the menu MENU opened by a real click on its title,
# at the screen point that the command WHERE gives (in click_x click_y), and
# seen open by its popup (a visible window that was not there before;
# counting them would miss it when another window goes meanwhile), then its
# Nth item chosen by real keys: Down N times, then Return. A click that
# opened nothing in ten seconds is made again, three times at most, at the
# point WHERE gives then: wine may take the first click in a window it has
# just shown for the window's activation, and may move the window once it
# has learnt the frame it gives it.
menu_walk() {
  local before i
  before=$(visible_ids)
  menu_open() { [ -n "$(comm -13 <(echo "$before") <(visible_ids))" ]; }
  click_where_until "$2" menu_open || fail "the menu \"$1\" did not open on a click on its title (last at $click_x,$click_y); visible windows:
$(visible_windows)"
  sleep 0.3
  for ((i = 0; i < $3; i++)); do xdotool key Down; done
  xdotool key Return
}
