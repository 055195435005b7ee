"""Plays a short game by keys alone with Orca running, and checks what Orca
speaks, step by step, from its own log of speech.

Usage: orca_play.py PROGRAM GAME_DIR WORK_DIR

Orca writes every utterance to its debug file as a line
"SPEECH OUTPUT: '...'". The file is its standard output, a terminal made
here, so that it writes line by line instead of in large blocks, and each
step can wait for what it expects to hear. What is checked is what a player
must hear, each control's name and role, the pictures' names, the tiles and
their places, the count, the completion, not the words around them, which
differ between Orca's versions (see fact()). The session (X server, window
manager, buses, speech server) is the caller's; Orca and the game are
started here, and their process ids written to WORK_DIR for the caller's
clean-up. Prints one line per step and exits non-zero on the first failure.
"""

import os
import pty
import re
import signal
import subprocess
import sys
import threading
import time

import pyatspi

from board_cells import SOLVED, arrow, board_from, fail, game_app as app, key, pump, solve, step, walk

PROGRAM, GAME_DIR, WORK = sys.argv[1:4]
SEED = os.environ.get('VAVEDODOV_SHUFFLE_SEED', '1')
CAP = 60  # seconds to wait for any one thing: generous, for a loaded machine
LINE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{.*\})?$")


class Speech:
    """Everything Orca says, read from its debug output as it is written."""

    def __init__(self):
        self.lines = []  # utterances in order, key echo included
        self.echo = []   # for each, whether it is the echo of a key
        self.clearings = 0  # how often Orca has dropped what it keeps of what it read
        self.lock = threading.Lock()
        self.log = open(os.path.join(WORK, 'orca-debug.log'), 'w', encoding='utf-8', buffering=1)

    def read(self, fd):
        pending, partial, keyboard = b'', None, False
        while True:
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            if not data:
                break
            pending += data
            *whole, pending = pending.split(b'\n')
            for raw in whole:
                line = raw.decode('utf-8', 'replace').rstrip('\r')
                self.log.write(line + '\n')
                # An utterance may span lines: it ends at its closing quote.
                # What Orca says for a key pressed, it says right after
                # logging that it presents a keyboard event.
                if partial is not None:
                    partial += '\n' + line
                elif 'SPEECH OUTPUT: \'' in line:
                    partial = line
                else:
                    if 'Presenting keyboard event' in line:
                        keyboard = True
                    elif 'GENERATOR: Clearing cache.' in line:
                        with self.lock:
                            self.clearings += 1
                    continue
                m = LINE.search(partial)
                if m:
                    with self.lock:
                        self.lines.append(m.group(1))
                        self.echo.append(keyboard or m.group(1).endswith(' '))
                    partial, keyboard = None, False
        self.log.flush()

    def count(self):
        with self.lock:
            return len(self.lines)

    def since(self, mark):
        """What was said since mark, less the echo of keys."""
        with self.lock:
            return [t for t, echo in zip(self.lines[mark:], self.echo[mark:]) if not echo]


speech = Speech()


def said(text):
    """An utterance as heard: Orca ends most with a period of its own."""
    return text[:-1] if text.endswith('.') else text


# The words Orca says for a role, and the role they tell. Orca 43 says a
# role in one utterance with the name ("Ok push button", "notification
# hory.jpg"); Orca 48 says some other words, and some roles on their own
# before the name ("Ok button", then "notification" and "hory.jpg").
ROLES = {'push button': 'button', 'button': 'button', 'dialog': 'dialog', 'frame': 'frame',
         'notification': 'notification', 'alert': 'alert', 'link': 'link'}


def fact(text):
    """(name, role) that an utterance tells; the name is '' for a role said
    on its own, the role None for a name said without one."""
    t = said(text)
    for words in sorted(ROLES, key=len, reverse=True):
        if t == words:
            return '', ROLES[words]
        if t.endswith(' ' + words):
            return t[:-len(words) - 1], ROLES[words]
        if t.startswith(words + ' '):
            return t[len(words) + 1:], ROLES[words]
    return t, None


