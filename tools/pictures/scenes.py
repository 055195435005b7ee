"""Scenes for the demo pictures, written as ImageMagick drawing files.

Usage: scenes.py OUTDIR [NAME ...]   writes OUTDIR/NAME.mvg for each scene.
Every scene draws from its own seeded random source, so reruns match.
"""

import colorsys
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canvas import Canvas, alpha, mix  # noqa: E402

FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
FONT_BOLD = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf'


def cloud(c, cx, cy, size, color='#ffffff', a=0.9):
    """A flat-bottomed cumulus of overlapping discs."""
    for dx, dy, r in [(-1.0, 0.05, 0.45), (-0.45, -0.3, 0.6), (0.2, -0.45, 0.7),
                      (0.8, -0.15, 0.55), (1.25, 0.1, 0.4)]:
        c.circle(cx + dx * size, cy + dy * size, r * size, alpha(color, a))
    c.roundrect(cx - 1.3 * size, cy - 0.1 * size, cx + 1.55 * size, cy + 0.42 * size, 0.2 * size, alpha(color, a))


def pine(c, x, y, h, color):
    """A fir tree standing at (x, y), h high."""
    w = h * 0.42
    c.rect(x - h * 0.03, y - h * 0.12, x + h * 0.03, y, '#3b2a1a')
    for i in range(3):
        top = y - h + i * h * 0.22
        bot = y - h * 0.1 - (2 - i) * h * 0.2
        ww = w * (0.55 + 0.25 * i)
        c.poly([(x, top), (x + ww, bot), (x - ww, bot)], color)


def peak_ridge(rng, x0, x1, peaks, valley, jag=6.0):
    """A ridge through the given peaks with a valley between each pair.
    Returns (points, peak indexes, valley indexes)."""
    keys = [(x0, valley + rng.uniform(-15, 15))]
    for i, (px, py) in enumerate(peaks):
        keys.append((px, py))
        nx = peaks[i + 1][0] if i + 1 < len(peaks) else x1
        if i + 1 < len(peaks):
            keys.append(((px + nx) / 2 + rng.uniform(-20, 20), valley + rng.uniform(-25, 15)))
    keys.append((x1, valley + rng.uniform(-15, 15)))
    pts, pk, vl = [], [], []
    for k, ((ax, ay), (bx, by)) in enumerate(zip(keys, keys[1:])):
        (pk if k % 2 == 1 else vl).append(len(pts))
        pts.append((ax, ay))
        n = max(2, int(abs(bx - ax) / 14))
        for j in range(1, n):
            t = j / n
            pts.append((ax + (bx - ax) * t + rng.uniform(-3, 3), ay + (by - ay) * t + rng.uniform(-jag, jag)))
    (pk if (len(keys) - 1) % 2 == 1 else vl).append(len(pts))
    pts.append(keys[-1])
    return pts, pk, vl


def mountains(c, rng, ridge_pts, base, body, shade, snow=None, snow_depth=0.3):
    """A range: its body, a shaded face left of each peak, snow caps on the peaks."""
    pts, pk, vl = ridge_pts
    c.poly(pts + [(pts[-1][0], base), (pts[0][0], base)], body)
    for i in pk:
        v = max([j for j in vl if j < i], default=0)
        px, py = pts[i]
        vx = pts[v][0]
        face = pts[v:i + 1][::-1] + [(px - (px - vx) * 0.25, base), (vx, base)]
        c.poly(face, shade)
    if not snow:
        return
    for i in pk:
        v0 = max([j for j in vl if j < i], default=0)
        v1 = min([j for j in vl if j > i], default=len(pts) - 1)
        py = pts[i][1]
        sl = py + (min(pts[v0][1], pts[v1][1]) - py) * snow_depth
        seg = pts[v0:v1 + 1]
        top = [(x, y) for x, y in seg if y < sl]
        if len(top) < 2:
            continue
        lx, rx = top[0][0] - 4, top[-1][0] + 4
        n = max(3, int((rx - lx) / 9))
        bottom = [(rx - (rx - lx) * k / n, sl + (9 if k % 2 else -2) + rng.uniform(-3, 3)) for k in range(n + 1)]
        c.poly([(lx, sl)] + top + [(rx, sl)] + bottom, snow)


