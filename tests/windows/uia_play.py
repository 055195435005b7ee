"""Plays a seeded game by keys under wine and checks, through the UI
Automation client (uia_client.exe in the prefix's C:), what a Windows screen
reader gets: the tree of each window, the focus after every step, and the
events that wine delivers. Run by uia_play.sh in the prefix's environment.

    uia_play.py WORK MAIN_WINDOW_ID

Where wine falls short, the fact is checked another way, and the output
says which way each was checked ("checked by ...")."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from solver import way_home  # noqa: E402

work, main_id = sys.argv[1], sys.argv[2]
MAIN = 'Vavedodov - Raderiz'
CHOOSER = 'Zvolení obrázku'
BOX = 'Vavedodov'
ABOUT = 'O hře Vavedodov'
SOLVED = 'Obrázek je kompletní!'
TILE = re.compile(r'^Dílek (\d+), řádek (\d), sloupec (\d)$')
HOLE = re.compile(r'^Volné pole, řádek (\d), sloupec (\d)$')
CAP = 60  # seconds: a safety net for a sign that does not come
problems = []
client_runs = 0


def step(text):
    print('--', text, flush=True)


def problem(text):
    print('PROBLEM:', text, flush=True)
    problems.append(text)


def fail(text):
    print('FAIL:', text, flush=True)
    sys.exit(1)


def parse(line):
    fields = line.rstrip('\n').split('\t')
    fact = {'kind': fields[0]}
    rest = fields[1:]
    if fact['kind'] in ('event', 'note') and rest:
        fact['what'] = rest[0]
        rest = rest[1:]
    for f in rest:
        k, sep, v = f.partition('=')
        if sep:
            fact[k] = v.replace('\\n', '\n').replace('\\t', '\t').replace('\\\\', '\\')
        else:
            fact.setdefault('text', f)
    return fact


def client(*args):
    """The client's facts for one command, and its status."""
    global client_runs
    client_runs += 1
    run = subprocess.run(['wine', 'C:\\uia_client.exe'] + list(args), capture_output=True, text=True,
                         encoding='utf-8', errors='replace', timeout=CAP * 3)
    with open(os.path.join(work, 'client.log'), 'a', encoding='utf-8') as log:
        log.write('$ %s\n%s' % (' '.join(args), run.stdout))
    return [parse(line) for line in run.stdout.splitlines() if line], run.returncode


def tree(title):
    facts, _ = client('tree', title)
    return facts


def elements(facts):
    return [f for f in facts if f['kind'] in ('window', 'element')]


def focused(facts):
    """The focused element: UiaNodeFromFocus's answer when it is one of the
    game's; else the deepest element that says it has the keyboard focus,
    as wine answers UiaNodeFromFocus with its desktop (a nameless Pane)
    when no window manager made the game's window the foreground one."""
    by_uia = next((f for f in facts if f['kind'] == 'focus'), None)
    if by_uia and by_uia.get('type') != 'Pane':
        return by_uia, 'UiaNodeFromFocus'
    mine = [f for f in elements(facts) if f.get('focus') == 'yes']
    if not mine:
        return None, 'HasKeyboardFocus'
    return max(mine, key=lambda f: int(f.get('depth', 0))), \
        'HasKeyboardFocus (UiaNodeFromFocus gave %s)' % (by_uia and by_uia.get('type') or 'nothing')


def key(*keys):
    # The game's window has the X focus (no window manager runs): its keys go there.
    subprocess.run(['xdotool', 'key', '--clearmodifiers'] + list(keys), check=True)


def window_id(title):
    out = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '^%s$' % re.escape(title)],
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def wait_for(what, check):
    end = time.monotonic() + CAP
    while True:
        got = check()
        if got:
            return got
        if time.monotonic() > end:
            fail('%s: not within %d s' % (what, CAP))
        time.sleep(0.2)


def focus_window(title):
    win = wait_for('the window "%s"' % title, lambda: window_id(title))
    subprocess.run(['xdotool', 'windowfocus', '--sync', win], check=False)
    return win


