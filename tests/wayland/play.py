"""Plays the game under a headless sway as a player does there: a seeded game
from the chooser to its end by keys (wtype), another by clicks (the seat's
pointer, moved and pressed by swaymsg), then the about box, the web link and
Ctrl+Q. The board is read over AT-SPI, as under X11, and from screenshots
taken through the compositor (grim), which must show what AT-SPI reads.
Where the windows stand is read from the compositor: each must lie whole
inside the output.

Usage: play.py PID SCALE SHOTS_DIR LINK_FILE SHELL PLACES
  PID        the game's process, started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  SCALE      the output's scale
  SHOTS_DIR  where the screenshots go (PPM files, NAME.ppm)
  LINK_FILE  where the game's stand-in for xdg-open writes the address it opens
  SHELL      how the compositor must see the windows: xdg_shell (the toolkit's
             Wayland platform) or xwayland (its X11 platform, through XWayland)
  PLACES     where the compositor puts the windows: centred (each on the
             output), or corners (the main window in the bottom right corner,
             the others in the top left)
Prints one line per step and exits non-zero on the first failure.
"""

import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e'))
import pyatspi  # noqa: E402

from board_cells import SOLVED, arrow, board_from, fail, game_app, process_ended, pump, solve, step, walk  # noqa: E402
from board_cells import poll as poll_cells  # noqa: E402

PID = int(sys.argv[1])
SCALE = float(sys.argv[2])
SHOTS = sys.argv[3]
LINK_FILE = sys.argv[4]
SHELL = sys.argv[5]
PLACES = sys.argv[6]
OUTPUT = (1280, 1024)  # the output in logical pixels

# The game folder's colours (play.sh): background, tiles, and the picture
# grid.png, one colour a tile, row by row (the last is the hole's, unseen).
BG = (255, 0, 255)
TILE = (0, 255, 0)
GRID = [(255, 0, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255),
        (255, 255, 255), (0, 0, 0), (128, 0, 0), (0, 0, 128),
        (128, 128, 0), (0, 128, 128), (128, 0, 128), (128, 128, 128),
        (255, 128, 0), (128, 0, 255), (0, 128, 255), (255, 128, 128)]
MAIN, CHOOSER, ABOUT, BOX = 'Vavedodov - Raderiz', 'Zvolení obrázku', 'O hře Vavedodov', 'Vavedodov'
places = {}  # title -> the rectangle the compositor gave the window first


# ---------------------------------------------------------------- waiting
def game_ended():
    return process_ended(PID)


def poll(what, predicate, seconds):
    """The first true value of predicate(), polled for some seconds while
    the game runs; None when it had none."""
    return poll_cells(what, predicate, seconds, game_ended)


def wait_for(what, predicate, seconds=60):
    """The first true value of predicate(), polled for a minute at most
    however slowly the machine draws; a failure that names what was awaited."""
    value = poll(what, predicate, seconds)
    if value:
        return value
    fail('waited %d s for %s; the compositor shows %s' % (seconds, what, [(w['name'], w['rect']) for w in windows()]))


# ---------------------------------------------------------------- the compositor
def swaymsg(*args):
    return subprocess.run(['swaymsg'] + list(args), check=True, capture_output=True, text=True).stdout


def windows():
    """The game's windows as the compositor has them: name, rect (logical
    pixels), shell (xdg_shell or xwayland), focused."""
    found = []

    def visit(node):
        if node.get('pid') == PID and node.get('type') in ('con', 'floating_con') and node.get('visible'):
            found.append(node)
        for child in node.get('nodes', []) + node.get('floating_nodes', []):
            visit(child)
    visit(json.loads(swaymsg('-t', 'get_tree')))
    return found


def compositor_window(title):
    hits = [w for w in windows() if w['name'] == title]
    return hits[0] if hits else None