# ---------------------------------------------------------------------------
def hory():
    """Mountain lake in the afternoon: sky, sun, two ranges, forest, reflections."""
    W = H = 800
    WL = 540  # waterline
    c = Canvas(W, H)
    c.vgrad(0, 0, W, WL, [(0, '#2d62a8'), (0.55, '#8fbbe0'), (1, '#f8dcae')])
    c.glow(610, 150, 38, '#fff0b0', rings=24, spread=3.4, strength=0.035)
    c.circle(610, 150, 38, '#fff6d2')
    cloud(c, 150, 120, 55)
    cloud(c, 360, 205, 32, a=0.8)
    cloud(c, 700, 95, 38, a=0.85)
    for bx, by, s in [(250, 300, 9), (275, 285, 7), (300, 305, 6)]:
        c.polyline([(bx - s, by - s * 0.5), (bx, by), (bx + s, by - s * 0.6)], '#2a3140', 2)

    far = peak_ridge(random.Random(21), 0, W, [(90, 285), (300, 185), (505, 265), (700, 225)], 350)
    near = peak_ridge(random.Random(22), 0, W, [(200, 395), (420, 370), (640, 410)], 470, jag=4)

    def land(c, mirror):
        f = (lambda y: 2 * WL - y) if mirror else (lambda y: y)

        def m(r):
            return ([(x, f(y)) for x, y in r[0]], r[1], r[2])
        mountains(c, random.Random(31), m(far), f(WL), '#8593c0', '#6c79a6', '#f4f6fb', 0.42)
        mountains(c, random.Random(32), m(near), f(WL), '#55708f', '#445c7a', '#e3eaf4', 0.3)
        lhill = [(0, f(420)), (90, f(440)), (200, f(480)), (300, f(515)), (380, f(WL)), (0, f(WL))]
        rhill = [(500, f(WL)), (580, f(505)), (680, f(470)), (800, f(455)), (800, f(WL))]
        c.poly(lhill, '#2f6236')
        c.poly(rhill, '#2c5a35')
        r2 = random.Random(77)
        for x0, x1 in [(5, 360), (520, 800)]:
            for _ in range(26):
                x = r2.uniform(x0, x1)
                if x < 380:
                    yb = 420 + (x / 380) * 120
                else:
                    yb = WL - (x - 500) / 300 * 85
                yb = min(WL, yb + r2.uniform(5, 40))
                h = r2.uniform(22, 46)
                col = mix('#1d4427', '#2e6a3a', r2.random())
                if mirror:
                    c.poly([(x, f(yb - h)), (x + h * 0.3, f(yb)), (x - h * 0.3, f(yb))], col)
                else:
                    pine(c, x, yb, h, col)

    land(c, False)
    # the lake: water, the mirrored land under a veil, ripples, the sun's path
    c.vgrad(0, WL, W, H, [(0, '#7ea6cf'), (1, '#24466f')])
    land(c, True)
    c.vgrad(0, WL, W, H, [(0, alpha('#6f9ccc', 0.45)), (1, alpha('#1b3a60', 0.75))])
    r3 = random.Random(5)
    for _ in range(170):
        y = r3.uniform(WL + 4, H)
        t = (y - WL) / (H - WL)
        x = r3.uniform(-20, W)
        ln = 10 + t * 60 * r3.random()
        c.line(x, y, x + ln, y, alpha('#dbe9f7', 0.25 + 0.35 * r3.random()), 0.8 + 1.5 * t)
    for i in range(26):
        y = WL + 6 + i * 9.5
        hw = 8 + i * 1.6 + r3.uniform(-3, 3)
        c.line(610 - hw, y, 610 + hw, y, alpha('#ffe9a8', 0.75 - i * 0.02), 2 + i * 0.1)
    # a rowing boat
    bx, by = 300, 655
    c.ellipse(bx, by + 16, 70, 7, alpha('#0f2238', 0.35))
    c.poly([(bx - 62, by - 4), (bx + 62, by - 4), (bx + 44, by + 14), (bx - 48, by + 14)], '#b8412c')
    c.poly([(bx - 62, by - 4), (bx + 62, by - 4), (bx + 58, by + 1), (bx - 58, by + 1)], '#e6d3a8')
    c.line(bx - 30, by - 3, bx - 75, by + 30, '#6b4a2a', 3)
    c.line(bx + 20, by - 3, bx + 70, by + 28, '#6b4a2a', 3)
    c.circle(bx - 5, by - 26, 9, '#f1c9a0')
    c.poly([(bx - 16, by - 4), (bx + 8, by - 4), (bx + 6, by - 18), (bx - 14, by - 18)], '#f2b632')
    c.poly([(bx - 15, by - 31), (bx + 5, by - 31), (bx - 5, by - 40)], '#d2492f')
    # the near shore: reeds on the left, rocks on the right
    c.poly([(0, 690), (60, 700), (150, 740), (230, 800), (0, 800)], '#3e5b2a')
    r4 = random.Random(11)
    for _ in range(60):
        x = r4.uniform(0, 200)
        yb = 720 + x * 0.4 + r4.uniform(0, 60)
        h = r4.uniform(40, 120)
        lean = r4.uniform(-12, 12)
        c.line(x, yb, x + lean, yb - h, mix('#4f6e2a', '#8a9a3c', r4.random()), 2.2)
        if r4.random() < 0.3:
            c.ellipse(x + lean, yb - h + 8, 3, 11, '#5a3a20', angle=lean)
    rocks = [(640, 760, 70, 40, '#7b7f86'), (720, 740, 60, 55, '#6a6e75'), (770, 775, 55, 35, '#8c9097'),
             (600, 790, 50, 22, '#5e6168')]
    for x, y, rx, ry, col in rocks:
        c.ellipse(x, y, rx, ry, col)
        c.ellipse(x - rx * 0.25, y - ry * 0.35, rx * 0.55, ry * 0.4, alpha('#ffffff', 0.12))
    c.poly([(560, 800), (620, 770), (800, 760), (800, 800)], '#4a4e44')
    return c


def sailboat(c, x, y, s, hull='#9b2d24', sail='#fbfaf4', shade='#dcdcd2', flag='#e0a021'):
    """A sloop whose hull sits on the water at (x, y); s is its size."""
    c.ellipse(x, y + 0.05 * s, 0.75 * s, 0.07 * s, alpha('#06263f', 0.35))
    c.line(x, y - 0.12 * s, x, y - 1.55 * s, '#4a3624', 0.035 * s)
    c.poly([(x + 0.04 * s, y - 1.5 * s), (x + 0.04 * s, y - 0.22 * s), (x + 0.7 * s, y - 0.22 * s)], sail)
    c.poly([(x + 0.04 * s, y - 1.5 * s), (x + 0.04 * s, y - 0.22 * s), (x + 0.2 * s, y - 0.22 * s)], shade)
    c.poly([(x - 0.04 * s, y - 1.35 * s), (x - 0.62 * s, y - 0.24 * s), (x - 0.04 * s, y - 0.24 * s)], '#f3c94b')
    c.poly([(x - 0.04 * s, y - 1.35 * s), (x - 0.2 * s, y - 1.04 * s), (x - 0.04 * s, y - 1.04 * s)], '#e05a3a')
    c.poly([(x - 0.04 * s, y - 0.9 * s), (x - 0.38 * s, y - 0.66 * s), (x - 0.04 * s, y - 0.66 * s)], '#e05a3a')
    c.poly([(x, y - 1.55 * s), (x + 0.22 * s, y - 1.5 * s), (x, y - 1.45 * s)], flag)
    c.poly([(x - 0.78 * s, y - 0.22 * s), (x + 0.82 * s, y - 0.22 * s), (x + 0.6 * s, y + 0.04 * s),
            (x - 0.6 * s, y + 0.04 * s)], hull)
    c.poly([(x - 0.74 * s, y - 0.17 * s), (x + 0.78 * s, y - 0.17 * s), (x + 0.74 * s, y - 0.12 * s),
            (x - 0.7 * s, y - 0.12 * s)], '#f4efe2')
    for k in range(3):
        c.circle(x + (0.1 + 0.18 * k) * s, y - 0.05 * s, 0.022 * s, '#f4efe2')


def dolphin(c, x, y, size, angle, body='#5b7f99', belly='#c9dbe6'):
    """A leaping dolphin centred near (x, y), facing right, turned by angle."""
    k = size / 100.0
    c.group(x, y, angle, k, k)
    top = [(-50, 0), (-30, -14), (-5, -21), (20, -20), (38, -12), (48, -6), (56, -3)]
    bottom = [(56, -1), (46, 1), (30, 5), (5, 8), (-25, 5), (-50, 1)]
    c.poly(top + bottom, body)
    c.poly([(46, 1), (30, 5), (5, 8), (-25, 5), (-10, 2), (20, 0)], belly)
    c.poly([(-2, -20), (-14, -38), (12, -20)], body)
    c.poly([(18, 4), (8, 18), (4, 6)], body)
    c.poly([(-48, 0), (-64, -14), (-58, 0), (-64, 13)], body)
    c.circle(38, -8, 2, '#1d2630')
    c.ungroup()