def named(facts, name, kind=None):
    return [f for f in elements(facts) if f.get('name') == name and (kind is None or f.get('type') == kind)]


def board_of(facts):
    """slot -> (tile, element) from the sixteen cells under "Hrací plocha",
    or None when they are not a whole board."""
    at = {}
    for f in cells_of(facts):
        m = TILE.match(f.get('name', ''))
        if m:
            at[(int(m[2]) - 1) * 4 + int(m[3])] = (int(m[1]), f)
            continue
        m = HOLE.match(f.get('name', ''))
        if m:
            at[(int(m[1]) - 1) * 4 + int(m[2])] = (16, f)
    return at if len(at) == 16 and sorted(t for t, _ in at.values()) == list(range(1, 17)) else None


def cells_of(facts):
    """The elements right under the board, in order."""
    out, inside, depth = [], False, None
    for f in elements(facts):
        d = int(f.get('depth', 0))
        if inside and d <= depth:
            break
        if inside and d == depth + 1:
            out.append(f)
        if f.get('name') == 'Hrací plocha':
            inside, depth = True, d
    return out


def place(slot):
    return 'řádek %d, sloupec %d' % ((slot - 1) // 4 + 1, (slot - 1) % 4 + 1)


def box(f):
    return [int(v) for v in f['box'].split(',')]


def events_since(mark):
    with open(os.path.join(work, 'events.log'), encoding='utf-8', errors='replace') as log:
        lines = log.readlines()
    return [parse(line) for line in lines[mark:]], len(lines)


# ------------------------------------------------------------------- events
watcher = subprocess.Popen(['wine', 'C:\\uia_client.exe', 'watch', MAIN],
                           stdout=open(os.path.join(work, 'events.log'), 'w'), stderr=subprocess.DEVNULL)
wait_for('the event watcher subscribed', lambda: events_since(0)[0] and
         any(f['kind'] == 'ready' for f in events_since(0)[0]))
subscribed = {f['what']: f.get('text', '') for f in events_since(0)[0] if f['kind'] == 'note'}
for what, answer in sorted(subscribed.items()):
    step('events: %s %s' % (what, answer))
_, event_mark = events_since(0)

# ------------------------------------------------------------- main window
step('the main window')
focus_window(MAIN)
main = tree(MAIN)
window = next((f for f in main if f['kind'] == 'window'), None)
if not window or window.get('name') != MAIN or window.get('type') != 'Window':
    fail('the main window is not read as the Window "%s": %s' % (MAIN, window))
for name, kind in (('Hrací plocha', 'Group'), ('Webová stránka hry', 'Hyperlink'), ('Hra', 'MenuItem')):
    if not named(main, name, kind):
        problem('the main window has no %s "%s"' % (kind, name))
link = named(main, 'Webová stránka hry', 'Hyperlink')
if link and link[0].get('description') != 'https://vavedodov.example/':
    problem('the web link\'s description is "%s", not its address' % link[0].get('description'))
patterns = window.get('patterns', '?')
step('main window: %s, %d elements; patterns %s' % (window['name'], len(elements(main)) - 1, patterns))
if '?' in patterns:
    step('patterns: unknown under wine 10: IUIAutomationElement::GetCurrentPatternAs and '
         'UiaGetPatternProvider are stubs there, and the Is...PatternAvailable properties have no type')

# ----------------------------------------------------------------- chooser
step('Ctrl+N: the chooser')
key('ctrl+n')
focus_window(CHOOSER)


def chooser_picture():
    facts = tree(CHOOSER)
    images = [f for f in elements(facts) if f.get('type') == 'Image']
    return facts, (images[0]['name'] if images else None)


chooser, picture = chooser_picture()
cwin = next((f for f in chooser if f['kind'] == 'window'), {})
if cwin.get('name') != CHOOSER or cwin.get('type') != 'Window':
    problem('the chooser is not read as the Window "%s": %s' % (CHOOSER, cwin))
if cwin.get('dialog') == 'yes':
    step('chooser: a dialog (IsDialog)')
else:
    problem('the chooser is not a dialog: IsDialog is %s' % cwin.get('dialog'))
for name in ('Předchozí obrázek', 'Další obrázek', 'Ok'):
    if not named(chooser, name, 'Button'):
        problem('the chooser has no button "%s"' % name)
wait_for('the chooser\'s first picture', lambda: chooser_picture()[1] == 'hory.jpg')


def raised(mark, text):
    """Whether the game raised a notification of text since the mark (a
    count of lines of its log): wine 10's UiaRaiseNotificationEvent is a
    stub that logs what it was given and delivers nothing."""
    with open(os.path.join(work, 'game.log'), encoding='utf-8', errors='replace') as log:
        lines = log.readlines()[mark:]
    return any('UiaRaiseNotificationEvent' in line and 'L"%s"' % text in line for line in lines)


def game_log_lines():
    with open(os.path.join(work, 'game.log'), encoding='utf-8', errors='replace') as log:
        return len(log.readlines())


def told(mark, text):
    """How the reader was told text since the mark: the event, or None."""
    facts, _ = events_since(mark)
    for f in facts:
        if f['kind'] == 'event' and text in (f.get('text'), f.get('value'), f.get('name')) \
                and f['what'] in ('notification', 'property-changed', 'live-region-changed', 'system-alert'):
            return f['what']
    return None


for what, k, want in (('>', 'Right', 'plachetnice.jpg'), ('<', 'Left', 'hory.jpg'),
                      ('< at the first picture', 'Left', 'hory.jpg')):
    _, mark = events_since(0)
    log_mark = game_log_lines()
    key(k)
    wait_for('the picture "%s" after %s' % (want, what), lambda: chooser_picture()[1] == want)
    # The event where wine delivers one, else the call that raised it, read
    # from wine's log; the preview's name in the tree always.
    end = time.monotonic() + CAP
    how = told(mark, want)
    while not how and not raised(log_mark, want) and time.monotonic() < end:
        time.sleep(0.2)
        how = told(mark, want)
    if how:
        step('%s: "%s", told by a %s event, and the preview\'s name in the tree' % (what, want, how))
    elif raised(log_mark, want):
        step('%s: "%s", raised by UiaRaiseNotificationEvent (read from wine\'s log: wine 10 delivers no '
             'notification) and the preview\'s name in the tree' % (what, want))
    else:
        problem('%s: "%s" is in the tree, but no notification told it' % (what, want))

step('Ok')
key('Return')
wait_for('the chooser closed', lambda: window_id(CHOOSER) is None)
focus_window(MAIN)
main = tree(MAIN)
f, how = focused(main)
if not f or f.get('name') != 'Zamíchej políčka' or f.get('type') != 'Button':
    problem('after Ok the focus is on %s, not the Button "Zamíchej políčka" (by %s)' % (f, how))
else:
    step('after Ok: the focus on "Zamíchej políčka" (Button), checked by %s' % how)

# ------------------------------------------------------------------ the game
step('Space: the shuffle')
key('space')


def shuffled():
    facts = tree(MAIN)
    at = board_of(facts)
    return (facts, at) if at and any(t != s for s, (t, _) in at.items()) and not named(facts, 'Zamíchej políčka') \
        else None


main, at = wait_for('a shuffled board of sixteen cells', shuffled)
cells = cells_of(main)
if len(cells) != 16 or any(c.get('type') != 'DataItem' for c in cells):
    problem('the board holds %d elements, %s, not sixteen DataItems' % (len(cells), [c.get('type') for c in cells]))
# A grid: the cells row by row, each the same size, in four rows and columns.
boxes = [box(at[s][1]) for s in range(1, 17)]
xs, ys = sorted({b[0] for b in boxes}), sorted({b[1] for b in boxes})
if len(xs) != 4 or len(ys) != 4 or any(boxes[s][:2] != [xs[s % 4], ys[s // 4]] for s in range(16)):
    problem('the cells\' boxes are not a 4 x 4 grid read row by row: %s' % boxes)
board = named(main, 'Hrací plocha')[0]
step('the board: "%s" (%s), sixteen cells in a 4 x 4 grid, checked by their names and boxes; patterns %s / %s'
     % (board['name'], board['type'], board.get('patterns'), cells[0].get('patterns')))
layout = {s: t for s, (t, _) in at.items()}
step('shuffled: %s' % ' '.join(str(layout[s]) for s in range(1, 17)))
f, how = focused(main)
hole = {t: s for s, t in layout.items()}[16]
if not f or f.get('name') != 'Hrací plocha' or f.get('description') != 'Volné pole, ' + place(hole):
    problem('after the shuffle the focus is on %s, not the board with "Volné pole, %s" (by %s)'
            % (f, place(hole), how))
else:
    step('after the shuffle: the focus on "Hrací plocha", "%s", checked by %s' % (f['description'], how))


def arrow(layout, k):
    slot = {t: s for s, t in layout.items()}
    hole, s = slot[16], slot[k]
    return {hole + 1: 'Left', hole - 1: 'Right', hole + 4: 'Up', hole - 4: 'Down'}[s]


def neighbours(hole):
    return [hole + off for off in (1, -1, 4, -4) if 1 <= hole + off <= 16
            and not (off in (1, -1) and (hole + off - 1) // 4 != (hole - 1) // 4)]


def after_move(n, k, new_slot, how_moved, mark):
    """The focus on the cell that tile k entered, with the count n."""
    want = 'Dílek %d, %s' % (k, place(new_slot))
    count = 'Počet tahů: %d' % n

    def moved():
        facts = tree(MAIN)
        f, how = focused(facts)
        return (facts, f, how) if f and f.get('name') == want and f.get('description') == count else None
    end = time.monotonic() + CAP
    got = None
    while not got and time.monotonic() < end:
        got = moved()
    if not got:
        facts = tree(MAIN)
        f, how = focused(facts)
        fail('move %d (%s): the focus is on %s, not "%s" with "%s" (by %s)' % (n, how_moved, f, want, count, how))
    facts, f, how = got
    events, _ = events_since(mark)
    heard = [e for e in events if e['kind'] == 'event' and e['what'] == 'focus-changed' and e.get('name') == want]
    step('move %d (%s): focus on "%s", "%s", checked by %s%s' %
         (n, how_moved, want, count, how, '; a focus-changed event told it' if heard else
          '; no focus-changed event came for it'))
    return facts


# A key that moves nothing says nothing: neither the focus nor the count change.
edge = next((k for k, off in (('Left', 1), ('Right', -1), ('Up', 4), ('Down', -4))
             if not (1 <= hole + off <= 16) or (off in (1, -1) and (hole + off - 1) // 4 != (hole - 1) // 4)), None)
first = layout[neighbours(hole)[0]]
home = way_home([layout[s] for s in range(1, 17)])
if home is None:
    fail('the board read cannot come home: a misread board')
# One tile there and back, then the way home: the same tile twice in a row.
moves = [first, first] + [t for _, t in home]
step('%d moves' % len(moves))
invoked_at = 3 if len(moves) > 4 else None
for n, k in enumerate(moves, 1):
    slot = {t: s for s, t in layout.items()}
    new_slot = slot[16]
    _, mark = events_since(0)
    if n == 1 and edge:
        before = focused(tree(MAIN))[0]
        key(edge)
        # The arrow's key press has been handled once a later key is: the
        # move after it shows that nothing came between.
        step('%s moves nothing: checked with the move after it' % edge)
    if n == invoked_at:
        facts, status = client('invoke', MAIN, at_name := 'Dílek %d, %s' % (k, place(slot[k])))
        note = next((f for f in facts if f['kind'] == 'note'), None)
        if status == 0:
            how_moved = 'the Invoke pattern of "%s"' % at_name
        else:
            # Wine 10 gives a client no pattern; the cell is clicked where
            # UI Automation says it is, as a reader's mouse routing does.
            step('Invoke: %s answered %s: the tile is clicked at its cell\'s box instead' %
                 (note and note['what'], note and note.get('text')))
            x, y, w, h = box(next(c for c in cells_of(tree(MAIN)) if c.get('name') == at_name))
            subprocess.run(['xdotool', 'mousemove', str(x + w // 2), str(y + h // 2)], check=True)
            time.sleep(0.2)
            subprocess.run(['xdotool', 'click', '1'], check=True)
            how_moved = 'a click at the box of "%s"' % at_name
    else:
        how_moved = 'key %s' % arrow(layout, k)
        key(arrow(layout, k))
    layout[new_slot], layout[slot[k]] = k, 16
    if n < len(moves):
        after_move(n, k, new_slot, how_moved, mark)
        if n == 1 and edge and before:
            events, _ = events_since(mark)
            extra = [e for e in events if e['kind'] == 'event' and e['what'] == 'focus-changed'
                     and e.get('name') not in ('Dílek %d, %s' % (k, place(new_slot)), before.get('name'))]
            if extra:
                problem('the arrow that moved nothing was told: %s' % extra)

# ------------------------------------------------------------- completion
step('the last move: the message box')
focus_window(BOX)
box_facts = wait_for('the message box\'s text', lambda: (lambda f: f if named(f, SOLVED) else None)(tree(BOX)))
bwin = next(f for f in box_facts if f['kind'] == 'window')
step('message box: "%s" (%s, dialog %s) with "%s" and %s' %
     (bwin.get('name'), bwin.get('type'), bwin.get('dialog'), SOLVED,
      ', '.join('"%s" (%s)' % (f['name'], f['type']) for f in elements(box_facts) if f.get('type') == 'Button')))
if bwin.get('name') != BOX or bwin.get('type') != 'Window':
    problem('the message box is not read as the Window "%s": %s' % (BOX, bwin))
if not named(box_facts, 'OK', 'Button'):
    problem('the message box has no button "OK"')
f, how = focused(box_facts)
if not f or f.get('name') != 'OK':
    problem('the message box\'s focus is on %s, not "OK" (by %s)' % (f, how))
key('Return')
wait_for('the message box closed', lambda: window_id(BOX) is None)
focus_window(MAIN)
main = tree(MAIN)
if board_of(main) is None or any(t != s for s, (t, _) in board_of(main).items()):
    problem('after the message the board does not read home')

# -------------------------------------------------------------- about box
step('Alt+H, O: the about box')
key('alt+h')
time.sleep(0.5)
key('o')
focus_window(ABOUT)
about = tree(ABOUT)
awin = next(f for f in about if f['kind'] == 'window')
texts = [f['name'] for f in elements(about) if f.get('type') == 'Text']
step('about box: "%s" (%s, dialog %s): %s' % (awin.get('name'), awin.get('type'), awin.get('dialog'), texts))
for want in ('tým Vavedodov', 'vavedodov.example', 'Foto použito se svolením kapely.', 'DIRIRUR 2007',
             'E-mail: hra@vavedodov.example'):
    if not any(want in t for t in texts):
        problem('the about box has no text "%s"' % want)
if not any(t.startswith('Verze ') for t in texts):
    problem('the about box has no version')
if not named(about, 'OK', 'Button'):
    problem('the about box has no button "OK"')
key('Return')
wait_for('the about box closed', lambda: window_id(ABOUT) is None)

# ----------------------------------------------------------------- the end
focus_window(MAIN)
key('ctrl+q')
watcher.wait(timeout=CAP * 3)
events, _ = events_since(0)
kinds = {}
for e in events:
    if e['kind'] == 'event':
        kinds[e['what']] = kinds.get(e['what'], 0) + 1
step('events delivered by wine: %s' % (', '.join('%s %d' % kv for kv in sorted(kinds.items())) or 'none'))
step('%d client runs' % client_runs)
if problems:
    fail('%d problems (above)' % len(problems))
print('PASS', flush=True)
