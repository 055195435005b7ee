# Reading the screen: screenshots and the colours of their pixels, for the
# tests that check what the player sees. Sourced, not run: the caller has a
# scratch folder in `work` and a `fail` function (tests/checks.sh). Points
# and rectangles are in screen coordinates.

# The real ImageMagick tools, whatever else PATH holds.
CONVERT=/usr/bin/convert
IMPORT=/usr/bin/import

# shot NAME: a screenshot of the whole screen, work/shots/NAME.png; its path in $s.
shot() {
  s=$work/shots/$1.png
  mkdir -p "$work/shots"
  "$IMPORT" -window root "$s" || fail "screenshot $1 failed"
}

# pixels SHOT X Y [X Y ...]: one "R G B" line (0..255) per point.
pixels() {
  local file=$1 fmt="" x y c
  shift
  while (($#)); do
    x=$1 y=$2
    shift 2
    for c in r g b; do fmt+="%[fx:int(255*p{$x,$y}.$c+0.5)]"; [ $c == b ] || fmt+=" "; done
    fmt+="\n"
  done
  "$CONVERT" "$file" -format "$fmt" info:
}

# near "R G B" "R G B": within the tolerance that JPEG and smooth scaling need.
near() {
  local a b i d
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    ((d < -48 || d > 48)) && return 1
  done
  return 0
}

# count_near SHOT X Y W H "R G B" [TOLERANCE]: how many pixels of a rectangle
# lie within TOLERANCE (48 by default) of a colour in each of red, green, blue.
count_near() {
  local r g b
  read -r r g b <<<"$6"
  "$CONVERT" "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
    awk -v r="$r" -v g="$g" -v b="$b" -v t="${7:-48}" -F'[(),]+' 'NR > 1 {
      if ($3 - r <= t && r - $3 <= t && $4 - g <= t && g - $4 <= t && $5 - b <= t && b - $5 <= t) n++
    } END { print n + 0 }'
}

# mean_colour SHOT X Y W H: "R G B", the mean colour of a rectangle.
mean_colour() {
  "$CONVERT" "$1" -crop "$4x$5+$2+$3" +repage -scale 1x1\! -depth 8 txt:- |
    awk -F'[(),]+' 'NR == 2 { print $3, $4, $5 }'
}

# unique_colours SHOT X Y W H: the colours of a rectangle, as #RRGGBB, once each.
unique_colours() {
  "$CONVERT" "$1" -crop "$4x$5+$2+$3" +repage -unique-colors -depth 8 txt:- | awk 'NR > 1 { print $3 }'
}

# spread SHOT X Y W H: how much the pixels of a rectangle differ, 0 for a
# plain colour, some hundredths for a photograph.
spread() { "$CONVERT" "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -format '%[fx:standard_deviation]' info:; }

# rgb_of SHOT X Y W H [FILE]: the rectangle's pixels, 8-bit RGB row by row,
# into FILE or to standard output.
rgb_of() { "$CONVERT" "$1" -crop "$4x$5+$2+$3" +repage -depth 8 "rgb:${6:--}"; }

# same_pixels SHOT SHOT X Y W H: true when a rectangle is the same in both.
same_pixels() {
  [ "$(rgb_of "$1" "$3" "$4" "$5" "$6" | md5sum)" == "$(rgb_of "$2" "$3" "$4" "$5" "$6" | md5sum)" ]
}