def plachetnice():
    """A sloop on a lively sea, a lighthouse island and gulls; 800 x 500."""
    W, H, HZ = 800, 500, 235
    c = Canvas(W, H)
    c.vgrad(0, 0, W, HZ, [(0, '#2f6fbf'), (0.7, '#9fcbec'), (1, '#dcefff')])
    c.glow(60, 40, 30, '#fff3b8', rings=20, spread=3.5, strength=0.04)
    c.circle(60, 40, 30, '#fff8dc')
    cloud(c, 160, 80, 30, a=0.9)
    cloud(c, 520, 50, 24, a=0.85)
    cloud(c, 700, 130, 18, a=0.8)
    cloud(c, 330, 150, 14, a=0.75)
    # the island with its lighthouse, and a far coast
    c.poly([(0, HZ), (0, HZ - 18), (60, HZ - 24), (140, HZ - 12), (200, HZ)], '#7d9bb4')
    c.poly([(560, HZ), (600, HZ - 22), (640, HZ - 30), (700, HZ - 26), (740, HZ - 10), (770, HZ)], '#5d7f55')
    c.poly([(590, HZ), (620, HZ - 14), (660, HZ - 18), (700, HZ - 8), (720, HZ)], '#8a7f6c')
    lx = 655
    for k in range(5):
        y0 = HZ - 28 - k * 16
        col = '#d8362f' if k % 2 == 0 else '#f7f4ee'
        w0, w1 = 11 - k * 0.9, 11 - (k + 1) * 0.9
        c.poly([(lx - w0, y0), (lx + w0, y0), (lx + w1, y0 - 16), (lx - w1, y0 - 16)], col)
    top = HZ - 28 - 80
    c.rect(lx - 8, top - 12, lx + 8, top, '#fff3a8')
    c.poly([(lx - 10, top - 12), (lx + 10, top - 12), (lx, top - 24)], '#3a3f4a')
    c.poly([(lx + 8, top - 6), (lx + 90, top - 22), (lx + 90, top + 10)], alpha('#fff6c8', 0.35))
    # the sea: bands from the horizon forward, the boats slotted in by depth
    rng = random.Random(404)
    rows = 18
    boats = [(250, lambda: sailboat(c, 300, 250, 150)),
             (240, lambda: sailboat(c, 470, 242, 38, hull='#2c4f7a', flag='#ffffff'))]
    boats.sort()
    for k in range(rows + 1):
        t = k / rows
        y = HZ + (H - HZ + 30) * t ** 1.7
        while boats and boats[0][0] <= y:
            boats.pop(0)[1]()
        amp = 1 + 13 * t ** 1.4
        lam = 25 + 150 * t
        ph = rng.uniform(0, 6.3)
        base = mix('#3d8fc0', '#0b3a66', t ** 0.8)
        col = mix(base, '#ffffff', 0.08) if k % 2 else base
        edge = [(x, y + amp * math.sin(x / lam * 6.283 + ph)) for x in range(-10, W + 11, 5)]
        c.poly(edge + [(W + 10, H + 10), (-10, H + 10)], col)
        if t > 0.25:
            for x0 in range(-10, W, 5):
                v = math.sin(x0 / lam * 6.283 + ph)
                if v < -0.55 and rng.random() < 0.8:
                    c.line(x0, y + amp * v, x0 + 5, y + amp * math.sin((x0 + 5) / lam * 6.283 + ph),
                           alpha('#ffffff', 0.55 + 0.3 * t), 1 + 2.5 * t)
    for _ in range(90):
        x, y = rng.uniform(0, W), rng.uniform(HZ + 5, H)
        c.line(x, y, x + rng.uniform(4, 14), y, alpha('#e8f6ff', 0.4), 1)
    # sunlight glitter, a leaping dolphin, a rock and a lifebuoy
    for _ in range(160):
        t = rng.random()
        x = 60 + 260 * t + rng.gauss(0, 30 + 40 * t)
        y = HZ + 8 + (H - HZ) * t
        c.line(x, y, x + rng.uniform(5, 18), y, alpha('#fff4c0', 0.7), 1.2 + 1.5 * t)
    for sx, sy, r in [(362, 404, 7), (376, 396, 5), (350, 397, 5), (388, 407, 4), (340, 408, 4), (368, 390, 3)]:
        c.circle(sx, sy, r, alpha('#ffffff', 0.85))
    dolphin(c, 420, 350, 120, -30)
    c.poly([(0, 500), (0, 430), (30, 405), (70, 400), (105, 425), (130, 470), (150, 500)], '#5a5148')
    c.poly([(30, 405), (70, 400), (105, 425), (60, 430)], '#776b5f')
    c.poly([(0, 500), (150, 500), (130, 480), (70, 470), (0, 478)], alpha('#ffffff', 0.5))
    c.ellipse(62, 392, 13, 7, '#f4f4f0')
    c.circle(74, 386, 5, '#f4f4f0')
    c.poly([(78, 386), (86, 388), (78, 389)], '#f0a020')
    c.poly([(50, 392), (40, 388), (52, 388)], '#3a3a3a')
    c.line(60, 399, 60, 405, '#f0a020', 1.5)
    rx, ry = 250, 455
    c.ellipse(rx, ry, 30, 12, '#e4392b')
    c.ellipse(rx, ry, 14, 5, '#1a4b78')
    for a0 in (0, 90, 180, 270):
        pts = c.arc_poly(0, 0, 1, a0 + 20, a0 + 60, 8)
        outer = [(rx + 30 * px, ry + 12 * py) for px, py in pts]
        inner = [(rx + 14 * px, ry + 5 * py) for px, py in pts[::-1]]
        c.poly(outer + inner, '#ffffff')
    # a buoy and a few gulls
    bx, by = 690, 430
    c.ellipse(bx, by + 14, 34, 6, alpha('#041c33', 0.4))
    c.poly([(bx - 22, by + 10), (bx + 22, by + 10), (bx + 10, by - 40), (bx - 10, by - 40)], '#e6402e')
    c.poly([(bx - 16, by - 12), (bx + 16, by - 12), (bx + 13, by - 25), (bx - 13, by - 25)], '#f6f2ea')
    c.line(bx, by - 40, bx, by - 58, '#333333', 3)
    c.circle(bx, by - 60, 6, '#ffd84a')
    for gx, gy, s in [(250, 105, 12), (280, 120, 9), (420, 95, 10), (610, 190, 7), (120, 360, 14)]:
        c.polyline([(gx - s, gy - s * 0.3), (gx - s * 0.45, gy - s * 0.55), (gx, gy),
                    (gx + s * 0.45, gy - s * 0.55), (gx + s, gy - s * 0.3)], '#2b2f38', 2.2)
    return c


