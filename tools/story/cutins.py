"""Cut-ins, overlays and stills of the demo story, the epilogue's lock thumbnail and the home picture.

Cut-ins are full-screen (1920 x 1080) transparent pictures with the object in the middle, so they
sit right whether the layer shows them at their size or stretched to the screen. Stills are opaque
event pictures (JPEG) that the scripts show as cut-ins and the album can list.
"""

import math

from PIL import Image, ImageDraw, ImageFilter

import backgrounds as B
import characters as C
import draw as D

INK = (70, 52, 86, 255)


def _paper(img, box, rot, colour=(255, 250, 238, 255), lines=None, rng=None, shadow=True):
    """A sheet of paper, rotated by `rot` degrees, with an optional drawing callback in its own frame."""
    w, h = img.size
    pw, ph = int(box[2] - box[0]), int(box[3] - box[1])
    sheet = D.new(pw + 40, ph + 40)
    D.paint(sheet, D.rrect_mask(sheet.size, (20, 20, 20 + pw, 20 + ph), 6), colour)
    if lines:
        lines(sheet, 20, 20, pw, ph)
    sheet = sheet.rotate(rot, resample=Image.Resampling.BICUBIC, expand=True)
    x = int((box[0] + box[2]) / 2 - sheet.width / 2)
    y = int((box[1] + box[3]) / 2 - sheet.height / 2)
    if shadow:
        sh = Image.new("L", (w, h), 0)
        sh.paste(sheet.getchannel("A"), (x + 10, y + 16))
        D.paint(img, sh.filter(ImageFilter.GaussianBlur(14)), (30, 10, 30, 110))
    img.alpha_composite(sheet, (x, y))


def _scribble(dst, x0, y0, x1, rng, width=2.4, colour=INK, wobble=3.0):
    """A line of handwriting: words as loops of ink."""
    w, h = dst.size
    x = x0
    while x < x1 - 30:
        word = rng.uniform(40, 120)
        pts = []
        n = int(word / 7)
        for k in range(n + 1):
            t = k / max(1, n)
            pts.append((x + word * t, y0 + math.sin(k * 1.9 + rng.random()) * wobble - (4 if k % 3 == 0 else 0)))
        D.paint(dst, D.line_mask((w, h), D.smooth_open(pts, 4), width), colour)
        x += word + rng.uniform(14, 26)


def letter(w, h, rng, variant):
    img = D.new(w, h)

    def body(sheet, x, y, pw, ph):
        D.text(sheet, (x + 70, y + 70), "For Chiyo,", 40, INK, "regular", anchor="lm")
        for k in range(7):
            _scribble(sheet, x + 70, y + 150 + k * 58, x + pw - 70 - (200 if k == 6 else 0), rng)
        D.text(sheet, (x + pw - 90, y + ph - 70), "- T.", 40, INK, "regular", anchor="rm")
        # the little harp of stars in the corner
        ly = [(x + 110, y + ph - 140), (x + 130, y + ph - 110), (x + 116, y + ph - 74), (x + 156, y + ph - 68),
              (x + 168, y + ph - 104)]
        D.paint(sheet, D.line_mask(sheet.size, [ly[0], ly[1], ly[2], ly[3], ly[4], ly[1]], 2), D.rgba(INK, 200))
        for px, py in ly:
            D.paint(sheet, D.poly_mask(sheet.size, D.star_points(px, py, 9, 4)), (214, 160, 70, 255))
    _paper(img, (560, 190, 1360, 890), -4, (252, 242, 222, 255), body, rng)
    return img


