"""The way home of a board of fifteen, for the tests that play whole games
(the AT-SPI and the Orca runs, and the Windows game played from the screen).

A layout is the tile (1..16, 16 the hole) in each slot 1..16, row by row
from the top left. The search is A* over the tiles' Manhattan distance to
their homes, the distance weighted twice: not the fewest moves, but a way
home found at once for a board shuffled as long as a game shuffles it.
"""

import heapq

HOME = tuple(range(1, 17))


def manhattan(tiles):
    d = 0
    for slot, tile in enumerate(tiles):
        if tile != 16:
            d += abs(slot % 4 - (tile - 1) % 4) + abs(slot // 4 - (tile - 1) // 4)
    return d


def can_come_home(tiles):
    """Each move swaps the hole with a tile and takes the hole one step: the
    parity of the layout as a permutation and that of the hole's distance
    from its home slot change together, and both are even at home."""
    seen, swaps = [False] * 16, 0
    for start in range(16):
        n = 0
        s = start
        while not seen[s]:
            seen[s] = True
            s = tiles[s] - 1
            n += 1
        swaps += max(n - 1, 0)
    hole = tiles.index(16)
    return (swaps + 3 - hole % 4 + 3 - hole // 4) % 2 == 0


def way_home(tiles):
    """The moves that bring the layout home, in order, each (slot, tile): the
    slot (1..16) the tile stands in when it slides into the hole. None when
    the layout cannot come home."""
    start = tuple(tiles)
    if sorted(start) != list(HOME) or not can_come_home(start):
        return None
    seen = {start: None}
    queue = [(2 * manhattan(start), 0, start)]
    while queue:
        _, g, state = heapq.heappop(queue)
        if state == HOME:
            break
        hole = state.index(16)
        for step in (-4, 4, -1, 1):
            other = hole + step
            if other < 0 or other > 15 or (step in (-1, 1) and other // 4 != hole // 4):
                continue
            nxt = list(state)
            nxt[hole], nxt[other] = nxt[other], nxt[hole]
            nxt = tuple(nxt)
            if nxt not in seen:
                seen[nxt] = (state, (other + 1, state[other]))
                heapq.heappush(queue, (g + 1 + 2 * manhattan(nxt), g + 1, nxt))
    moves, state = [], HOME
    while seen[state] is not None:
        state, move = seen[state]
        moves.append(move)
    return moves[::-1]
