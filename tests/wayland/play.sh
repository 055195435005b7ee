#!/usr/bin/env bash
# End-to-end test under Wayland: the real program in a headless sway of its
# own, on the toolkit's Wayland platform (or, with xcb, through sway's
# XWayland), at an output scale, played to the end by keys and by clicks
# over AT-SPI and screenshots (play.py).
#
#   play.sh PROGRAM SCALE [wayland|xcb [centred|corners]]
#
# The compositor places the windows: sway centres each on the output, as the
# game centres them itself where it may (X11); with corners it puts the main
# window in the output's bottom right corner and every other window in its
# top left, as a compositor that cascades windows from a corner would, far
# from where the game would put them.
#
# With WAYLAND_SHOTS set to a folder, the screenshots are kept there as PNG
# files, to be looked at (NAME-SCALE-PLATFORM-PLACES.png).
set -uo pipefail

usage="usage: play.sh PROGRAM SCALE [wayland|xcb [centred|corners]]"
[ -n "${1:-}" ] && [ -n "${2:-}" ] || { echo "$usage" >&2; exit 2; }
prog=$(realpath "$1")
scale=$2
platform=${3:-wayland}
places=${4:-centred}
here=$(cd "$(dirname "$0")" && pwd)
PY=/usr/bin/python3  # Debian's, with the AT-SPI bindings
work=${VAVEDODOV_TEST_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-wayland.XXXXXX")}
source "$here/../checks.sh"  # step, fail, need
source "$here/session.sh"    # as_test_user, start_sway, start_input, start_session_bus; ends what it started
trap session_cleanup EXIT
log_lines=30
log_skip='^\[ *[0-9.]*\] '  # the toolkit's Wayland messages
need sway swaymsg grim wtype wayvnc dbus-daemon setpriv "$PY" /usr/bin/convert
"$PY" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

as_test_user "$here/play.sh" "$prog" "$scale" "$platform" "$places"
# As the test user from here on (as root, as_test_user ran this script
# again, staged, and exited).
((EUID != 0)) || fail "still root"

# ---------------------------------------------------------------- the game folder
# Colours are 0x00BBGGRR: background magenta, tiles green, foreground blue;
# a short shuffle (factor 0.5). grid.png is a 4 x 4 grid of colours, one a
# tile (play.py's GRID); quadrants.jpg comes first in the list.
game=$work/game
mkdir -p "$game" "$work/shots" "$work/bin"
grid=(red blue yellow cyan white black "rgb(128,0,0)" "rgb(0,0,128)" "rgb(128,128,0)" "rgb(0,128,128)"
  "rgb(128,0,128)" "rgb(128,128,128)" "rgb(255,128,0)" "rgb(128,0,255)" "rgb(0,128,255)" "rgb(255,128,128)")
rows=()
for r in 0 1 2 3; do
  rows+=("(")
  for c in 0 1 2 3; do rows+=(-size 120x120 "xc:${grid[r * 4 + c]}"); done
  rows+=(+append ")")
done
/usr/bin/convert "${rows[@]}" -append "$game/grid.png" || fail "could not make grid.png"
/usr/bin/convert \( -size 200x200 xc:yellow xc:blue +append \) \( -size 200x200 xc:white xc:red +append \) \
  -append -quality 95 "$game/quadrants.jpg" || fail "could not make quadrants.jpg"
printf 'seznam.txt\r\n16711935\r\n65280\r\n16711680\r\n1\r\n0.5\r\n' >"$game/Vavedodov.ini"
printf 'quadrants.jpg\r\ngrid.png\r\n' >"$game/seznam.txt"

# The desktop's opener of addresses, as the toolkit calls it: it writes down
# what it was given.
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$1" > "$work/link.new" && mv "$work/link.new" "$work/link"
EOF
chmod +x "$work/bin/xdg-open"

# ---------------------------------------------------------------- the session
case $places in
  centred) sway_rules="" ;;
  corners) sway_rules='for_window [title="^Vavedodov - Raderiz$"] move absolute position 661 507
for_window [title="^(Zvolení obrázku|O hře Vavedodov|Vavedodov)$"] move absolute position 0 0' ;;
  *) fail "no placing $places: centred or corners" ;;
