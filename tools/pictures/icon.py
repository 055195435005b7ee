"""Draws the program's emblem: a 4 x 4 board of picture tiles (sky, sun, a snowy
peak, green hills) with the bottom-right tile missing.

Usage:
  icon.py --small OUT.ppm       the emblem at 25 x 25 pixels, for the link badge
  icon.py --png SIZE OUT.png    the emblem at SIZE x SIZE (16 and up), RGBA, with
                                rounded transparent corners; the built-in window
                                icon is the 32-pixel one
  icon.py --svg OUT.svg         the emblem as a scalable drawing, laid out as
                                the 256-pixel PNG

Every size is laid out by one rule (layout()); pixels are drawn one by one with
4 x 4 supersampling, so that the emblem reads at its own size, even at 16.
"""

import math
import struct
import sys
import zlib

SMALL = 25                   # the link badge's emblem
FRAME = (0x1b, 0x24, 0x50)   # border and the gaps between tiles
HOLE = (0x0b, 0x10, 0x2c)    # the empty slot
SKY = ((0x2a, 0x6c, 0xd6), (0xa8, 0xd8, 0xff))    # top, horizon
GRASS = ((0x4c, 0xb0, 0x3c), (0x24, 0x6e, 0x2a))  # hill line, bottom
SNOW = (0xf4, 0xf6, 0xfb)
ROCK = (0x6a, 0x78, 0xa8)
SUN = (0xff, 0xd8, 0x3a)
PEAK_U, PEAK_V, PEAK_HALF = 0.33, 0.2, 0.4   # apex, and half the width at the hill line
SNOW_LINE = 0.37
SUN_U, SUN_V, SUN_R = 0.79, 0.16, 0.12
SVG_SIZE = 256


def layout(size):
    """(line, tiles) of a size x size emblem: the width of the border and of
    each gap between tiles (one pixel per 32, at least one) and the widths of
    the four tile columns, which rows share. The rest after the lines goes to
    the columns evenly, any extra pixels to columns 0, 1, 3 in that order, so
    at 32 the third column is a pixel narrower: 1 + 7 + 1 + 7 + 1 + 6 + 1 + 7 + 1."""
    line = max(1, round(size / 32))
    base, extra = divmod(size - 5 * line, 4)
    tiles = [base] * 4
    for i in (0, 1, 3)[:extra]:
        tiles[i] += 1
    return line, tuple(tiles)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def hill(u):
    """The hill line's v at u."""
    return 0.62 + 0.07 * math.sin(u * 5.0 + 0.6)


def in_peak(u, v):
    h = hill(u)
    return v > PEAK_V and abs(u - PEAK_U) < (v - PEAK_V) / (h - PEAK_V) * PEAK_HALF


def picture(u, v):
    """Colour of the tiles' picture at (u, v), both 0..1 across the board."""
    h = hill(u)
    if v > h:
        return mix(*GRASS, (v - h) / (1 - h))
    if in_peak(u, v):
        return SNOW if v < SNOW_LINE else ROCK
    if (u - SUN_U) ** 2 + (v - SUN_V) ** 2 < SUN_R ** 2:
        return SUN
    return mix(*SKY, v / h)


def cell(x, line, tiles):
    """(index, offset) of the tile under pixel column or row x, or None on a line."""
    start = line
    for i, width in enumerate(tiles):
        if start <= x < start + width:
            return i, x - start
        start += width + line
    return None


def pixel(x, y, size):
    line, tiles = layout(size)
    cx, cy = cell(x, line, tiles), cell(y, line, tiles)
    if cx is None or cy is None:
        return FRAME
    if cx[0] == 3 and cy[0] == 3:
        return HOLE
    acc = [0.0, 0.0, 0.0]
    for sy in range(4):
        for sx in range(4):
            u = (x + (sx + 0.5) / 4 - line) / (size - 2 * line)
            v = (y + (sy + 0.5) / 4 - line) / (size - 2 * line)
            c = picture(u, v)
            for k in range(3):
                acc[k] += c[k] / 16
    if cy[1] < line or cx[1] < line:  # a light top and left edge: each tile reads as a raised piece
        acc = mix(acc, (255, 255, 255), 0.3)
    return tuple(int(round(max(0, min(255, a)))) for a in acc)


# --- the link badge's emblem ------------------------------------------------------

def transparent(x, y, size):
    """The four corner pixels and their neighbours round the square off."""
    dx, dy = min(x, size - 1 - x), min(y, size - 1 - y)
    return dx + dy < 2


