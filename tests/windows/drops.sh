#!/usr/bin/env bash
# Real drops into the Windows game under wine: the drag source of the Linux
# drop test, built for Windows, pressed and dragged by xdotool onto the
# game's main window and onto its chooser, drops through wine's own drag and
# drop (OLE), as Explorer's drops reach a Windows program.
#
#   drops.sh ZIP DRAG_SOURCE_EXE SOURCE_DIR
#
# The zip is unpacked into a clean prefix and the drag source put beside the
# game, with the same DLLs. The game plays a folder of its own (C:\Hra) and
# takes the drops of tests/drops/drag.sh's drop_sequence.
set -uo pipefail
zip=$(realpath "${1:?usage: drops.sh ZIP DRAG_SOURCE_EXE SOURCE_DIR}")
drag_exe=$(realpath "${2:?usage: drops.sh ZIP DRAG_SOURCE_EXE SOURCE_DIR}")
SOURCE_DIR=$(realpath "${3:?usage: drops.sh ZIP DRAG_SOURCE_EXE SOURCE_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-win-drops.XXXXXX")
source "$here/common.sh"  # removes work, the game, the prefix and Xvfb on exit
source "$SOURCE_DIR/tests/drops/drag.sh"  # drop_folder, drop_sequence, drag_and_drop
need wine wineboot wineserver Xvfb xdotool xwininfo "$IMPORT" "$CONVERT" unzip python3

clean_prefix
unpack_zip "$zip"
cp "$drag_exe" "$game/drag_source.exe"
drag_source_command=(env -i "${wine_env[@]}" wine "$game/drag_source.exe")
drop_folder "$prefix/drive_c/Hra"
at() { echo "C:\\Hra\\${1//\//\\}"; }
chooser_area() { chooser; }  # inside the frame that wine draws

step "the game in C:\\Hra"
(cd "$prefix/drive_c/Hra" && exec env -i "${wine_env[@]}" wine "$game/vavedodov.exe") >"$work/game.log" 2>&1 &
game_pid=$!
main_window
# The middle of the board.
drop_sequence $((mx + 247)) $((my + 247))
kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the drops"
finish
