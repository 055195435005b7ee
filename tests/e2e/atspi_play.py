"""Plays whole games as assistive technology and a keyboard user would, over
AT-SPI: once with accessible actions alone, once with real key events alone,
reading the board from the names that a screen reader reads.

Usage: atspi_play.py PID        (the game's process, already started with
                                 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
Prints one line per step and exits non-zero on the first failure.
"""

import subprocess
import sys

import pyatspi

from board_cells import SOLVED, arrow, board_from, fail, game_app, key, poll, press, process_ended, pump, solve, step, walk

PID = int(sys.argv[1])

told = []  # the moves that the board told through its focused cell, in order
focused = []  # (role, name) of everything else shown focused since, in order


def wait_for(what, predicate, seconds=60):
    value = poll(what, predicate, seconds, game_ended)
    if value:
        return value
    a = app()
    if a is None:
        fail('waited %d s for %s: the game is not on the accessibility bus' % (seconds, what))
    now_focused = [o for o in walk(a) if has(o, pyatspi.STATE_FOCUSED)]
    active = [w.name for w in a if has(w, pyatspi.STATE_ACTIVE)]
    fail('waited %d s for %s (active window: %s; focused: %s)'
         % (seconds, what, active, ['%s "%s"' % (o.getRoleName(), o.name) for o in now_focused]))


def game_ended():
    """True once the game's process has ended."""
    return process_ended(PID)


def app():
    return game_app(PID)


def find(root, predicate):
    return [o for o in walk(root) if predicate(o)]


def window(title):
    a = app()
    for w in a or []:
        if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def by_name(root, name, role=None):
    hits = find(root, lambda o: o.name == name and (role is None or o.getRole() == role))
    return hits[0] if hits else None


def shuffled_away(main):
    """The seeded shuffle (VAVEDODOV_SHUFFLE_SEED) is one that leaves home."""
    if board(main) == {s: s for s in range(1, 17)}:
        fail('the seeded shuffle led home: pick another seed in atspi.sh')


def board(main):
    """slot (1..16) -> tile (1..16, 16 the hole), from the tiles' names, read
    again while a move is being told (the names are read one by one)."""
    return wait_for('the tiles\' names to describe a board', lambda: board_now(main))


def board_now(main):
    return board_from(walk(main))


def tile_obj(main, k):
    prefix = 'Dílek %d, ' % k
    hits = find(main, lambda o: (o.name or '').startswith(prefix))
    return hits[0] if hits else None


def on_focus(event):
    """A cell of the board shown focused: a move told, as "name. description".
    Anything else shown focused is kept in focused."""
    src = event.source
    if not event.detail1 or src is None:
        return
    try:
        role, name = src.getRole(), src.name
        if role == pyatspi.ROLE_TABLE_CELL:
            told.append('%s. %s' % (name, src.description))
        else:
            focused.append((role, name))
    except Exception:  # gone before it was read: a window that closed
        pass


def completion_box():
    """The message box that announces the whole picture, if it is open."""
    a = app()
    for w in a or []:
        if w is not None and w.name == 'Vavedodov' and by_name(w, SOLVED) is not None:
            return w
    return None


def play(main, how):
    """Solves the shuffled board by actions or by keys; returns the tiles moved."""
    moves = solve(board(main), lambda: fail('the board read cannot come home: a misread board'))
    if not moves:
        return []
    for k in moves:
        before = board(main)
        if how == 'actions':
            obj = tile_obj(main, k)
            if obj is None:
                fail('no tile %d to press' % k)
            press(obj)
        else:
            key(arrow(before, k))
        wait_for('tile %d to move' % k, lambda: board_now(main) not in (None, before))
    return moves


def window_ids(*command):
    """The X windows that an xdotool command prints."""
    return subprocess.run(['xdotool'] + list(command), capture_output=True, text=True).stdout.split()


def x_focus_on(title):
    """True when the X server's keyboard focus is on a visible window whose
    title matches the regular expression title."""
    focus = window_ids('getwindowfocus')
    return bool(focus) and focus[0] in window_ids('search', '--onlyvisible', '--name', title)


def visible_windows():
    """How many windows are mapped: a menu that shows is one more."""
    return len(window_ids('search', '--onlyvisible', '--name', ''))


def has(obj, state):
    return obj is not None and obj.getState().contains(state)


def menu_open(main):
    """True when the menu "Hra" shows its items."""
    return any(o.getRole() == pyatspi.ROLE_POPUP_MENU and has(o, pyatspi.STATE_SHOWING) for o in walk(app()))


def counter(main):
    hits = find(main, lambda o: (o.name or '').startswith('Počet tahů: '))
    return hits[0].name if hits else None