def hsl(h, s, l):
    r, g, b = colorsys.hls_to_rgb(h % 1.0, l, s)
    return (r * 255, g * 255, b * 255)


def mozaika():
    """A mosaic of 8 x 8 patterned cells: hue turns left to right, light falls
    top to bottom, and a ring and a star join the cells into one figure."""
    rng = random.Random(6464)
    N, S = 8, 80
    c = Canvas(N * S, N * S)
    for row in range(N):
        for col in range(N):
            x, y = col * S, row * S
            h = 0.02 + col / N * 0.85 + row * 0.015
            light = 0.72 - row * 0.055
            bg, fg, ac = hsl(h, 0.6, light), hsl(h + 0.09, 0.65, light - 0.27), hsl(h - 0.12, 0.85, 0.86 - row * 0.03)
            c.rect(x, y, x + S, y + S, bg)
            kind = rng.randrange(6)
            turn = rng.randrange(4)
            cx, cy = [(x, y), (x + S, y), (x + S, y + S), (x, y + S)][turn]
            if kind == 0:  # quarter disc in a corner with a ring
                c.poly([(cx, cy)] + c.arc_poly(cx, cy, S * 0.85, turn * 90, turn * 90 + 90, 20), fg)
                c.poly([(cx, cy)] + c.arc_poly(cx, cy, S * 0.45, turn * 90, turn * 90 + 90, 14), ac)
            elif kind == 1:  # concentric discs
                for i, col_ in enumerate([fg, bg, ac, fg]):
                    c.circle(x + S / 2, y + S / 2, S * (0.42 - i * 0.1), col_)
            elif kind == 2:  # split along a diagonal
                corners = [(x, y), (x + S, y), (x + S, y + S), (x, y + S)]
                c.poly([corners[turn], corners[(turn + 1) % 4], corners[(turn + 2) % 4]], fg)
                c.circle(x + S / 2, y + S / 2, S * 0.16, ac)
            elif kind == 3:  # diamond
                c.poly([(x + S / 2, y + 6), (x + S - 6, y + S / 2), (x + S / 2, y + S - 6), (x + 6, y + S / 2)], fg)
                c.poly([(x + S / 2, y + 22), (x + S - 22, y + S / 2), (x + S / 2, y + S - 22), (x + 22, y + S / 2)], ac)
            elif kind == 4:  # stripes
                for i in range(4):
                    if turn % 2:
                        c.rect(x + i * S / 4, y, x + i * S / 4 + S / 8, y + S, fg)
                    else:
                        c.rect(x, y + i * S / 4, x + S, y + i * S / 4 + S / 8, fg)
            else:  # half disc on an edge
                c.poly(c.arc_poly(x + S / 2, y + S / 2, S / 2, turn * 90, turn * 90 + 180, 24), fg)
                c.circle(x + S / 2, y + S / 2, S * 0.12, ac)
    C = N * S / 2
    star = []
    for i in range(16):
        r = 250 if i % 2 == 0 else 120
        a = math.radians(-90 + i * 22.5)
        star.append((C + r * math.cos(a), C + r * math.sin(a)))
    c.poly(star, None, alpha('#1b1b2f', 0.7), 11)
    c.poly(star, None, alpha('#ffffff', 0.95), 5)
    c.circle(C, C, 290, None, alpha('#1b1b2f', 0.85), 12)
    c.circle(C, C, 290, None, alpha('#ffd23f', 0.95), 5)
    c.circle(C, C, 70, alpha('#1b1b2f', 0.85))
    c.circle(C, C, 52, '#ffd23f')
    c.circle(C, C, 26, '#e4572e')
    return c


def building(c, rng, x0, x1, top, base, body, lit_p, style):
    """One lit tower block from x0 to x1, roof at top, standing on base."""
    c.rect(x0, top, x1, base, body)
    c.rect(x1 - (x1 - x0) * 0.22, top, x1, base, mix(body, '#000000', 0.25))
    w = x1 - x0
    if style == 1:  # spire
        c.poly([(x0 + w * 0.3, top), (x0 + w * 0.5, top - w * 0.9), (x0 + w * 0.7, top)], body)
    elif style == 2:  # antenna with a red light
        c.line(x0 + w * 0.5, top, x0 + w * 0.5, top - 40, mix(body, '#ffffff', 0.2), 2)
        c.circle(x0 + w * 0.5, top - 41, 3, '#ff4030')
        c.circle(x0 + w * 0.5, top - 41, 7, alpha('#ff4030', 0.3))
    elif style == 3:  # stepped crown
        c.rect(x0 + w * 0.15, top - 14, x1 - w * 0.15, top, body)
        c.rect(x0 + w * 0.3, top - 26, x1 - w * 0.3, top - 14, body)
    elif style == 4:  # dome
        c.poly(c.arc_poly(x0 + w / 2, top, w * 0.4, 180, 360, 20), mix(body, '#3a6f8f', 0.5))
    palette = ['#ffd36b', '#ffc04a', '#ffe9a8', '#f7a24a', '#cfe6ff']
    cols = max(2, int(w / 13))
    gx = w / cols
    y = top + 10
    while y < base - 14:
        for i in range(cols):
            if rng.random() < lit_p:
                c.rect(x0 + i * gx + gx * 0.25, y, x0 + i * gx + gx * 0.75, y + 7, rng.choice(palette))
        y += 15


def crescent(mx, my, mr, cx, cy, cr, steps=90):
    """Outline of the disc (mx, my, mr) less the disc (cx, cy, cr)."""
    away = math.atan2(my - cy, mx - cx)
    outer = []
    for i in range(steps + 1):
        a = away - math.pi + 2 * math.pi * i / steps
        p = (mx + mr * math.cos(a), my + mr * math.sin(a))
        if math.hypot(p[0] - cx, p[1] - cy) >= cr:
            outer.append(p)
    inner = []
    for i in range(steps + 1):
        a = away - math.pi + 2 * math.pi * i / steps
        p = (cx + cr * math.cos(a), cy + cr * math.sin(a))
        if math.hypot(p[0] - mx, p[1] - my) <= mr:
            inner.append(p)
    return outer + inner[::-1]