def placed(title):
    """The window's rectangle once the compositor shows it, checked to lie
    whole inside the output; the first place of each window is kept."""
    w = wait_for('the compositor to show the window "%s"' % title, lambda: compositor_window(title))
    r = w['rect']
    if w.get('shell') != SHELL:
        fail('the compositor has the window "%s" as a window of %s, expected %s' % (title, w.get('shell'), SHELL))
    if r['width'] <= 0 or r['height'] <= 0 or r['x'] < 0 or r['y'] < 0 or \
            r['x'] + r['width'] > OUTPUT[0] or r['y'] + r['height'] > OUTPUT[1]:
        fail('the window "%s" at %s does not lie inside the %dx%d output' % (title, r, *OUTPUT))
    if title not in places:
        places[title] = (r['x'], r['y'], r['width'], r['height'])
        want = expected_place(title, r)
        # Within a pixel: a compositor may round the middle either way.
        if abs(r['x'] - want[0]) > 1 or abs(r['y'] - want[1]) > 1:
            fail('the compositor put the window "%s" at %d,%d, expected %d,%d (%s)' % (title, r['x'], r['y'], *want, PLACES))
    return r


def expected_place(title, r):
    """Where the compositor puts a new window: in the middle of the output,
    or, placed by corners, the main window in the bottom right corner and
    the others in the top left."""
    if PLACES == 'corners':
        return (OUTPUT[0] - r['width'], OUTPUT[1] - r['height']) if title == MAIN else (0, 0)
    return (OUTPUT[0] - r['width']) // 2, (OUTPUT[1] - r['height']) // 2


def x_pointer():
    """Where XWayland's X server has its pointer, (x, y), or None."""
    out = subprocess.run(['xdotool', 'getmouselocation'], capture_output=True, text=True).stdout.split()
    fields = dict(f.split(':', 1) for f in out if ':' in f)
    return (int(fields['x']), int(fields['y'])) if 'x' in fields and 'y' in fields else None


def click(x, y):
    """A real click of the seat's pointer at a point of the output (logical
    pixels); then the pointer rests in the output's corner, off every window,
    so that screenshots show no pointer over the board. Through XWayland the
    press waits until the X server has the pointer there: a press that comes
    on the heels of the pointer's entering an X window may be lost on the
    way, as no hand clicks so fast."""
    swaymsg('seat', '-', 'cursor', 'set', str(int(x)), str(int(y)))
    if SHELL == 'xwayland':
        wait_for('the X server\'s pointer at %d,%d' % (x, y),
                 lambda: (lambda p: p and abs(p[0] - int(x)) <= 1 and abs(p[1] - int(y)) <= 1)(x_pointer()))
    swaymsg('seat', '-', 'cursor', 'press', 'button1')
    swaymsg('seat', '-', 'cursor', 'release', 'button1')
    swaymsg('seat', '-', 'cursor', 'set', str(OUTPUT[0] - 1), str(OUTPUT[1] - 1))


def click_until(point, what, predicate):
    """A click at point, and the first true value of predicate() after it, a
    minute at most. Through XWayland a click that did nothing in 20 s is made
    once or twice more (each click here is one that, made again after it took
    effect, does nothing: a press on the hole, on a button gone, on a menu's
    title while the menu is not open): XWayland may lose a press that the
    compositor sends it at once after the pointer came into an X window,
    quicker than a hand moves, whatever the test waits for before."""
    tries = 3 if SHELL == 'xwayland' else 1
    for attempt in range(tries):
        click(*point)
        value = poll(what, predicate, 20 if attempt < tries - 1 else 60)
        if value:
            return value
        if attempt < tries - 1:
            step('a click at %d,%d led to no %s in 20 s: once more' % (point[0], point[1], what))
    return wait_for(what, predicate, 0)


def key(*args):
    """Real key events through the seat's virtual keyboard (wtype)."""
    subprocess.run(['wtype'] + list(args), check=True)


