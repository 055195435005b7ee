"""Writes the program icon: an ICO file with one 32 x 32 image at 24 bits per pixel.

Usage: icon.py OUT.ico [SMALL.ppm]
SMALL.ppm receives the same emblem at 25 x 25 pixels (for the link badge).

The emblem is a 4 x 4 board of picture tiles (sky, sun, a snowy peak, green
hills) with the bottom-right tile missing. It is drawn pixel by pixel, with
4 x 4 supersampling, so that it reads at the icon's own size.
"""

import math
import struct
import sys

SIZE = 32
SMALL_TILES = (5, 5, 5, 5)   # 1 + 4 * 5 + 3 + 1 = 25
FRAME = (0x1b, 0x24, 0x50)   # border and the gaps between tiles
HOLE = (0x0b, 0x10, 0x2c)    # the empty slot
BORDER = 1
TILES = (7, 7, 6, 7)         # 1 + 7 + 1 + 7 + 1 + 6 + 1 + 7 + 1 = 32: one-pixel gaps, one column a pixel narrower


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def picture(u, v):
    """Colour of the tiles' picture at (u, v), both 0..1 across the board."""
    hill = 0.62 + 0.07 * math.sin(u * 5.0 + 0.6)
    if v > hill:
        return mix((0x4c, 0xb0, 0x3c), (0x24, 0x6e, 0x2a), (v - hill) / (1 - hill))
    peak_u, peak_v, half = 0.33, 0.2, 0.4
    if v > peak_v and abs(u - peak_u) < (v - peak_v) / (hill - peak_v) * half:
        return (0xf4, 0xf6, 0xfb) if v < 0.37 else (0x6a, 0x78, 0xa8)
    if (u - 0.79) ** 2 + (v - 0.16) ** 2 < 0.12 ** 2:
        return (0xff, 0xd8, 0x3a)
    return mix((0x2a, 0x6c, 0xd6), (0xa8, 0xd8, 0xff), v / hill)


def cell(x, tiles):
    """(index, offset) of the tile under pixel column or row x, or None in a gap."""
    start = BORDER
    for i, width in enumerate(tiles):
        if start <= x < start + width:
            return i, x - start
        start += width + 1
    return None


def pixel(x, y, tiles=TILES):
    size = 2 * BORDER + sum(tiles) + len(tiles) - 1
    cx, cy = cell(x, tiles), cell(y, tiles)
    if cx is None or cy is None:
        return FRAME
    if cx[0] == 3 and cy[0] == 3:
        return HOLE
    acc = [0.0, 0.0, 0.0]
    for sy in range(4):
        for sx in range(4):
            u = (x + (sx + 0.5) / 4 - BORDER) / (size - 2 * BORDER)
            v = (y + (sy + 0.5) / 4 - BORDER) / (size - 2 * BORDER)
            c = picture(u, v)
            for k in range(3):
                acc[k] += c[k] / 16
    if cy[1] == 0 or cx[1] == 0:  # a light top and left edge: each tile reads as a raised piece
        acc = mix(acc, (255, 255, 255), 0.3)
    return tuple(int(round(max(0, min(255, a)))) for a in acc)


def transparent(x, y, size=SIZE):
    """The four corner pixels and their neighbours round the square off."""
    dx, dy = min(x, size - 1 - x), min(y, size - 1 - y)
    return dx + dy < 2


def ico_bytes():
    rows = [[(0, 0, 0) if transparent(x, y) else pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    xor = bytearray()
    for y in reversed(range(SIZE)):          # a DIB is stored bottom row first
        for r, g, b in rows[y]:
            xor += bytes((b, g, r))          # and in blue, green, red order
    mask = bytearray()
    for y in reversed(range(SIZE)):
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if transparent(x, y) else 0)
        mask += struct.pack('>I', bits)      # 32 pixels: one 4-byte row, most significant bit first
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    icondir = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    return icondir + entry + image


def small_ppm():
    """The 25-pixel emblem as a binary PPM; its cut corners take the frame colour."""
    size = 2 * BORDER + sum(SMALL_TILES) + len(SMALL_TILES) - 1
    out = bytearray(b'P6\n%d %d\n255\n' % (size, size))
    for y in range(size):
        for x in range(size):
            out += bytes(FRAME if transparent(x, y, size) else pixel(x, y, SMALL_TILES))
    return bytes(out)


def main(argv):
    with open(argv[1], 'wb') as f:
        f.write(ico_bytes())
    if len(argv) > 2:
        with open(argv[2], 'wb') as f:
            f.write(small_ppm())


if __name__ == '__main__':
    main(sys.argv)