def facts(texts):
    """What the utterances tell, in order: a role said on its own goes with
    the name said next."""
    out, role = [], None
    for t in texts:
        name, r = fact(t)
        if not name:
            role = r
            continue
        out.append((name, r or role))
        role = None
    return out


def told_as(heard, wanted):
    """The fact of `wanted` that a fact heard tells: the same name, and the
    same role unless the one wanted names none (as a window's role, which
    Orca 48 says on a window's first showing only)."""
    return next((w for w in wanted if heard[0] == w[0] and w[1] in (None, heard[1])), None)


def wait_to_hear(mark, wanted, what):
    """Waits until every fact of `wanted` (utterances, as fact() reads them)
    has been told since `mark`."""
    wanted = [fact(w) for w in wanted]
    end = time.monotonic() + CAP
    while time.monotonic() < end:
        heard = [told_as(h, wanted) for h in facts(speech.since(mark))]
        if all(w in heard for w in wanted):
            return
        pump(0.1, 0.02)
    fail('%s: waited %d s to hear %s; heard %s' % (what, CAP, wanted, speech.since(mark)))


steps = []  # (what, mark, the utterances expected, in order, once each)


def fresh():
    """Waits until Orca has dropped what it read before now. Orca 48 keeps
    each control's description for up to two seconds and reads the one kept
    when the control has the focus again: a cell that a tile enters again
    would be read with the count of the move before. Orca 43 keeps nothing
    (and never logs that it drops it)."""
    with speech.lock:
        seen = speech.clearings
    if not seen:
        return
    end = time.monotonic() + CAP
    while time.monotonic() < end:
        with speech.lock:
            if speech.clearings > seen:
                return
        pump(0.05, 0.02)
    fail('Orca did not drop what it keeps in %d s' % CAP)


def expect(what, keys, wanted, extra=()):
    """Presses the keys, waits to hear `wanted` and keeps the step to be
    checked at the end: each of `wanted` exactly once and in this order,
    nothing else but key echo and `extra` (all as fact() reads them)."""
    fresh()
    mark = speech.count()
    for k in keys:
        key(k)
    wait_to_hear(mark, wanted, what)
    steps.append((what, mark, list(wanted), list(extra)))
    step('%s: heard %s' % (what, wanted))


def check_steps():
    for i, (what, mark, wanted, extra) in enumerate(steps):
        if extra is None:
            continue
        end = steps[i + 1][1] if i + 1 < len(steps) else speech.count()
        with speech.lock:
            told = [t for t, echo in zip(speech.lines[mark:end], speech.echo[mark:end]) if not echo]
        heard, wanted, extra = facts(told), [fact(w) for w in wanted], [fact(e) for e in extra]
        if [told_as(t, wanted) for t in heard if told_as(t, wanted)] != wanted:
            fail('%s: expected %s once each, in order; heard %s' % (what, wanted, heard))
        others = [t for t in heard if not told_as(t, wanted) and not told_as(t, extra)]
        if others:
            fail('%s: heard more than %s: %s' % (what, wanted, others))


# --- the board, read over AT-SPI to find the way home ---------------------------------

def board_now(pid):
    """slot (1..16) -> tile (16 the hole), from the cells' names."""
    a = app(pid)
    return board_from(o for o in walk(a) if o.getRole() == pyatspi.ROLE_TABLE_CELL) if a else None


