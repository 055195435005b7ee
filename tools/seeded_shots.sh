#!/usr/bin/env bash
# Screenshots of seeded games of the real program at the screen scales that
# desktops offer, to hold a change of the drawing code against the pixels the
# player saw before it:
#
#   tools/seeded_shots.sh PROGRAM OUT_DIR          take them
#   tools/seeded_shots.sh --compare DIR_A DIR_B    count the pixels that differ
#
# For each scale (QT_SCALE_FACTOR 1, 1.25, 1.5 and 2) two games run in copies
# of demo/ on a private Xvfb without a window manager, driven by their own
# keys: one with the demo's settings (the intro, the chooser and a step in it,
# the picture laid out, the shuffled board, six moves, the about box) and one
# whose shuffle makes a single draw, played until "Obrázek je kompletní!"
# shows. Each shot is the whole screen, lossless. --compare prints each pair
# of shots with the number of pixels that differ and ends with status 1 when
# any does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = "--compare" ]; then
  a=${2:?usage: seeded_shots.sh --compare DIR_A DIR_B}
  b=${3:?usage: seeded_shots.sh --compare DIR_A DIR_B}
  differ=0
  for shot in "$a"/*.png; do
    name=$(basename "$shot")
    if [ ! -f "$b/$name" ]; then
      echo "$name: missing in $b"
      differ=1
      continue
    fi
    n=$(compare -metric AE "$shot" "$b/$name" null: 2>&1 || true)
    echo "$name: $n pixels differ"
    [ "$n" = "0" ] || differ=1
  done
  exit "$differ"
fi

program=$(realpath "${1:?usage: seeded_shots.sh PROGRAM OUT_DIR}")
out=${2:?usage: seeded_shots.sh PROGRAM OUT_DIR}
mkdir -p "$out"
out=$(realpath "$out")

work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-seeded.XXXXXX")
fail() {
  echo "seeded_shots.sh: $*" >&2
  exit 1
}
# shellcheck source=../tests/xvfb.sh
. "$top/tests/xvfb.sh"  # start_xvfb, appears, screen_settled; ends the game and Xvfb on exit
start_xvfb -screen 0 2560x1600x24
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

shoot() {
  screen_settled
  import -window root -depth 8 "PNG24:$out/$1.png"
}

# start SCALE FACTOR: the game in a fresh copy of the demo, its shuffle
# factor set, its first window shown.
start() {
  rm -rf "$work/demo"
  cp -r "$top/demo" "$work/demo"
  printf 'seznam.txt\r\n15787740\r\n5252123\r\n6697754\r\n1,%s\r\n' "$2" >"$work/demo/Vavedodov.ini"
  (cd "$work/demo" && exec env -i PATH="$PATH" DISPLAY="$DISPLAY" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_SCALE_FACTOR="$1" VAVEDODOV_SHUFFLE_SEED=7 \
    "$program") >"$work/game.log" 2>&1 &
  game_pid=$!
  appears '^Vavedodov - Raderiz$' || fail "no main window: $(tail -n 5 "$work/game.log")"
  window_geometry "$win"
  sleep 1.5  # the start-up timer turns the shuffle button white after a second
  # The panel beside the board takes a click without doing anything: the
  # window has the keyboard from then on.
  xdotool mousemove $((wx + ww - 20)) $((wy + wh / 2)) click 1
}

stop() {
  xdotool key ctrl+q
  exit_status "$game_pid" 300
  [ -n "$status" ] || fail "the game did not end"
  game_pid=""
}

for scale in 1 1.25 1.5 2; do
  start "$scale" 1.5
  shoot "$scale-intro"
  xdotool key ctrl+n
  appears '^Zvolení obrázku$' || fail "no chooser"
  shoot "$scale-chooser"
  xdotool key Right
  shoot "$scale-chooser-step"
  xdotool key Return
  shoot "$scale-laid-out"
  xdotool key space
  shoot "$scale-shuffled"
  xdotool key Left Up Right Down Left Up
  shoot "$scale-moves"
  xdotool key alt+h o
  appears '^O hře Vavedodov$' || fail "no about box"
  shoot "$scale-about"
  xdotool key Escape
  stop

  # One draw moves tile 12 or 15, or nothing; the arrows that undo either
  # bring the picture home.
  start "$scale" 0.005
  xdotool key ctrl+n
  appears '^Zvolení obrázku$' || fail "no chooser"
  screen_settled
  xdotool key Return
  screen_settled
  xdotool key space
  for key in "" Left Up; do
    [ -n "$key" ] && xdotool key "$key"
    appears '^Vavedodov$' 20 && break
  done
  appears '^Vavedodov$' 20 || fail "no completion at scale $scale"
  shoot "$scale-complete"
  xdotool key Return
  stop
done
ls "$out"
