"""The board of the scale test: the picture it shows and the check of its
look on the screen.

Usage:
  gradient_board.py make PATH SIDE   a SIDE x SIDE PNG: red rises from left to
                                     right, green from top to bottom, blue is 128
  gradient_board.py check AREA.rgb W H SIDE
                                     AREA.rgb is a W x H piece of the screen
                                     (8-bit RGB, row by row) that holds the
                                     board, SIDE pixels a side, with a margin
                                     round it. Finds the board by its corner
                                     and checks that the fifteen tiles join
                                     as the one picture they were cut from:
                                     blue stays at 128, red never falls from
                                     left to right nor green from top to
                                     bottom, and neither jumps. Any seam (the
                                     background, the hole's colour or a line
                                     between the tiles) breaks that. The hole
                                     (the bottom-right quarter of a side) is
                                     left out.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from plain_png import write_png  # noqa: E402


def make(path, side):
    rows = []
    for y in range(side):
        g = y * 255 // (side - 1)
        rows.append(b''.join(bytes((x * 255 // (side - 1), g, 128)) for x in range(side)))
    write_png(path, side, side, rows)


def check(path, w, h, side):
    data = open(path, 'rb').read()
    if len(data) != w * h * 3:
        sys.exit('%s: %d bytes, not %d x %d RGB' % (path, len(data), w, h))
    px = lambda x, y: data[(y * w + x) * 3:(y * w + x) * 3 + 3]
    blueish = lambda p: abs(p[2] - 128) <= 8 and p[0] < 40 and p[1] < 40
    # The board's top-left corner: the first pixel, row by row, of the
    # picture's dark blue corner.
    corner = next(((x, y) for y in range(h) for x in range(w) if blueish(px(x, y))), None)
    if corner is None:
        sys.exit('no board found: no pixel of the picture\'s top-left corner')
    x0, y0 = corner
    if x0 + side > w or y0 + side > h:
        sys.exit('the board at %d,%d does not fit the area' % corner)
    hole = side * 3 // 4
    faults = []
    for y in range(side):
        last = None
        for x in range(side):
            if x >= hole and y >= hole:
                break
            p = px(x0 + x, y0 + y)
            if abs(p[2] - 128) > 8:
                faults.append('blue %d at %d,%d' % (p[2], x, y))
            if last is not None and not (0 <= p[0] - last[0] <= 8):
                faults.append('red from %d to %d at %d,%d' % (last[0], p[0], x, y))
            if y > 0 and not (x >= hole and y - 1 >= hole):
                up = px(x0 + x, y0 + y - 1)
                if not (0 <= p[1] - up[1] <= 8):
                    faults.append('green from %d to %d at %d,%d' % (up[1], p[1], x, y))
            last = p
    if faults:
        sys.exit('the board at %d,%d has %d faults, the first: %s' % (x0, y0, len(faults), '; '.join(faults[:8])))
    print('%d %d' % (x0, y0))


if __name__ == '__main__':
    a = sys.argv
    if len(a) == 4 and a[1] == 'make':
        make(a[2], int(a[3]))
    elif len(a) == 6 and a[1] == 'check':
        check(a[2], int(a[3]), int(a[4]), int(a[5]))
    else:
        sys.exit(__doc__)
