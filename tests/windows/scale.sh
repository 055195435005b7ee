#!/usr/bin/env bash
# The Windows game at 150 % under wine, set as a player sets it, by the
# system's DPI (LogPixels 144 in wine's registry), with no Qt variable:
# the board's fifteen tiles join without a seam, and the window is 1.5 times
# its size at 100 % (LogPixels 96), measured in the same prefix.
#
#   scale.sh ZIP SOURCE_DIR [ARTEFACT_DIR]
#
# The game plays a picture of smooth gradients (gradient_board.py) with no
# board lines: laid out on the board before the shuffle, its tiles must show
# the picture whole, whatever the scale.
set -uo pipefail
zip=$(realpath "${1:?usage: scale.sh ZIP SOURCE_DIR [ARTEFACT_DIR]}")
SOURCE_DIR=$(realpath "${2:?usage: scale.sh ZIP SOURCE_DIR [ARTEFACT_DIR]}")
artefacts=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-win-scale.XXXXXX")
source "$here/common.sh"  # removes work, the game, the prefix and Xvfb on exit; fail keeps the shots in artefacts
need wine wineboot wineserver Xvfb xdotool xwininfo "$IMPORT" "$CONVERT" unzip python3

clean_prefix
unpack_zip "$zip"
folder=$prefix/drive_c/Hra
mkdir -p "$folder"
python3 "$here/gradient_board.py" make "$folder/obraz.png" 720 || fail "could not make the picture"
# Grey background, a magenta hole, no board lines.
printf 'seznam.txt\r\n12632256\r\n16711935\r\n0\r\n0\r\n1\r\n' >"$folder/Vavedodov.ini"
printf 'obraz.png\r\n' >"$folder/seznam.txt"

# at_dpi DPI: the game started at that system DPI in C:\Hra, its picture
# laid out; sets size (the main window's "W H") and checks the board.
at_dpi() {
  local dpi=$1 side=$((480 * $1 / 96)) i board
  in_prefix wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    fail "could not set LogPixels"
  in_prefix wineserver --wait
  (cd "$folder" && exec env -i "${wine_env[@]}" wine "$game/vavedodov.exe") >"$work/game.log" 2>&1 &
  game_pid=$!
  wait_window '^Vavedodov - Raderiz$' "the main window at $dpi DPI"
  main_win=$win
  window_geometry "$win"
  size="$ww $wh"
  # A click on the panel beside the board gives the window the keys; then
  # Ctrl+N and Enter ("Ok") lay out the list's picture.
  click $((wx + ww - 20)) $((wy + wh - 20))
  xdotool key ctrl+n
  wait_window '^Zvolení obrázku$' "the chooser at $dpi DPI"
  xdotool key Return
  wait_gone '^Zvolení obrázku$' "the chooser, after Enter,"
  for ((i = 0; i < 300; i++)); do
    shot "board-$dpi"
    rgb_of "$s" "$wx" "$wy" "$ww" "$wh" "$work/window.rgb"
    board=$(python3 "$here/gradient_board.py" check "$work/window.rgb" "$ww" "$wh" "$side" 2>"$work/check.log") && break
    sleep 0.2
  done
  [ -n "$board" ] || fail "at $dpi DPI the board does not show the picture whole: $(cat "$work/check.log")"
  step "$dpi DPI: the window is $ww x $wh, the board of $side px at $board, seamless"
  xdotool key ctrl+q
  wait_gone '^Vavedodov - Raderiz$' "the game, after Ctrl+Q,"
  exit_status "$game_pid" 600
  game_pid=""
  in_prefix wineserver --wait
}

step "100 %"
at_dpi 96
read -r w100 h100 <<<"$size"
step "150 %"
at_dpi 144
read -r w150 h150 <<<"$size"
# 1.5 times, to the pixel that rounding gives or takes.
for pair in "width $w100 $w150" "height $h100 $h150"; do
  read -r what at100 at150 <<<"$pair"
  want2=$((3 * at100))  # twice the size expected at 150 %
  ((2 * at150 >= want2 - 2 && 2 * at150 <= want2 + 2)) ||
    problem "at 150 % the window's $what is $at150 px, not 1.5 times its $at100 px at 100 %"
done
finish