def mesto():
    """A city at night: moon, stars, a television tower, lit windows, a bridge
    and the river mirroring the lights; 600 x 600, for a 256-colour GIF."""
    rng = random.Random(2007)
    W = H = 600
    SHORE = 440
    c = Canvas(W, H)
    c.vgrad(0, 0, W, SHORE, [(0, '#070b26'), (0.55, '#241c55'), (0.85, '#5a2f6a'), (1, '#b0587a')])
    for _ in range(140):
        x, y = rng.uniform(0, W), rng.uniform(0, 300) ** 1.0
        c.circle(x, y, rng.uniform(0.5, 1.5), alpha('#ffffff', rng.uniform(0.4, 1)))
    c.glow(110, 95, 38, '#f6f0c8', rings=14, spread=2.6, strength=0.05)
    c.poly(crescent(110, 95, 38, 127, 84, 34), '#f6f0c8')
    # far skyline
    x = -10
    while x < W:
        w = rng.uniform(25, 60)
        c.rect(x, SHORE - rng.uniform(110, 220), x + w, SHORE, '#2c2556')
        x += w
    # the tower
    tx = 430
    c.poly([(tx - 9, SHORE), (tx - 4, 150), (tx + 4, 150), (tx + 9, SHORE)], '#3c3f63')
    c.ellipse(tx, 150, 22, 12, '#4b4f78')
    c.rect(tx - 22, 146, tx + 22, 152, '#ffd36b')
    c.line(tx, 138, tx, 60, '#7b7fa8', 3)
    c.circle(tx, 58, 4, '#ff4030')
    c.circle(tx, 58, 9, alpha('#ff4030', 0.35))
    # near skyline
    bodies = ['#1d2344', '#232a4f', '#2a2447', '#1b2d4a', '#30304f']
    x = -5
    while x < W:
        w = rng.uniform(38, 88)
        top = SHORE - rng.uniform(90, 280)
        if abs(x + w / 2 - tx) < 40:
            top = max(top, SHORE - 120)
        building(c, rng, x, x + w, top, SHORE, rng.choice(bodies), 0.45, rng.randrange(6))
        x += w + rng.uniform(-2, 6)
    # embankment, river, reflections
    c.rect(0, SHORE, W, SHORE + 10, '#3a3552')
    for i in range(40):
        c.circle(8 + i * 15, SHORE + 5, 1.5, '#ffe9a8')
    c.vgrad(0, SHORE + 10, W, H, [(0, '#2a2150'), (1, '#080a1f')])
    for _ in range(420):
        x = rng.uniform(0, W)
        y = rng.uniform(SHORE + 12, H)
        t = (y - SHORE) / (H - SHORE)
        c.line(x, y, x + rng.uniform(3, 16), y,
               alpha(rng.choice(['#ffd36b', '#ffc04a', '#cfe6ff', '#b0587a']), 0.75 - 0.5 * t), 1.5)
    # a bridge over the left half of the river, lamps on it
    deck = 500
    c.rect(0, deck - 12, 340, deck, '#4a3f5e')
    for k in range(4):
        ax = 42 + k * 85
        c.rect(ax - 8, deck, ax + 8, H, '#3b324d')
        c.poly(c.arc_poly(ax + 42.5, deck + 60, 34, 180, 360, 20) + [(ax + 76.5, deck), (ax + 8.5, deck)], '#4a3f5e')
    c.rect(0, deck - 16, 340, deck - 12, '#6a5d80')
    for k in range(9):
        lx = 15 + k * 40
        c.line(lx, deck - 16, lx, deck - 34, '#8a7fa0', 1.5)
        c.circle(lx, deck - 36, 3, '#fff2b0')
        c.circle(lx, deck - 36, 8, alpha('#fff2b0', 0.3))
        c.line(lx - 2, deck + 8, lx + 2, H - 10, alpha('#fff2b0', 0.35), 2.5)
    # a tram on the bridge
    c.roundrect(150, deck - 34, 240, deck - 14, 5, '#d8412f')
    for k in range(6):
        c.rect(156 + k * 14, deck - 30, 165 + k * 14, deck - 22, '#ffe9a8')
    c.line(195, deck - 34, 188, deck - 46, '#999999', 1.5)
    # a boat with lights on the right
    bx, by = 470, 540
    c.poly([(bx - 60, by), (bx + 60, by), (bx + 48, by + 14), (bx - 52, by + 14)], '#e8e4dc')
    c.rect(bx - 40, by - 16, bx + 30, by, '#c8c2b8')
    for k in range(6):
        c.rect(bx - 36 + k * 11, by - 12, bx - 30 + k * 11, by - 5, '#ffd36b')
    for k in range(9):
        c.circle(bx - 56 + k * 14, by - 22 + abs(k - 4) * 1.5, 2, rng.choice(['#ff6a5a', '#6aff9a', '#ffe36a', '#6ac8ff']))
    c.line(bx - 56, by + 16, bx + 56, by + 16, alpha('#ffd36b', 0.4), 2)
    return c


def rotated(pts, cx, cy, angle):
    """Points turned by angle (degrees) about the origin, then moved to (cx, cy)."""
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    return [(cx + x * ca - y * sa, cy + x * sa + y * ca) for x, y in pts]


def petal_shape(length, width, notch=0.08, steps=24):
    """A petal along +x from the origin: narrow at its base, notched at its tip."""
    upper, lower = [], []
    for i in range(steps + 1):
        t = i / steps
        w = width * math.sin(math.pi * min(1.0, t * 0.92 + 0.04)) ** 0.7 * (1 - 0.25 * t) / 2
        x = length * t
        upper.append((x, -w))
        lower.append((x, w))
    tip = (length * (1 - notch), 0)
    return upper + [tip] + lower[::-1]


def leaf(c, x, y, length, width, angle, body, vein):
    c.poly(rotated(petal_shape(length, width, 0.0), x, y, angle), body)
    c.line(*rotated([(0, 0)], x, y, angle)[0], *rotated([(length * 0.9, 0)], x, y, angle)[0], vein, 2)