# ---------------------------------------------------------------- screenshots
class Shot:
    """A screenshot of the whole output through the compositor, in device
    pixels; read by logical points."""

    def __init__(self, name):
        self.path = os.path.join(SHOTS, name + '.ppm')
        subprocess.run(['grim', '-t', 'ppm', self.path], check=True)
        with open(self.path, 'rb') as f:
            data = f.read()
        fields, pos = [], 0
        while len(fields) < 4:  # P6 WIDTH HEIGHT MAXVAL, then one blank
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]
        want = (round(OUTPUT[0] * SCALE), round(OUTPUT[1] * SCALE))
        if (self.width, self.height) != want:
            fail('the screenshot %s is %dx%d, expected the output\'s %dx%d' % (name, self.width, self.height, *want))

    def device(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def at(self, x, y):
        return self.device(int(x * SCALE), int(y * SCALE))


def near(a, b, tolerance=48):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


# ---------------------------------------------------------------- the main window
class Main:
    """Points of the main window in output coordinates: the board's slots and
    its controls, from the window's place and the client area's layout (a
    menu bar above a 619 x 499 client area)."""

    def __init__(self):
        r = placed(MAIN)
        self.x, self.y = r['x'], r['y']
        self.menu_h = r['height'] - 499
        if r['width'] != 619 or not 10 < self.menu_h < 60:
            fail('the main window is %dx%d, expected a 619 px wide client area of 499 px under a menu bar'
                 % (r['width'], r['height']))

    def client(self, x, y):
        return self.x + x, self.y + self.menu_h + y

    def slot(self, s):
        return self.client(7 + 120 * ((s - 1) % 4) + 60, 7 + 120 * ((s - 1) // 4) + 60)


def tile_colours_match(shot, main, at):
    """The slot centres of the screenshot show the tiles that AT-SPI reads
    there: tile k the picture's square k, the hole the tile colour. The
    mismatches, as text."""
    wrong = []
    for s in range(1, 17):
        want = TILE if at[s] == 16 else GRID[at[s] - 1]
        got = shot.at(*main.slot(s))
        if not near(got, want):
            wrong.append('slot %d shows %s, AT-SPI reads tile %d (%s)' % (s, got, at[s], want))
    return wrong


def screen_shows(name, main, at):
    """A screenshot once it shows the board AT-SPI reads (the frame may lag
    the tree), a minute at most."""
    shots = [0]

    def taken():
        shots[0] += 1
        shot = Shot(name)
        return shot if not tile_colours_match(shot, main, at) else None
    end = time.monotonic() + 60
    while time.monotonic() < end:
        shot = taken()
        if shot:
            return shot
        time.sleep(0.1)
    fail('the screenshot %s does not show the board AT-SPI reads: %s' % (name, tile_colours_match(Shot(name), main, at)))


# ---------------------------------------------------------------- AT-SPI
def app():
    return game_app(PID)


def has(obj, state):
    return obj is not None and obj.getState().contains(state)


def window(title):
    for w in app() or []:
        if w is not None and w.name == title and has(w, pyatspi.STATE_SHOWING):
            return w
    return None


def by_name(root, name, role=None):
    for o in walk(root):
        if o.name == name and (role is None or o.getRole() == role):
            return o
    return None


def starting(root, prefix):
    for o in walk(root):
        if (o.name or '').startswith(prefix):
            return o
    return None


def board(main_window):
    return wait_for('the tiles\' names to describe a board', lambda: board_from(walk(main_window)))


def counter(main_window):
    o = starting(main_window, 'Počet tahů: ')
    return o.name if o else None


def completion_box():
    for w in app() or []:
        if w is not None and w.name == BOX and by_name(w, SOLVED) is not None:
            return w
    return None


def shuffled(main_window):
    wait_for('the shuffle', lambda: counter(main_window) == 'Počet tahů: 0' and
             not has(by_name(main_window, 'Zamíchej políčka'), pyatspi.STATE_SHOWING))
    at = board(main_window)
    if at == {s: s for s in range(1, 17)}:
        fail('the seeded shuffle led home: pick another seed in play.sh')
    return at


def inside(window_title, obj):
    """The centre of an accessible object in output coordinates: its place
    against its window's, both in the toolkit's coordinates, from the place
    that the compositor gave the window. (On Wayland the toolkit does not
    learn where its windows stand and counts from its own idea of it; through
    XWayland it has the real places.)"""
    r = placed(window_title)
    w = wait_for('"%s" over AT-SPI' % window_title, lambda: window(window_title))
    e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    o = w.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if e.width <= 0 or e.height <= 0:
        fail('%s "%s" has no size over AT-SPI' % (obj.getRoleName(), obj.name))
    return r['x'] + e.x - o.x + e.width / 2, r['y'] + e.y - o.y + e.height / 2


# ---------------------------------------------------------------- the games
def play(main_window, main, how, name):
    """Solves the seeded board by keys or by clicks, each move seen over
    AT-SPI; then the completion box, and the screenshot of the whole picture."""
    at = shuffled(main_window)
    screen_shows('%s-1-shuffled' % name, main, at)
    moves = solve(at, lambda: fail('the board read cannot come home: a misread board'))
    for k in moves:
        before = board(main_window)
        if how == 'keys':
            key('-k', arrow(before, k))
        else:
            slot = {t: s for s, t in before.items()}[k]
            click_until(main.slot(slot), 'move of tile %d' % k, lambda: board_from(walk(main_window)) not in (None, before))
        wait_for('tile %d to move' % k, lambda: board_from(walk(main_window)) not in (None, before))
    if counter(main_window) != 'Počet tahů: %d' % len(moves):
        fail('the counter reads "%s" after %d moves' % (counter(main_window), len(moves)))
    box = wait_for('"%s"' % SOLVED, completion_box)
    placed(BOX)
    home = {s: s for s in range(1, 17)}
    screen_shows('%s-2-complete' % name, main, home)
    step('%s: %d moves, "%s"' % (how, len(moves), SOLVED))
    return box


def chooser_to_grid(chooser, how):
    """From the chooser's first picture to grid.png, then Ok."""
    wait_for('the chooser\'s preview of quadrants.jpg', lambda: by_name(chooser, 'quadrants.jpg'))
    if how == 'keys':
        # Keys go to the window that the compositor has given the focus.
        wait_for('the chooser to be active', lambda: has(chooser, pyatspi.STATE_ACTIVE))
        key('-k', 'Right')
    else:
        click_until(inside(CHOOSER, by_name(chooser, 'Další obrázek')), 'preview of grid.png',
                    lambda: by_name(chooser, 'grid.png'))
    wait_for('the preview of grid.png', lambda: by_name(chooser, 'grid.png'))
    Shot('%s-0-chooser' % how)
    if how == 'keys':
        key('-k', 'Return')
    else:
        click_until(inside(CHOOSER, by_name(chooser, 'Ok', pyatspi.ROLE_PUSH_BUTTON)), 'closing of the chooser',
                    lambda: window(CHOOSER) is None)
    wait_for('the chooser to close', lambda: window(CHOOSER) is None and compositor_window(CHOOSER) is None)


def menu_item(main_window, main, name, opens):
    """The menu "Hra" opened by a click on its title, and its item NAME
    clicked, at the place the toolkit gives it in the menu's popup, until
    the window titled opens shows."""
    item = click_until((main.x + 14, main.y + main.menu_h / 2), 'menu "Hra" showing "%s"' % name,
                       lambda: [o for o in walk(app()) if o.name == name and o.getRole() == pyatspi.ROLE_MENU_ITEM
                                and has(o, pyatspi.STATE_SHOWING)][0])
    # The toolkit places the popup against the main window.
    click_until(inside(MAIN, item), 'window of "%s"' % name, lambda: window(opens))


def main():
    main_window = wait_for('the game over AT-SPI', lambda: window(MAIN))
    step('main window over AT-SPI: %s' % main_window.name)
    main = Main()
    if not starting(main_window, 'Hrací plocha'):
        fail('no board named "Hrací plocha"')
    # The window paints once it has the focus and its pictures.
    if not poll('the main window\'s first paint', lambda: near(Shot('0-intro').at(*main.client(560, 20)), BG), 60):
        fail('the main window\'s background at (560,20) shows %s, expected %s'
             % (Shot('0-intro').at(*main.client(560, 20)), BG))

    # --- by keys ---------------------------------------------------------
    step('keys: Ctrl+N, Right, Return, Space')
    wait_for('the main window to be active', lambda: has(main_window, pyatspi.STATE_ACTIVE))
    key('-M', 'ctrl', '-k', 'n', '-m', 'ctrl')
    chooser = wait_for('the chooser', lambda: window(CHOOSER))
    placed(CHOOSER)
    chooser_to_grid(chooser, 'keys')
    wait_for('the focus on the shuffle button', lambda: has(main_window, pyatspi.STATE_ACTIVE) and
             has(by_name(main_window, 'Zamíchej políčka', pyatspi.ROLE_PUSH_BUTTON), pyatspi.STATE_FOCUSED))
    key('-k', 'space')
    wait_for('the focus on the board', lambda: has(main_window, pyatspi.STATE_ACTIVE) and
             has(starting(main_window, 'Hrací plocha'), pyatspi.STATE_FOCUSED))
    box = play(main_window, main, 'keys', 'keys')
    wait_for('the message box to be active', lambda: has(box, pyatspi.STATE_ACTIVE))
    key('-k', 'Return')
    wait_for('the message box to close', lambda: completion_box() is None and compositor_window(BOX) is None)

    # --- by clicks -------------------------------------------------------
    step('clicks: Hra -> Nová hra, >, Ok, Zamíchej políčka')
    menu_item(main_window, main, 'Nová hra', CHOOSER)
    chooser = wait_for('the chooser', lambda: window(CHOOSER))
    # The chooser opens on the entry played last: back to the first.
    wait_for('the chooser\'s preview of grid.png', lambda: by_name(chooser, 'grid.png'))
    click_until(inside(CHOOSER, by_name(chooser, 'Předchozí obrázek')), 'preview of quadrants.jpg',
                lambda: by_name(chooser, 'quadrants.jpg'))
    chooser_to_grid(chooser, 'clicks')
    click_until(inside(MAIN, wait_for('the shuffle button', lambda: by_name(
        main_window, 'Zamíchej políčka', pyatspi.ROLE_PUSH_BUTTON))), 'shuffle',
        lambda: counter(main_window) == 'Počet tahů: 0')
    box = play(main_window, main, 'clicks', 'clicks')
    click_until(inside(BOX, by_name(box, 'OK', pyatspi.ROLE_PUSH_BUTTON)), 'closing of the message box',
                lambda: completion_box() is None)
    wait_for('the message box to close', lambda: completion_box() is None and compositor_window(BOX) is None)

    # --- the about box, the link, Ctrl+Q ---------------------------------
    step('clicks: Hra -> O programu')
    menu_item(main_window, main, 'O programu', ABOUT)
    about = wait_for('the about box', lambda: window(ABOUT))
    placed(ABOUT)
    for text in ('Vavedodov.', 'tým Vavedodov.', 'vavedodov.example.', 'DIRIRUR 2007.'):
        if text not in (about.description or ''):
            fail('the about box\'s description lacks "%s": "%s"' % (text, about.description))
    ok = wait_for('the about box\'s OK', lambda: by_name(about, 'OK', pyatspi.ROLE_PUSH_BUTTON))
    r = placed(ABOUT)
    corner = (r['x'] + r['width'] - 10, r['y'] + 10)
    if not poll('the about box\'s paint', lambda: near(Shot('about').at(*corner), BG), 60):
        fail('the about box shows %s at its top right, expected the main window\'s background %s'
             % (Shot('about').at(*corner), BG))
    click_until(inside(ABOUT, ok), 'closing of the about box', lambda: window(ABOUT) is None)
    wait_for('the about box to close', lambda: window(ABOUT) is None and compositor_window(ABOUT) is None)

    step('clicks: the web link')
    link = by_name(main_window, 'Webová stránka hry')
    if link is None:
        fail('no link "Webová stránka hry"')
    address = click_until(inside(MAIN, link), 'address opened', lambda: open(LINK_FILE).read().strip())
    if address != 'https://vavedodov.example/':
        fail('the link opened "%s", expected https://vavedodov.example/' % address)
    step('the link opened %s' % address)

    step('places: %s' % '; '.join('"%s" at %d,%d %dx%d' % ((t,) + p) for t, p in places.items()))
    step('keys: Ctrl+Q')
    wait_for('the main window to be active', lambda: has(main_window, pyatspi.STATE_ACTIVE))
    key('-M', 'ctrl', '-k', 'q', '-m', 'ctrl')
    print('PASS', flush=True)


main()
