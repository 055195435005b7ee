"""Writes the program's Windows icon: the emblem of tools/pictures/icon.py at
16, 24, 32, 48, 64 and 256 pixels in one ICO file.

Usage: make_ico.py OUT.ico

The sizes up to 64 are stored as 32-bit bitmaps with their alpha channel,
which every part of Windows reads; the 256-pixel one as PNG, which Windows
reads at that size since Vista and which keeps the file small. The pixels are
those of the desktop icons (same drawing, same rounded corners), so a rerun
gives the same bytes.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'pictures'))
import icon  # noqa: E402  (the emblem's drawing)

BITMAP_SIZES = (16, 24, 32, 48, 64)
PNG_SIZES = (256,)


def rgba(size):
    """Rows from the top, each a list of (r, g, b, a)."""
    return [[icon.pixel(x, y, size) + (int(round(255 * icon.coverage(x, y, size))),)
             for x in range(size)] for y in range(size)]


def bitmap(size):
    """A BITMAPINFOHEADER, the colours bottom-up as BGRA, then the 1-bit mask
    (rows padded to 32 bits), which is 1 where the pixel is see-through."""
    rows = rgba(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    mask = bytearray()
    mask_row = (size + 31) // 32 * 4
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (r, g, b, a) in enumerate(row):
            colours += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colours) + bytes(mask)


def ico(images):
    """images: (size, bytes) pairs, in the order stored."""
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        out += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    images = [(n, bitmap(n)) for n in BITMAP_SIZES] + [(n, icon.png_bytes(n)) for n in PNG_SIZES]
    with open(argv[1], 'wb') as f:
        f.write(ico(images))


if __name__ == '__main__':
    main(sys.argv)
