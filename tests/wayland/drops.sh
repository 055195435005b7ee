#!/usr/bin/env bash
# Real drops under Wayland: the drop tests' drag source (tests/drops/), on
# the toolkit's Wayland platform beside the game in a headless sway, is
# pressed by the seat's pointer (swaymsg seat - cursor), which then carries
# the drag over the game's windows and lets go: a drag through the
# compositor's own data-device protocol, as from a file manager. The same
# drops as under X11 (tests/drops/drag.sh's drop_sequence), read from
# screenshots taken through the compositor.
#
#   drops.sh PROGRAM DRAG_SOURCE
set -uo pipefail

[ -n "${1:-}" ] && [ -n "${2:-}" ] || { echo "usage: drops.sh PROGRAM DRAG_SOURCE" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
work=${VAVEDODOV_TEST_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/vavedodov-wayland-drops.XXXXXX")}
source "$here/../checks.sh"  # step, fail, need
source "$here/session.sh"    # as_test_user, start_sway, start_input, start_session_bus; ends what it started
source "$here/../pixels.sh"  # mean_colour
source "$here/../drops/drag.sh"  # drop_folder
trap session_cleanup EXIT
need sway swaymsg grim wtype wayvnc dbus-daemon setpriv "$CONVERT"
as_test_user "$here/drops.sh" "$(realpath "$1")" "$(realpath "$2")"
prog=$1 source_prog=$2
((EUID != 0)) || fail "still root"

drop_folder "$work/game"
# Each drag source stands in the output's top left corner, off the game's
# windows, which sway centres.
sway_rules='for_window [title="^drag source$"] move absolute position 10 10'
start_sway 1
start_input
start_session_bus
step "sway on $WAYLAND_DISPLAY, as $(id -un)"
wl_env=(PATH="$PATH" LANG=C.UTF-8 HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY="$WAYLAND_DISPLAY"
  DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_QPA_PLATFORM=wayland
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data")
for v in "${passed_vars[@]}"; do [ -n "${!v:-}" ] && wl_env+=("$v=${!v}"); done

# rect_of TITLE: "X Y W H" of the visible window, or nothing.
rect_of() {
  swaymsg -t get_tree -r | python3 -c '
import json, sys
def visit(n):
    if n.get("name") == sys.argv[1] and n.get("visible"):
        r = n["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        visit(c)
visit(json.load(sys.stdin))' "$1" | head -n1
}

# wait_rect TITLE: a minute at most for the window; its place in wx wy ww wh.
wait_rect() {
  local i r
  for ((i = 0; i < 600; i++)); do
    r=$(rect_of "$1")
    [ -n "$r" ] && { read -r wx wy ww wh <<<"$r"; return 0; }
    sleep 0.1
  done
  fail "no window \"$1\" showed in a minute"
}

cursor() { swaymsg seat - cursor "$@" >/dev/null || fail "swaymsg seat - cursor $* failed"; }
click() { cursor set "$1" "$2"; cursor press button1; cursor release button1; cursor set 1279 1023; }

# wl_drag_and_drop X Y ACTION ARG...: as drag.sh's drag_and_drop, with the
# seat's pointer: the source started with ARG..., pressed, carried in steps
# to the output's point X Y, stirred there until the target has answered
# with ACTION (or, for ignore, a while), and let go.
wl_drag_and_drop() {
  local x=$1 y=$2 want=$3 i sx sy steps=12
  shift 3
  rm -f "$work/source.out"
  (exec env -i "${wl_env[@]}" "$source_prog" "$@") >"$work/source.out" 2>"$work/source.err" &
  session_started+=($!)
  wait_rect "drag source"
  sx=$((wx + ww / 2)) sy=$((wy + wh / 2))
  cursor set "$sx" "$sy"
  cursor press button1
  for ((i = 1; i <= steps; i++)); do
    cursor set $((sx + (x - sx) * i / steps)) $((sy + (y - sy) * i / steps))
  done
  for ((i = 0; i < 600; i++)); do
    grep -qx "over $want" "$work/source.out" && break
    [ "$want" == ignore ] && { grep -q '^over' "$work/source.out" || ((i >= 20)); } && break
    cursor set $((x + i % 2)) "$y"
    sleep 0.1
  done
  if [ "$want" == ignore ]; then
    grep -q '^over' "$work/source.out" && ! grep -qx "over ignore" <(tail -n1 "$work/source.out") &&
      fail "the target took the drag of $*: $(tr '\n' ' ' <"$work/source.out")"
  else
    grep -qx "over $want" "$work/source.out" ||
      fail "the target did not answer \"$want\" to the drag of $*: $(tr '\n' ' ' <"$work/source.out")"
  fi
  cursor release button1
  cursor set 1279 1023
  for ((i = 0; i < 600; i++)); do
    grep -q '^dropped' "$work/source.out" && break
    sleep 0.1
  done
  grep -qx "dropped $want" "$work/source.out" ||
    fail "the drop of $* ended with \"$(grep dropped "$work/source.out")\", expected \"dropped $want\" ($(cat "$work/source.err"))"
}

# wait_preview COLOUR WHAT: a minute at most for the chooser's preview (its
# inner part, the chooser at cx cy) to show the plain picture of COLOUR.
wait_preview() {
  local i now=""
  for ((i = 0; i < 300; i++)); do
    grim "$work/preview.png" 2>/dev/null &&
      now=$(mean_colour "$work/preview.png" $((cx + 28)) $((cy + 28)) 105 105 | awk '{
        split("red 200 40 40 blue 40 40 200 green 40 200 40 magenta 200 40 200 yellow 220 220 40", c, " ")
        for (i = 1; i <= 20; i += 4)
          if ((($1 - c[i+1]) ^ 2) + (($2 - c[i+2]) ^ 2) + (($3 - c[i+3]) ^ 2) < 900) { print c[i]; exit }
        print "other"
      }')
    [ "$now" == "$1" ] && return 0
    sleep 0.2
  done
  fail "$2: the preview shows ${now:-nothing}, not $1"
}

at() { echo "$work/game/$1"; }

(cd "$work/game" && exec env -i "${wl_env[@]}" "$prog") >"$work/game.log" 2>&1 &
game_pid=$!
wait_rect "Vavedodov - Raderiz"
main_x=$((wx + 100)) main_y=$((wy + 100))

step "a text on the main window"
wl_drag_and_drop "$main_x" "$main_y" ignore --text "$(at léto.png)"
step "poznámky.txt on the main window"
wl_drag_and_drop "$main_x" "$main_y" copy "$(at poznámky.txt)"
[ -z "$(rect_of "Zvolení obrázku")" ] || fail "the chooser opened for a drop of no picture"

step "léto.png on the main window"
wl_drag_and_drop "$main_x" "$main_y" copy "$(at léto.png)"
wait_rect "Zvolení obrázku"
chooser="$wx $wy $ww $wh" cx=$wx cy=$wy
wait_preview green "the chooser opened on léto.png"
click $((cx + 16)) $((cy + 200))
wait_preview blue "\"<\" from léto.png leads to b.png, the list's last entry before the drop"
click $((cx + 32)) $((cy + 200))
wait_preview green "\">\" leads back to léto.png"

step "the folder fotky on the chooser"
wl_drag_and_drop $((cx + 80)) $((cy + 80)) copy "$(at fotky)"
[ "$(rect_of "Zvolení obrázku")" == "$chooser" ] || fail "the chooser did not stay open as it was"
wait_preview yellow "the chooser stepped to fotky/IMG_2.png, the folder's first picture"
click $((cx + 32)) $((cy + 200))
wait_preview magenta "\">\" leads to fotky/IMG_10.png"
click $((cx + 16)) $((cy + 200))
wait_preview yellow "\"<\" leads back to fotky/IMG_2.png"
click $((cx + 16)) $((cy + 200))
wait_preview green "\"<\" once more leads to léto.png, the entry before the folder"

step "Ctrl+Q"
wtype -M ctrl -k q -m ctrl
exit_status "$game_pid" 600
[ "$status" == "0" ] || fail "the program did not end with status 0 on Ctrl+Q (status: ${status:-still running})"
game_pid=""
echo "PASS"
