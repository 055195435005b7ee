"""Reads the game's accessible tree over AT-SPI from two games side by side,
one on the toolkit's Wayland platform and one on its X11 platform (through
XWayland), and checks that a screen reader reads the same in both: the main
window, the chooser and the about box, each opened by its menu item's
action, and the board after the same seeded shuffle.

Usage: tree.py WAYLAND_PID X11_PID
Prints one line per step and exits non-zero on the first difference.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
import pyatspi  # noqa: E402

from board_cells import board_from, fail, game_app, poll, press, pump, step, walk  # noqa: E402

PIDS = {'Wayland': int(sys.argv[1]), 'X11': int(sys.argv[2])}
# The states a screen reader tells of a control, apart from where the focus
# and the activation are, which the two window systems give at their own pace.
STATES = [pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE, pyatspi.STATE_FOCUSABLE, pyatspi.STATE_SHOWING,
          pyatspi.STATE_VISIBLE, pyatspi.STATE_SELECTABLE, pyatspi.STATE_CHECKABLE, pyatspi.STATE_CHECKED,
          pyatspi.STATE_EDITABLE, pyatspi.STATE_MODAL, pyatspi.STATE_MULTI_LINE, pyatspi.STATE_SINGLE_LINE]


def wait_for(what, predicate, seconds=60):
    value = poll(what, predicate, seconds)
    if value:
        return value
    fail('waited %d s for %s' % (seconds, what))


def window(system, title):
    for w in game_app(PIDS[system]) or []:
        if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def read(obj, depth=0):
    """The tree under obj as lines: role, name, description, the states
    above, and the actions, indented by depth."""
    states = obj.getState()
    try:
        action = obj.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    lines = ['%s%s "%s" "%s" [%s] %s' % ('  ' * depth, obj.getRoleName(), obj.name, obj.description,
                                         ' '.join(pyatspi.stateToString(s) for s in STATES if states.contains(s)),
                                         actions)]
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            lines += read(child, depth + 1)
    return lines


def same(what, title, settled=lambda w: True):
    """The window's trees in both games, read until they agree (a window may
    still be filling in); a failure shows where they part."""
    trees = {}

    def agree():
        for system in PIDS:
            w = window(system, title)
            if w is None or not settled(w):
                return False
            trees[system] = read(w)
        return trees['Wayland'] == trees['X11']
    end = time.monotonic() + 60
    while time.monotonic() < end:
        try:
            if agree():
                step('%s: the same tree of %d objects on Wayland and on X11' % (what, len(trees['Wayland'])))
                return
        except Exception:  # an object went away while it was read
            pass
        pump(0.1)
    if len(trees) < 2:
        fail('%s: the window "%s" did not show in both games' % (what, title))
    wl, x11 = trees['Wayland'], trees['X11']
    for i in range(max(len(wl), len(x11))):
        a = wl[i] if i < len(wl) else '(nothing)'
        b = x11[i] if i < len(x11) else '(nothing)'
        if a != b:
            fail('%s: the trees part at line %d:\n  Wayland: %s\n  X11:     %s' % (what, i + 1, a, b))


def by_name(root, name, role):
    for o in walk(root):
        if o.name == name and o.getRole() == role:
            return o
    return None


def each(what, title, find):
    """Presses, in both games, the object that find(window) gives."""
    for system in PIDS:
        w = wait_for('"%s" on %s' % (title, system), lambda: window(system, title))
        obj = wait_for('%s on %s' % (what, system), lambda: find(w))
        press(obj)


def main():
    main_title = 'Vavedodov - Raderiz'
    same('the main window at the start', main_title)
    each('the menu item "Nová hra"', main_title, lambda w: by_name(w, 'Nová hra', pyatspi.ROLE_MENU_ITEM))
    same('the chooser on its first picture', 'Zvolení obrázku',
         lambda w: by_name(w, 'a.png', pyatspi.ROLE_IMAGE) or any(o.name == 'a.png' for o in walk(w)))
    each('"Další obrázek"', 'Zvolení obrázku', lambda w: by_name(w, 'Další obrázek', pyatspi.ROLE_PUSH_BUTTON))
    same('the chooser on its second picture', 'Zvolení obrázku', lambda w: any(o.name == 'b.png' for o in walk(w)))
    each('"Ok"', 'Zvolení obrázku', lambda w: by_name(w, 'Ok', pyatspi.ROLE_PUSH_BUTTON))
    each('"Zamíchej políčka"', main_title, lambda w: by_name(w, 'Zamíchej políčka', pyatspi.ROLE_PUSH_BUTTON))
    same('the main window after the seeded shuffle', main_title,
         lambda w: board_from(walk(w)) not in (None, {s: s for s in range(1, 17)}) and
         any((o.name or '') == 'Počet tahů: 0' for o in walk(w)))
    each('the menu item "O programu"', main_title, lambda w: by_name(w, 'O programu', pyatspi.ROLE_MENU_ITEM))
    same('the about box', 'O hře Vavedodov')
    print('PASS', flush=True)


main()
