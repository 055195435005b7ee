# Real drags and the chooser's preview, for the drop tests on Linux and under
# wine. Sourced, not run: the caller has a scratch folder in `work`, a `fail`
# function, window_geometry and exit_status (tests/xvfb.sh), sets
# drag_source_command (the drag source program and what runs it) and keeps
# source_pid for its cleanup.

# The window helpers that tests/windows/common.sh has too.
if ! declare -F find_window >/dev/null; then
  # find_window TITLE_REGEX: the id of a visible window, or nothing.
  find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }

  # wait_window TITLE_REGEX WHAT: waits (a minute at most) for a visible
  # window; its id in $win.
  wait_window() {
    local i
    for ((i = 0; i < 600; i++)); do
      win=$(find_window "$1")
      [ -n "$win" ] && return 0
      sleep 0.1
    done
    fail "$2 did not appear (no visible window named /$1/)"
  }

  # click X Y: a real click at a screen point, the pointer at rest first.
  click() {
    xdotool mousemove "$1" "$2" || fail "xdotool mousemove failed"
    sleep 0.2
    xdotool click 1 || fail "xdotool click failed"
  }
fi

# drag_and_drop X Y ACTION ARG...: starts the drag source with ARG... (paths,
# or --text TEXT), presses it, moves the pointer over to the screen point X Y
# in steps and releases it there once the target has answered with ACTION
# (copy, or ignore for a drop it refuses). The drop must end with ACTION.
drag_and_drop() {
  local x=$1 y=$2 want=$3 i sx sy steps=12
  shift 3
  "${drag_source_command[@]}" "$@" >"$work/source.out" 2>"$work/source.err" &
  source_pid=$!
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
  # before the target has seen the drag at all.
  for ((i = 0; i < 600; i++)); do
    grep -qx "over $want" "$work/source.out" && break
    xdotool mousemove $((x + i % 2)) "$y"
    sleep 0.1
  done
  grep -qx "over $want" "$work/source.out" ||
    fail "the target did not answer \"$want\" to the drag of $*: $(tr '\n' ' ' <"$work/source.out")"
  xdotool mouseup 1 || fail "xdotool mouseup failed"
  exit_status "$source_pid" 600
  [ "$status" == 0 ] || fail "the drag source did not end well after the drop (status ${status:-still running}): $(cat "$work/source.err")"
  source_pid=""
  grep -qx "dropped $want" "$work/source.out" ||
    fail "the drop of $* ended with \"$(grep dropped "$work/source.out")\", expected \"dropped $want\""
}

# preview_colour: the name of the plain colour the chooser's preview shows
# (its inner part), or "other"; the chooser's client area is at cx cy.
preview_colour() {
  import -window root "$work/preview.png" 2>/dev/null || { echo other; return; }
  convert "$work/preview.png" -crop "105x105+$((cx + 28))+$((cy + 28))" +repage -scale 1x1\! -depth 8 txt:- |
    awk -F'[(),]+' 'NR == 2 {
      split("red 200 40 40 blue 40 40 200 green 40 200 40 magenta 200 40 200 yellow 220 220 40", c, " ")
      for (i = 1; i <= 20; i += 4)
        if ((($2 - c[i+1]) ^ 2) + (($3 - c[i+2]) ^ 2) + (($4 - c[i+3]) ^ 2) < 900) { print c[i]; exit }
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
