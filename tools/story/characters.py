"""The demo story's people: a base picture each, and expression parts that overlay it.

Every character is drawn by one painter from a small description (hair, eyes, outfit) and an
expression (eyes, mouth, blush). A part is the full drawing with that expression, cut out by the
region it changes (the eyes and brows, or the mouth), so a part laid over the base at the same size
gives exactly the drawing with that expression; the blush is a transparent overlay of its own.
Coordinates are in the 560 x 660 design frame; `scale` draws the same figure larger.
"""

import math

from PIL import Image, ImageDraw, ImageFilter

import draw as D

# The figure is designed in a 560 x 660 frame and drawn 1.3 times larger: the stage shows a picture
# at 2.27 stage units a pixel on a stage 4002 units wide (about 1.09 screen pixels a pixel at
# 1920 x 1080), so the face stands above the text window and the hair nearly reaches the top.
DESIGN = (560, 660)
STAGE_SCALE = 1.3
FRAME = (int(DESIGN[0] * STAGE_SCALE), int(DESIGN[1] * STAGE_SCALE))

LINE = (78, 40, 58, 255)
SKIN = (255, 234, 224, 255)
SKIN_SHADE = (242, 202, 194, 255)
SKIN_TAN = (250, 222, 204, 255)
SKIN_TAN_SHADE = (234, 190, 172, 255)
WHITE = (255, 255, 255, 255)


class Look:
    """What a character looks like: the painter reads these fields."""

    def __init__(self, **kw):
        self.hair = (60, 44, 56, 255)
        self.hair_light = (110, 84, 100, 255)
        self.hair_dark = (34, 24, 36, 255)
        self.style = "short"          # short, long, bun
        self.eye = (120, 90, 60, 255)
        self.eye_dark = (60, 40, 30, 255)
        self.skin = SKIN
        self.skin_shade = SKIN_SHADE
        self.outfit = "shirt"         # shirt, cardigan, apron, jacket, coat
        self.cloth = (90, 150, 200, 255)
        self.cloth2 = (255, 255, 255, 255)
        self.accent = D.ROSE
        self.glasses = False
        self.eye_size = 1.12
        self.lids = 0.0               # older, softer eyes: part of the iris under the lid
        self.__dict__.update(kw)


LOOKS = {
    "sora": Look(style="short", hair=(58, 46, 52, 255), hair_light=(112, 92, 96, 255), hair_dark=(30, 22, 30, 255),
                 eye=(196, 128, 64, 255), eye_dark=(110, 60, 30, 255), skin=SKIN_TAN, skin_shade=SKIN_TAN_SHADE,
                 outfit="shirt", cloth=(84, 156, 196, 255), cloth2=(255, 252, 246, 255), accent=(236, 186, 104, 255)),
    "yuzuki": Look(style="long", hair=(44, 40, 78, 255), hair_light=(96, 90, 140, 255), hair_dark=(22, 18, 44, 255),
                   eye=(118, 108, 200, 255), eye_dark=(56, 44, 118, 255), outfit="cardigan",
                   cloth=(246, 234, 214, 255), cloth2=(190, 168, 226, 255), accent=(236, 186, 104, 255),
                   glasses=True),
    "chiyo": Look(style="bun", hair=(120, 96, 92, 255), hair_light=(176, 156, 150, 255), hair_dark=(78, 60, 60, 255),
                  eye=(140, 96, 70, 255), eye_dark=(80, 50, 40, 255), outfit="apron", cloth=(128, 200, 170, 255),
                  cloth2=(232, 128, 152, 255), eye_size=0.96, lids=0.22),
}
LOOKS["sora_spring"] = Look(**dict(LOOKS["sora"].__dict__, outfit="jacket", cloth=(70, 84, 140, 255),
                                   cloth2=(250, 246, 236, 255)))
LOOKS["yuzuki_spring"] = Look(**dict(LOOKS["yuzuki"].__dict__, outfit="coat", cloth=(248, 206, 214, 255),
                                     cloth2=(255, 250, 244, 255), accent=(226, 60, 104, 255)))