def notebook(w, h, rng, variant):
    img = D.new(w, h)
    cover = (470, 220, 1450, 860)
    D.shadow(img, D.rrect_mask((w, h), cover, 20), (0, 14), 16, (30, 10, 30, 120))
    D.paint(img, D.rrect_mask((w, h), cover, 20), (64, 60, 112, 255))
    for side in (0, 1):
        px0 = 500 + side * 480
        page = (px0, 244, px0 + 470, 836)
        D.paint(img, D.rrect_mask((w, h), page, 8), (255, 252, 244, 255))
        for k in range(12):
            y = 300 + k * 44
            D.paint(img, D.rrect_mask((w, h), (px0 + 30, y, px0 + 440, y + 2), 1), (200, 210, 236, 255))
        for k in range(9 if side == 0 else 6):
            _scribble(img, px0 + 40, 292 + k * 44, px0 + 430 - rng.uniform(0, 120), rng, 2.2, (60, 60, 110, 255), 2.2)
        if side == 1:
            for k in range(5):
                sx, sy = px0 + 120 + k * 60, 640 + math.sin(k) * 30
                D.paint(img, D.poly_mask((w, h), D.star_points(sx, sy, 16, 7)), (236, 186, 104, 255))
    D.paint(img, D.rrect_mask((w, h), (952, 230, 968, 850), 6), (40, 36, 80, 255))
    D.paint(img, D.rrect_mask((w, h), (1250, 200, 1290, 420), 4), (232, 128, 152, 255))  # the ribbon marker
    return img


def starchart(w, h, rng, variant):
    img = D.new(w, h)

    def body(sheet, x, y, pw, ph):
        sw, sh = sheet.size
        for _ in range(140):
            px, py = x + rng.uniform(20, pw - 20), y + rng.uniform(20, ph - 20)
            r = rng.uniform(1.2, 3)
            D.paint(sheet, D.ellipse_mask((sw, sh), (px - r, py - r, px + r, py + r)), D.rgba(INK, 160))
        band = D.line_mask((sw, sh), D.smooth_open([(x, y + ph * 0.8), (x + pw * 0.5, y + ph * 0.45), (x + pw, y + ph * 0.1)], 20), 90)
        D.paint(sheet, D.scale_mask(band.filter(ImageFilter.GaussianBlur(20)), 0.25), (120, 110, 180, 255))
        cx, cy = x + pw * 0.55, y + ph * 0.42
        ly = [(cx - 80, cy - 150), (cx - 20, cy - 40), (cx - 70, cy + 90), (cx + 80, cy + 110), (cx + 110, cy - 10)]
        D.paint(sheet, D.line_mask((sw, sh), [ly[0], ly[1], ly[2], ly[3], ly[4], ly[1]], 3.5), INK)
        for i, (px, py) in enumerate(ly):
            D.paint(sheet, D.poly_mask((sw, sh), D.star_points(px, py, 26 if i == 0 else 15, 10 if i == 0 else 6)),
                    (214, 160, 70, 255))
        D.text(sheet, (ly[0][0] + 40, ly[0][1] - 10), "Vega", 34, INK, "regular", anchor="lm")
        D.text(sheet, (x + 60, y + ph - 60), "LYRA", 44, INK, "bold", anchor="lm")
    _paper(img, (520, 170, 1400, 910), 3, (250, 248, 240, 255), body, rng)
    return img


def reply(w, h, rng, variant):
    img = D.new(w, h)

    def env(sheet, x, y, pw, ph):
        sw, sh = sheet.size
        D.paint(sheet, D.poly_mask((sw, sh), [(x, y), (x + pw / 2, y + ph * 0.55), (x + pw, y)]), (236, 226, 210, 255))
        D.paint(sheet, D.line_mask((sw, sh), [(x, y), (x + pw / 2, y + ph * 0.55), (x + pw, y)], 2), (200, 180, 160, 255))
        D.paint(sheet, D.rrect_mask((sw, sh), (x + pw - 170, y + 40, x + pw - 50, y + 190), 4), (128, 200, 170, 255))
        D.paint(sheet, D.poly_mask((sw, sh), D.heart_points(x + pw - 110, y + 115, 40)), (255, 250, 244, 255))
        D.text(sheet, (x + pw / 2, y + ph * 0.74), "To Chiyo, Shiokaze", 42, INK, "regular")
        _scribble(sheet, x + pw / 2 - 220, y + ph * 0.86, x + pw / 2 + 220, rng, 2.2)
    _paper(img, (520, 260, 1400, 820), -3, (250, 244, 232, 255), env, rng)
    return img


