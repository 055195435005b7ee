#!/usr/bin/env bash
# End-to-end test: the real program in its own X server, driven by real input
# events, read back from screenshots.
#
#   e2e.sh PROGRAM [ARTEFACT_DIR]
#
# It makes a small game folder (settings, list file, two pictures of solid
# colour blocks), starts the program there under a private Xvfb, sets up a game
# through the menu and the chooser, shuffles, makes one move, ends the program
# with "Konec", and checks that the program wrote no file. On a failure the
# screenshots are copied to ARTEFACT_DIR when one is given; with E2E_SHOTS set
# to a folder they are copied there on success too, to be looked at.
set -uo pipefail

prog=$(realpath "${1:?usage: e2e.sh PROGRAM [ARTEFACT_DIR]}")
artefacts=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-e2e.XXXXXX")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../checks.sh"  # step, problem, fail, need; fail keeps the screenshots in artefacts
source "$here/../xvfb.sh"    # start_xvfb, start_bus, wait_window, menu_walk, ...; ends what it started on exit
source "$here/../pixels.sh"  # shot, pixels, near, count_near, rgb_of
packages_file=tools/packages.txt
log_lines=40
need Xvfb xdotool dbus-daemon "$CONVERT" "$IMPORT"
game_dir=$work/game
shots=$work/shots
mkdir -p "$game_dir" "$shots"

# ---------------------------------------------------------------- the game folder
# Colours are 0x00BBGGRR: window background magenta, tiles pure green,
# foreground blue (0xFF0000 read as BGR), solid lines, shuffle factor 3.
readonly BG="255 0 255" TILE="0 255 0" FG="0 0 255"

# Picture 1 (JPEG): four quadrants.
readonly QUAD=("255 255 0" "0 0 255" "255 255 255" "255 0 0")
# Picture 2 (PNG): a 4 x 4 grid of distinct colours, one per tile, row by row;
# none is near the tile, background or foreground colour. The last square is
# the empty tile's and never shows.
readonly GRID=("255 0 0" "0 0 255" "255 255 0" "0 255 255"
               "255 255 255" "0 0 0" "128 0 0" "0 0 128"
               "128 128 0" "0 128 128" "128 0 128" "128 128 128"
               "255 128 0" "128 0 255" "0 128 255" "255 128 128")

rgb() { local r g b; read -r r g b <<<"$1"; echo "rgb($r,$g,$b)"; }

make_game() {
  local args=() row col
  for row in 0 1 2 3; do
    args+=("(")
    for col in 0 1 2 3; do args+=(-size 120x120 "xc:$(rgb "${GRID[row * 4 + col]}")"); done
    args+=(+append ")")
  done
  "$CONVERT" "${args[@]}" -append "$game_dir/grid.png" || fail "could not make grid.png"
  "$CONVERT" \( -size 200x200 "xc:$(rgb "${QUAD[0]}")" "xc:$(rgb "${QUAD[1]}")" +append \) \
             \( -size 200x200 "xc:$(rgb "${QUAD[2]}")" "xc:$(rgb "${QUAD[3]}")" +append \) \
             -append -quality 95 "$game_dir/quadrants.jpg" || fail "could not make quadrants.jpg"
  printf 'seznam.txt\r\n16711935\r\n65280\r\n16711680\r\n1\r\n3\r\n' >"$game_dir/Vavedodov.ini"
  printf 'quadrants.jpg\r\ngrid.png\r\n' >"$game_dir/seznam.txt"
}

listing() { (cd "$game_dir" && find . -printf '%p %s %T@\n' | sort); }

# ---------------------------------------------------------------- screen helpers
# check_title ID TITLE: the title a window manager shows (_NET_WM_NAME) is
# exactly TITLE.
check_title() {
  local got
  got=$(LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME | sed -n 's/^[^"]*"\(.*\)"$/\1/p')
  [ "$got" == "$2" ] || problem "window title is \"$got\", expected \"$2\""
}

# The main window's client area lies below the menu bar; board points are in
# client coordinates.
cx() { echo $((mx + $1)); }
cy() { echo $((my + menu_h + $1)); }
click_client() {
  xdotool mousemove "$(cx "$1")" "$(cy "$2")" click 1 || fail "xdotool click failed"
}

