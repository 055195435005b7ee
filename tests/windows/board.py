"""The board as the screen shows it, and the clicks that bring it home; for
the end-to-end test that plays a whole game with real input.

Usage:
  board.py refs BOARD.rgb > REFS          the look of each slot, tile k in slot k
                                          (the ready phase: tile 16 is the hole)
  board.py layout BOARD.rgb REFS          the tile in each slot, 16 numbers
  board.py solve LAYOUT...                the slots to click, in order, to bring
                                          every tile home

BOARD.rgb is the board's 480 x 480 pixels of the screen, 8-bit RGB, row by
row, as `convert ... -depth 8 rgb:` writes them: slot s (1..16, row by row)
is the 120-pixel square at column (s - 1) % 4, row (s - 1) // 4. A slot's
look is the mean colour of 5 x 5 blocks of its inner 100 pixels, clear of the
board's lines; a tile is the reference it is nearest to. Exit status 1 when
the slots do not show every tile once.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from solver import way_home  # noqa: E402

SIDE = 480
PITCH = 120
MARGIN = 10
BLOCKS = 5
BLOCK = (PITCH - 2 * MARGIN) // BLOCKS


def looks(path):
    """The 16 slots' looks, each 3 * BLOCKS * BLOCKS numbers."""
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) != SIDE * SIDE * 3:
        sys.exit('%s: %d bytes, not a %d x %d RGB board' % (path, len(data), SIDE, SIDE))
    out = []
    for s in range(16):
        x0 = (s % 4) * PITCH + MARGIN
        y0 = (s // 4) * PITCH + MARGIN
        look = []
        for by in range(BLOCKS):
            for bx in range(BLOCKS):
                sums = [0, 0, 0]
                # every other pixel of the block: enough to tell the tiles apart
                for y in range(y0 + by * BLOCK, y0 + (by + 1) * BLOCK, 2):
                    row = (y * SIDE + x0 + bx * BLOCK) * 3
                    for i in range(row, row + BLOCK * 3, 6):
                        sums[0] += data[i]
                        sums[1] += data[i + 1]
                        sums[2] += data[i + 2]
                n = (BLOCK // 2) * (BLOCK // 2)
                look += [v / n for v in sums]
        out.append(look)
    return out


def distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


def layout(board, refs):
    """Tile (1..16) in each slot; None when two slots show the same tile."""
    tiles = [min(range(16), key=lambda k: distance(look, refs[k])) + 1 for look in board]
    return tiles if sorted(tiles) == list(range(1, 17)) else None


def solve(tiles):
    """Slots (1..16) to click in order (tests/solver.py finds the way)."""
    moves = way_home(tiles)
    if moves is None:
        sys.exit('no solution: the layout cannot come home')
    return [slot for slot, _ in moves]


def main(argv):
    if len(argv) == 3 and argv[1] == 'refs':
        for look in looks(argv[2]):
            print(' '.join('%.1f' % v for v in look))
    elif len(argv) == 4 and argv[1] == 'layout':
        with open(argv[3]) as f:
            refs = [[float(v) for v in line.split()] for line in f]
        tiles = layout(looks(argv[2]), refs)
        if tiles is None:
            sys.exit('the slots do not show every tile once')
        print(' '.join(map(str, tiles)))
    elif len(argv) == 18 and argv[1] == 'solve':
        print(' '.join(map(str, solve([int(v) for v in argv[2:]]))))
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