EYES = ("normal", "smile", "surprise", "sad", "closed")
MOUTHS = ("normal", "smile", "grin", "open", "small")


def render(name, eyes="normal", mouth="normal", blush=False, scale=STAGE_SCALE, size=None):
    """The whole character with one expression, on a transparent picture."""
    look = LOOKS[name]
    w, h = size or (int(DESIGN[0] * scale), int(DESIGN[1] * scale))
    return _Painter(look, w, h, scale).figure(eyes, mouth, blush)


def region_mask(kind, scale=STAGE_SCALE, size=None):
    """The part of the frame that an eye or mouth part covers."""
    w, h = size or (int(DESIGN[0] * scale), int(DESIGN[1] * scale))
    s = scale
    if kind == "eye":
        box = (196 * s, 118 * s, 364 * s, 212 * s)
        return D.rrect_mask((w, h), box, 26 * s)
    box = (252 * s, 222 * s, 308 * s, 258 * s)
    return D.ellipse_mask((w, h), box)


def part(name, kind, value, scale=STAGE_SCALE):
    """One expression part: a full-size transparent picture holding only what it changes."""
    if kind == "blush":
        p = _Painter(LOOKS[name], int(DESIGN[0] * scale), int(DESIGN[1] * scale), scale)
        img = D.new(p.w, p.h)
        p.blush(img, strong=True)
        return img
    full = render(name, eyes=value if kind == "eye" else "normal", mouth=value if kind == "mouth" else "normal",
                  scale=scale)
    m = region_mask(kind, scale)
    out = D.new(full.width, full.height)
    D.paint(out, m, full)
    # the region is opaque face: keep it fully covering, so the base never shows through
    return out


