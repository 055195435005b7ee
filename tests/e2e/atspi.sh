#!/usr/bin/env bash
# End-to-end test over AT-SPI: the real program under its own Xvfb and a
# private D-Bus session, read and played as a screen reader sees it, and
# played once more with real key events alone.
#
#   atspi.sh PROGRAM
set -uo pipefail

prog=$(realpath "${1:?usage: atspi.sh PROGRAM}")
here=$(cd "$(dirname "$0")" && pwd)
# Debian's Python, which has the AT-SPI bindings, whatever else PATH holds.
PY=/usr/bin/python3
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-atspi.XXXXXX")
source "$here/../checks.sh"  # fail, need
source "$here/../xvfb.sh"    # start_xvfb, start_bus, exit_status; ends what it started on exit
log_lines=30
need Xvfb xdotool dbus-daemon "$PY"
"$PY" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

# A game folder: two pictures and a short shuffle (20 draws), so that the
# test plays it home in a few moves.
mkdir -p "$work/game" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
"$PY" "$here/../plain_png.py" "$work/game/a.png" 200,40,40 "$work/game/b.png" 40,40,200 ||
  fail "could not make the pictures"
printf 'seznam.txt\r\n12632256\r\n8421504\r\n0\r\n1\r\n0.1\r\n' >"$work/game/Vavedodov.ini"
printf 'a.png\r\nb.png\r\n' >"$work/game/seznam.txt"

start_xvfb
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8
# A fixed shuffle, one that does not lead home: each run plays the same game.
export VAVEDODOV_SHUFFLE_SEED=7
start_bus
echo "-- X server on $DISPLAY, session bus $DBUS_SESSION_BUS_ADDRESS"

env_vars=(QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do [ -n "${!v:-}" ] && env_vars+=("$v=${!v}"); done
(cd "$work/game" && exec env "${env_vars[@]}" "$prog") >"$work/game.log" 2>&1 &
game_pid=$!

timeout 120 "$PY" "$here/atspi_play.py" "$game_pid" || fail "the AT-SPI run failed"
exit_status "$game_pid" 600
game_pid=""
[ "$status" == "0" ] || fail "the program did not end with status 0 on Ctrl+Q (status: ${status:-still running})"
echo "PASS"
