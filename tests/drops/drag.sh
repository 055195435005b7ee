# Real drags and the chooser's preview, for the drop tests on Linux and under
# wine. Sourced, not run: the caller has sourced tests/checks.sh, xvfb.sh and
# pixels.sh, has a scratch folder in `work`, and sets drag_source_command
# (the drag source program and what runs it). The drag sources are ended
# with the session (xvfb.sh's `started`).

here_drag=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# drop_folder DIR: the game folder of the drop tests: a list of a.png (red)
# and b.png (blue), and beside it léto.png (green), the folder fotky with
# IMG_10.png (magenta) and IMG_2.png (yellow), and poznámky.txt. Each picture
# is a plain colour, so the chooser's preview tells which one it shows.
drop_folder() {
  mkdir -p "$1/fotky"
  python3 "$here_drag/../plain_png.py" "$1/a.png" 200,40,40 "$1/b.png" 40,40,200 "$1/léto.png" 40,200,40 \
    "$1/fotky/IMG_10.png" 200,40,200 "$1/fotky/IMG_2.png" 220,220,40 || fail "could not make the pictures"
  echo "text" >"$1/poznámky.txt"
  printf 'seznam.txt\r\n12632256\r\n8421504\r\n0\r\n1\r\n1\r\n' >"$1/Vavedodov.ini"
  printf 'a.png\r\nb.png\r\n' >"$1/seznam.txt"
}

# drop_sequence X Y: the drops, the main window's point X Y being on its
# board. The caller defines `at NAME`, the path of a file of the game folder
# as the drag source names it, and `chooser_area WINDOW`, which sets cx cy to
# the chooser's client area. Each a real drag and drop:
#   - a text (the path of a photo) on the main window: refused, nothing changes;
#   - poznámky.txt on the main window: taken as a copy, and let go;
#   - léto.png on the main window: the chooser opens on it; "<" shows b.png,
#     the list's last entry before it, so nothing came between;
#   - the folder fotky on the open chooser: it steps to IMG_2, ">" to IMG_10,
#     and "<" twice back to léto.png, the entry before the folder.
drop_sequence() {
  local main_x=$1 main_y=$2 chooser
  echo "-- a text on the main window"
  drag_and_drop "$main_x" "$main_y" ignore --text "$(at léto.png)"
  echo "-- poznámky.txt on the main window"
  drag_and_drop "$main_x" "$main_y" copy "$(at poznámky.txt)"
  [ -z "$(find_window '^Zvolení obrázku$')" ] || fail "the chooser opened for a drop of no picture"

  echo "-- léto.png on the main window"
  drag_and_drop "$main_x" "$main_y" copy "$(at léto.png)"
  wait_window '^Zvolení obrázku$' 'the chooser, after the drop of léto.png,'
  chooser=$win
  chooser_area "$chooser"
  wait_preview green "the chooser opened on léto.png"
  click $((cx + 16)) $((cy + 200))
  wait_preview blue "\"<\" from léto.png leads to b.png, the list's last entry before the drop"
  click $((cx + 32)) $((cy + 200))
  wait_preview green "\">\" leads back to léto.png"

  echo "-- the folder fotky on the chooser"
  drag_and_drop $((cx + 80)) $((cy + 80)) copy "$(at fotky)"
  [ "$(find_window '^Zvolení obrázku$')" == "$chooser" ] || fail "the chooser did not stay open as it was"
  wait_preview yellow "the chooser stepped to fotky/IMG_2.png, the folder's first picture"
  click $((cx + 32)) $((cy + 200))
  wait_preview magenta "\">\" leads to fotky/IMG_10.png"
  click $((cx + 16)) $((cy + 200))
  wait_preview yellow "\"<\" leads back to fotky/IMG_2.png"
  click $((cx + 16)) $((cy + 200))
  wait_preview green "\"<\" once more leads to léto.png, the entry before the folder"
}

# drag_and_drop X Y ACTION ARG...: starts the drag source with ARG... (paths,
# or --text TEXT), presses it, moves the pointer over to the screen point X Y
# in steps and releases it there once the target has answered with ACTION
# (copy, or ignore for a drop it refuses). The drop must end with ACTION.
drag_and_drop() {
  local x=$1 y=$2 want=$3 i sx sy steps=12
  shift 3
  "${drag_source_command[@]}" "$@" >"$work/source.out" 2>"$work/source.err" &
  started+=($!)
  wait_window '^drag source$' 'the drag source'
  window_geometry "$win"
  sx=$((wx + ww / 2)) sy=$((wy + wh / 2))
  xdotool mousemove "$sx" "$sy" || fail "xdotool mousemove failed"
  sleep 0.2
  xdotool mousedown 1 || fail "xdotool mousedown failed"
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove $((sx + (x - sx) * i / steps)) $((sy + (y - sy) * i / steps))
    sleep 0.05
  done
  # Over the target, the pointer stirs a pixel to and fro until the target's
  # answer has come back to the source: released earlier, the drop could go
  # before the target has seen the drag at all. A refusal changes nothing
  # that the source could tell (a drag starts refused), so for one the
  # pointer stirs a while and the target must not have taken the drag.
  for ((i = 0; i < 600; i++)); do
    grep -qx "over $want" "$work/source.out" && break
    [ "$want" == ignore ] && { grep -q '^over' "$work/source.out" || ((i >= 20)); } && break
    xdotool mousemove $((x + i % 2)) "$y"
    sleep 0.1
  done
  if [ "$want" == ignore ]; then
    grep -q '^over' "$work/source.out" && ! grep -qx "over ignore" <(tail -n1 "$work/source.out") &&
      fail "the target took the drag of $*: $(tr '\n' ' ' <"$work/source.out")"
  else
    grep -qx "over $want" "$work/source.out" ||
      fail "the target did not answer \"$want\" to the drag of $*: $(tr '\n' ' ' <"$work/source.out")"
  fi
  xdotool mouseup 1 || fail "xdotool mouseup failed"
  # The source keeps running after the drop, so that the target can still
  # read the dragged data; it ends with the test.
  for ((i = 0; i < 600; i++)); do
    grep -q '^dropped' "$work/source.out" && break
    sleep 0.1
  done
  grep -qx "dropped $want" "$work/source.out" ||
    fail "the drop of $* ended with \"$(grep dropped "$work/source.out")\", expected \"dropped $want\" ($(cat "$work/source.err"))"
}

# preview_colour: the name of the plain colour the chooser's preview shows
# (its inner part), or "other"; the chooser's client area is at cx cy.
preview_colour() {
  "$IMPORT" -window root "$work/preview.png" 2>/dev/null || { echo other; return; }
  mean_colour "$work/preview.png" $((cx + 28)) $((cy + 28)) 105 105 |
    awk '{
      split("red 200 40 40 blue 40 40 200 green 40 200 40 magenta 200 40 200 yellow 220 220 40", c, " ")
      for (i = 1; i <= 20; i += 4)
        if ((($1 - c[i+1]) ^ 2) + (($2 - c[i+2]) ^ 2) + (($3 - c[i+3]) ^ 2) < 900) { print c[i]; exit }
      print "other"
    }'
}

# wait_preview COLOUR WHAT: waits (a minute at most) for the preview to show
# the picture of that colour.
wait_preview() {
  local i now
  for ((i = 0; i < 300; i++)); do
    now=$(preview_colour)
    [ "$now" == "$1" ] && return 0
    sleep 0.2
  done
  fail "$2: the preview shows $now, not $1"
}