# menu_item N: the menu "Hra" opened with a real click on its title, its Nth
# item chosen with real key events.
menu_item() { menu_walk Hra menu_title "$1"; }
menu_title() { click_x=$((mx + 14)) click_y=$((my + menu_h / 2)); }

# Tile slot s (1..16) centre in client coordinates.
slot_x() { echo $((7 + 120 * (($1 - 1) % 4) + 60)); }
slot_y() { echo $((7 + 120 * (($1 - 1) / 4) + 60)); }

# board_colours SHOT: 16 lines, the colour at each slot's centre.
board_colours() {
  local pts=() s
  for s in $(seq 1 16); do pts+=("$(cx "$(slot_x "$s")")" "$(cy "$(slot_y "$s")")"); done
  pixels "$1" "${pts[@]}"
}

# Which grid square (1..15), the hole (16) or nothing (0) a colour shows.
classify() {
  local k
  near "$1" "$TILE" && { echo 16; return; }
  for k in $(seq 1 15); do near "$1" "${GRID[k - 1]}" && { echo "$k"; return; }; done
  echo 0
}

# preview SHOT N: the colour at the centre of each cell of an N x N grid over
# the chooser's preview (145 px square at 8,8 of the chooser at qx,qy).
preview() {
  local pts=() r c cell=$((145 / $2))
  for r in $(seq 0 $(($2 - 1))); do
    for c in $(seq 0 $(($2 - 1))); do
      pts+=($((qx + 8 + c * cell + cell / 2)) $((qy + 8 + r * cell + cell / 2)))
    done
  done
  pixels "$1" "${pts[@]}"
}

# client_near SHOT X Y W H "R G B": how many pixels of a client rectangle lie
# near a colour.
client_near() { count_near "$1" "$(cx "$2")" "$(cy "$3")" "$4" "$5" "$6"; }