esac
start_sway "$scale"
start_input
start_session_bus
step "sway on $WAYLAND_DISPLAY at scale $scale, as $(id -un); session bus $DBUS_SESSION_BUS_ADDRESS"

game_env=(PATH="$work/bin:$PATH" LANG=C.UTF-8 HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
  DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
  QT_QPA_PLATFORM="$platform" VAVEDODOV_SHUFFLE_SEED=7)
case $platform in
  # The toolkit's Wayland requests and events go to the log, to tell the
  # scale it draws at.
  wayland) game_env+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY" WAYLAND_DEBUG=client) ;;
  # play.py reads XWayland's pointer through xdotool.
  xcb)
    DISPLAY=$(x_display) || fail "sway's XWayland has no display"
    export DISPLAY
    need xdotool
    game_env+=(DISPLAY="$DISPLAY") ;;
  *) fail "no platform $platform: wayland or xcb" ;;
esac
for v in "${passed_vars[@]}"; do [ -n "${!v:-}" ] && game_env+=("$v=${!v}"); done
(cd "$game" && exec env -i "${game_env[@]}" "$prog") >"$work/game.log" 2>&1 &
game_pid=$!

# The driver's own bound, a safety net far above a slow run's minute.
shell=xdg_shell
[ "$platform" == xcb ] && shell=xwayland
timeout 300 "$PY" "$here/play.py" "$game_pid" "$scale" "$work/shots" "$work/link" "$shell" "$places" ||
  fail "the run under Wayland failed (platform $platform, scale $scale, windows $places)"

# The game ends on Ctrl+Q.
exit_status "$game_pid" 600 || true
[ "$status" == "0" ] || fail "the program did not end with status 0 on Ctrl+Q (status: ${status:-still running})"
game_pid=""

# The scale the toolkit drew at, from its Wayland messages: the buffers of
# its surfaces at the output's whole scale, or (where the compositor and the
# toolkit have fractional scaling) at the output's scale told in 120ths.
if [ "$platform" == wayland ]; then
  fractional_offered=no fractional_bound=no
  grep -q 'global(.*"wp_fractional_scale_manager_v1"' "$work/game.log" && fractional_offered=yes
  grep -q 'bind(.*"wp_fractional_scale_manager_v1"' "$work/game.log" && fractional_bound=yes
  buffer_scales=$(sed -n 's/.*wl_surface[@#][0-9]*\.set_buffer_scale(\([0-9]*\)).*/\1/p' "$work/game.log" | sort -u | tr '\n' ' ')
  preferred=$(sed -n 's/.*wp_fractional_scale_v1[@#][0-9]*\.preferred_scale(\([0-9]*\)).*/\1/p' "$work/game.log" | sort -u | tr '\n' ' ')
  step "fractional scaling: offered by the compositor: $fractional_offered, taken by the toolkit: $fractional_bound;" \
    "buffer scales set: ${buffer_scales:-none}; preferred scales (120ths): ${preferred:-none}"
  whole=$(awk -v s="$scale" 'BEGIN { c = int(s); if (c < s) c++; print c }')
  if [ "$fractional_bound" == yes ]; then
    wanted=$(awk -v s="$scale" 'BEGIN { printf "%d", s * 120 }')
    grep -qw "$wanted" <<<"$preferred" || fail "the toolkit took fractional scaling, but was never told the scale $scale ($wanted/120)"
  elif ((whole > 1)); then
    grep -qw "$whole" <<<"$buffer_scales" ||
      fail "at the output scale $scale the toolkit set no buffer of scale $whole (it set: ${buffer_scales:-none}): the compositor enlarges a picture of scale 1"
  else
    [ -z "$(tr -d ' 1' <<<"$buffer_scales")" ] || fail "at scale 1 the toolkit set buffer scales $buffer_scales"
  fi
fi

if [ -n "${WAYLAND_SHOTS:-}" ]; then
  for f in "$work"/shots/*.ppm; do
    /usr/bin/convert "$f" "$WAYLAND_SHOTS/$(basename "$f" .ppm)-$scale-$platform-$places.png"
  done
fi
echo "PASS"
