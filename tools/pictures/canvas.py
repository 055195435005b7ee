"""A small writer of ImageMagick drawing files (MVG).

Scenes are drawn in their own units; the canvas multiplies every coordinate
and width by `scale`, so one scene can be rendered crisp at any size.
Gradients are drawn as thin bands, because ImageMagick's own gradients ignore
transforms and repeat outside their box.
"""

import math


def rgb(color):
    """'#rrggbb' or an (r, g, b[, a]) tuple -> (r, g, b, a), a in 0..1."""
    if isinstance(color, str):
        c = color.lstrip('#')
        return (int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16), 1.0)
    if len(color) == 3:
        return (color[0], color[1], color[2], 1.0)
    return tuple(color)


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1)."""
    a, b = rgb(a), rgb(b)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3)) + (a[3] + (b[3] - a[3]) * t,)


def alpha(color, a):
    r, g, b, _ = rgb(color)
    return (r, g, b, a)


def css(color):
    r, g, b, a = rgb(color)
    r, g, b = (max(0, min(255, int(round(v)))) for v in (r, g, b))
    if a >= 1:
        return "'#%02x%02x%02x'" % (r, g, b)
    return "'rgba(%d,%d,%d,%.3f)'" % (r, g, b, max(0.0, a))


def ramp(stops, t):
    """Colour at t (0..1) along [(position, colour), ...] sorted by position."""
    if t <= stops[0][0]:
        return rgb(stops[0][1])
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 1)
    return rgb(stops[-1][1])


class Canvas:
    def __init__(self, width, height, scale=1.0):
        self.w, self.h, self.s = width, height, scale
        self.out = ['viewbox 0 0 %d %d' % (round(width * scale), round(height * scale)),
                    'stroke-antialias 1', 'text-antialias 1']

    # -- low level -------------------------------------------------------
    def _n(self, v):
        return '%.2f' % (v * self.s)

    def _pt(self, x, y):
        return '%s,%s' % (self._n(x), self._n(y))

    def _style(self, fill, stroke=None, width=1.0):
        self.out.append('fill ' + (css(fill) if fill is not None else 'none'))
        if stroke is None:
            self.out.append('stroke none')
        else:
            self.out.append('stroke ' + css(stroke))
            self.out.append('stroke-width ' + self._n(width))
            self.out.append('stroke-linecap round')
            self.out.append('stroke-linejoin round')

    def raw(self, line):
        self.out.append(line)

    # -- shapes ----------------------------------------------------------
    def rect(self, x0, y0, x1, y1, fill, stroke=None, width=1.0):
        self._style(fill, stroke, width)
        self.out.append('rectangle %s %s' % (self._pt(x0, y0), self._pt(x1, y1)))

    def roundrect(self, x0, y0, x1, y1, r, fill, stroke=None, width=1.0):
        self._style(fill, stroke, width)
        self.out.append('roundrectangle %s %s %s' % (self._pt(x0, y0), self._pt(x1, y1), self._pt(r, r)))

    def poly(self, pts, fill, stroke=None, width=1.0):
        self._style(fill, stroke, width)
        self.out.append('polygon ' + ' '.join(self._pt(x, y) for x, y in pts))

    def polyline(self, pts, stroke, width=1.0):
        self._style(None, stroke, width)
        self.out.append('polyline ' + ' '.join(self._pt(x, y) for x, y in pts))

    def group(self, x, y, angle=0.0, sx=1.0, sy=1.0):
        """Start drawing in a frame moved to (x, y), turned and stretched; end with ungroup()."""
        self.out.append('push graphic-context')
        self.out.append('translate %s' % self._pt(x, y))
        if angle:
            self.out.append('rotate %.3f' % angle)
        if sx != 1.0 or sy != 1.0:
            self.out.append('scale %.4f,%.4f' % (sx, sy))

    def ungroup(self):
        self.out.append('pop graphic-context')

    def line(self, x0, y0, x1, y1, stroke, width=1.0):
        self._style(None, stroke, width)
        self.out.append('line %s %s' % (self._pt(x0, y0), self._pt(x1, y1)))

    def circle(self, cx, cy, r, fill, stroke=None, width=1.0):
        self._style(fill, stroke, width)
        self.out.append('circle %s %s' % (self._pt(cx, cy), self._pt(cx + r, cy)))

    def ellipse(self, cx, cy, rx, ry, fill, angle=0.0, stroke=None, width=1.0):
        self.out.append('push graphic-context')
        self.out.append('translate %s' % self._pt(cx, cy))
        if angle:
            self.out.append('rotate %.3f' % angle)
        self._style(fill, stroke, width)
        self.out.append('ellipse 0,0 %s 0,360' % self._pt(rx, ry))
        self.out.append('pop graphic-context')

    def arc_poly(self, cx, cy, r, a0, a1, steps=48):
        """Points of a circular arc, angles in degrees (0 = east, clockwise on screen)."""
        return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                 cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]

    def glow(self, cx, cy, r, color, rings=10, spread=2.5, strength=0.06):
        """A soft halo: translucent discs growing from r to r * spread."""
        for i in range(rings, 0, -1):
            self.circle(cx, cy, r * (1 + (spread - 1) * i / rings), alpha(color, strength))

    def vgrad(self, x0, y0, x1, y1, stops):
        """Vertical gradient filling the box, bands one output pixel high."""
        top, bottom = y0 * self.s, y1 * self.s
        n = max(1, int(math.ceil(bottom - top)))
        for i in range(n):
            c = ramp(stops, (i + 0.5) / n)
            self._style(c)
            self.out.append('rectangle %s,%.2f %s,%.2f' % (self._n(x0), top + i, self._n(x1), min(bottom, top + i + 1.05)))

    def text(self, x, y, s, font, size, fill, anchor='start', stroke=None, width=1.0, kerning=None):
        self.out.append('push graphic-context')
        self.out.append("font '%s'" % font)
        self.out.append('font-size ' + self._n(size))
        self.out.append('text-anchor ' + anchor)
        if kerning is not None:
            self.out.append('kerning ' + self._n(kerning))
        self._style(fill, stroke, width)
        self.out.append('text %s "%s"' % (self._pt(x, y), s.replace('\\', '\\\\').replace('"', '\\"')))
        self.out.append('pop graphic-context')

    def save(self, path):
        with open(path, 'w', encoding='utf-8', newline='\n') as f:
            f.write('\n'.join(self.out) + '\n')