# shot_until NAME CHECK: screenshots NAME (its path in $s) until the command
# CHECK, which reads the screenshot, succeeds; a minute at most, however
# slowly the program draws. The checks after it tell what is wrong when it
# never did. CHECK sets the values those checks read.
shot_until() {
  local end=$((SECONDS + 60))
  while :; do
    shot "$1"
    "$2" && return 0
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# all_near COLOURS EXPECTED N: the first N of two arrays (by name) agree.
all_near() {
  local -n colours=$1 expected=$2
  local i
  for ((i = 0; i < $3; i++)); do near "${colours[i]}" "${expected[i]}" || return 1; done
}

# ---------------------------------------------------------------- the run
make_game
before_listing=$(listing)
home=$work/home
mkdir -p "$home" "$work/config" "$work/cache" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"

# A fixed shuffle: each run plays the same game, one that does not lead home.
export VAVEDODOV_SHUFFLE_SEED=7
start_xvfb
xdotool getdisplaygeometry >/dev/null || fail "cannot reach Xvfb on $DISPLAY"
step "X server on $DISPLAY"
# A session bus of its own, as a desktop gives every program: without one,
# libdbus would start a bus itself and leave its address under the home folder.
start_bus

# A clean environment: nothing of the caller's Qt settings, empty home and XDG
# folders. The sanitizer options pass through for the sanitized build.
game_env=(PATH="$PATH" DISPLAY="$DISPLAY" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
  HOME="$home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
  XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime")
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!v:-}" ] && game_env+=("$v=${!v}")
done
(cd "$game_dir" && exec env -i "${game_env[@]}" "$prog") >"$work/game.log" 2>&1 &
game_pid=$!

step "main window"
wait_window '^Vavedodov - Raderiz' 'the main window "Vavedodov - Raderiz"'
check_title "$win" "Vavedodov - Raderiz"
window_geometry "$win"
mx=$wx my=$wy
menu_h=$((wh - 499))
((ww == 619)) || fail "main window is $ww px wide, expected a 619 px client area"
((menu_h > 10 && menu_h < 60)) || fail "main window is $wh px high: menu bar of $menu_h px above a 499 px client area?"
step "main window at $mx,$my, ${ww}x$wh, menu bar $menu_h px"
# Centred on the 1280 x 1024 screen, within a pixel or two (no window manager:
# the frame is the window itself).
dx=$((mx - (1280 - ww) / 2)) dy=$((my - (1024 - wh) / 2))
((dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2)) ||
  fail "main window ${ww}x$wh at $mx,$my is not centred: expected $(((1280 - ww) / 2)),$(((1024 - wh) / 2))"

# The window drawn: its background and the lines round the board.
intro_drawn() {
  background=$(pixels "$s" "$(cx 560)" "$(cy 20)")
  line3=$(pixels "$s" "$(cx 250)" "$(cy 496)")
  line4=$(pixels "$s" "$(cx 496)" "$(cy 250)")
  mapfile -t got < <(board_colours "$s")
  near "$background" "$BG" && near "$line3" "$FG" && near "$line4" "$FG"
}
shot_until 1-intro intro_drawn
near "$background" "$BG" || fail "window background at (560,20) is $background, expected the settings colour $BG"
for i in $(seq 0 15); do
  near "${got[i]}" "$TILE" && fail "before a game slot $((i + 1)) shows the tile colour: the intro picture does not cover the board"
done
near "$line3" "$FG" || fail "the line under the board at (250,496) is $line3, expected the foreground colour $FG"
near "$line4" "$FG" || fail "the line right of the board at (496,250) is $line4, expected the foreground colour $FG"

step "Hra -> Nová hra"
menu_item 1
wait_window '^Zvolení obrázku' 'the chooser "Zvolení obrázku"'
check_title "$win" "Zvolení obrázku"
window_geometry "$win"
((ww == 166 && wh == 214)) || fail "the chooser is ${ww}x$wh, expected 166x214"
qx=$wx qy=$wy
# The first picture decodes beside the chooser, and shows when it is ready.
first_preview() {
  mapfile -t got < <(preview "$s" 2)
  bgc=$(pixels "$s" $((qx + 80)) $((qy + 175)))
  all_near got QUAD 4 && near "$bgc" "$BG"
}
shot_until 2-chooser first_preview
for i in 0 1 2 3; do
  near "${got[i]}" "${QUAD[i]}" || fail "chooser preview quadrant $((i + 1)) is ${got[i]}, expected ${QUAD[i]} (first list entry)"
done
near "$bgc" "$BG" || fail "chooser background at (80,175) is $bgc, expected the main window's $BG"

step "chooser: > then Ok"
xdotool mousemove $((qx + 32)) $((qy + 200)) click 1
second_preview() {
  mapfile -t got < <(preview "$s" 4)
  all_near got GRID 16
}
shot_until 3-chooser-next second_preview
for i in $(seq 0 15); do
  near "${got[i]}" "${GRID[i]}" || fail "after \">\" chooser preview cell $((i + 1)) is ${got[i]}, expected ${GRID[i]} (second list entry)"
done
xdotool mousemove $((qx + 128)) $((qy + 200)) click 1
wait_gone '^Zvolení obrázku' 'the chooser, after "Ok",'

step "board in the ready phase"
# The shuffle button turns white once the start-up timer (1 s) has run.
ready_board() {
  mapfile -t got < <(board_colours "$s")
  white=$(client_near "$s" 506 10 101 21 "255 255 255")
  mapfile -t pv < <(pixels "$s" "$(cx 517)" "$(cy 77)" "$(cx 598)" "$(cy 158)")
  all_near got GRID 15 && near "${got[15]}" "$TILE" && ((white > 101 * 21 / 2)) &&
    near "${pv[0]}" "${GRID[0]}" && near "${pv[1]}" "${GRID[15]}"
}
shot_until 4-ready ready_board
for i in $(seq 0 14); do
  near "${got[i]}" "${GRID[i]}" || fail "tile $((i + 1)) shows ${got[i]} at its centre, expected its picture square ${GRID[i]}"
done
near "${got[15]}" "$TILE" || fail "the hole (slot 16) shows ${got[15]}, expected the tile colour $TILE"
# The shuffle button (504,8 105x25) stands white over the counter's caption.
((white > 101 * 21 / 2)) || fail "the shuffle button area holds only $white near-white pixels: the button is not shown"
# The preview beside the board (504,64 108x108): its top-left and bottom-right squares.
{ near "${pv[0]}" "${GRID[0]}" && near "${pv[1]}" "${GRID[15]}"; } ||
  fail "the preview beside the board shows ${pv[0]} / ${pv[1]}, expected the chosen picture's ${GRID[0]} / ${GRID[15]}"

step "Zamíchej políčka"
click_client 556 20
# The button gone, the caption and the count in its place, and the board
# away from home.
shuffled() {
  white=$(client_near "$s" 506 10 101 21 "255 255 255")
  caption=$(client_near "$s" 504 8 64 20 "$FG")
  counter=$(client_near "$s" 568 8 49 17 "$FG")
  mapfile -t got < <(board_colours "$s")
  ((white < 50 && caption > 20 && counter > 3)) && ! { all_near got GRID 15 && near "${got[15]}" "$TILE"; }
}
shot_until 5-shuffled shuffled
((white < 50)) || fail "the shuffle button is still shown after a click on it ($white white pixels)"
((caption > 20)) || fail "no \"Počet tahů:\" text in the foreground colour after the shuffle ($caption pixels)"
((counter > 3)) || fail "no move counter text in the foreground colour after the shuffle ($counter pixels)"
declare -A seen=()
at_home=0 hole=0
for i in $(seq 0 15); do
  k=$(classify "${got[i]}")
  ((k == 0)) && fail "slot $((i + 1)) shows ${got[i]}, which is no tile of the picture and not the tile colour"
  [ -n "${seen[$k]:-}" ] && fail "after the shuffle slots ${seen[$k]} and $((i + 1)) show the same tile $k"
  seen[$k]=$((i + 1))
  ((k == i + 1)) && at_home=$((at_home + 1))
  ((k == 16)) && hole=$((i + 1))
done
((at_home < 16)) || fail "the board is still in the solved layout after the shuffle"
step "shuffled: hole at slot $hole, $at_home of 16 at home"

step "one move"
# A neighbour of the hole: the slot above it, or below it in the top row.
if ((hole > 4)); then neighbour=$((hole - 4)); else neighbour=$((hole + 4)); fi
tile=$(classify "${got[neighbour - 1]}")
counter_before=$(rgb_of "$s" "$(cx 568)" "$(cy 8)" 49 17 | md5sum)
click_client "$(slot_x "$neighbour")" "$(slot_y "$neighbour")"
# The tile in the old hole, the hole where it stood, and a new count.
moved() {
  mapfile -t now < <(board_colours "$s")
  k=$(classify "${now[hole - 1]}")
  counter_after=$(rgb_of "$s" "$(cx 568)" "$(cy 8)" 49 17 | md5sum)
  ((k == tile)) && near "${now[neighbour - 1]}" "$TILE" && [ "$counter_before" != "$counter_after" ]
}
shot_until 6-moved moved
((k == tile)) || fail "after a click on slot $neighbour (tile $tile) the old hole at slot $hole shows ${now[hole - 1]}, expected that tile"
near "${now[neighbour - 1]}" "$TILE" || fail "after the move slot $neighbour shows ${now[neighbour - 1]}, expected the hole's tile colour"
[ "$counter_before" != "$counter_after" ] || fail "the move counter did not change after a move"

step "Hra -> Konec"
menu_item 3
exit_status "$game_pid" 600
[ -n "$status" ] || { shot 7-konec; fail "the program did not end within a minute of \"Konec\""; }
game_pid=""
((status == 0)) || fail "the program ended with status $status, expected 0"

step "no file written"
after_listing=$(listing)
[ "$before_listing" == "$after_listing" ] ||
  fail "the game folder changed:$(diff <(echo "$before_listing") <(echo "$after_listing"))"
for d in "$home" "$work/config" "$work/cache" "$work/data" "$work/runtime"; do
  written=$(find "$d" -mindepth 1)
  [ -z "$written" ] || fail "files were written under $d: $written"
done

if [ -n "${E2E_SHOTS:-}" ]; then
  mkdir -p "$E2E_SHOTS" && cp "$shots"/*.png "$E2E_SHOTS"/
fi
if ((${#problems[@]})); then
  printf 'FAIL: %s\n' "${problems[@]}" >&2
  fail "${#problems[@]} problem(s) above"
fi
echo "PASS"
