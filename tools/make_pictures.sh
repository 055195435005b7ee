#!/usr/bin/env bash
# Makes every picture the program carries or ships, from nothing:
#   shell/assets/icon.png   program icon: 32 x 32, RGBA with rounded corners
#   shell/assets/intro.png  intro picture: 480 x 480, sRGB, the pixels of a JPEG
#   shell/assets/link.png   link badge: 88 x 31, a palette of at most 256 colours
#   shell/assets/*@2x.*     the same three at twice the size, for screens of twice
#                           the pixel density
#   demo/                   Vavedodov.ini, seznam.txt and the pictures in demo/obrazky/
#   desktop/icons/          the installed game's icons, by tools/make_icons.sh
#
# All drawing is procedural (tools/pictures/*.py write ImageMagick drawing files
# from fixed seeds), so a rerun with the same ImageMagick gives the same files.
# Needs: ImageMagick 6 (convert), python3, fonts-dejavu-core.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
assets=$root/shell/assets
demo=$root/demo
# The real ImageMagick, not whatever else may be called convert earlier on PATH.
IM=${IM_CONVERT:-/usr/bin/convert}
[ -x "$IM" ] || IM=convert

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$assets" "$demo/obrazky"

python3 -B "$here/pictures/scenes.py" "$tmp"
render() { "$IM" -define registry:temporary-path="$tmp" "mvg:$tmp/$1.mvg" "${@:2}"; }
# No dates or other text chunks in a PNG, so reruns give the same bytes.
png_opts=(-alpha off -strip -depth 8 -define png:exclude-chunks=date,time,text,zTXt,tEXt,iTXt)
png8_opts=(-define png:exclude-chunks=date,time,text,zTXt,tEXt,iTXt)

# --- built-in pictures ------------------------------------------------------
# PNG only: its decoder is built into the toolkit, so the built-in pictures
# load no plug-in as the game starts.
python3 -B "$here/pictures/icon.py" --png 32 "$assets/icon.png"
python3 -B "$here/pictures/icon.py" --small "$tmp/small.ppm"
# Drawn as a JPEG and kept as the PNG of its pixels: the intro the game has
# always shown.
render intro -strip -colorspace sRGB -type TrueColor -sampling-factor 2x2 \
  -quality 88 -interlace None "$tmp/intro.jpg"
"$IM" "$tmp/intro.jpg" "${png_opts[@]}" "$assets/intro.png"
# Reduced to 256 colours through GIF, then kept as a palette PNG: the same
# pixels as the badge has always had.
render odkaz "$tmp/small.ppm" -geometry +3+3 -composite -alpha off -strip \
  -dither None -colors 256 "$tmp/link.gif"
"$IM" "$tmp/link.gif" -strip "${png8_opts[@]}" "PNG8:$assets/link.png"

python3 -B "$here/pictures/icon.py" --png 64 "$assets/icon@2x.png"
render intro@2x -strip -colorspace sRGB -type TrueColor -sampling-factor 2x2 \
  -quality 88 -interlace None "$tmp/intro@2x.jpg"
"$IM" "$tmp/intro@2x.jpg" "${png_opts[@]}" "$assets/intro@2x.png"
python3 -B "$here/pictures/icon.py" --png 50 "$tmp/small@2x.png"
render odkaz@2x "$tmp/small@2x.png" -geometry +6+6 -composite -alpha off -strip \
  -dither None -colors 256 "$tmp/link@2x.gif"
"$IM" "$tmp/link@2x.gif" -strip "${png8_opts[@]}" "PNG8:$assets/link@2x.png"

# --- demo pictures ----------------------------------------------------------
pics=$demo/obrazky
render hory -strip -quality 88 -interlace None "$pics/hory.jpg"
render plachetnice -strip -quality 88 -interlace Plane "$pics/plachetnice.jpg"
render mozaika "${png_opts[@]}" "$pics/mozaika.png"
render mesto -alpha off -strip -dither FloydSteinberg -colors 256 "$pics/mesto.gif"
render kvetina "${png_opts[@]}" "$pics/květina.png"
render balon -strip -sampling-factor 2x2 -quality 85 -interlace None "$pics/horkovzdušné balóny.jpg"

# --- demo settings and list ---------------------------------------------------
python3 -B "$here/pictures/demo_files.py" "$demo"

# --- desktop icons -------------------------------------------------------------
bash "$here/make_icons.sh"
