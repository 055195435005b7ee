#!/usr/bin/env bash
# What a screen reader reads under Wayland: two games, one on the toolkit's
# Wayland platform and one on its X11 platform through sway's XWayland, side
# by side in a headless sway on one session bus, read over AT-SPI (tree.py):
# their trees must be the same.
#
#   tree.sh PROGRAM
set -uo pipefail

[ -n "${1:-}" ] || { echo "usage: tree.sh PROGRAM" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
PY=/usr/bin/python3  # Debian's, with the AT-SPI bindings
work=${VAVEDODOV_TEST_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-wayland-tree.XXXXXX")}
source "$here/../checks.sh"  # step, fail, need
source "$here/session.sh"    # as_test_user, start_sway, start_input, start_session_bus; ends what it started
trap session_cleanup EXIT
need sway swaymsg wayvnc dbus-daemon setpriv "$PY"
"$PY" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
as_test_user "$here/tree.sh" "$(realpath "$1")"
prog=$1
((EUID != 0)) || fail "still root"

# Two plain pictures and a short seeded shuffle, as the X11 AT-SPI run has.
mkdir -p "$work/game"
"$PY" "$here/../plain_png.py" "$work/game/a.png" 200,40,40 "$work/game/b.png" 40,40,200 || fail "could not make the pictures"
printf 'seznam.txt\r\n12632256\r\n8421504\r\n0\r\n1\r\n0.1\r\n' >"$work/game/Vavedodov.ini"
printf 'a.png\r\nb.png\r\n' >"$work/game/seznam.txt"

start_sway 1
start_input
start_session_bus
display=$(x_display) || fail "sway's XWayland has no display"
step "sway on $WAYLAND_DISPLAY, XWayland on $display, as $(id -un)"

game_env=(PATH="$PATH" LANG=C.UTF-8 HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
  DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" VAVEDODOV_SHUFFLE_SEED=7)
for v in "${passed_vars[@]}"; do [ -n "${!v:-}" ] && game_env+=("$v=${!v}"); done
(cd "$work/game" && exec env -i "${game_env[@]}" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$WAYLAND_DISPLAY" "$prog") >"$work/game.log" 2>&1 &
game_pid=$!
(cd "$work/game" && exec env -i "${game_env[@]}" QT_QPA_PLATFORM=xcb DISPLAY="$display" "$prog") >"$work/x11.log" 2>&1 &
x11_pid=$!
end_own() { [ -n "${x11_pid:-}" ] && kill "$x11_pid" 2>/dev/null; }

timeout 300 "$PY" "$here/tree.py" "$game_pid" "$x11_pid" || fail "the trees under Wayland and X11 differ"
echo "PASS"
