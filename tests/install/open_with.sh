#!/usr/bin/env bash
# "Open with Vavedodov": the installed game started as a file manager starts
# it, the desktop entry's Exec with %F made the paths opened, in the entry's
# Path (the demo folder), under a private Xvfb and session bus. Opened: a
# camera-sized photo, then a folder of two photos, IMG_10.jpg and IMG_2.jpg,
# where the list starts with IMG_2. Each time Ctrl+N and a click on "Ok" lay
# that photo on the board, read back from a screenshot, with no message
# shown and no file written.
#
#   open_with.sh BUILD_DIR
source "$(dirname "$0")/common.sh" BUILD_DIR "$@"  # removes work, the game and Xvfb on exit
source "$(dirname "$0")/../pixels.sh"  # shot, pixels, near
need Xvfb xdotool xwininfo dbus-run-session "$CONVERT" "$IMPORT"

prefix=/opt/vavedodov-open
install_into "$prefix"
exec_line=$(entry_key "$entry" Exec)
path=$root$(entry_key "$entry" Path)
[ -d "$path" ] || fail "the entry's Path $path is not installed"

# ---------------------------------------------------------------- the photos
# Two photos of a camera's size, 6000 x 4000, in four quadrants of colour.
readonly PHOTO_A=("255 0 0" "0 0 255" "255 255 255" "255 255 0")
readonly PHOTO_B=("0 255 0" "255 0 255" "0 255 255" "0 0 0")
rgb() { local r g b; read -r r g b <<<"$1"; echo "rgb($r,$g,$b)"; }
# photo FILE COLOURS...: top left, top right, bottom left, bottom right.
photo() {
  "$CONVERT" \( -size 3000x2000 "xc:$(rgb "$2")" "xc:$(rgb "$3")" +append \) \
             \( -size 3000x2000 "xc:$(rgb "$4")" "xc:$(rgb "$5")" +append \) \
             -append -quality 92 "$1" || fail "could not make $1"
}
mkdir -p "$work/fotky" "$work/jinam"
photo "$work/fotky/IMG_2.jpg" "${PHOTO_A[@]}"
photo "$work/fotky/IMG_10.jpg" "${PHOTO_B[@]}"
photo "$work/jinam/Dovolená 2024.JPG" "${PHOTO_B[@]}"
listing() { (cd "$work" && find fotky jinam -printf '%p %s %T@\n' | sort); }
before=$(listing)

# ---------------------------------------------------------------- the session
start_xvfb
session_env

# open PATH...: the installed program as a file manager opens PATHs with it:
# Exec's words, %F standing for the paths, each one word; its pid in game_pid.
open_with() {
  local words=() word
  read -ra words <<<"$exec_line"
  local argv=()
  for word in "${words[@]}"; do
    if [ "$word" == %F ]; then argv+=("$@"); else argv+=("$word"); fi
  done
  argv[0]=$root${argv[0]}
  launch "$path" "${argv[@]}"
}

# slot_colours SHOT SLOT...: "R G B" at the centre of each board slot (1..16),
# a 120-pixel pitch from 7,7 of the client area below the menu bar.
slot_colours() {
  local file=$1 points=() s
  shift
  for s in "$@"; do
    points+=($((mx + 7 + 120 * ((s - 1) % 4) + 60)) $((my + menu_h + 7 + 120 * ((s - 1) / 4) + 60)))
  done
  pixels "$file" "${points[@]}"
}

# play WHAT QUADRANT_COLOURS...: Ctrl+N, then "Ok" on the chooser's first
# picture; the board must show the photo whose quadrants are given.
play() {
  local what=$1 i
  shift
  local want=("$@")
  wait_window '^Vavedodov - Raderiz$' 'the main window "Vavedodov - Raderiz"'
  window_geometry "$win"
  mx=$wx my=$wy menu_h=$((wh - 499))
  xdotool mousemove $((mx + 560)) $((my + menu_h + 400)) click 1  # the column beside the board, which does nothing
  xdotool key ctrl+n
  wait_window '^Zvolení obrázku$' 'the chooser "Zvolení obrázku"'
  window_geometry "$win"
  xdotool mousemove $((wx + 128)) $((wy + 200)) click 1  # "Ok"
  # Slots 1, 6 (top left quadrant), 4 (top right) and 13 (bottom left).
  local slots=(1 6 4 13) expect=("${want[0]}" "${want[0]}" "${want[1]}" "${want[2]}") got=() ok
  for ((i = 0; i < 100; i++)); do
    shot board
    mapfile -t got < <(slot_colours "$s" "${slots[@]}")
    ok=1
    for s in 0 1 2 3; do near "${got[s]}" "${expect[s]}" || ok=0; done
    ((ok)) && break
    sleep 0.1
  done
  ((ok)) || problem "$what: slots ${slots[*]} show ${got[*]/%/;} expected ${expect[*]/%/;}"
  [ -z "$(xdotool search --onlyvisible --name '^Vavedodov$' 2>/dev/null)" ] || problem "$what: a message box showed"
  kill -0 "$game_pid" 2>/dev/null || problem "$what: the program ended by itself: $(cat "$work/game.log")"
}

open_with "$work/jinam/Dovolená 2024.JPG"
play "a photo" "${PHOTO_B[@]}"
stop

open_with "$work/fotky"
play "a folder" "${PHOTO_A[@]}"
stop

[ "$(listing)" == "$before" ] || problem "the photos' folders changed: $(diff <(echo "$before") <(listing))"
finish
