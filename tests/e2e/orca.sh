#!/usr/bin/env bash
# End-to-end test with a real screen reader: Orca runs against the game under
# a private Xvfb, window manager, session bus and accessibility bus, speaking
# through speech-dispatcher to a silent sound device; a short game with a
# seeded shuffle is played by keys alone, and what Orca speaks is checked
# (orca_play.py).
#
#   orca.sh PROGRAM DEMO_DIR
set -uo pipefail

prog=$(realpath "${1:?usage: orca.sh PROGRAM DEMO_DIR}")
demo=$(realpath "${2:?usage: orca.sh PROGRAM DEMO_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
PY=/usr/bin/python3  # Debian's Python, which has the AT-SPI bindings
launcher=/usr/libexec/at-spi-bus-launcher
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-orca.XXXXXX")
source "$here/../checks.sh"  # fail, need
source "$here/../xvfb.sh"    # start_xvfb, start_bus, started; ends what it started on exit
need Xvfb xdotool xprop openbox orca speech-dispatcher dbus-daemon dbus-send dconf "$PY" "$launcher"
[ -n "$(ls /usr/lib/speech-dispatcher-modules/sd_espeak-ng 2>/dev/null)" ] ||
  fail "speech-dispatcher-espeak-ng is not installed"
# orca_play.py starts the game and Orca and leaves their process ids here.
end_own() {
  local f
  for f in game orca; do [ -s "$work/$f.pid" ] && started+=("$(cat "$work/$f.pid")"); done
}

# A demo-like folder: the demo's pictures and list, a shuffle of 20 draws.
mkdir -p "$work/game" "$work/home/.config" "$work/runtime" "$work/speechd"
chmod 700 "$work/runtime"
cp -r "$demo/obrazky" "$demo/seznam.txt" "$work/game/" || fail "could not copy the demo folder"
printf 'seznam.txt\r\n15787740\r\n5252123\r\n6697754\r\n1,0.1\r\n' >"$work/game/Vavedodov.ini"

start_xvfb
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config" LANG=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS SPEECHD_ADDRESS
# Sound goes to ALSA's null device: there is no sound server.
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"

start_bus
# Toolkits and Orca read these to turn accessibility on.
dconf write /org/gnome/desktop/interface/toolkit-accessibility true &&
  dconf write /org/gnome/desktop/a11y/applications/screen-reader-enabled true || fail "dconf did not take the settings"
"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
launcher_pid=$!
started+=("$launcher_pid")
# Nothing asks for the accessibility bus before the launcher holds its name:
# the session bus would start a launcher of its own for it.
a11y_ready() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
ready_unless_ended "$launcher_pid" a11y_ready || fail "at-spi-bus-launcher did not start: $(cat "$work/atspi.log")"

# Orca sees a window activated only through a window manager.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
started+=("$openbox_pid")
wm_ready() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; }
ready_unless_ended "$openbox_pid" wm_ready || fail "openbox did not start: $(cat "$work/openbox.log"); the X server: $(cat "$work/xvfb.log")"

# A speech server of this session's own, speaking to ALSA.
printf 'AudioOutputMethod "alsa"\nDefaultModule espeak-ng\n' >"$work/speechd/speechd.conf"
speech-dispatcher --run-single --timeout 0 --config-dir "$work/speechd" --communication-method unix_socket \
  --socket-path "$work/speechd.sock" --log-dir "$work" >"$work/speechd.log" 2>&1 &
speechd_pid=$!
started+=("$speechd_pid")
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"
ready_unless_ended "$speechd_pid" test -S "$work/speechd.sock" || fail "speech-dispatcher did not start: $(cat "$work/speechd.log")"
echo "-- X server on $DISPLAY, session bus $DBUS_SESSION_BUS_ADDRESS"

start=$SECONDS
timeout 600 "$PY" "$here/orca_play.py" "$prog" "$work/game" "$work" || {
  # ORCA_LOGS=DIR keeps the logs of a failed run: Orca's output, the game's,
  # the speech server's and the window manager's.
  if [ -n "${ORCA_LOGS:-}" ]; then
    mkdir -p "$ORCA_LOGS" && cp "$work"/*.log "$work"/*.err "$ORCA_LOGS"/ 2>/dev/null
    echo "logs: $ORCA_LOGS" >&2
  fi
  fail "the game as Orca speaks it"
}
[ -n "${ORCA_LOGS:-}" ] && mkdir -p "$ORCA_LOGS" && cp "$work"/*.log "$ORCA_LOGS"/
echo "-- played in $((SECONDS - start)) s"
echo "PASS"