def kvetina():
    """A large pink flower with a seeded centre, buds, a butterfly and a ladybird
    before a soft green background with light spots; 700 x 700."""
    rng = random.Random(1250)
    W = H = 700
    c = Canvas(W, H)
    c.vgrad(0, 0, W, H, [(0, '#9fd3c7'), (0.45, '#5fa88a'), (1, '#1f4d3a')])
    for _ in range(55):
        x, y, r = rng.uniform(0, W), rng.uniform(0, H), rng.uniform(10, 60)
        col = rng.choice(['#fff6c8', '#e8ffd8', '#ffd6e8', '#c8f0ff'])
        c.circle(x, y, r, alpha(col, rng.uniform(0.08, 0.22)))
    # stem and leaves
    stem = [(350 + 30 * math.sin(t * 2.2) - 10 * t, 330 + 380 * t) for t in [i / 30 for i in range(31)]]
    c.polyline(stem, '#2f6b2a', 14)
    c.polyline(stem, '#4f9a3a', 6)
    leaf(c, 362, 560, 190, 70, -25, '#3d8a37', '#2a5f24')
    leaf(c, 350, 470, 170, 62, 200, '#4a9a40', '#2f6b2a')
    # a bud on its own stalk, lower left
    bud = [(120 + 60 * t, 470 + 230 * t ** 0.8) for t in [i / 20 for i in range(21)]]
    c.polyline(bud, '#3f7f33', 6)
    c.poly(rotated(petal_shape(60, 44, 0.0), 120, 470, -100), '#d94a8c')
    c.poly(rotated(petal_shape(46, 20, 0.0), 120, 470, -85), '#f07ab0')
    c.poly(rotated(petal_shape(34, 26, 0.0), 120, 476, 60), '#3f7f33')
    c.poly(rotated(petal_shape(34, 26, 0.0), 120, 476, 120), '#3f7f33')
    # the flower
    fx, fy = 350, 300
    n = 13
    for i in range(n):
        ang = i * 360 / n + 8
        hue = 0.93 + 0.06 * math.sin(math.radians(ang))
        length = 175 + 14 * math.sin(i * 2.1)
        c.poly(rotated(petal_shape(length, 82), fx, fy, ang), hsl(hue, 0.72, 0.55))
        c.poly(rotated(petal_shape(length * 0.82, 46), fx, fy, ang), hsl(hue, 0.8, 0.7))
        c.poly(rotated(petal_shape(length * 0.45, 18), fx, fy, ang), hsl(hue + 0.02, 0.85, 0.85))
        c.line(*rotated([(40, 0)], fx, fy, ang)[0], *rotated([(length * 0.8, 0)], fx, fy, ang)[0],
               alpha(hsl(hue, 0.6, 0.45), 0.6), 1.5)
    c.circle(fx, fy, 62, '#7a3b12')
    golden = math.pi * (3 - math.sqrt(5))
    for k in range(260):
        r = 3.8 * math.sqrt(k)
        if r > 58:
            break
        a = k * golden
        col = mix('#ffd23f', '#b4520f', r / 58)
        c.circle(fx + r * math.cos(a), fy + r * math.sin(a), 2.6 + r * 0.02, col)
    # two daisies, lower right, and grass along the bottom
    for dx, dy, r, st in [(600, 545, 38, 0), (520, 625, 28, 17)]:
        c.line(dx, dy, dx - 10, H, '#3f7f33', 4)
        for i in range(16):
            c.poly(rotated(petal_shape(r, r * 0.32, 0.0), dx, dy, st + i * 22.5), '#fbfbf5')
        c.circle(dx, dy, r * 0.3, '#f6c324')
    for _ in range(140):
        x = rng.uniform(-10, W + 10)
        h = rng.uniform(30, 110)
        lean = rng.uniform(-25, 25)
        c.poly([(x - 4, H + 2), (x + 4, H + 2), (x + lean, H - h)], mix('#2d6b2b', '#7fbf4a', rng.random()))
    # a butterfly, upper right
    bx, by = 590, 110
    for side in (-1, 1):
        c.ellipse(bx + side * 28, by - 16, 32, 24, '#f39c12', angle=side * 25)
        c.ellipse(bx + side * 22, by + 18, 20, 16, '#e67e22', angle=-side * 20)
        c.circle(bx + side * 40, by - 24, 7, '#2c2c2c')
        c.circle(bx + side * 40, by - 24, 3, '#ffffff')
        c.line(bx, by - 22, bx + side * 14, by - 50, '#2c2c2c', 2)
        c.circle(bx + side * 14, by - 51, 3, '#2c2c2c')
    c.ellipse(bx, by, 5, 30, '#2c2c2c')
    # a ladybird on the right leaf
    lx, ly = 470, 520
    c.circle(lx + 14, ly - 6, 8, '#1c1c1c')
    c.circle(lx, ly, 15, '#d62b1f')
    c.line(lx - 12, ly + 9, lx + 12, ly - 9, '#1c1c1c', 1.5)
    for dx, dy in [(-6, -4), (5, 6), (-2, 8), (6, -7)]:
        c.circle(lx + dx, ly + dy, 2.6, '#1c1c1c')
    return c


def balloon(c, cx, cy, R, colors, basket='#8a5a2b'):
    """A hot-air balloon: envelope of vertical gores round (cx, cy), radius R."""
    prof = []
    for i in range(0, 31):
        th = math.radians(125 * i / 30)
        prof.append((R * math.sin(th), cy - R * math.cos(th)))
    (w1, y1), mouth_y = prof[-1], cy + 1.45 * R
    for i in range(1, 11):
        t = i / 10
        prof.append((w1 + (0.22 * R - w1) * t, y1 + (mouth_y - y1) * t))
    n = len(colors)
    for k in range(n):
        p0, p1 = -90 + 180 * k / n, -90 + 180 * (k + 1) / n
        shade = 0.45 * (1 - math.cos(math.radians((p0 + p1) / 2 - 20)))
        col = mix(colors[k], '#1a1030', shade)
        left = [(cx + w * math.sin(math.radians(p0)), y) for w, y in prof]
        right = [(cx + w * math.sin(math.radians(p1)), y) for w, y in prof]
        c.poly(left + right[::-1], col)
    c.ellipse(cx - 0.35 * R, cy - 0.45 * R, 0.18 * R, 0.32 * R, alpha('#ffffff', 0.18), angle=20)
    c.rect(cx - 0.22 * R, mouth_y, cx + 0.22 * R, mouth_y + 0.05 * R, '#5a3a22')
    by = mouth_y + 0.45 * R
    for sx in (-1, 1):
        c.line(cx + sx * 0.21 * R, mouth_y + 0.05 * R, cx + sx * 0.13 * R, by, '#4a3a2a', 0.015 * R + 0.3)
    c.line(cx, mouth_y + 0.05 * R, cx, by, '#4a3a2a', 0.01 * R + 0.2)
    c.rect(cx - 0.15 * R, by, cx + 0.15 * R, by + 0.2 * R, basket)
    c.rect(cx - 0.15 * R, by, cx + 0.15 * R, by + 0.04 * R, mix(basket, '#000000', 0.35))
    c.circle(cx - 0.05 * R, by - 0.04 * R, 0.045 * R, '#f1c9a0')
    c.circle(cx + 0.07 * R, by - 0.035 * R, 0.04 * R, '#d9a77a')


def round_tree(c, x, y, h, crown):
    c.rect(x - h * 0.05, y - h * 0.45, x + h * 0.05, y, '#5b3c22')
    c.circle(x, y - h * 0.62, h * 0.36, crown)
    c.circle(x - h * 0.12, y - h * 0.72, h * 0.18, alpha('#ffffff', 0.12))


def house(c, x, y, w, wall, roof):
    h = w * 0.6
    c.rect(x, y - h, x + w, y, wall)
    c.poly([(x - w * 0.1, y - h), (x + w * 0.5, y - h - w * 0.5), (x + w * 1.1, y - h)], roof)
    c.rect(x + w * 0.2, y - h * 0.65, x + w * 0.4, y - h * 0.35, '#4a6a8a')
    c.rect(x + w * 0.6, y - h * 0.6, x + w * 0.8, y, '#6b4428')


