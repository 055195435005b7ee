#!/usr/bin/env bash
# Real drops under Xvfb: a drag source of our own (drag_source), pressed and
# dragged by xdotool onto the game's main window and onto its chooser, drops
# through the X server's drag-and-drop protocol, as a file manager does.
#
#   drops.sh PROGRAM DRAG_SOURCE
#
# The game plays a folder whose list holds a.png (red) and b.png (blue).
# Then, each a real drag and drop:
#   - a text (the path of a photo) on the main window: refused, nothing changes;
#   - poznámky.txt on the main window: taken as a copy, and let go;
#   - léto.png (green) on the main window: the chooser opens on it; "<" shows
#     b.png, the list's last entry before it, so nothing came between;
#   - the folder fotky (IMG_2 yellow, IMG_10 magenta) on the open chooser: it
#     steps to IMG_2, ">" to IMG_10, and "<" twice back to léto.png.
# Each picture is a plain colour, so the chooser's preview tells which one it
# shows.
set -uo pipefail
prog=$(realpath "${1:?usage: drops.sh PROGRAM DRAG_SOURCE}")
source_prog=$(realpath "${2:?usage: drops.sh PROGRAM DRAG_SOURCE}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-drops.XXXXXX")
source "$here/../checks.sh"  # problem, fail, finish, need
source "$here/../xvfb.sh"    # start_xvfb, window_geometry, exit_status
source "$here/drag.sh"       # drag_and_drop, wait_preview, find_window, wait_window, click
drag_source_command=("$source_prog")
game_pid="" source_pid="" bus_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$source_pid" ] && kill "$source_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/game.log" ] && { echo "the program's output:" >&2; tail -n 20 "$work/game.log" >&2; }
  exit 1
}
need Xvfb xdotool xwininfo import convert python3 dbus-daemon

game=$work/hra
mkdir -p "$game/fotky" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
python3 "$here/plain_png.py" "$game/a.png" 200,40,40 "$game/b.png" 40,40,200 "$game/léto.png" 40,200,40 \
  "$game/fotky/IMG_10.png" 200,40,200 "$game/fotky/IMG_2.png" 220,220,40 || fail "could not make the pictures"
echo "text" >"$game/poznámky.txt"
printf 'seznam.txt\r\n12632256\r\n8421504\r\n0\r\n1\r\n1\r\n' >"$game/Vavedodov.ini"
printf 'a.png\r\nb.png\r\n' >"$game/seznam.txt"

start_xvfb
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
# A private session bus, so that nothing of the machine's session is reached.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "dbus-daemon failed"
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
bus_pid=$(sed -n 2p <<<"$bus")
export DBUS_SESSION_BUS_ADDRESS

(cd "$game" && exec "$prog") >"$work/game.log" 2>&1 &
game_pid=$!
wait_window '^Vavedodov - Raderiz$' 'the main window'
main=$win
window_geometry "$main"
# The middle of the main window lies on the board.
main_x=$((wx + ww / 2)) main_y=$((wy + wh / 2))

echo "-- a text on the main window"
drag_and_drop "$main_x" "$main_y" ignore --text "$game/léto.png"
echo "-- poznámky.txt on the main window"
drag_and_drop "$main_x" "$main_y" copy "$game/poznámky.txt"
[ -z "$(find_window '^Zvolení obrázku$')" ] || fail "the chooser opened for a drop of no picture"

echo "-- léto.png on the main window"
drag_and_drop "$main_x" "$main_y" copy "$game/léto.png"
wait_window '^Zvolení obrázku$' 'the chooser, after the drop of léto.png,'
chooser=$win
window_geometry "$chooser"
cx=$wx cy=$wy
wait_preview green "the chooser opened on léto.png"
click $((cx + 16)) $((cy + 200))
wait_preview blue "\"<\" from léto.png leads to b.png, the list's last entry before the drop"
click $((cx + 32)) $((cy + 200))
wait_preview green "\">\" leads back to léto.png"

echo "-- the folder fotky on the chooser"
drag_and_drop $((cx + 80)) $((cy + 80)) copy "$game/fotky"
[ "$(find_window '^Zvolení obrázku$')" == "$chooser" ] || fail "the chooser did not stay open as it was"
wait_preview yellow "the chooser stepped to fotky/IMG_2.png, the folder's first picture"
click $((cx + 32)) $((cy + 200))
wait_preview magenta "\">\" leads to fotky/IMG_10.png"
click $((cx + 16)) $((cy + 200))
wait_preview yellow "\"<\" leads back to fotky/IMG_2.png"
click $((cx + 16)) $((cy + 200))
wait_preview green "\"<\" once more leads to léto.png, the entry before the folder"

kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the drops"
finish
