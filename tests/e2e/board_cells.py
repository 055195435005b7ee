"""The board as a screen reader reads it over AT-SPI, and the way home: what
the AT-SPI and the Orca runs share. Slots and tiles count 1..16 from the top
left, row by row; tile 16 is the hole."""

import collections
import re
import time

from gi.repository import GLib

SOLVED = 'Obrázek je kompletní!'
TILE = re.compile(r'^Dílek (\d+), řádek (\d), sloupec (\d)$')
HOLE = re.compile(r'^Volné pole, řádek (\d), sloupec (\d)$')


def pump(seconds, nap=0.01):
    """Lets AT-SPI events arrive for a while."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(nap)


def walk(obj):
    yield obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def board_from(objects):
    """slot -> tile, from the names of the cells among objects; None unless
    they describe a whole board (the names are read one by one, and a move
    may be under way)."""
    at = {}
    for o in objects:
        m = TILE.match(o.name or '')
        if m:
            at[(int(m[2]) - 1) * 4 + int(m[3])] = int(m[1])
            continue
        m = HOLE.match(o.name or '')
        if m:
            at[(int(m[1]) - 1) * 4 + int(m[2])] = 16
    return at if len(at) == 16 and sorted(at.values()) == list(range(1, 17)) else None


def solve(at, too_far):
    """The tiles to move, in order, to bring the board at home (breadth
    first); too_far(), which must not return, when the search grows past
    3,000,000 boards."""
    start, goal = tuple(at[s] for s in range(1, 17)), tuple(range(1, 17))
    prev = {start: None}
    queue = collections.deque([start])
    while queue:
        state = queue.popleft()
        if state == goal:
            break
        h = state.index(16)
        for d in (-4, 4, -1, 1):
            n = h + d
            if n < 0 or n > 15 or (d in (-1, 1) and n // 4 != h // 4):
                continue
            s = list(state)
            s[h], s[n] = s[n], s[h]
            s = tuple(s)
            if s not in prev:
                prev[s] = (state, state[n])
                queue.append(s)
        if len(prev) > 3_000_000:
            too_far()
    moves, state = [], goal
    while prev[state] is not None:
        state, tile = prev[state]
        moves.append(tile)
    return moves[::-1]


def arrow(at, k):
    """The arrow key that slides tile k into the hole."""
    slot = {t: s for s, t in at.items()}
    hole, s = slot[16], slot[k]
    return {hole + 1: 'Left', hole - 1: 'Right', hole + 4: 'Up', hole - 4: 'Down'}[s]
