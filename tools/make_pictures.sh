#!/usr/bin/env bash
# Makes every picture the program carries or ships, from nothing:
#   shell/assets/icon.ico   program icon: one 32 x 32 image, 24 bits per pixel
#   shell/assets/intro.jpg  intro picture: baseline JPEG, 480 x 480, sRGB
#   shell/assets/link.gif   link badge: GIF89a, 88 x 31, 256-entry colour table
#   shell/assets/*@2x.*     the same three at twice the size, for screens of twice
#                           the pixel density (the icon as a 64 x 64 PNG)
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

# --- built-in pictures ------------------------------------------------------
python3 -B "$here/pictures/icon.py" "$assets/icon.ico" "$tmp/small.ppm"
# Baseline, not progressive: the same pixels, decoded in half the time.
render intro -strip -colorspace sRGB -type TrueColor -sampling-factor 2x2 \
  -quality 88 -interlace None "$assets/intro.jpg"
render odkaz "$tmp/small.ppm" -geometry +3+3 -composite -alpha off -strip \
  -dither None -colors 256 "$tmp/link.gif"
# The program wants a full 256-entry colour table; ImageMagick writes the
# smallest power of two that holds the colours used.
python3 -B "$here/pictures/gif256.py" "$tmp/link.gif" "$assets/link.gif"

python3 -B "$here/pictures/icon.py" --png 64 "$assets/icon@2x.png"
render intro@2x -strip -colorspace sRGB -type TrueColor -sampling-factor 2x2 \
  -quality 88 -interlace None "$assets/intro@2x.jpg"
python3 -B "$here/pictures/icon.py" --png 50 "$tmp/small@2x.png"
render odkaz@2x "$tmp/small@2x.png" -geometry +6+6 -composite -alpha off -strip \
  -dither None -colors 256 "$tmp/link@2x.gif"
python3 -B "$here/pictures/gif256.py" "$tmp/link@2x.gif" "$assets/link@2x.gif"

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