def small_ppm():
    """The 25-pixel emblem as a binary PPM; its cut corners take the frame colour."""
    out = bytearray(b'P6\n%d %d\n255\n' % (SMALL, SMALL))
    for y in range(SMALL):
        for x in range(SMALL):
            out += bytes(FRAME if transparent(x, y, SMALL) else pixel(x, y, SMALL))
    return bytes(out)


# --- any size: PNG and SVG --------------------------------------------------------

def radius(size):
    """Corner radius of the rounded square: 2 pixels at 32."""
    return size / 16


def coverage(x, y, size):
    """How much of pixel (x, y) the rounded square covers, 0..1 (4 x 4 samples)."""
    r = radius(size)
    if r <= x <= size - 1 - r or r <= y <= size - 1 - r:
        return 1.0
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            dx = max(r - px, px - (size - r), 0)
            dy = max(r - py, py - (size - r), 0)
            inside += dx * dx + dy * dy <= r * r
    return inside / 16


def png_bytes(size):
    raw = bytearray()
    for y in range(size):
        raw.append(0)                        # no filter on this row
        for x in range(size):
            raw += bytes(pixel(x, y, size)) + bytes((int(round(255 * coverage(x, y, size))),))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)   # 8 bits, RGBA
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def hexcolour(c):
    return '#%02x%02x%02x' % tuple(int(round(k)) for k in c)


def peak_outline(v_from, v_to, steps=24):
    """Points (u, v) round the peak between two depths: its left edge down, its
    right edge up, each edge found on a fine grid of u."""
    left, right = [], []
    for i in range(steps + 1):
        v = v_from + (v_to - v_from) * i / steps
        inside = [k / 2000 for k in range(2001) if in_peak(k / 2000, v)]
        if inside:
            left.append((inside[0], v))
            right.append((inside[-1], v))
    if not left:
        return []
    return [(PEAK_U, v_from)] + left + right[::-1]


def path(points):
    return 'M' + ' L'.join('%.4f %.4f' % p for p in points) + ' Z'


def svg_text():
    size = SVG_SIZE
    line, tiles = layout(size)
    starts = [line + sum(tiles[:i]) + i * line for i in range(4)]
    slots = [(starts[c], starts[r], tiles[c], tiles[r]) for r in range(4) for c in range(4)]
    clip = ''.join('<rect x="%d" y="%d" width="%d" height="%d"/>' % s for s in slots[:15])
    highlight = ' '.join('M%d %d h%d v%d h%d v%d h%d Z' % (x, y, w, line, line - w, h - line, -line)
                         for x, y, w, h in slots[:15])
    hills = [(k / 50, hill(k / 50)) for k in range(51)] + [(1, 1), (0, 1)]
    gradient = ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="0" y1="%s" x2="0" y2="%s">'
                '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>')
    scale = size - 2 * line
    return '\n'.join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % ((size,) * 4),
        '<defs>',
        '<clipPath id="tiles">%s</clipPath>' % clip,
        gradient % ('sky', 0, 0.62, hexcolour(SKY[0]), hexcolour(SKY[1])),
        gradient % ('grass', 0.62, 1, hexcolour(GRASS[0]), hexcolour(GRASS[1])),
        '</defs>',
        '<rect width="%d" height="%d" rx="%g" fill="%s"/>' % (size, size, radius(size), hexcolour(FRAME)),
        '<g clip-path="url(#tiles)"><g transform="translate(%d %d) scale(%d)">' % (line, line, scale),
        '<rect width="1" height="1" fill="url(#sky)"/>',
        '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (SUN_U, SUN_V, SUN_R, hexcolour(SUN)),
        '<path d="%s" fill="%s"/>' % (path(peak_outline(PEAK_V, 0.75)), hexcolour(ROCK)),
        '<path d="%s" fill="%s"/>' % (path(peak_outline(PEAK_V, SNOW_LINE)), hexcolour(SNOW)),
        '<path d="%s" fill="url(#grass)"/>' % path(hills),
        '</g></g>',
        '<path d="%s" fill="#ffffff" fill-opacity="0.3"/>' % highlight,
        '<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (slots[15] + (hexcolour(HOLE),)),
        '</svg>',
        ''])


def main(argv):
    if len(argv) == 4 and argv[1] == '--png':
        with open(argv[3], 'wb') as f:
            f.write(png_bytes(int(argv[2])))
    elif len(argv) == 3 and argv[1] == '--svg':
        with open(argv[2], 'w', encoding='utf-8') as f:
            f.write(svg_text())
    elif len(argv) == 3 and argv[1] == '--small':
        with open(argv[2], 'wb') as f:
            f.write(small_ppm())
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
