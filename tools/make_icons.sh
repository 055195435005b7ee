#!/usr/bin/env bash
# Makes the desktop icons of the installed game from tools/pictures/icon.py,
# the same emblem as the built-in window icon:
#   desktop/icons/NxN.png     N = 16, 24, 32, 48, 64, 128, 256: RGBA, rounded corners
#   desktop/icons/scalable.svg
# They are installed under share/icons/hicolor with the desktop id as name.
# Needs: python3. A rerun gives the same bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$here")/desktop/icons
mkdir -p "$out"
for n in 16 24 32 48 64 128 256; do
  python3 -B "$here/pictures/icon.py" --png "$n" "$out/${n}x$n.png"
done
python3 -B "$here/pictures/icon.py" --svg "$out/scalable.svg"