def place(slot):
    return 'řádek %d, sloupec %d' % ((slot - 1) // 4 + 1, (slot - 1) % 4 + 1)


def press_menu_item(pid, name):
    """Presses a menu item through its accessible action."""
    a = app(pid)
    for o in walk(a) if a else []:
        if o.getRole() == pyatspi.ROLE_MENU_ITEM and o.name == name:
            action = o.queryAction()
            action.doAction(0)
            return
    fail('no menu item "%s"' % name)


def main():
    master, slave = pty.openpty()
    orca = subprocess.Popen(['orca', '-u', os.path.join(WORK, 'orca-prefs'), '--debug-file', '/proc/self/fd/1'],
                            stdin=subprocess.DEVNULL, stdout=slave,
                            stderr=open(os.path.join(WORK, 'orca.err'), 'w'))
    os.close(slave)
    open(os.path.join(WORK, 'orca.pid'), 'w').write(str(orca.pid))
    reader = threading.Thread(target=speech.read, args=(master,), daemon=True)
    reader.start()
    wait_to_hear(0, ['Screen reader on'], 'Orca starting')
    step('Orca is running')

    mark = speech.count()
    game = subprocess.Popen([PROGRAM], cwd=GAME_DIR, stdin=subprocess.DEVNULL,
                            stdout=open(os.path.join(WORK, 'game.log'), 'w'), stderr=subprocess.STDOUT,
                            env=dict(os.environ, QT_QPA_PLATFORM='xcb', VAVEDODOV_SHUFFLE_SEED=SEED,
                                     QT_LOGGING_RULES='qt.accessibility.atspi=true'))
    open(os.path.join(WORK, 'game.pid'), 'w').write(str(game.pid))
    # The window manager may leave a new window unfocused, as it does when
    # it takes the window for one that steals the focus; the player then
    # clicks it, and so does this test, through the window manager.
    window = subprocess.run(['timeout', str(CAP), 'xdotool', 'search', '--sync', '--onlyvisible', '--pid',
                             str(game.pid), '--name', '^Vavedodov - Raderiz$'],
                            capture_output=True, text=True).stdout.split()
    if not window:
        fail('the game\'s window did not show')
    active = subprocess.run(['xdotool', 'getactivewindow'], capture_output=True, text=True).stdout.split()
    if active != window[:1]:
        step('the window manager left the window unfocused: activating it')
        subprocess.run(['timeout', str(CAP), 'xdotool', 'windowactivate', '--sync', window[0]], check=True)
    wanted = ['Vavedodov - Raderiz', 'Hrací plocha']
    end = time.monotonic() + CAP
    while time.monotonic() < end and app(game.pid) is None:
        pump(0.1, 0.02)
    if app(game.pid) is None:
        fail('the game is not on the accessibility bus')
    wait_to_hear(mark, wanted, 'start-up')
    steps.append(('start-up', mark, wanted, []))
    step('start-up: heard %s' % wanted)

    # The chooser: a dialog; its picture told on opening and after each step,
    # at the list's start too, where "<" stays on the first picture.
    expect('Ctrl+N', ['ctrl+n'], ['Zvolení obrázku dialog', 'Ok push button', 'notification hory.jpg'])
    expect('> in the chooser', ['Right'], ['notification plachetnice.jpg'])
    expect('< in the chooser', ['Left'], ['notification hory.jpg'])
    expect('< at the first picture', ['Left'], ['notification hory.jpg'])
    expect('Ok', ['Return'], ['Vavedodov - Raderiz', 'Zamíchej políčka push button'])

    mark = speech.count()
    key('space')
    wait_to_hear(mark, ['Hrací plocha'], 'the shuffle')
    end = time.monotonic() + CAP
    at = None
    while at is None and time.monotonic() < end:
        at = board_now(game.pid)
        pump(0.1, 0.02)
    if at is None:
        fail('the board\'s cells do not read as a board')
    if at == {s: s for s in range(1, 17)}:
        fail('the shuffle of seed %s led home; the test wants one that does not' % SEED)
    hole = {t: s for s, t in at.items()}[16]
    wanted = ['Hrací plocha', 'Volné pole, ' + place(hole)]
    wait_to_hear(mark, wanted, 'the shuffle')
    steps.append(('the shuffle', mark, wanted, []))
    step('the shuffle: heard %s' % wanted)

    # A key that moves nothing says nothing: it is checked with the move after it.
    edge = next((k for k, off in (('Left', 1), ('Right', -1), ('Up', 4), ('Down', -4))
                 if not (1 <= hole + off <= 16) or (off in (1, -1) and (hole + off - 1) // 4 != (hole - 1) // 4)),
                None)
    # One tile there and back, then the way home: the same tile twice in a row.
    first = next(at[hole + off] for off in (1, -1, 4, -4) if 1 <= hole + off <= 16
                 and not (off in (1, -1) and (hole + off - 1) // 4 != (hole - 1) // 4))
    moves = [first, first] + solve(at, lambda: fail('the board read cannot come home: a misread board'))
    for n, k in enumerate(moves, 1):
        slot = {t: s for s, t in at.items()}
        keys = [arrow(at, k)]
        what = 'move %d, tile %d' % (n, k)
        if n == 1 and edge:
            keys.insert(0, edge)
            what += ' (after %s, which moves nothing)' % edge
        new_slot = slot[16]
        at[new_slot], at[slot[k]] = k, 16
        wanted = ['Dílek %d, %s' % (k, place(new_slot)), 'Počet tahů: %d' % n]
        if n < len(moves):
            expect(what, keys, wanted)
        else:
            # The last move completes the picture: the message box is read
            # as an alert, and its button has the focus. The box may come
            # while Orca has yet to read the move, and Orca drops a change of
            # focus that a newer one overtakes: the move is then not heard.
            expect(what + ', the last', keys, ['alert Vavedodov', SOLVED, 'OK push button'], extra=wanted)

    # Back in the main window: the window, and the board with the hole's place.
    expect('OK of the message box', ['Return'], ['Vavedodov - Raderiz', 'Hrací plocha',
                                                 'Volné pole, řádek 4, sloupec 4'])
    # Tab order: shuffle button, board, web link.
    # Each Tab is heard before the next is pressed: the focus is where the
    # message box left it, on the board or on the shuffle button.
    mark = speech.count()
    for _ in range(3):
        tab = speech.count()
        key('Tab')
        end = time.monotonic() + CAP
        while time.monotonic() < end and not speech.since(tab):
            pump(0.1, 0.02)
        pump(0, 0.02)
        if any(told_as(t, [fact('Webová stránka hry link')]) for t in facts(speech.since(mark))):
            break
    wanted = ['Webová stránka hry link', 'https://vavedodov.example/']
    wait_to_hear(mark, wanted, 'Tab to the link')
    steps.append(('Tab to the link', mark, wanted, ['Zamíchej políčka push button']))
    step('Tab to the link: heard %s' % wanted)

    # The about box, opened through its menu item's action: a dialog, read
    # with its texts, then its focused button.
    mark = speech.count()
    press_menu_item(game.pid, 'O programu')
    opening = 'O hře Vavedodov dialog '
    wait_to_hear(mark, ['OK push button'], 'the about box')
    about = [said(t) for t in speech.since(mark)]
    read = [t for t in about if t.startswith(opening)]
    if len(read) != 1:
        fail('the about box: expected it read once as "%s..."; heard %s' % (opening, about))
    for text in ('Vavedodov. Verze ', 'tým Vavedodov. vavedodov.example. Foto použito se svolením kapely.',
                 'DIRIRUR 2007. E-mail: hra@vavedodov.example'):
        if text not in read[0]:
            fail('the about box: "%s" not heard; heard %s' % (text, about))
    steps.append(('the about box', mark, [read[0], 'OK push button'], []))
    step('the about box: heard %s' % about)
    # Back in the main window the focus returns to the shuffle button, shown
    # again once the picture is whole, by way of the link that had it.
    expect('OK of the about box', ['Return'], ['Vavedodov - Raderiz'],
           extra=['Webová stránka hry link', 'https://vavedodov.example/', 'Zamíchej políčka push button'])

    # What is said while the program and Orca end is not checked.
    steps.append(('Ctrl+Q', speech.count(), [], None))
    key('ctrl+q')
    try:
        status = game.wait(CAP)
    except subprocess.TimeoutExpired:
        fail('the game did not end on Ctrl+Q')
    if status != 0:
        fail('the game ended with status %d' % status)
    step('Ctrl+Q ended the game')

    # Orca ends on SIGTERM; its last words are in its output once it has.
    orca.send_signal(signal.SIGTERM)
    try:
        orca.wait(CAP)
    except subprocess.TimeoutExpired:
        orca.kill()
        orca.wait()
    step('Orca ended')
    reader.join(CAP)
    step('Orca\'s output read')
    check_steps()
    print('PASS', flush=True)


main()
