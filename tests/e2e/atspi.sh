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
for tool in Xvfb xdotool dbus-launch "$PY"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
"$PY" -c 'import pyatspi' 2>/dev/null || { echo "FAIL: python3-pyatspi is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-atspi.XXXXXX")
game_pid="" DBUS_SESSION_BUS_PID=""
source "$here/../xvfb.sh"
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$DBUS_SESSION_BUS_PID" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
  pkill -f "at-spi-bus-launcher.*$work" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/game.log" ] && { echo "the program's output:" >&2; tail -n 30 "$work/game.log" >&2; }
  exit 1
}

# A game folder: two pictures and a short shuffle (20 draws), so that the
# test's breadth-first solver finds the way home at once.
mkdir -p "$work/game" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
"$PY" - "$work/game" <<'PY' || fail "could not make the pictures"
import struct, sys, zlib
def png(path, colour):
    raw = b''.join(b'\0' + bytes(colour) * 64 for _ in range(64))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 64, 64, 8, 2, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
png(sys.argv[1] + '/a.png', (200, 40, 40))
png(sys.argv[1] + '/b.png', (40, 40, 200))
PY
printf 'seznam.txt\r\n12632256\r\n8421504\r\n0\r\n1\r\n0.1\r\n' >"$work/game/Vavedodov.ini"
printf 'a.png\r\nb.png\r\n' >"$work/game/seznam.txt"

start_xvfb
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8
# A fixed shuffle, one that does not lead home: each run plays the same game.
export VAVEDODOV_SHUFFLE_SEED=7
unset DBUS_SESSION_BUS_ADDRESS
eval "$(dbus-launch --sh-syntax)" || fail "dbus-launch failed"
echo "-- X server on $DISPLAY, session bus $DBUS_SESSION_BUS_ADDRESS"

env_vars=(QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do [ -n "${!v:-}" ] && env_vars+=("$v=${!v}"); done
(cd "$work/game" && exec env "${env_vars[@]}" "$prog") >"$work/game.log" 2>&1 &
game_pid=$!

timeout 120 "$PY" "$here/atspi_play.py" "$game_pid" || fail "the AT-SPI run failed"
exit_status "$game_pid" 100
game_pid=""
[ "$status" == "0" ] || fail "the program did not end with status 0 on Ctrl+Q (status: ${status:-still running})"
echo "PASS"
