#!/usr/bin/env bash
# End-to-end test: an error output that nobody reads never holds the game.
#
#   error_output.sh PROGRAM
#
# The real program under a private Xvfb is given some thousands of pictures
# that do not exist and one that does: each missing one has its line on the
# standard error output, far more than a pipe holds. That output goes, in
# turn, to a reader that takes one byte and goes (as `vavedodov 2>&1 | head
# -c1` does), and to a FIFO that a process holds open and never reads. Each
# time the game shows its window, lays the picture out from the chooser,
# shuffles and ends with Ctrl+Q, status 0.
set -uo pipefail

prog=$(realpath "${1:?usage: error_output.sh PROGRAM}")
work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-errout.XXXXXX")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../checks.sh"  # step, problem, fail, need
source "$here/../xvfb.sh"    # start_xvfb, appears, exit_status; ends what it started on exit
source "$here/../pixels.sh"  # shot, rgb_of
need Xvfb xdotool "$CONVERT" "$IMPORT"
game_dir=$work/game
shots=$work/shots
mkdir -p "$game_dir" "$shots" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

"$CONVERT" -size 240x240 xc:red xc:blue +append \( -size 240x240 xc:yellow xc:white +append \) -append \
  "$game_dir/obraz.png" || fail "could not make obraz.png"
missing=()
for i in $(seq 1 3000); do missing+=("chybi-$i-obrazek-ktery-na-disku-neni-a-jehoz-radek-je-dlouhy.png"); done

start_xvfb
step "X server on $DISPLAY"
game_env=(PATH="$PATH" DISPLAY="$DISPLAY" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb HOME="$work/home"
  XDG_RUNTIME_DIR="$work/runtime" VAVEDODOV_SHUFFLE_SEED=7)
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!v:-}" ] && game_env+=("$v=${!v}")
done

# holder_pid: the process at the far end of the error output, ended after
# each run.
holder_pid=""
end_own() { [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null; }

# play NAME: the game, its error output already on $work/errors, plays a
# shuffle and ends with Ctrl+Q, status 0.
play() {
  (cd "$game_dir" && exec env -i "${game_env[@]}" "$prog" "${missing[@]}" obraz.png) \
    >"$work/errors" 2>&1 &
  game_pid=$!
  appears '^Vavedodov - Raderiz$' || fail "$1: no main window"
  window_geometry "$win"
  local board_x=$((wx + 7)) board_y=$((wy + wh - 499 + 7))
  # The picture laid out: tile 1 red.
  laid_out() { shot "$name-laid-out" && near "$(pixels "$s" $((board_x + 60)) $((board_y + 60)))" "255 0 0"; }
  shuffled() { shot "$name-shuffled" && [ "$(rgb_of "$s" "$board_x" "$board_y" 480 480 | md5sum)" != "$before" ]; }
  name=$1
  # The panel beside the board takes a click and gives the window the keyboard.
  xdotool mousemove $((wx + ww - 20)) $((wy + wh / 2)) click 1
  xdotool key ctrl+n
  appears '^Zvolení obrázku$' || fail "$1: no chooser after Ctrl+N"
  xdotool key Return
  poll 600 0.1 laid_out || fail "$1: the picture given was not laid out on the board"
  before=$(rgb_of "$s" "$board_x" "$board_y" 480 480 | md5sum)
  xdotool key space  # "Zamíchej políčka", which has the focus
  poll 600 0.1 shuffled || fail "$1: the board did not change after a click on the shuffle button"
  xdotool key ctrl+q
  exit_status "$game_pid" 600
  [ -n "$status" ] || fail "$1: the game did not end within a minute of Ctrl+Q"
  game_pid=""
  ((status == 0)) || fail "$1: the game ended with status $status, expected 0"
  step "$1: played, ended with status 0"
}

step "an output whose reader took one byte and went"
mkfifo "$work/pipe"
head -c1 <"$work/pipe" >"$work/first" &
holder_pid=$!
ln -sf "$work/pipe" "$work/errors"
play gone-reader
[ "$(cat "$work/first")" = "v" ] || fail "the reader got \"$(cat "$work/first")\", expected the first byte of a line"
end_own

step "an output that nobody reads"
rm -f "$work/pipe"
mkfifo "$work/pipe"
(exec 3<"$work/pipe" && exec sleep 100000) &
holder_pid=$!
play no-reader
end_own
holder_pid=""
echo PASS
