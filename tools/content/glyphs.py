"""Monochrome icon shapes drawn in a 100 x 100 unit space.

A glyph is a coverage mask; pictures colour it, outline it or cut it out of a base, so every icon
in the game shares one line weight and one set of shapes.
"""

import math

from PIL import Image, ImageDraw

from draw import LANCZOS, heart_points, star_points, sparkle_points


class Pen:
    """Draws white (on) or black (off) shapes on a supersampled mask in 100-unit coordinates."""

    def __init__(self, size, ss=4):
        self.size = size
        self.ss = ss
        self.k = size * ss / 100.0
        self.img = Image.new("L", (size * ss, size * ss), 0)
        self.d = ImageDraw.Draw(self.img)

    def _p(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def circle(self, cx, cy, r, on=True):
        k = self.k
        self.d.ellipse([(cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k], fill=255 if on else 0)

    def ring(self, cx, cy, r, w, on=True):
        self.circle(cx, cy, r, on)
        self.circle(cx, cy, r - w, not on)

    def rect(self, x0, y0, x1, y1, r=0, on=True):
        k = self.k
        box = [x0 * k, y0 * k, x1 * k, y1 * k]
        if r > 0:
            self.d.rounded_rectangle(box, radius=r * k, fill=255 if on else 0)
        else:
            self.d.rectangle(box, fill=255 if on else 0)

    def poly(self, pts, on=True):
        self.d.polygon(self._p(pts), fill=255 if on else 0)

    def line(self, pts, w, on=True, caps=True):
        p = self._p(pts)
        self.d.line(p, fill=255 if on else 0, width=max(1, int(round(w * self.k))), joint="curve")
        if caps:
            rr = w * self.k / 2
            for x, y in (p[0], p[-1]):
                self.d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255 if on else 0)
            for x, y in p[1:-1]:
                self.d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255 if on else 0)

    def arc(self, cx, cy, r, start, end, w, on=True):
        k = self.k
        self.d.arc([(cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k], start, end,
                   fill=255 if on else 0, width=max(1, int(round(w * k))))

    def heart(self, cx, cy, size, on=True):
        self.poly(heart_points(cx, cy, size), on)

    def mask(self):
        return self.img.resize((self.size, self.size), LANCZOS)


def _check(p):
    p.line([(22, 52), (42, 72), (78, 30)], 13)


def _cross(p):
    p.line([(27, 27), (73, 73)], 13)
    p.line([(73, 27), (27, 73)], 13)


def _arrow_left(p):
    p.line([(58, 24), (32, 50), (58, 76)], 13)


def _chevron_right(p):
    p.poly([(30, 12), (76, 50), (30, 88), (22, 78), (56, 50), (22, 22)])


def _question(p):
    p.arc(50, 36, 18, 180, 400, 12)
    p.line([(62, 48), (50, 58), (50, 64)], 12, caps=True)
    p.circle(50, 81, 7.5)


def _exclamation(p):
    p.poly([(42, 16), (58, 16), (55, 64), (45, 64)])
    p.circle(50, 80, 8)


def _bag(p):
    p.rect(18, 36, 82, 88, 10)
    p.arc(50, 38, 17, 180, 360, 8)
    p.circle(36, 50, 4, on=False)
    p.circle(64, 50, 4, on=False)
    p.heart(50, 68, 22, on=False)


def _book(p):
    p.poly([(12, 24), (48, 30), (48, 84), (12, 78)])
    p.poly([(88, 24), (52, 30), (52, 84), (88, 78)])
    for y in (42, 54, 66):
        p.line([(20, y - 4), (40, y)], 3.5, on=False)
        p.line([(60, y), (80, y - 4)], 3.5, on=False)


def _branches(p):
    p.line([(50, 84), (50, 56)], 8)
    p.line([(50, 58), (28, 36), (28, 24)], 8)
    p.line([(50, 58), (72, 36), (72, 24)], 8)
    p.circle(50, 84, 10)
    p.circle(28, 22, 10)
    p.circle(72, 22, 10)


def _note(p):
    p.poly([(40, 22), (80, 12), (80, 26), (46, 34)])
    p.rect(40, 22, 47, 72)
    p.rect(73, 14, 80, 62)
    p.circle(34, 74, 12)
    p.circle(67, 64, 12)


def _envelope(p):
    p.rect(12, 26, 88, 76, 7)
    p.line([(18, 32), (50, 56), (82, 32)], 6, on=False)


def _gift(p):
    p.rect(16, 40, 84, 54, 3)
    p.rect(21, 56, 79, 88, 3)
    p.rect(46, 40, 54, 88, on=False)
    p.poly([(50, 40), (30, 22), (24, 34)])
    p.poly([(50, 40), (70, 22), (76, 34)])


def _album(p):
    p.rect(14, 16, 86, 84, 8)
    p.rect(22, 24, 78, 66, 3, on=False)
    p.poly([(24, 64), (40, 44), (54, 58), (62, 50), (76, 64)])
    p.circle(64, 36, 6)
    p.rect(30, 72, 70, 77, 2, on=False)


def _trophy(p):
    p.poly([(26, 14), (74, 14), (70, 48), (58, 60), (42, 60), (30, 48)])
    p.ring(22, 30, 12, 5)
    p.ring(78, 30, 12, 5)
    p.rect(44, 58, 56, 74)
    p.rect(30, 74, 70, 86, 3)
    p.poly(star_points(50, 34, 12, 5))
    p.poly(star_points(50, 34, 9, 3.5), on=True)
    p.poly(star_points(50, 34, 11, 4.5), on=False)


def _gear(p):
    p.circle(50, 50, 30)
    for i in range(8):
        a = i * math.pi / 4
        cx, cy = 50 + 33 * math.cos(a), 50 + 33 * math.sin(a)
        w = 9
        dx, dy = -math.sin(a) * w, math.cos(a) * w
        ex, ey = math.cos(a) * 9, math.sin(a) * 9
        p.poly([(cx - dx - ex, cy - dy - ey), (cx + dx - ex, cy + dy - ey),
                (cx + dx * 0.7 + ex, cy + dy * 0.7 + ey), (cx - dx * 0.7 + ex, cy - dy * 0.7 + ey)])
    p.circle(50, 50, 12, on=False)


def _bell(p):
    p.poly([(50, 14), (70, 26), (74, 58), (84, 72), (16, 72), (26, 58), (30, 26)])
    p.circle(50, 22, 12)
    p.circle(50, 80, 9)
    p.circle(50, 11, 5)


def _lock(p):
    p.arc(50, 40, 20, 180, 360, 10)
    p.rect(30, 38, 40, 46)
    p.rect(60, 38, 70, 46)
    p.rect(18, 44, 82, 90, 10)
    p.circle(50, 62, 7, on=False)
    p.rect(47, 62, 53, 76, on=False)


def _key(p):
    p.ring(32, 50, 20, 9)
    p.rect(48, 45, 90, 55, 2)
    p.rect(72, 55, 80, 68)
    p.rect(84, 55, 90, 64)


def _download(p):
    p.rect(42, 10, 58, 46)
    p.poly([(24, 42), (76, 42), (50, 68)])
    p.line([(16, 62), (16, 84), (84, 84), (84, 62)], 9)


def _cloud_up(p):
    p.circle(34, 58, 18)
    p.circle(54, 46, 24)
    p.circle(72, 60, 16)
    p.rect(20, 58, 84, 76, 9)
    p.poly([(54, 36), (38, 54), (48, 54), (48, 70), (60, 70), (60, 54), (70, 54)], on=False)


def _transfer(p):
    p.rect(10, 22, 40, 80, 6)
    p.rect(60, 22, 90, 80, 6)
    p.rect(15, 30, 35, 68, 2, on=False)
    p.rect(65, 30, 85, 68, 2, on=False)
    p.line([(44, 40), (56, 40)], 6)
    p.poly([(54, 32), (62, 40), (54, 48)])
    p.line([(44, 62), (56, 62)], 6)
    p.poly([(46, 54), (38, 62), (46, 70)])


def _play(p):
    p.poly([(32, 20), (80, 50), (32, 80)])


def _stop(p):
    p.rect(26, 26, 74, 74, 6)


def _pause(p):
    p.rect(26, 22, 42, 78, 4)
    p.rect(58, 22, 74, 78, 4)


def _film(p):
    p.rect(10, 24, 74, 76, 8)
    p.poly([(72, 42), (92, 28), (92, 72), (72, 58)])
    p.poly([(30, 36), (54, 50), (30, 64)], on=False)


def _clock(p):
    p.ring(50, 50, 38, 10)
    p.line([(50, 28), (50, 52), (66, 60)], 8)


def _eye(p):
    p.poly([(8, 50), (26, 30), (50, 22), (74, 30), (92, 50), (74, 70), (50, 78), (26, 70)])
    p.circle(50, 50, 18, on=False)
    p.circle(50, 50, 10)


def _speaker(p):
    p.poly([(14, 38), (32, 38), (54, 18), (54, 82), (32, 62), (14, 62)])
    p.arc(56, 50, 16, 300, 420, 7)
    p.arc(56, 50, 30, 300, 420, 7)


def _home(p):
    p.poly([(50, 12), (92, 48), (80, 48), (80, 86), (20, 86), (20, 48), (8, 48)])
    p.heart(50, 62, 26, on=False)


def _lines(p):
    for y in (28, 50, 72):
        p.line([(22, y), (78, y)], 9)


def _skip(p):
    p.poly([(12, 22), (50, 50), (12, 78)])
    p.poly([(48, 22), (86, 50), (48, 78)])


def _jump(p):
    p.poly([(14, 22), (58, 50), (14, 78)])
    p.rect(64, 22, 78, 78, 3)


def _auto(p):
    p.ring(50, 50, 36, 9)
    p.poly([(40, 32), (68, 50), (40, 68)])


def _log(p):
    p.rect(18, 12, 82, 88, 8)
    for y in (30, 46, 62):
        p.line([(30, y), (70, y)], 6, on=False)
    p.line([(30, 76), (54, 76)], 6, on=False)


def _menu(p):
    _lines(p)


def _heart(p):
    p.heart(50, 52, 84)


def _star(p):
    p.poly(star_points(50, 53, 42, 18))


def _sparkle(p):
    p.poly(sparkle_points(50, 50, 46, 0.2))


def _teacup(p):
    p.poly([(14, 34), (74, 34), (68, 70), (58, 80), (30, 80), (20, 70)])
    p.ring(78, 50, 13, 6)
    p.rect(10, 84, 80, 90, 3)
    p.line([(34, 22), (38, 12)], 5)
    p.line([(48, 24), (52, 10)], 5)


def _exchange(p):
    p.line([(18, 36), (74, 36)], 9)
    p.poly([(66, 20), (88, 36), (66, 52)])
    p.line([(82, 64), (26, 64)], 9)
    p.poly([(34, 48), (12, 64), (34, 80)])


def _errand(p):
    # a small travel bag with a heart tag
    p.rect(14, 34, 86, 84, 10)
    p.rect(36, 18, 64, 36, 6)
    p.rect(42, 24, 58, 36, 3, on=False)
    p.rect(14, 50, 86, 56, on=False)
    p.heart(50, 68, 18, on=False)


def _chapter(p):
    p.poly([(24, 12), (76, 12), (76, 88), (50, 70), (24, 88)])


def _ruby(p):
    p.poly([(30, 18), (70, 18), (90, 40), (50, 88), (10, 40)])


def _hourglass(p):
    p.rect(22, 10, 78, 18, 3)
    p.rect(22, 82, 78, 90, 3)
    p.poly([(28, 18), (72, 18), (54, 50), (72, 82), (28, 82), (46, 50)])
    p.poly([(36, 24), (64, 24), (50, 44)], on=False)
    p.poly([(50, 60), (62, 76), (38, 76)], on=False)
    p.poly([(44, 70), (56, 70), (60, 76), (40, 76)], on=True)


GLYPHS = {
    "check": _check, "cross": _cross, "arrow_left": _arrow_left, "chevron_right": _chevron_right,
    "question": _question, "exclamation": _exclamation, "bag": _bag, "book": _book,
    "branches": _branches, "note": _note, "envelope": _envelope, "gift": _gift, "album": _album,
    "trophy": _trophy, "gear": _gear, "bell": _bell, "lock": _lock, "key": _key,
    "download": _download, "cloud_up": _cloud_up, "transfer": _transfer, "play": _play,
    "stop": _stop, "pause": _pause, "film": _film, "clock": _clock, "eye": _eye,
    "speaker": _speaker, "home": _home, "lines": _lines, "skip": _skip, "jump": _jump,
    "auto": _auto, "log": _log, "menu": _menu, "heart": _heart, "star": _star,
    "sparkle": _sparkle, "teacup": _teacup, "exchange": _exchange, "errand": _errand,
    "chapter": _chapter, "ruby": _ruby, "hourglass": _hourglass,
}


def glyph(name, size, ss=4):
    """The glyph's coverage mask, `size` x `size` pixels."""
    p = Pen(size, ss)
    GLYPHS[name](p)
    return p.mask()
