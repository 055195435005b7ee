#!/usr/bin/env bash
# End-to-end test of the portable zip under wine: a whole game played with
# real input, from a clean Windows.
#
#   play_zip.sh ZIP SOURCE_DIR [ARTEFACT_DIR]
#
# The zip is unpacked into a folder with a Czech name in a clean wine prefix,
# its folder checked file by file, and the game started as a double click in
# Explorer starts it, in its own folder, on a private Xvfb, with no Qt and no
# compiler DLL on wine's PATH. It must find the settings and the list that the
# folder ships beside it: the demo's colours, the demo's pictures and no
# message. Then, by mouse
# and keys: Hra -> Nová hra, ">" and "Ok" in the chooser, "Zamíchej políčka",
# and the moves that bring every tile home, each read back from the screen,
# until "Obrázek je kompletní!" shows (its text copied from the box with
# Ctrl+C, which a Windows message box answers); then Hra -> Konec. The game
# must end with status 0, have loaded every DLL of its own from its folder,
# and have written no file. The shuffle is seeded (VAVEDODOV_SHUFFLE_SEED),
# so every run plays the same game. On a failure the screenshots are copied
# to ARTEFACT_DIR when one is given.
set -uo pipefail
zip=$(realpath "${1:?usage: play_zip.sh ZIP SOURCE_DIR [ARTEFACT_DIR]}")
SOURCE_DIR=$(realpath "${2:?usage: play_zip.sh ZIP SOURCE_DIR [ARTEFACT_DIR]}")
artefacts=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-win-zip.XXXXXX")
source "$here/common.sh"  # removes work, the game, the prefix and Xvfb on exit
# A failure keeps the screenshots (in artefacts) and shows the program's
# output, without wine's lines on the DLLs it loads and what it lacks.
log_skip='loaddll\|fixme'

need wine wineboot wineserver Xvfb xdotool xwininfo xclip "$IMPORT" "$CONVERT" unzip python3 x86_64-w64-mingw32-objdump
package_version "$zip" zip
clean_prefix

step "unpacking $(basename "$zip")"
games="$prefix/drive_c/Hrátky"
mkdir -p "$games"
unzip -q "$zip" -d "$games" || fail "unzip failed"
game="$games/vavedodov-$version-win64"
[ -d "$game" ] || fail "the zip holds no folder vavedodov-$version-win64: $(ls "$games")"
check_folder "$game" "$version"
windows_game="C:\\Hrátky\\vavedodov-$version-win64"

# The files of the game's folder and of the Windows user, to see that the
# game writes none. Wine keeps its own state outside drive_c and in windows\.
listing() { (cd "$prefix/drive_c" && find "${game#"$prefix/drive_c/"}" users -printf '%p %s %T@\n' | LC_ALL=C sort); }
before=$(listing)

step "the game in its own folder, as a double click starts it"
(cd "$game" && exec env -i "${wine_env[@]}" WINEDEBUG=-all,+loaddll VAVEDODOV_SHUFFLE_SEED=7 \
  wine vavedodov.exe) >"$work/game.log" 2>&1 &
game_pid=$!
main_window
step "main window at $mx,$my below a menu bar of $menu_h px"
# The demo's background colour (15787740: red 220, green 230, blue 240) in
# the strip between the board and the panel beside it.
background_is_demos() {
  shot 0-started
  [ "$(unique_colours "$s" $((mx + 487)) $((my + 150)) 2 200 | tr -d '\n')" == "#DCE6F0" ]
}
poll 100 0.1 background_is_demos || fail "the window's background is not the demo's colour: the game did not read the folder's settings"

step "Hra -> Nová hra"
menu_item 1
chooser
board_x=$((mx + 7)) board_y=$((my + 7))
# The preview comes to show the list's first picture.
poll 300 0.2 preview_shown 1-chooser || fail "the chooser's preview stayed plain: no picture of the demo's list shows"
[ -z "$(find_window '^Vavedodov$')" ] || fail "a message came: the game did not find the settings beside it"
first=$work/first.png
cp "$s" "$first"

step "chooser: > then Ok"
# A click that went astray is made again (three times at most), as wine may
# take the first click in a new window for its activation. One more ">"
# only steps further; one more "Ok" lands on a board that waits for the
# shuffle, which ignores it.
preview_changed() { shot 2-next; ! same_pixels "$first" "$s" $((cx + 8)) $((cy + 8)) 145 145; }
click_until $((cx + 32)) $((cy + 200)) preview_changed || fail "the preview did not change on \">\""
chooser_gone() { [ -z "$(find_window '^Zvolení obrázku$')" ]; }
click_until $((cx + 128)) $((cy + 200)) chooser_gone || fail "the chooser stayed open after \"Ok\""