def vignette_overlay(w, h, rng, variant):
    img = D.new(w, h)
    v = D.radial((w, h), (w / 2, h / 2), w * 0.62, (120, 90, 60, 0), (60, 36, 30, 200))
    img.alpha_composite(v)
    return img


def star_overlay(w, h, rng, variant):
    img = D.new(w, h)
    # glints in the upper sky and at the sides, clear of the people standing in the middle
    for _ in range(34):
        x = rng.choice((rng.uniform(0, w * 0.28), rng.uniform(w * 0.72, w), rng.uniform(0, w)))
        y = rng.uniform(0, h * 0.2) if w * 0.28 < x < w * 0.72 else rng.uniform(0, h * 0.6)
        r = rng.uniform(5, 14)
        B.glow(img, x, y, r * 2.5, (200, 210, 255, 255), 90)
        D.paint(img, D.poly_mask((w, h), D.sparkle_points(x, y, r)), (255, 252, 236, 235))
    return img


def fireworks(w, h, rng, variant):
    img = D.new(w, h)
    # bursts to the sides of the middle, where the people on the stage stand
    bursts = [(330, 260, 220, (255, 200, 110)), (1620, 230, 250, (255, 140, 180)), (1780, 520, 130, (180, 220, 255)),
              (170, 560, 120, (255, 236, 170)), (620, 120, 110, (180, 220, 255))]
    for cx, cy, r, col in bursts:
        B.glow(img, cx, cy, r * 1.1, col + (255,), 110)
        for k in range(48):
            a = k * 2 * math.pi / 48 + rng.uniform(-0.04, 0.04)
            rr = r * rng.uniform(0.75, 1.0)
            pts = [(cx + math.cos(a) * rr * t, cy + math.sin(a) * rr * t + 30 * t * t) for t in (0.35, 0.6, 0.85, 1.0)]
            D.paint(img, D.line_mask((w, h), pts, 3), col + (220,))
            ex, ey = pts[-1]
            D.paint(img, D.ellipse_mask((w, h), (ex - 4, ey - 4, ex + 4, ey + 4)), (255, 255, 240, 255))
    return img


def petals(w, h, rng, variant):
    img = D.new(w, h)
    for _ in range(70):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        length = rng.uniform(18, 34)
        m = D.poly_mask((w, h), D.petal_points(x, y, length, length * 0.6, rng.uniform(0, math.pi * 2)))
        D.paint(img, m, rng.choice(((255, 206, 220, 235), (252, 186, 204, 235), (255, 232, 238, 235))))
    return img