def main():
    main_window = wait_for('the game over AT-SPI', lambda: window('Vavedodov - Raderiz'))
    # Listening starts once the program is up, so that it hears of the
    # listener, and has a moment to do so.
    pyatspi.Registry.registerEventListener(on_focus, 'object:state-changed:focused')
    pump(1.0)
    step('main window over AT-SPI: ' + main_window.name)
    if not find(main_window, lambda o: (o.name or '').startswith('Hrací plocha')):
        fail('no board named "Hrací plocha"')

    # --- accessible actions alone ----------------------------------------
    step('actions: Hra -> Nová hra')
    item = wait_for('the menu item "Nová hra"', lambda: by_name(main_window, 'Nová hra'))
    press(item)
    chooser = wait_for('the chooser', lambda: window('Zvolení obrázku'))
    # The picture decodes beside the window: its name comes with it.
    wait_for('the chooser\'s preview named after its picture a.png', lambda: by_name(chooser, 'a.png'))
    press(by_name(chooser, 'Další obrázek'))
    wait_for('the preview of b.png', lambda: by_name(chooser, 'b.png'))
    press(by_name(chooser, 'Ok'))
    wait_for('the chooser to close', lambda: window('Zvolení obrázku') is None)
    shuffle = wait_for('the shuffle button', lambda: by_name(main_window, 'Zamíchej políčka', pyatspi.ROLE_PUSH_BUTTON))
    press(shuffle)
    wait_for('the counter', lambda: counter(main_window) == 'Počet tahů: 0' and
             not by_name(main_window, 'Zamíchej políčka').getState().contains(pyatspi.STATE_SHOWING))
    shuffled_away(main_window)
    told.clear()
    focused.clear()
    solve_moves = play(main_window, 'actions')
    moves = len(solve_moves)
    step('actions: %d moves made' % moves)
    if counter(main_window) != 'Počet tahů: %d' % moves:
        fail('the counter reads "%s" after %d moves' % (counter(main_window), moves))
    box = wait_for('"%s"' % SOLVED, completion_box)
    # The box's button takes the focus after the last move: its event comes
    # after every move the board told, a move told twice included.
    wait_for('the focus on the button of "%s"' % SOLVED, lambda: (pyatspi.ROLE_PUSH_BUTTON, 'OK') in focused)
    last = 'Dílek %d, ' % solve_moves[-1]
    if len(told) != moves or not told[-1].startswith(last) or not told[-1].endswith('. Počet tahů: %d' % moves):
        fail('the board told %d moves, the last "%s"; expected %d, the last of tile %d with the count'
             % (len(told), told[-1] if told else '', moves, solve_moves[-1]))
    step('actions: each move was told by the focus of its cell (%d events)' % len(told))
    press(by_name(box, 'OK'))
    wait_for('the message box to close', lambda: completion_box() is None)

    # --- the keyboard alone ------------------------------------------------
    step('keys: Alt+H, N, Return, Space')
    wait_for('the main window to be active', lambda: has(main_window, pyatspi.STATE_ACTIVE))
    # Keys go to the window that has the X server's focus: the main window
    # once it has it back from the message box.
    wait_for('the X server\'s keyboard focus on the main window', lambda: x_focus_on('^Vavedodov - Raderiz$'))
    # Alt+H is held until the menu is on the screen, then let go, as a hand
    # types it, whatever the machine's speed. (Let go before the menu is
    # mapped, as xdotool's key does on a loaded machine, the two keys leave
    # the menu shut once a message box has closed: a fault in the program.)
    before = visible_windows()
    subprocess.run(['xdotool', 'keydown', 'alt', 'keydown', 'h'], check=True)
    wait_for('the menu "Hra" to open', lambda: menu_open(main_window) and visible_windows() > before)
    subprocess.run(['xdotool', 'keyup', 'h', 'keyup', 'alt'], check=True)
    key('n')
    chooser = wait_for('the chooser', lambda: window('Zvolení obrázku'))
    wait_for('the chooser to be active', lambda: has(chooser, pyatspi.STATE_ACTIVE))
    key('Left')
    wait_for('the preview of a.png', lambda: by_name(chooser, 'a.png'))
    key('Return')
    wait_for('the chooser to close', lambda: window('Zvolení obrázku') is None)
    wait_for('the focus on the shuffle button', lambda: has(main_window, pyatspi.STATE_ACTIVE) and
             has(by_name(main_window, 'Zamíchej políčka', pyatspi.ROLE_PUSH_BUTTON), pyatspi.STATE_FOCUSED))
    key('space')
    wait_for('the shuffle', lambda: counter(main_window) == 'Počet tahů: 0' and
             not by_name(main_window, 'Zamíchej políčka').getState().contains(pyatspi.STATE_SHOWING))
    shuffled_away(main_window)
    wait_for('the focus on the board', lambda: has(main_window, pyatspi.STATE_ACTIVE) and
             has(find(main_window, lambda o: (o.name or '').startswith('Hrací plocha'))[0], pyatspi.STATE_FOCUSED))
    moves = len(play(main_window, 'keys'))
    step('keys: %d moves made' % moves)
    box = wait_for('"%s"' % SOLVED, completion_box)
    wait_for('the message box to be active', lambda: has(box, pyatspi.STATE_ACTIVE))
    key('Return')
    wait_for('the message box to close', lambda: completion_box() is None)
    step('keys: Ctrl+Q')
    key('ctrl+q')
    print('PASS', flush=True)


main()