class _Painter:
    def __init__(self, look, w, h, scale):
        self.k = look
        self.w, self.h = w, h
        self.s = scale
        self.size = (w, h)

    # coordinates of the design frame, times the scale
    def P(self, pts):
        s = self.s
        return [(x * s, y * s) for x, y in pts]

    def shape(self, pts, n=10):
        return D.poly_mask(self.size, D.smooth_closed(self.P(pts), n), ss=3)

    def lined(self, img, m, fill, width=2.2):
        D.paint(img, D.dilate(m, max(1, int(round(width * self.s)))), LINE)
        D.paint(img, m, fill)

    def grad(self, stops):
        return D.vgradient(self.size, stops)

    def line(self, img, pts, width, colour, smooth=True):
        p = D.smooth_open(self.P(pts), 10) if smooth and len(pts) > 2 else self.P(pts)
        D.paint(img, D.line_mask(self.size, p, width * self.s), colour)

    def figure(self, eyes, mouth, blush):
        k = self.k
        img = D.new(self.w, self.h)
        hair_grad = self.grad([(0.02, k.hair_light), (0.16, k.hair), (0.5, k.hair_dark), (1, k.hair_dark)])
        self.back_hair(img, hair_grad)
        self.body(img)
        self.arms(img)
        self.neck(img)
        self.outfit_top(img)
        self.face(img)
        self.blush(img, strong=False)
        self.eyes(img, eyes)
        self.nose(img)
        self.mouth(img, mouth)
        self.front_hair(img, hair_grad)
        if k.glasses:
            self.glasses(img)
        if blush:
            self.blush(img, strong=True)
        return img

    # ------------------------------------------------------------- body

    def back_hair(self, img, grad):
        k = self.k
        if k.style == "long":
            m = self.shape([(280, 22), (360, 38), (398, 100), (404, 200), (414, 320), (430, 460), (444, 600),
                            (420, 640), (360, 610), (280, 600), (200, 610), (140, 640), (116, 600), (130, 460),
                            (146, 320), (156, 200), (162, 100), (200, 38)])
        elif k.style == "bun":
            m = self.shape([(280, 30), (352, 46), (384, 110), (386, 172), (366, 210), (280, 224), (194, 210),
                            (174, 172), (176, 110), (208, 46)])
            bun = D.ellipse_mask(self.size, tuple(v * self.s for v in (304, 18, 392, 102)), ss=3)
            self.lined(img, bun, grad)
            self.line(img, [(318, 40), (350, 30), (378, 50)], 1.6, D.rgba(LINE, 120))
        else:
            m = self.shape([(280, 26), (356, 40), (392, 100), (394, 168), (380, 206), (340, 226), (280, 232),
                            (220, 226), (180, 206), (166, 168), (168, 100), (204, 40)])
        self.lined(img, m, grad)
        if k.style == "long":
            for pts in (((180, 300), (170, 460), (150, 600)), ((380, 300), (392, 460), (410, 600)),
                        ((206, 340), (200, 480), (190, 600)), ((356, 340), (364, 480), (372, 600))):
                self.line(img, pts, 1.4, D.rgba(LINE, 120))

    def body(self, img):
        k = self.k
        torso = self.shape([(252, 292), (204, 306), (164, 324), (140, 352), (128, 400), (120, 480), (114, 660),
                            (446, 660), (440, 480), (432, 400), (420, 352), (396, 324), (356, 306), (308, 292)], 8)
        if k.outfit == "shirt":
            # white tee under an open short-sleeve shirt
            self.lined(img, torso, self.grad([(0.45, k.cloth2), (1, D.mix(k.cloth2, (200, 200, 220, 255), 0.3))]))
            for side in (1, -1):
                x = lambda v: 280 + (v - 280) * side  # noqa: E731
                panel = self.shape([(x(262), 300), (x(214), 314), (x(146), 336), (x(112), 384), (x(100), 470),
                                    (x(94), 660), (x(228), 660), (x(236), 470), (x(248), 380), (x(258), 330)], 6)
                self.lined(img, panel, self.grad([(0.45, D.lighter(k.cloth, 0.15)), (1, D.darker(k.cloth, 0.15))]))
                collar = self.shape([(x(262), 298), (x(216), 312), (x(226), 360), (x(252), 392), (x(258), 336)], 4)
                self.lined(img, collar, D.lighter(k.cloth, 0.3))
                for yy in (420, 500, 580):
                    D.paint(img, D.ellipse_mask(self.size, tuple(v * self.s for v in (x(236) - 5, yy - 5, x(236) + 5, yy + 5))),
                            k.cloth2)
            # a small pendant: a gold anchor on a cord
            self.line(img, [(256, 300), (270, 340), (280, 352), (290, 340), (304, 300)], 1.4, (120, 80, 60, 255))
            D.paint(img, self.shape([(280, 350), (288, 362), (280, 380), (272, 362)], 4), k.accent)
        elif k.outfit == "cardigan":
            self.lined(img, torso, self.grad([(0.45, D.lighter(k.cloth, 0.2)), (1, D.darker(k.cloth, 0.12))]))
            blouse = self.shape([(256, 296), (238, 330), (246, 660), (314, 660), (322, 330), (304, 296)], 4)
            self.lined(img, blouse, self.grad([(0.45, D.lighter(k.cloth2, 0.45)), (1, D.lighter(k.cloth2, 0.1))]))
            for yy in (420, 500, 580):
                D.paint(img, D.ellipse_mask(self.size, tuple(v * self.s for v in (229, yy - 6, 241, yy + 6))),
                        D.darker(k.cloth, 0.25))
            # ribbon at the collar
            for flip in (1, -1):
                bow = self.shape([(280, 320), (280 - 30 * flip, 304), (280 - 38 * flip, 328), (280 - 24 * flip, 342)], 4)
                self.lined(img, bow, D.ROSE)
            self.lined(img, self.shape([(272, 314), (288, 314), (290, 330), (270, 330)], 3), D.ROSE_DEEP)
            self.line(img, [(150, 420), (162, 540), (156, 660)], 1.6, D.rgba(LINE, 90))
            self.line(img, [(410, 420), (398, 540), (404, 660)], 1.6, D.rgba(LINE, 90))
        elif k.outfit == "apron":
            self.lined(img, torso, self.grad([(0.45, D.lighter(k.cloth, 0.15)), (1, D.darker(k.cloth, 0.1))]))
            apron = self.shape([(206, 400), (354, 400), (372, 660), (188, 660)], 3)
            self.lined(img, apron, self.grad([(0.6, D.lighter(k.cloth2, 0.1)), (1, D.darker(k.cloth2, 0.1))]))
            for flip in (1, -1):
                self.line(img, [(280 - 72 * flip, 402), (280 - 96 * flip, 330)], 6, D.darker(k.cloth2, 0.1))
            pocket = self.shape([(240, 520), (320, 520), (316, 580), (244, 580)], 2)
            self.lined(img, pocket, D.lighter(k.cloth2, 0.2), 1.6)
            D.paint(img, D.poly_mask(self.size, D.heart_points(280 * self.s, 548 * self.s, 26 * self.s)), WHITE)
            collar = self.shape([(246, 298), (280, 336), (314, 298), (336, 314), (280, 360), (224, 314)], 4)
            self.lined(img, collar, (255, 250, 244, 255))
        elif k.outfit == "jacket":
            self.lined(img, torso, self.grad([(0.45, D.lighter(k.cloth, 0.12)), (1, D.darker(k.cloth, 0.2))]))
            tee = self.shape([(250, 298), (232, 340), (240, 660), (320, 660), (328, 340), (310, 298)], 4)
            self.lined(img, tee, self.grad([(0.45, k.cloth2), (1, D.mix(k.cloth2, (210, 200, 200, 255), 0.3))]))
            for flip in (1, -1):
                lapel = self.shape([(280 - 30 * flip, 300), (280 - 66 * flip, 316), (280 - 50 * flip, 420),
                                    (280 - 42 * flip, 360)], 4)
                self.lined(img, lapel, D.lighter(k.cloth, 0.22))
            self.line(img, [(246, 470), (240, 660)], 1.6, D.rgba(LINE, 110))
            self.line(img, [(314, 470), (320, 660)], 1.6, D.rgba(LINE, 110))
        else:  # coat with a scarf
            self.lined(img, torso, self.grad([(0.45, D.lighter(k.cloth, 0.2)), (1, D.darker(k.cloth, 0.1))]))
            for yy in (440, 540):
                for xx in (246, 314):
                    D.paint(img, D.ellipse_mask(self.size, tuple(v * self.s for v in (xx - 7, yy - 7, xx + 7, yy + 7))),
                            D.darker(k.cloth, 0.3))
            self.line(img, [(280, 380), (280, 660)], 1.6, D.rgba(LINE, 110))
            scarf = self.shape([(224, 300), (280, 322), (336, 300), (352, 336), (280, 372), (208, 336)], 5)
            self.lined(img, scarf, self.grad([(0.45, k.cloth2), (0.6, D.mix(k.cloth2, k.accent, 0.25))]))
            tail = self.shape([(300, 340), (336, 350), (332, 470), (300, 460)], 4)
            self.lined(img, tail, self.grad([(0.5, k.cloth2), (0.7, D.mix(k.cloth2, k.accent, 0.25))]))
            for yy in (440, 452):
                self.line(img, [(302, yy), (332, yy + 4)], 2, D.rgba(k.accent, 160), smooth=False)

    def arms(self, img):
        k = self.k
        sleeve = {"shirt": k.cloth, "cardigan": k.cloth, "apron": k.cloth, "jacket": k.cloth, "coat": k.cloth}[k.outfit]
        for flip in (1, -1):
            x = lambda v: 280 + (v - 280) * flip  # noqa: E731
            arm = self.shape([(x(164), 326), (x(140), 352), (x(128), 400), (x(120), 480), (x(114), 660), (x(176), 660),
                              (x(178), 540), (x(182), 450), (x(188), 390), (x(186), 350)], 6)
            self.lined(img, arm, self.grad([(0.45, D.lighter(sleeve, 0.15)), (1, D.darker(sleeve, 0.18))]))
            if k.outfit == "shirt":
                skin = D.intersect(arm, D.rrect_mask(self.size, (0, 470 * self.s, self.w, self.h), 0))
                D.paint(img, skin, k.skin)
                D.paint(img, D.intersect(arm, D.rrect_mask(self.size, (0, 470 * self.s, self.w, 490 * self.s), 0)),
                        k.skin_shade)
                self.line(img, [(x(118), 470), (x(180), 472)], 2.2, LINE, smooth=False)

    def neck(self, img):
        k = self.k
        neck = self.shape([(258, 250), (302, 250), (306, 310), (280, 326), (254, 310)], 5)
        self.lined(img, neck, k.skin)
        sh = self.shape([(254, 250), (306, 250), (306, 278), (280, 292), (254, 278)], 5)
        D.paint(img, D.intersect(sh, neck), k.skin_shade)

    def outfit_top(self, img):
        k = self.k
        if k.outfit == "shirt":
            neckline = self.shape([(252, 296), (280, 320), (308, 296), (312, 304), (280, 332), (248, 304)], 4)
            self.lined(img, neckline, k.cloth2, 1.6)

    def face(self, img):
        k = self.k
        face = self.shape([(280, 78), (338, 94), (356, 150), (350, 196), (330, 236), (300, 262), (280, 268),
                           (260, 262), (230, 236), (210, 196), (204, 150), (222, 94)], 10)
        self.lined(img, face, k.skin)
        if k.style != "long":
            for flip in (1, -1):
                ear = self.shape([(280 - 70 * flip, 168), (280 - 88 * flip, 160), (280 - 92 * flip, 190),
                                  (280 - 78 * flip, 214), (280 - 70 * flip, 206)], 5)
                self.lined(img, ear, k.skin)

    def blush(self, img, strong):
        s = self.s
        m = Image.new("L", self.size, 0)
        d = ImageDraw.Draw(m)
        for cx in (234, 326):
            d.ellipse([(cx - 22) * s, 212 * s, (cx + 22) * s, 230 * s], fill=190 if strong else 90)
        D.paint(img, m.filter(ImageFilter.GaussianBlur(5 * s)), (250, 136, 160, 255))
        if strong:
            for cx in (226, 234, 242, 318, 326, 334):
                D.paint(img, D.line_mask(self.size, [((cx + 3) * s, 214 * s), ((cx - 2) * s, 224 * s)], 1.3 * s),
                        (226, 110, 136, 200))

    def nose(self, img):
        self.line(img, [(282, 212), (279, 218)], 1.8, (214, 150, 146, 255), smooth=False)

    # ------------------------------------------------------------- eyes

    def eyes(self, img, kind):
        k = self.k
        for cx, flip in ((240, 1), (320, -1)):
            self.brow(img, cx, flip, kind)
            if kind in ("smile", "closed"):
                self.closed_eye(img, cx, flip, up=(kind == "smile"))
            else:
                self.open_eye(img, cx, flip, kind)

    def brow(self, img, cx, flip, kind):
        k = self.k
        lift = {"surprise": -10, "sad": 0, "smile": -2, "closed": 0}.get(kind, 0)
        if kind == "sad":
            pts = [(cx - 22 * flip, 152), (cx - 2 * flip, 146), (cx + 18 * flip, 136)]
        else:
            pts = [(cx - 22 * flip, 150 + lift), (cx - 2 * flip, 142 + lift), (cx + 20 * flip, 146 + lift)]
        self.line(img, pts, 3.2, k.hair_dark)

    def open_eye(self, img, cx, flip, kind):
        k = self.k
        s = self.s
        e = k.eye_size * (1.12 if kind == "surprise" else 1.0)
        cy = 184

        def X(dx):
            return (cx - dx * e * flip) * s

        def Y(dy):
            return (cy + dy * e) * s
        top = -20 if kind != "sad" else -13
        white_pts = [(X(-19), Y(4)), (X(-15), Y(top * 0.6)), (X(-2), Y(top)), (X(13), Y(top * 0.9)), (X(22), Y(-2)),
                     (X(14), Y(11)), (X(0), Y(15)), (X(-13), Y(12))]
        white = D.poly_mask(self.size, D.smooth_closed(white_pts, 10))
        D.paint(img, white, WHITE)
        ir = 13 * e if kind != "surprise" else 11 * e
        dy = 2 if kind == "sad" else 0
        ib = ((cx - ir) * s, (cy - 16 * e + dy) * s, (cx + ir) * s, (cy + 15 * e + dy) * s)
        if kind == "surprise":
            ib = ((cx - ir) * s, (cy - 12 * e) * s, (cx + ir) * s, (cy + 12 * e) * s)
        iris = D.intersect(D.ellipse_mask(self.size, ib), white)
        D.paint(img, iris, D.vgradient(self.size, [(ib[1] / self.h, k.eye_dark), (ib[3] / self.h, D.lighter(k.eye, 0.4))]))
        pr = 0.45 if kind != "surprise" else 0.32
        pc = ((ib[0] + ib[2]) / 2, (ib[1] + ib[3]) / 2)
        pw, ph = (ib[2] - ib[0]) * pr, (ib[3] - ib[1]) * pr
        D.paint(img, D.intersect(D.ellipse_mask(self.size, (pc[0] - pw, pc[1] - ph, pc[0] + pw, pc[1] + ph)), white),
                D.darker(k.eye_dark, 0.4))
        D.paint(img, D.intersect(D.ring_mask(self.size, ib, 1.4 * s), white), D.darker(k.eye_dark, 0.2))
        if k.lids:
            lid = D.ellipse_mask(self.size, (X(-30), Y(-48), X(32), Y(-20 + 30 * k.lids)))
            D.paint(img, D.intersect(lid, white), k.skin)
        # highlights
        hx = cx + 3 * flip
        D.paint(img, D.ellipse_mask(self.size, ((hx - 4.5) * s, (cy - 11 * e) * s, (hx + 3.5) * s, (cy - 3 * e) * s)),
                (255, 255, 255, 245))
        hx2 = cx - 6 * flip
        D.paint(img, D.ellipse_mask(self.size, ((hx2 - 2.2) * s, (cy + 5 * e) * s, (hx2 + 2.2) * s, (cy + 9 * e) * s)),
                (255, 255, 255, 200))
        # upper lash line with a flick at the outer corner
        lash = D.smooth_open([(X(-20), Y(4)), (X(-15), Y(top * 0.62)), (X(-2), Y(top * 1.04)), (X(13), Y(top * 0.94)),
                              (X(23), Y(-3))], 10)
        D.paint(img, D.line_mask(self.size, lash[len(lash) // 3:], 4.2 * s), LINE)
        D.paint(img, D.line_mask(self.size, lash[:len(lash) // 3 + 1], 2.2 * s), LINE)
        D.paint(img, D.poly_mask(self.size, [(X(18), Y(-11)), (X(29), Y(-13)), (X(23), Y(-2)), (X(20), Y(1))]), LINE)
        low = D.smooth_open([(X(13), Y(11)), (X(2), Y(15)), (X(-9), Y(13))], 8)
        D.paint(img, D.line_mask(self.size, low, 1.2 * s), D.rgba(LINE, 170))
        if kind == "sad":
            D.paint(img, D.line_mask(self.size, [(X(-16), Y(top * 0.7 - 6)), (X(14), Y(top * 0.9 - 9))], 1.2 * s),
                    D.rgba(LINE, 120))

    def closed_eye(self, img, cx, flip, up):
        s = self.s
        e = self.k.eye_size
        cy = 184
        if up:   # a happy arc: ^
            pts = [(cx - 20 * e, cy + 4), (cx, cy - 10 * e), (cx + 20 * e, cy + 4)]
        else:    # a peaceful arc, lashes down
            pts = [(cx - 20 * e, cy - 4), (cx, cy + 6 * e), (cx + 20 * e, cy - 4)]
        self.line(img, pts, 3.6, LINE)
        if not up:
            ox = cx + 20 * e * (-flip) * -1
            self.line(img, [(ox, cy - 4), (ox + 6 * (-flip) * -1, cy - 8)], 2.4, LINE, smooth=False)

    # ------------------------------------------------------------- mouth

    def mouth(self, img, kind):
        s = self.s
        cx, cy = 280, 240
        lip = (150, 62, 80, 255)
        inside = (214, 100, 116, 255)
        if kind == "normal":
            self.line(img, [(cx - 8, cy - 1), (cx, cy + 2), (cx + 8, cy - 1)], 1.8, lip)
        elif kind == "smile":
            pts = D.smooth_open(self.P([(cx - 14, cy - 3), (cx, cy + 5), (cx + 14, cy - 3)]), 10)
            D.paint(img, D.poly_mask(self.size, pts), (236, 130, 140, 255))
            D.paint(img, D.line_mask(self.size, pts, 2 * s), lip)
        elif kind == "grin":
            top = D.smooth_open(self.P([(cx - 15, cy - 4), (cx, cy - 2), (cx + 15, cy - 4)]), 8)
            bot = D.smooth_open(self.P([(cx + 15, cy - 4), (cx + 6, cy + 10), (cx - 6, cy + 10), (cx - 15, cy - 4)]), 8)
            m = D.poly_mask(self.size, top + bot)
            D.paint(img, m, inside)
            teeth = D.intersect(m, D.rrect_mask(self.size, ((cx - 16) * s, (cy - 6) * s, (cx + 16) * s, (cy + 0) * s), 0))
            D.paint(img, teeth, WHITE)
            tongue = D.intersect(m, D.ellipse_mask(self.size, ((cx - 8) * s, (cy + 3) * s, (cx + 8) * s, (cy + 14) * s)))
            D.paint(img, tongue, (240, 140, 150, 255))
            D.paint(img, D.line_mask(self.size, top + bot + [top[0]], 1.8 * s), lip)
        elif kind == "open":
            box = ((cx - 7) * s, (cy - 5) * s, (cx + 7) * s, (cy + 8) * s)
            D.paint(img, D.ellipse_mask(self.size, box), inside)
            D.paint(img, D.ring_mask(self.size, box, 1.6 * s), lip)
        else:  # small
            self.line(img, [(cx - 5, cy), (cx + 5, cy)], 1.8, lip, smooth=False)

    # ------------------------------------------------------------- front hair and glasses

    def front_hair(self, img, grad):
        k = self.k
        s = self.s
        if k.style == "short":
            roots = [(214, 104), (236, 84), (258, 72), (282, 68), (306, 72), (328, 84), (348, 104)]
            tips = [(206, 158), (232, 150), (252, 134), (276, 148), (300, 130), (322, 146), (352, 150)]
            cap = D.intersect(D.ellipse_mask(self.size, (190 * s, 18 * s, 370 * s, 200 * s), ss=3),
                              D.rrect_mask(self.size, (0, 0, self.w, 112 * s), 0))
            spikes = self.shape([(190, 70), (176, 52), (206, 46), (214, 22), (246, 34), (268, 10), (290, 30),
                                 (322, 16), (332, 40), (366, 38), (360, 66), (372, 92), (190, 110)], 4)
            cap = D.union(cap, spikes)
            side = 40
        elif k.style == "long":
            roots = [(212, 100), (232, 84), (254, 74), (280, 70), (306, 74), (328, 84), (348, 100)]
            tips = [(214, 176), (236, 160), (258, 158), (280, 160), (302, 158), (324, 160), (346, 176)]
            cap = D.intersect(D.ellipse_mask(self.size, (188 * s, 20 * s, 372 * s, 206 * s), ss=3),
                              D.rrect_mask(self.size, (0, 0, self.w, 118 * s), 0))
            side = 70
        else:  # bun: swept back, parted
            roots = [(226, 96), (252, 80), (282, 74), (310, 80), (336, 96)]
            tips = [(208, 140), (232, 112), (256, 100), (330, 110), (354, 142)]
            cap = D.intersect(D.ellipse_mask(self.size, (196 * s, 30 * s, 366 * s, 196 * s), ss=3),
                              D.rrect_mask(self.size, (0, 0, self.w, 104 * s), 0))
            side = 20
        strands = []
        for (rx, ry), (tx, ty) in zip(roots, tips):
            half = 15
            left = D.bezier(self.P([(rx - half, ry), (rx - half + 8, ry + (ty - ry) * 0.5), (tx - 7, ty - 17), (tx - 1.5, ty - 1)]), 12)
            right = D.bezier(self.P([(tx + 1.5, ty - 1), (tx + 8, ty - 20), (rx + half + 8, ry + (ty - ry) * 0.45), (rx + half, ry)]), 12)
            strands.append(left + right)
        bangs = D.union(cap, D.polys_mask(self.size, strands, ss=3))
        for flip in (1, -1):
            c = 280
            if k.style == "long":
                lock = self.shape([(c - 66 * flip, 100), (c - 84 * flip, 170), (c - 80 * flip, 240), (c - 92 * flip, 330),
                                   (c - 74 * flip, 312), (c - 64 * flip, 240), (c - 60 * flip, 170)], 8)
            elif k.style == "short":
                lock = self.shape([(c - 66 * flip, 100), (c - 80 * flip, 150), (c - 76 * flip, 196), (c - 64 * flip, 180),
                                   (c - 62 * flip, 130)], 6)
            else:
                lock = self.shape([(c - 70 * flip, 96), (c - 84 * flip, 150), (c - 78 * flip, 184), (c - 70 * flip, 150)], 6)
            bangs = D.union(bangs, lock)
        del side
        # the hair's shadow on the forehead
        shade = Image.new("L", self.size, 0)
        shade.paste(bangs, (0, int(7 * s)))
        face_area = D.rrect_mask(self.size, (200 * s, 70 * s, 360 * s, 270 * s), 60 * s)
        D.paint(img, D.intersect(D.blurred(shade, 2.5 * s), face_area), D.rgba(self.k.skin_shade, 220))
        self.lined(img, bangs, grad)
        for (rx, ry), (tx, ty) in zip(roots[1:-1], tips[1:-1]):
            line = D.bezier(self.P([(rx + 2, ry + 10), (rx + 5, ry + (ty - ry) * 0.5), (tx - 1, ty - 28), (tx + 1, ty - 10)]), 10)
            D.paint(img, D.line_mask(self.size, line, 1.1 * s), D.rgba(k.hair_dark, 170))
        # a soft shine on the crown, in short strokes that follow the strands
        for pts in (((232, 86), (246, 74), (262, 68)), ((270, 66), (284, 64), (298, 66)), ((306, 68), (320, 74), (332, 84))):
            sheen = D.line_mask(self.size, D.smooth_open(self.P(pts), 8), 4.5 * s)
            D.paint(img, D.intersect(D.blurred(sheen, 2.5 * s), bangs), D.rgba(D.lighter(k.hair_light, 0.3), 80))
        if k.style == "long":
            # a gold star hairpin
            star = D.poly_mask(self.size, D.star_points(334 * s, 92 * s, 15 * s, 6.5 * s, rot=-0.3))
            self.lined(img, star, k.accent, 1.4)
            D.paint(img, D.ellipse_mask(self.size, (330 * s, 86 * s, 334 * s, 90 * s)), (255, 255, 255, 220))
        if k.style == "bun":
            # a small comb in the bun
            comb = self.shape([(332, 40), (372, 30), (376, 42), (336, 52)], 3)
            self.lined(img, comb, k.cloth2, 1.2)

    def glasses(self, img):
        s = self.s
        frame = (96, 70, 80, 230)
        for cx in (240, 320):
            box = ((cx - 29) * s, (184 - 21) * s, (cx + 29) * s, (184 + 21) * s)
            D.paint(img, D.rrect_mask(self.size, box, 16 * s), (255, 255, 255, 26))
            D.paint(img, D.rrect_ring_mask(self.size, box, 16 * s, 2.2 * s), frame)
        self.line(img, [(269, 182), (280, 178), (291, 182)], 2.0, frame)
        self.line(img, [(211, 178), (206, 176)], 2.0, frame, smooth=False)
        self.line(img, [(349, 178), (354, 176)], 2.0, frame, smooth=False)