def _silhouettes(img, pairs, colour):
    """Two people seen from behind, side by side, their hands joined between them."""
    w, h = img.size
    hands = []
    for cx, base, hgt, hair in pairs:
        r = hgt * 0.095
        hy = base - hgt + r
        sh = hy + 2.0 * r  # the shoulder line
        hands.append(sh + 3.6 * r)
        D.paint(img, D.ellipse_mask((w, h), (cx - r, hy - r * 1.05, cx + r, hy + r * 1.1)), colour)
        D.paint(img, D.rrect_mask((w, h), (cx - r * 0.45, hy, cx + r * 0.45, sh + r * 0.4), r * 0.3), colour)
        body = D.smooth_closed([(cx - r * 0.7, sh - r * 0.35), (cx + r * 0.7, sh - r * 0.35), (cx + r * 2.0, sh + r * 0.3),
                                (cx + r * 2.25, sh + r * 1.4), (cx + r * 2.1, sh + r * 4.0), (cx + r * 1.65, sh + r * 5.2),
                                (cx + r * 1.75, base), (cx - r * 1.75, base), (cx - r * 1.65, sh + r * 5.2),
                                (cx - r * 2.1, sh + r * 4.0), (cx - r * 2.25, sh + r * 1.4), (cx - r * 2.0, sh + r * 0.3)], 8)
        D.paint(img, D.poly_mask((w, h), body), colour)
        if hair == "long":
            D.paint(img, D.poly_mask((w, h), D.smooth_closed([(cx - r * 1.05, hy), (cx + r * 1.05, hy),
                                                               (cx + r * 1.3, sh + r * 2.2), (cx, sh + r * 2.6),
                                                               (cx - r * 1.3, sh + r * 2.2)], 8)), colour)
        else:
            for k in range(5):  # a few tufts
                ang = math.pi * (0.15 + 0.7 * k / 4)
                tx, ty = cx - math.cos(ang) * r * 1.05, hy - math.sin(ang) * r * 1.0
                D.paint(img, D.poly_mask((w, h), D.star_points(tx, ty, r * 0.35, r * 0.15, 3, -ang)), colour)
    (x1, b1, h1, _), (x2, b2, h2, _) = pairs
    y1, y2 = hands
    D.paint(img, D.line_mask((w, h), D.smooth_open([(x1 + h1 * 0.16, y1), ((x1 + x2) / 2, max(y1, y2) + 14),
                                                   (x2 - h2 * 0.16, y2)], 8), h1 * 0.05), colour)


def still_sora(w, h, rng, variant):
    img = B.sea_view(w, h, rng, "dawn")
    # the lighthouse gallery in front, the two of them at its rail
    D.paint(img, D.rrect_mask((w, h), (0, 860, w, 890), 6), (250, 244, 240, 255))
    for x in range(30, w, 120):
        D.paint(img, D.rrect_mask((w, h), (x, 890, x + 12, h), 3), (250, 244, 240, 255))
    D.paint(img, D.rrect_mask((w, h), (0, 1010, w, h), 0), (232, 120, 130, 255))
    _silhouettes(img, [(850, 1150, 560, "short"), (1040, 1150, 515, "long")], (70, 48, 80, 255))
    for _ in range(6):
        x, y = rng.uniform(300, 1700), rng.uniform(120, 400)
        s = rng.uniform(10, 16)
        D.paint(img, D.line_mask((w, h), D.smooth_open([(x - 2 * s, y), (x - s, y - s * 0.6), (x, y), (x + s, y - s * 0.6),
                                                       (x + 2 * s, y)], 6), 3), (110, 80, 110, 255))
    B.vignette(img, 60)
    return img


def still_yuzuki(w, h, rng, variant):
    img = B.dome(w, h, rng, "stars")
    # the two of them sitting on the dome's floor, seen from behind, her head on a shoulder
    floor = D.vgradient((w, 200), [(0, (26, 22, 50)), (1, (14, 12, 30))])
    img.alpha_composite(floor, (0, 880))
    B.glow(img, 960, 760, 420, (190, 180, 255, 255), 60)
    _silhouettes(img, [(900, 1150, 400, "long"), (1040, 1150, 440, "short")], (20, 16, 40, 255))
    for _ in range(3):
        x, y = rng.uniform(500, 1400), rng.uniform(60, 300)
        D.paint(img, D.line_mask((w, h), [(x, y), (x + 140, y + 50)], 2.4), (255, 250, 230, 180))  # shooting stars
    B.vignette(img, 70, (5, 5, 20))
    return img


def thumb_epilogue(w, h, rng, variant):
    img = B.station(1920, 1080, rng, "spring").resize((w, h), Image.Resampling.LANCZOS)
    return img


def chara_home(w, h, rng, variant):
    """The home screen's picture: Yuzuki, smiling, as a bust (the bottom edge is the cut)."""
    scale = 2.6
    full = C.render("yuzuki", "smile", "smile", scale=scale)
    cx = int(280 * scale)
    box = (cx - w // 2, int(20 * scale), cx + w // 2, int(20 * scale) + h)
    return full.crop(box)
