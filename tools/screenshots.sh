#!/usr/bin/env bash
# Screenshots of the real program for the README, made anew whenever the
# look changes:
#   docs/screenshots/intro.png     the main window as it starts
#   docs/screenshots/chooser.png   the picture chooser over it
#   docs/screenshots/game.png      a game under way
#   docs/screenshots/about.png     the about box over it
#
#   tools/screenshots.sh [OUT_DIR]                 the Linux game, built here
#   tools/screenshots.sh --windows ZIP [--scale PERCENT] [OUT_DIR]
#                                                  the Windows game of a zip,
#                                                  under wine (to compare), at
#                                                  a screen scale of PERCENT
#                                                  (100 by default), set as a
#                                                  player sets it: by the
#                                                  system's DPI in wine's
#                                                  registry (LogPixels)
#
# The game runs in a copy of demo/ on a private Xvfb without a window
# manager, so the windows have no frames; it is driven by its own keys, and
# each screenshot is taken once the screen has stopped changing. The shuffle
# is seeded, so the game under way is the same each time. Each picture is the
# main window's area, its colours reduced to a palette of 256 to keep the
# files small. OUT_DIR defaults to docs/screenshots, or
# build-windows/screenshots/PERCENT with --windows. Needs what tools/play.sh and
# tools/packages-test.txt install (Xvfb, xdotool, x11-utils, ImageMagick), and
# for --windows what tools/windows/packages.txt installs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

windows=""
scale=100
if [ "${1:-}" = "--windows" ]; then
  windows=$(realpath "${2:?usage: screenshots.sh --windows ZIP [--scale PERCENT] [OUT_DIR]}")
  shift 2
  if [ "${1:-}" = "--scale" ]; then
    scale=${2:?usage: screenshots.sh --windows ZIP [--scale PERCENT] [OUT_DIR]}
    [[ $scale =~ ^[1-9][0-9]*$ ]] || { echo "screenshots.sh: --scale takes a percentage, such as 150" >&2; exit 2; }
    shift 2
  fi
  out=${1:-$top/build-windows/screenshots/$scale}
else
  out=${1:-$top/docs/screenshots}
fi
mkdir -p "$out"
out=$(realpath "$out")

work=$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-shots.XXXXXX")
# shellcheck source=../tests/xvfb.sh
. "$top/tests/xvfb.sh"  # start_xvfb, appears, window_geometry, screen_settled; ends the game and Xvfb on exit
# On exit, the wine prefix's programs too.
end_own() { [ -n "$windows" ] && [ -d "$work/prefix" ] && WINEPREFIX="$work/prefix" wineserver --kill 2>/dev/null; }
fail() {
  echo "screenshots.sh: $*" >&2
  exit 1
}

start_xvfb -screen 0 2560x2048x24  # room for the windows at 200 %

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
if [ -n "$windows" ]; then
  wine_env=(PATH="$PATH" HOME="$work/home" LANG=C.UTF-8 DISPLAY="$DISPLAY" WINEPREFIX="$work/prefix"
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
  env -i "${wine_env[@]}" wineboot --init >/dev/null 2>&1
  env -i "${wine_env[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d $((96 * scale / 100)) /f >/dev/null 2>&1
  env -i "${wine_env[@]}" wineserver --wait
  unzip -q "$windows" -d "$work/prefix/drive_c"
  game=$(dirname "$(find "$work/prefix/drive_c" -maxdepth 2 -name vavedodov.exe | head -n1)")
  [ -d "$game/demo" ] || fail "no game folder with a demo in $windows"
  (cd "$game/demo" && exec env -i "${wine_env[@]}" VAVEDODOV_SHUFFLE_SEED=7 wine ../vavedodov.exe) \
    >"$work/game.log" 2>&1 &
else
  BUILD_TYPE=Release bash "$top/tools/build.sh" "$top/build" -DVAVEDODOV_TESTS=OFF >/dev/null
  cp -r "$top/demo" "$work/demo"
  (cd "$work/demo" && exec env -i PATH="$PATH" DISPLAY="$DISPLAY" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" VAVEDODOV_SHUFFLE_SEED=7 "$top/build/shell/vavedodov") \
    >"$work/game.log" 2>&1 &
fi
game_pid=$!

# wait_window TITLE_REGEX: waits a minute at most for a visible window; its id in win.
wait_window() { appears "$1" || fail "no window /$1/ within a minute: $(tail -n 5 "$work/game.log")"; }

# shoot NAME: the main window's area of the screen, as NAME.png.
shoot() {
  screen_settled
  import -window root -crop "${geometry}" +repage -colors 256 -strip "PNG8:$out/$1.png"
  echo "$out/$1.png"
}

wait_window '^Vavedodov - Raderiz$'
window_geometry "$win"
geometry="${ww}x${wh}+${wx}+${wy}"
sleep 1.5  # the start-up timer turns the shuffle button white after a second
shoot intro

# The panel beside the board takes a click without doing anything: the
# window has the keyboard from then on.
xdotool mousemove $((wx + ww - 40)) $((wy + wh / 2)) click 1
xdotool key ctrl+n
wait_window '^Zvolení obrázku$'
xdotool key Right Right
shoot chooser

xdotool key Return                 # Ok: the picture is laid out
sleep 0.5
xdotool key space                  # Zamíchej políčka, which has the focus
sleep 1
screen_settled
xdotool key Left Up Right Down Left Up
shoot game

xdotool key alt+h o
wait_window '^O hře Vavedodov$'
shoot about
xdotool key Escape
sleep 0.5
xdotool key ctrl+q
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
