"""The board as a screen reader reads it over AT-SPI, and the way home: what
the AT-SPI and the Orca runs share, with their steps, failures and keys.
Slots and tiles count 1..16 from the top left, row by row; tile 16 is the
hole."""

import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from solver import way_home  # noqa: E402

SOLVED = 'Obrázek je kompletní!'
TILE = re.compile(r'^Dílek (\d+), řádek (\d), sloupec (\d)$')
HOLE = re.compile(r'^Volné pole, řádek (\d), sloupec (\d)$')


def step(text):
    print('--', text, flush=True)


def fail(text):
    print('FAIL:', text, flush=True)
    sys.exit(1)


def key(*keys):
    """Real key events, as xdotool names the keys."""
    subprocess.run(['xdotool', 'key', '--clearmodifiers'] + list(keys), check=True)


def game_app(pid):
    """The program of process pid as an application over AT-SPI, or None."""
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.get_process_id() == pid:
            return a
    return None


def pump(seconds, nap=0.01):
    """Lets AT-SPI events arrive for a while."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(nap)


def process_ended(pid):
    """True once the process has ended (gone, or a zombie that its parent
    has yet to reap)."""
    try:
        with open('/proc/%d/stat' % pid) as f:
            return f.read().rsplit(')', 1)[1].split()[0] == 'Z'
    except OSError:
        return True


def poll(what, predicate, seconds, ended=None):
    """The first true value of predicate(), polled for some seconds while
    AT-SPI events arrive; None when it had none. An object that goes away
    while it is read counts as no value. Once ended() is true (the game's
    process is gone), the test fails naming what it waited for."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = predicate()
        except Exception:  # an object may go away while it is read
            value = None
        if value:
            return value
        if ended is not None and ended():
            fail('the game ended while the test waited for %s (its output follows)' % what)
        pump(0.05)
    return None


def press(obj):
    """Presses obj through its accessible action, as a screen reader's
    user does."""
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ('Press', 'press', 'click', 'Click'):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    fail('%s "%s" has no press action (it has %s)' % (obj.getRoleName(), obj.name, names))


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


def solve(at, cannot):
    """The tiles to move, in order, to bring the board home; cannot(), which
    must not return, when the layout cannot come home (a board misread)."""
    moves = way_home([at[s] for s in range(1, 17)])
    if moves is None:
        cannot()
    return [tile for _, tile in moves]


def arrow(at, k):
    """The arrow key that slides tile k into the hole."""
    slot = {t: s for s, t in at.items()}
    hole, s = slot[16], slot[k]
    return {hole + 1: 'Left', hole - 1: 'Right', hole + 4: 'Up', hole - 4: 'Down'}[s]