step "the picture laid out, the shuffle button shown"
# button_shown: the shuffle button (504,8 105 x 25) stands white over the
# counter: more than half of its face is white.
button_shown() {
  shot button
  local white
  white=$(count_near "$s" $((mx + 506)) $((my + 10)) 101 21 "255 255 255" 5)
  ((white > 101 * 21 / 2))
}
# The board then settles on the chosen picture, tile k in slot k and the
# hole in slot 16: its look then is what each tile looks like.
poll 300 0.2 button_shown || fail "no shuffle button after \"Ok\""
previous=""
for ((i = 0; i < 100; i++)); do
  shot 3-ready
  rgb_of "$s" "$board_x" "$board_y" 480 480 "$work/board.rgb"
  now=$(md5sum <"$work/board.rgb")
  [ "$now" == "$previous" ] && break
  previous=$now
  sleep 0.2
done
python3 "$here/board.py" refs "$work/board.rgb" >"$work/refs.txt" || fail "could not read the board"
layout=$(python3 "$here/board.py" layout "$work/board.rgb" "$work/refs.txt") ||
  fail "the laid-out board does not show 16 different tiles"
[ "$layout" == "$(seq -s ' ' 1 16)" ] || fail "the laid-out board reads as $layout"

# read_board: the tile in each slot now, in $layout; false while the slots
# do not show every tile once (a move being drawn).
read_board() {
  shot board
  rgb_of "$s" "$board_x" "$board_y" 480 480 "$work/board.rgb"
  layout=$(python3 "$here/board.py" layout "$work/board.rgb" "$work/refs.txt" 2>/dev/null)
}

step "Zamíchej políčka"
button_gone() { ! button_shown; }
click_until $((mx + 556)) $((my + 20)) button_gone || fail "the shuffle button stayed after three clicks"
# Shuffled once the board reads the same twice in a row, away from home.
previous=""
for ((i = 0; i < 300; i++)); do
  if read_board && [ "$layout" != "$(seq -s ' ' 1 16)" ] && [ "$layout" == "$previous" ]; then break; fi
  previous=$layout
  sleep 0.2
done
[ -n "$layout" ] && [ "$layout" == "$previous" ] && [ "$layout" != "$(seq -s ' ' 1 16)" ] ||
  fail "the board did not settle shuffled (last read: ${layout:-unreadable})"
cp "$s" "$work/shots/4-shuffled.png"
step "shuffled: $layout"

# shellcheck disable=SC2086  # the layout's 16 numbers as 16 words
read -ra moves <<<"$(python3 "$here/board.py" solve $layout)"
((${#moves[@]} > 0)) || fail "no moves found for $layout"
step "${#moves[@]} moves"
for slot in "${moves[@]}"; do
  x=$((board_x + 120 * ((slot - 1) % 4) + 60)) y=$((board_y + 120 * ((slot - 1) / 4) + 60))
  # A second click on the slot, which holds the hole once the tile has
  # moved, does nothing. After the last move the box shows over the board.
  moved() { { read_board && [ "$(cut -d' ' -f"$slot" <<<"$layout")" == 16 ]; } || [ -n "$(find_window '^Vavedodov$')" ]; }
  click_until "$x" "$y" moved || fail "the tile in slot $slot did not move on three clicks (board: $layout)"
done

step "Obrázek je kompletní!"
wait_window '^Vavedodov$' 'the completion message'
shot 5-complete
copied=""
for ((i = 0; i < 50; i++)); do
  xdotool key ctrl+c
  sleep 0.2
  copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
  grep -qxF 'Obrázek je kompletní!' <<<"$copied" && break
done
grep -qxF 'Obrázek je kompletní!' <<<"$copied" || fail "the message box does not say \"Obrázek je kompletní!\": $copied"
xdotool key Return
wait_gone '^Vavedodov$' 'the completion message'
read_board && [ "$layout" == "$(seq -s ' ' 1 16)" ] || fail "after the message the board reads ${layout:-unreadable}, not home"

step "Hra -> Konec"
menu_item 3
exit_status "$game_pid" 600
[ -n "$status" ] || fail "the program did not end within a minute of \"Konec\""
game_pid=""
((status == 0)) || fail "the program ended with status $status, expected 0"

step "DLLs from the game's folder; no file written"
check_loaded "$work/game.log" "$windows_game"
in_prefix wineserver --wait
after=$(listing)
[ "$before" == "$after" ] || problem "files changed in the game's folder or the user's:
$(diff <(echo "$before") <(echo "$after") | grep '^[<>]')"
finish
