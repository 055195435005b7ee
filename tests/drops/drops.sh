#!/usr/bin/env bash
# Real drops under Xvfb: a drag source of our own (drag_source), pressed and
# dragged by xdotool onto the game's main window and onto its chooser, drops
# through the X server's drag-and-drop protocol, as a file manager does.
#
#   drops.sh PROGRAM DRAG_SOURCE
#
# The game plays a folder whose list holds a.png and b.png, and takes drops
# as drop_sequence (drag.sh) says.
set -uo pipefail
prog=$(realpath "${1:?usage: drops.sh PROGRAM DRAG_SOURCE}")
source_prog=$(realpath "${2:?usage: drops.sh PROGRAM DRAG_SOURCE}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-drops.XXXXXX")
source "$here/../checks.sh"  # problem, fail, finish, need
source "$here/../xvfb.sh"    # start_xvfb, start_bus, window_geometry, ...; ends what it started on exit
source "$here/../pixels.sh"  # mean_colour
source "$here/drag.sh"       # drop_sequence, drag_and_drop, wait_preview, ...
drag_source_command=("$source_prog")
need Xvfb xdotool xwininfo "$IMPORT" "$CONVERT" python3 dbus-daemon

game=$work/hra
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
drop_folder "$game"

start_xvfb
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
start_bus

# The toolkit's drag-and-drop log goes into the program's output, which a
# failure shows.
(cd "$game" && exec env QT_LOGGING_RULES="qt.qpa.xdnd*=true" "$prog") >"$work/game.log" 2>&1 &
game_pid=$!
wait_window '^Vavedodov - Raderiz$' 'the main window'
main=$win
window_geometry "$main"
# The middle of the main window lies on the board.
main_x=$((wx + ww / 2)) main_y=$((wy + wh / 2))

# The chooser has no frame here: its window is its client area.
chooser_area() { window_geometry "$1"; cx=$wx cy=$wy; }
at() { echo "$game/$1"; }
drop_sequence "$main_x" "$main_y"

kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the drops"
finish