def balon():
    """Hot-air balloons over a valley of fields, a river and a village.
    Drawn on a 1200 x 800 plan and rendered four times larger (4800 x 3200)."""
    rng = random.Random(4800)
    W, H, HZ = 1200, 800, 420
    c = Canvas(W, H, scale=4)
    c.vgrad(0, 0, W, HZ, [(0, '#3f86d6'), (0.6, '#9ccbef'), (1, '#e4f1f8')])
    for x, y, s, a_ in [(160, 90, 40, 0.95), (520, 60, 28, 0.9), (980, 120, 46, 0.95), (760, 250, 22, 0.85),
                        (300, 300, 18, 0.8)]:
        cloud(c, x, y, s, a=a_)
    # far hills
    far = [(x, HZ - 35 - 25 * math.sin(x / 140) - 12 * math.sin(x / 47 + 1)) for x in range(0, W + 11, 10)]
    c.poly(far + [(W + 10, HZ + 20), (0, HZ + 20)], '#8fa9c4')
    mid = [(x, HZ - 8 - 18 * math.sin(x / 90 + 2) - 6 * math.sin(x / 31)) for x in range(0, W + 11, 10)]
    c.poly(mid + [(W + 10, HZ + 40), (0, HZ + 40)], '#7fa587')
    # patchwork fields, in bands that widen towards the viewer
    palette = ['#9bc53d', '#c9d86b', '#e8c547', '#7fb069', '#b5894f', '#5e9a4c', '#d7b56d', '#a7c957']
    def edge_fn(k):
        t = k / 7
        base = HZ + (H + 40 - HZ) * t ** 1.6
        amp, ph, lam = 4 + 22 * t, rng.uniform(0, 6.3), 120 + 200 * t
        return lambda x: base + amp * math.sin(x / lam + ph)

    def sample(f, x0, x1):
        xs = [x0] + [x for x in range(int(x0 // 10 + 1) * 10, int(x1), 10)] + [x1]
        return [(x, f(x)) for x in xs]

    edges = [edge_fn(k) for k in range(8)]
    for k in range(7):
        haze = 0.45 * (1 - k / 6) ** 2
        x = -20
        while x < W + 20:
            w = rng.uniform(60, 140) * (0.6 + k * 0.25)
            x1 = min(W + 20, x + w)
            seg_t = sample(edges[k], x, x1)
            seg_b = sample(edges[k + 1], x, x1)
            col = mix(rng.choice(palette), '#c6dbe8', haze)
            c.poly(seg_t + seg_b[::-1], col, col, 0.5)
            if rng.random() < 0.45:
                dark = mix(col, '#2a3a1a', 0.18)
                for j in range(1, 6):
                    u = j / 6
                    xa = x + (x1 - x) * u
                    xb = xa + (xa - (x + x1) / 2) * 0.25
                    c.line(xa, edges[k](xa), xb, edges[k + 1](xb), dark, 0.6 + k * 0.35)
            x = x1
        top = sample(edges[k], -20, W + 20)
        c.polyline(top, mix('#3f6b2a', '#c6dbe8', haze), 1 + k * 0.6)
    # the river, from the horizon to the lower left
    ctr = [(760 - 180 * u + 90 * math.sin(u * 7.5), HZ + 2 + (H + 10 - HZ) * u ** 1.5) for u in [i / 60 for i in range(61)]]
    half = [1 + 75 * (i / 60) ** 1.8 for i in range(61)]
    c.poly([(x - w, y) for (x, y), w in zip(ctr, half)] + [(x + w, y) for (x, y), w in zip(ctr, half)][::-1], '#4f8fc9')
    c.poly([(x - w * 0.4, y) for (x, y), w in zip(ctr, half)] + [(x + w * 0.1, y) for (x, y), w in zip(ctr, half)][::-1],
           alpha('#d6ecff', 0.35))
    # a village on the right with a church
    for hx, hy, hw, roof in [(820, 500, 26, '#b5482f'), (855, 506, 22, '#c0392b'), (950, 498, 24, '#a84432'),
                             (885, 522, 28, '#c0392b'), (900, 492, 20, '#9c3b2a'), (960, 530, 22, '#b5482f')]:
        house(c, hx, hy, hw, '#f2e6d0', roof)
    c.rect(915, 440, 935, 505, '#f4ecdc')
    c.poly([(911, 440), (925, 392), (939, 440)], '#5a6a7a')
    c.line(925, 392, 925, 380, '#333333', 1.2)
    c.line(920, 385, 930, 385, '#333333', 1.2)
    c.circle(925, 455, 5, '#333f4f')
    # trees along the river and in hedgerows
    for _ in range(70):
        i = rng.randrange(12, 58)
        (x, y), w = ctr[i], half[i]
        side = rng.choice((-1, 1))
        tx = x + side * (w + rng.uniform(5, 25))
        h = 10 + 45 * ((y - HZ) / (H - HZ))
        round_tree(c, tx, y, h, mix('#2f6b2f', '#4f8f3a', rng.random()))
    for _ in range(40):
        x = rng.uniform(0, W)
        y = rng.uniform(HZ + 30, 600)
        if abs(x - 760) < 120 and y < 520:
            continue
        h = 8 + 40 * ((y - HZ) / (H - HZ))
        round_tree(c, x, y, h, mix('#2a5f2a', '#56923d', rng.random()))
    # foreground: a fence and flowers lower left, a big tree lower right
    for k in range(9):
        fx = 20 + k * 38
        fy = 700 + k * 6
        c.rect(fx, fy - 60, fx + 8, fy + 10, '#8b6a43')
        if k:
            c.line(fx - 34, fy - 50, fx + 4, fy - 44, '#a07c50', 5)
            c.line(fx - 34, fy - 22, fx + 4, fy - 16, '#a07c50', 5)
    for _ in range(160):
        x, y = rng.uniform(0, 420), rng.uniform(740, 800)
        c.circle(x, y, rng.uniform(1.2, 2.6), rng.choice(['#f4e04d', '#ffffff', '#e85d75', '#b28dff']))
    round_tree(c, 1100, 800, 330, '#3b7a34')
    c.circle(1040, 540, 70, '#4a8f3c')
    c.circle(1150, 520, 80, '#34702e')
    c.circle(1095, 470, 60, '#5aa046')
    # the balloons
    balloon(c, 880, 150, 34, ['#2e86de', '#ffffff', '#2e86de', '#ffffff', '#2e86de', '#ffffff', '#2e86de'])
    balloon(c, 1080, 300, 22, ['#27ae60', '#f1c40f', '#27ae60', '#f1c40f', '#27ae60'])
    balloon(c, 430, 230, 120, ['#e74c3c', '#f39c12', '#f1c40f', '#e74c3c', '#8e44ad', '#f39c12',
                               '#f1c40f', '#e74c3c', '#2e86de'])
    for bx, by, s in [(640, 110, 7), (660, 100, 5), (690, 118, 6), (200, 380, 6)]:
        c.polyline([(bx - s, by - s * 0.5), (bx, by), (bx + s, by - s * 0.6)], '#2a3140', 1.5)
    return c


def board_emblem(c, x0, y0, size, frame='#1b2450', hole='#0b1030'):
    """The program's emblem: a landscape on a 4 x 4 board, bottom-right tile missing.
    The same picture as the icon (tools/pictures/icon.py), drawn with shapes."""
    pad, gap = size * 0.035, size * 0.03
    c.roundrect(x0, y0, x0 + size, y0 + size, size * 0.06, frame)
    ix, iy, s = x0 + pad, y0 + pad, size - 2 * pad

    def at(u, v):
        return (ix + u * s, iy + v * s)
    c.vgrad(ix, iy, ix + s, iy + s * 0.7, [(0, '#2a6cd6'), (1, '#a8d8ff')])
    c.circle(*at(0.79, 0.16), s * 0.1, '#ffd83a')
    c.glow(*at(0.79, 0.16), s * 0.1, '#ffe98a', rings=8, spread=1.8, strength=0.08)
    hill = [at(u / 40, 0.62 + 0.07 * math.sin(u / 40 * 5.0 + 0.6)) for u in range(41)]
    c.poly([at(0, 0.2 + 0.33 / 0.4 * 0.42), at(0.33, 0.2), at(0.73, 0.62), at(0.73, 0.72), at(0, 0.72)], '#6a78a8')
    c.poly([at(0.33, 0.2), at(0.33 + 0.4 * 0.17 / 0.42, 0.37), at(0.36, 0.34), at(0.31, 0.38),
            at(0.33 - 0.4 * 0.17 / 0.42, 0.37)], '#f4f6fb')
    c.poly(hill + [at(1, 1), at(0, 1)], '#3f9b38')
    c.poly([at(0, 0.85), at(0.3, 0.8), at(0.7, 0.9), at(1, 0.86), at(1, 1), at(0, 1)], '#2a7a2e')
    t = (s - 3 * gap) / 4
    for k in range(1, 4):
        gx = ix + k * t + (k - 0.5) * gap
        c.line(gx, iy, gx, iy + s, frame, gap)
        c.line(ix, gx - ix + iy, ix + s, gx - ix + iy, frame, gap)
    for r in range(4):
        for col in range(4):
            tx, ty = ix + col * (t + gap), iy + r * (t + gap)
            if (r, col) == (3, 3):
                c.roundrect(tx, ty, tx + t, ty + t, t * 0.06, hole)
            else:
                c.line(tx + 1, ty + 1, tx + t - 1, ty + 1, alpha('#ffffff', 0.35), 1.5)
                c.line(tx + 1, ty + 1, tx + 1, ty + t - 1, alpha('#ffffff', 0.35), 1.5)


def intro(scale=1.0):
    """The title card over the board before the first game: 480 x 480 times scale.
    It tells the player where to start in plain text: nothing on it looks like
    a button, as nothing on it can be pressed."""
    rng = random.Random(480)
    c = Canvas(480, 480, scale)
    c.vgrad(0, 0, 480, 480, [(0, '#0f1a45'), (0.55, '#24407c'), (1, '#2f79a8')])
    for _ in range(26):
        x, y, r = rng.uniform(0, 480), rng.uniform(0, 480), rng.uniform(10, 34)
        c.group(x, y, rng.uniform(0, 90))
        c.roundrect(-r, -r, r, r, r * 0.2, alpha(rng.choice(['#ffffff', '#ffd23f', '#7fd1ff']), rng.uniform(0.04, 0.1)))
        c.ungroup()
    c.roundrect(138, 44, 352, 258, 14, alpha('#000000', 0.35))
    board_emblem(c, 132, 36, 214)
    c.text(242, 334, 'Vavedodov', FONT_BOLD, 58, alpha('#000000', 0.45), 'middle')
    c.text(240, 331, 'Vavedodov', FONT_BOLD, 58, '#ffffff', 'middle')
    c.text(240, 366, 'posuvná obrázková skládačka', FONT, 19, '#bfe3ff', 'middle')
    c.line(150, 398, 330, 398, alpha('#bfe3ff', 0.35), 1)
    c.text(241, 434, 'Začněte v nabídce Hra → Nová hra', FONT, 19, alpha('#000000', 0.4), 'middle')
    c.text(240, 433, 'Začněte v nabídce Hra → Nová hra', FONT, 19, '#ffd23f', 'middle')
    return c


def odkaz(scale=1.0):
    """The link badge, 88 x 31 times scale, without its emblem (make_pictures.sh lays that on)."""
    c = Canvas(88, 31, scale)
    c.rect(0, 0, 87, 30, '#0b102c')
    c.vgrad(1, 1, 87, 30, [(0, '#3f86e0'), (0.5, '#2559b8'), (1, '#15306e')])
    c.line(1.5, 1.5, 86.5, 1.5, alpha('#bfe0ff', 0.8), 1)
    c.line(1.5, 1.5, 1.5, 29.5, alpha('#bfe0ff', 0.6), 1)
    c.line(1.5, 29.5, 86.5, 29.5, alpha('#050a20', 0.7), 1)
    c.line(86.5, 1.5, 86.5, 29.5, alpha('#050a20', 0.7), 1)
    cond = '/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf'
    c.text(59.5, 15, 'Vavedodov', cond, 10, alpha('#050a20', 0.6), 'middle')
    c.text(58.5, 14, 'Vavedodov', cond, 10, '#ffffff', 'middle')
    c.text(58.5, 26, 'www', FONT_BOLD, 9, '#ffd23f', 'middle', kerning=1)
    return c


SCENES = {
    'hory': hory,
    'plachetnice': plachetnice,
    'mozaika': mozaika,
    'mesto': mesto,
    'kvetina': kvetina,
    'balon': balon,
    'intro': intro,
    'odkaz': odkaz,
    # Twice the size, for screens of twice the pixel density.
    'intro@2x': lambda: intro(2.0),
    'odkaz@2x': lambda: odkaz(2.0),
}


def main(argv):
    out = argv[1]
    names = argv[2:] or list(SCENES)
    for name in names:
        SCENES[name]().save(os.path.join(out, name + '.mvg'))


if __name__ == '__main__':
    main(sys.argv)
