"""Backgrounds of the demo story (1920 x 1080): Shiokaze's station, café, attic, hill, observatory,
harbor, sea and festival street, some at several times of day.

Soft shapes over gradients, in the house palette's warmth; no outlines, so the characters (which
have them) stand in front. Every painter takes (w, h, rng, variant).
"""

import math

from PIL import Image, ImageDraw, ImageFilter

import draw as D

# skies: top, middle, horizon
SKIES = {
    "sunset": [(0, (118, 104, 170)), (0.45, (236, 150, 160)), (0.8, (255, 196, 150)), (1, (255, 226, 176))],
    "day": [(0, (122, 178, 232)), (0.6, (176, 214, 242)), (1, (232, 242, 248))],
    "dusk": [(0, (70, 62, 128)), (0.5, (176, 112, 150)), (0.85, (246, 166, 136)), (1, (255, 200, 150))],
    "night": [(0, (14, 18, 46)), (0.6, (34, 40, 92)), (1, (70, 66, 120))],
    "dawn": [(0, (120, 132, 190)), (0.45, (232, 178, 196)), (0.8, (255, 206, 170)), (1, (255, 236, 196))],
    "spring": [(0, (140, 190, 236)), (0.6, (196, 224, 246)), (1, (248, 236, 240))],
}


def sky(w, h, kind, horizon):
    img = D.new(w, h)
    g = D.vgradient((w, horizon), SKIES[kind])
    img.paste(g, (0, 0))
    return img


def stars(img, rng, count, box, bright=255):
    w, h = img.size
    m = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(m)
    for _ in range(count):
        x = rng.uniform(box[0], box[2])
        y = rng.uniform(box[1], box[3])
        r = rng.choice((0.8, 1.0, 1.2, 1.6, 2.2))
        d.ellipse([x - r, y - r, x + r, y + r], fill=int(bright * rng.uniform(0.5, 1.0)))
    D.paint(img, m, (255, 250, 236, 255))
    for _ in range(count // 40):
        x, y = rng.uniform(box[0], box[2]), rng.uniform(box[1], box[3])
        D.paint(img, D.poly_mask((w, h), D.sparkle_points(x, y, rng.uniform(6, 11))), (255, 246, 220, 230))


def clouds(img, rng, n, band, colour, alpha=170):
    w, h = img.size
    m = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(m)
    for _ in range(n):
        cx, cy = rng.uniform(-100, w + 100), rng.uniform(band[0], band[1])
        length = rng.uniform(220, 520)
        for k in range(7):
            rx = length * rng.uniform(0.12, 0.22)
            x = cx + (k - 3) * length / 7
            ry = rx * rng.uniform(0.35, 0.55)
            d.ellipse([x - rx, cy - ry * (1.4 if 2 <= k <= 4 else 1), x + rx, cy + ry * 0.5], fill=255)
    m = m.filter(ImageFilter.GaussianBlur(6))
    D.paint(img, D.scale_mask(m, alpha / 255), colour)


def sea(img, top, bottom, colours, rng, shimmer=(255, 255, 255, 90), sun_x=None):
    w, h = img.size
    g = D.vgradient((w, bottom - top), colours)
    img.alpha_composite(g, (0, top))
    m = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(m)
    for _ in range(260):
        y = rng.uniform(top + 4, bottom)
        t = (y - top) / max(1, bottom - top)
        length = 20 + 120 * t * rng.uniform(0.4, 1.0)
        x = rng.uniform(-50, w)
        if sun_x is not None and rng.random() < 0.45:
            x = sun_x + rng.gauss(0, 60 + 200 * t)
        d.line([x, y, x + length, y], fill=int(255 * (0.4 + 0.6 * rng.random())), width=max(1, int(1 + 3 * t)))
    D.paint(img, m.filter(ImageFilter.GaussianBlur(0.8)), shimmer)


def hills(img, base, heights, colour, rng, smooth=True):
    w, h = img.size
    pts = [(0, h), (0, base - heights[0])]
    n = len(heights)
    for i, v in enumerate(heights):
        pts.append((w * i / (n - 1), base - v))
    pts += [(w, h)]
    top = D.smooth_open(pts[1:-1], 14) if smooth else pts[1:-1]
    D.paint(img, D.poly_mask((w, h), [(0, h)] + top + [(w, h)], ss=2), colour)


def houses(img, rng, y_base, x_range, count, palette, scale=1.0, lit=None):
    w, h = img.size
    for _ in range(count):
        bw = rng.uniform(40, 90) * scale
        bh = rng.uniform(30, 60) * scale
        x = rng.uniform(*x_range)
        y = y_base + rng.uniform(-30, 30) * scale
        wall = rng.choice(palette)
        D.paint(img, D.rrect_mask((w, h), (x, y - bh, x + bw, y), 2), wall)
        roof = rng.choice(((196, 96, 104, 255), (92, 112, 160, 255), (120, 96, 120, 255)))
        D.paint(img, D.poly_mask((w, h), [(x - 6 * scale, y - bh), (x + bw / 2, y - bh - 24 * scale),
                                          (x + bw + 6 * scale, y - bh)]), roof)
        if lit:
            for k in range(rng.randint(1, 2)):
                wx = x + bw * (0.25 + 0.4 * k)
                D.paint(img, D.rrect_mask((w, h), (wx, y - bh * 0.7, wx + 10 * scale, y - bh * 0.7 + 12 * scale), 1), lit)


def glow(img, cx, cy, r, colour, alpha=150):
    w, h = img.size
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).ellipse([cx - r, cy - r, cx + r, cy + r], fill=alpha)
    D.paint(img, m.filter(ImageFilter.GaussianBlur(r / 2.5)), colour)


def lighthouse(img, x, base, scale, lit=False, dark=False):
    w, h = img.size
    body = (250, 246, 240, 255) if not dark else (70, 70, 100, 255)
    stripe = (222, 96, 110, 255) if not dark else (90, 60, 90, 255)
    tw, th = 26 * scale, 120 * scale
    D.paint(img, D.poly_mask((w, h), [(x - tw / 2, base), (x - tw * 0.35, base - th), (x + tw * 0.35, base - th),
                                      (x + tw / 2, base)]), body)
    for k in (0.3, 0.62):
        y = base - th * k
        D.paint(img, D.poly_mask((w, h), [(x - tw * 0.47, y), (x - tw * 0.43, y - th * 0.1), (x + tw * 0.43, y - th * 0.1),
                                          (x + tw * 0.47, y)]), stripe)
    D.paint(img, D.rrect_mask((w, h), (x - tw * 0.42, base - th - 20 * scale, x + tw * 0.42, base - th), 2),
            (255, 236, 160, 255) if lit else (200, 210, 220, 255))
    D.paint(img, D.poly_mask((w, h), [(x - tw * 0.5, base - th - 20 * scale), (x, base - th - 36 * scale),
                                      (x + tw * 0.5, base - th - 20 * scale)]), stripe)
    if lit:
        glow(img, x, base - th - 10 * scale, 40 * scale, (255, 236, 170, 255), 200)
        beam = D.poly_mask((w, h), [(x, base - th - 10 * scale), (x - 620 * scale, base - th - 70 * scale),
                                    (x - 620 * scale, base - th + 30 * scale)])
        D.paint(img, D.scale_mask(beam.filter(ImageFilter.GaussianBlur(8)), 0.35), (255, 240, 190, 255))


def island(img, x, base, scale, colour, lit=False, dark=False):
    w, h = img.size
    pts = D.smooth_open([(x - 190 * scale, base), (x - 120 * scale, base - 40 * scale), (x - 20 * scale, base - 70 * scale),
                         (x + 90 * scale, base - 52 * scale), (x + 200 * scale, base)], 12)
    D.paint(img, D.poly_mask((w, h), pts + [(x + 200 * scale, base + 2)]), colour)
    lighthouse(img, x - 10 * scale, base - 64 * scale, scale, lit, dark)


def pine(img, x, base, height, colour):
    w, h = img.size
    polys = []
    for k in range(4):
        y = base - height * (0.25 + 0.22 * k)
        half = height * (0.32 - 0.06 * k)
        polys.append([(x - half, y + height * 0.2), (x, y - height * 0.18), (x + half, y + height * 0.2)])
    D.paint(img, D.polys_mask((w, h), polys, ss=2), colour)
    D.paint(img, D.rrect_mask((w, h), (x - height * 0.03, base - height * 0.3, x + height * 0.03, base), 2),
            D.darker(colour, 0.3))


def lantern_string(img, pts, rng, colours, size=18, glow_it=True):
    w, h = img.size
    line = D.smooth_open(pts, 30)
    D.paint(img, D.line_mask((w, h), line, 2), (60, 40, 50, 200))
    step = max(1, len(line) // 14)
    for i in range(step // 2, len(line), step):
        x, y = line[i]
        c = rng.choice(colours)
        if glow_it:
            glow(img, x, y + size, size * 2.2, c, 110)
        D.paint(img, D.ellipse_mask((w, h), (x - size * 0.7, y + 4, x + size * 0.7, y + 4 + size * 2)), D.lighter(c, 0.2))
        D.paint(img, D.rrect_mask((w, h), (x - size * 0.4, y + 2, x + size * 0.4, y + 7), 1), (80, 50, 50, 255))


def vignette(img, strength=70, colour=(40, 20, 40)):
    w, h = img.size
    v = D.radial((w, h), (w / 2, h / 2), w * 0.75, (0, 0, 0, 0), colour + (strength,))
    img.alpha_composite(v)


# ----------------------------------------------------------------- scenes

def station(w, h, rng, variant):
    spring = variant == "spring"
    horizon = 600
    img = sky(w, h, "spring" if spring else "sunset", horizon)
    if not spring:
        glow(img, 1320, 560, 260, (255, 236, 190, 255), 220)
        D.paint(img, D.ellipse_mask((w, h), (1250, 490, 1390, 630)), (255, 244, 214, 255))
        clouds(img, rng, 7, (120, 420), (255, 214, 200, 255), 150)
    else:
        clouds(img, rng, 6, (80, 360), (255, 255, 255, 255), 200)
    sea(img, horizon, 760, [(0, (240, 176, 150) if not spring else (150, 196, 226)),
                            (1, (186, 130, 160) if not spring else (96, 150, 200))], rng,
        shimmer=(255, 240, 210, 140), sun_x=None if spring else 1320)
    island(img, 520, horizon + 2, 0.9, (150, 110, 140, 255) if not spring else (110, 150, 130, 255))
    hills(img, 760, [160, 210, 140, 90, 120, 60], (132, 96, 126, 255) if not spring else (120, 170, 130, 255), rng)
    houses(img, rng, 720, (1200, 1900), 14, [(252, 236, 226, 255), (240, 220, 230, 255), (255, 246, 236, 255)], 0.9)
    # platform, its yellow line, the roof and its posts
    D.paint(img, D.poly_mask((w, h), [(0, 820), (w, 780), (w, h), (0, h)]), (196, 180, 186, 255) if not spring else (206, 204, 210, 255))
    D.paint(img, D.poly_mask((w, h), [(0, 836), (w, 796), (w, 810), (0, 852)]), (244, 204, 90, 255))
    D.paint(img, D.poly_mask((w, h), [(0, 760), (w, 720), (w, 782), (0, 822)]), (120, 96, 110, 255))
    for x in range(0, w, 36):
        D.paint(img, D.rrect_mask((w, h), (x, 736 - x * 0.02, x + 4, 800 - x * 0.02), 1), (90, 70, 86, 255))
    roof = D.poly_mask((w, h), [(0, 0), (760, 0), (640, 120), (0, 150)])
    D.paint(img, roof, (92, 80, 110, 255) if not spring else (110, 120, 150, 255))
    D.paint(img, D.poly_mask((w, h), [(0, 150), (640, 120), (640, 136), (0, 168)]), (70, 56, 80, 255))
    for x in (90, 470):
        D.paint(img, D.rrect_mask((w, h), (x, 140, x + 22, 900), 4), (80, 70, 96, 255))
    # the name board
    board = (150, 240, 530, 380)
    D.paint(img, D.rrect_mask((w, h), (board[0] - 6, board[1] - 6, board[2] + 6, board[3] + 6), 12), (80, 70, 96, 255))
    D.paint(img, D.rrect_mask((w, h), board, 10), (255, 250, 244, 255))
    D.text(img, ((board[0] + board[2]) / 2, 292), "しおかぜ", 58, (74, 38, 64, 255), "bold")
    D.text(img, ((board[0] + board[2]) / 2, 350), "SHIOKAZE", 30, (122, 68, 104, 255), "bold")
    D.paint(img, D.rrect_mask((w, h), (board[0], board[1] + 8, board[2], board[1] + 18), 2), (84, 156, 196, 255))
    if spring:
        for _ in range(3):
            cx, cy = rng.uniform(1300, 1900), rng.uniform(-40, 200)
            branch = D.smooth_open([(w + 40, cy), (cx + 200, cy + 40), (cx, cy + 120)], 12)
            D.paint(img, D.line_mask((w, h), branch, 14), (110, 76, 80, 255))
        for _ in range(260):
            x, y = rng.uniform(1250, 1950), rng.uniform(-30, 330)
            r = rng.uniform(10, 24)
            D.paint(img, D.ellipse_mask((w, h), (x - r, y - r * 0.8, x + r, y + r * 0.8)),
                    rng.choice(((255, 214, 226, 230), (252, 196, 212, 230), (255, 236, 240, 230))))
    vignette(img, 50)
    return img


def cafe(w, h, rng, variant):
    spring = variant == "spring"
    img = D.new(w, h, (250, 236, 220, 255))
    img.paste(D.vgradient((w, h), [(0, (246, 226, 206)), (0.62, (255, 240, 224)), (0.63, (150, 104, 86)),
                                   (1, (118, 80, 68))]), (0, 0))
    # wainscot boards
    for x in range(0, w, 80):
        D.paint(img, D.rrect_mask((w, h), (x, 680, x + 3, h), 1), (110, 72, 60, 255))
    # window with the sea
    win = (980, 120, 1780, 560)
    D.paint(img, D.rrect_mask((w, h), (win[0] - 22, win[1] - 22, win[2] + 22, win[3] + 22), 16), (170, 120, 96, 255))
    view = D.new(w, h)
    view.alpha_composite(sky(w, h, "day" if spring else "dusk", 420))
    sea(view, 420, 560, [(0, (150, 196, 226) if spring else (200, 140, 150)), (1, (96, 150, 200) if spring else (120, 90, 140))],
        rng, shimmer=(255, 240, 220, 120))
    island(view, 1500, 422, 0.7, (120, 150, 140, 255) if spring else (120, 90, 120, 255), lit=not spring)
    D.paint(img, D.rrect_mask((w, h), win, 8), view)
    for x in (1246, 1513):
        D.paint(img, D.rrect_mask((w, h), (x, win[1], x + 14, win[3]), 2), (170, 120, 96, 255))
    D.paint(img, D.rrect_mask((w, h), (win[0], 330, win[2], 344), 2), (170, 120, 96, 255))
    # shelves with cups
    for sy in (250, 420):
        D.paint(img, D.rrect_mask((w, h), (120, sy, 760, sy + 16), 3), (150, 100, 80, 255))
        x = 150
        while x < 720:
            cw = rng.uniform(40, 60)
            c = rng.choice(((255, 250, 244, 255), (247, 196, 207, 255), (190, 168, 226, 255), (128, 200, 170, 255)))
            D.paint(img, D.rrect_mask((w, h), (x, sy - cw * 0.8, x + cw, sy), 8), c)
            D.paint(img, D.ring_mask((w, h), (x + cw - 6, sy - cw * 0.6, x + cw + 14, sy - cw * 0.2), 4), c)
            x += cw + rng.uniform(24, 50)
    # pendant lamps
    for lx in (420, 880, 1380):
        D.paint(img, D.line_mask((w, h), [(lx, 0), (lx, 120)], 3), (90, 60, 50, 255))
        glow(img, lx, 170, 150, (255, 220, 150, 255), 170 if not spring else 80)
        D.paint(img, D.poly_mask((w, h), [(lx - 60, 170), (lx - 26, 116), (lx + 26, 116), (lx + 60, 170)]), (236, 186, 104, 255))
    # the counter
    D.paint(img, D.rrect_mask((w, h), (-20, 760, 1000, 800), 6), (190, 140, 110, 255))
    D.paint(img, D.rrect_mask((w, h), (-20, 800, 960, h + 20), 0), (140, 96, 78, 255))
    D.paint(img, D.rrect_mask((w, h), (520, 640, 700, 760), 14), (120, 120, 130, 255))
    D.paint(img, D.rrect_mask((w, h), (546, 600, 676, 650), 10), (90, 90, 100, 255))
    # table and flowers
    D.paint(img, D.ellipse_mask((w, h), (1200, 820, 1720, 900)), (190, 140, 110, 255))
    D.paint(img, D.rrect_mask((w, h), (1446, 880, 1474, h), 4), (140, 96, 78, 255))
    D.paint(img, D.rrect_mask((w, h), (1430, 760, 1490, 850), 18), (200, 230, 240, 220))
    for k in range(7):
        fx, fy = 1460 + rng.uniform(-70, 70), 740 + rng.uniform(-70, 10)
        D.paint(img, D.line_mask((w, h), [(1460, 800), (fx, fy)], 3), (96, 150, 100, 255))
        col = (255, 200, 214, 255) if spring else (255, 226, 150, 255)
        for a in range(5):
            ang = a * 2 * math.pi / 5
            D.paint(img, D.ellipse_mask((w, h), (fx + 12 * math.cos(ang) - 9, fy + 12 * math.sin(ang) - 9,
                                                 fx + 12 * math.cos(ang) + 9, fy + 12 * math.sin(ang) + 9)), col)
        D.paint(img, D.ellipse_mask((w, h), (fx - 6, fy - 6, fx + 6, fy + 6)), (244, 204, 90, 255))
    vignette(img, 60, (90, 50, 40))
    return img


def attic(w, h, rng, variant):
    img = D.new(w, h, (40, 42, 80, 255))
    img.paste(D.vgradient((w, h), [(0, (36, 36, 72)), (0.7, (60, 56, 96)), (1, (44, 38, 66))]), (0, 0))
    # slanted ceiling beams
    for k in range(6):
        x = -200 + k * 420
        D.paint(img, D.poly_mask((w, h), [(x, 0), (x + 60, 0), (x + 300, 380), (x + 250, 380)]), (30, 28, 56, 255))
    D.paint(img, D.poly_mask((w, h), [(0, 360), (w, 360), (w, 392), (0, 392)]), (30, 28, 56, 255))
    # the round window
    cx, cy, r = 960, 560, 250
    D.paint(img, D.ellipse_mask((w, h), (cx - r - 24, cy - r - 24, cx + r + 24, cy + r + 24)), (96, 72, 70, 255))
    view = sky(w, h, "night", cy + 60)
    stars(view, rng, 160, (cx - r, cy - r, cx + r, cy + 40))
    sea(view, cy + 60, cy + r + 10, [(0, (40, 50, 100)), (1, (20, 24, 60))], rng, shimmer=(220, 230, 255, 120), sun_x=cx + 90)
    D.paint(view, D.ellipse_mask((w, h), (cx + 40, cy - 170, cx + 140, cy - 70)), (255, 250, 226, 255))
    glow(view, cx + 90, cy - 120, 90, (255, 246, 210, 255), 120)
    island(view, cx - 90, cy + 62, 0.6, (20, 22, 50, 255), lit=True, dark=True)
    D.paint(img, D.ellipse_mask((w, h), (cx - r, cy - r, cx + r, cy + r)), view)
    D.paint(img, D.rrect_mask((w, h), (cx - 8, cy - r, cx + 8, cy + r), 2), (96, 72, 70, 255))
    D.paint(img, D.rrect_mask((w, h), (cx - r, cy - 8, cx + r, cy + 8), 2), (96, 72, 70, 255))
    glow(img, cx, cy, r + 120, (150, 170, 255, 255), 50)
    # the bed, a desk and its lamp
    D.paint(img, D.rrect_mask((w, h), (1300, 800, 2000, 1100), 30), (210, 200, 230, 255))
    D.paint(img, D.rrect_mask((w, h), (1300, 780, 2000, 860), 30), (236, 226, 246, 255))
    D.paint(img, D.rrect_mask((w, h), (1360, 720, 1600, 820), 40), (255, 250, 250, 255))
    D.paint(img, D.rrect_mask((w, h), (-40, 820, 520, 860), 6), (110, 84, 80, 255))
    D.paint(img, D.rrect_mask((w, h), (40, 860, 80, h), 4), (90, 66, 66, 255))
    D.paint(img, D.rrect_mask((w, h), (420, 860, 460, h), 4), (90, 66, 66, 255))
    glow(img, 300, 720, 260, (255, 206, 140, 255), 180)
    D.paint(img, D.poly_mask((w, h), [(230, 720), (260, 650), (340, 650), (370, 720)]), (255, 214, 150, 255))
    D.paint(img, D.rrect_mask((w, h), (292, 720, 308, 820), 3), (120, 96, 90, 255))
    D.paint(img, D.rrect_mask((w, h), (100, 790, 230, 822), 4), (240, 226, 210, 255))  # the sketchbook
    vignette(img, 90, (10, 10, 30))
    return img


def hill(w, h, rng, variant):
    night = variant == "night"
    img = sky(w, h, "night" if night else "dusk", 760)
    if night:
        stars(img, rng, 380, (0, 0, w, 620))
    else:
        clouds(img, rng, 6, (100, 380), (255, 200, 190, 255), 140)
        stars(img, rng, 40, (0, 0, w, 200), 180)
    # the dome on the top
    dome_c = (1380, 330)
    D.paint(img, D.rrect_mask((w, h), (1250, 330, 1510, 470), 8), (230, 226, 236, 255) if not night else (120, 120, 160, 255))
    D.paint(img, D.ellipse_mask((w, h), (1250, 200, 1510, 460)), (246, 240, 246, 255) if not night else (150, 150, 190, 255))
    D.paint(img, D.rrect_mask((w, h), (1366, 206, 1394, 330), 4), (120, 110, 140, 255))
    if night:
        glow(img, dome_c[0], dome_c[1], 200, (200, 200, 255, 255), 70)
        D.paint(img, D.rrect_mask((w, h), (1340, 400, 1420, 470), 6), (255, 226, 160, 255))
    hills(img, 560, [0, 40, 180, 300, 250, 120], (80, 70, 110, 255) if not night else (24, 26, 56, 255), rng)
    for k in range(16):
        x = rng.uniform(0, w)
        pine(img, x, rng.uniform(560, 720), rng.uniform(200, 340), (70, 86, 90, 255) if not night else (20, 30, 44, 255))
    # the stone steps through the pines
    D.paint(img, D.poly_mask((w, h), [(700, h), (1260, h), (1100, 520), (960, 520)]), (170, 150, 170, 255) if not night else (70, 70, 100, 255))
    for k in range(18):
        t = k / 17
        y = 520 + (h - 520) * t ** 1.4
        x0 = 960 - (960 - 700) * t ** 1.4
        x1 = 1100 + (1260 - 1100) * t ** 1.4
        D.paint(img, D.rrect_mask((w, h), (x0, y, x1, y + 4 + 10 * t), 2), (130, 110, 130, 255) if not night else (50, 50, 80, 255))
    # the shrine gate
    gc = (D.ROSE_DEEP if not night else (150, 60, 80, 255))
    D.paint(img, D.rrect_mask((w, h), (880, 560, 1190, 590), 6), gc)
    D.paint(img, D.rrect_mask((w, h), (900, 610, 1170, 628), 4), gc)
    for x in (920, 1130):
        D.paint(img, D.rrect_mask((w, h), (x, 560, x + 22, 800), 4), gc)
    # foreground pines, large and dark
    for x in (140, 1800):
        pine(img, x, h + 60, 900, (40, 56, 64, 255) if not night else (12, 18, 30, 255))
    if night:
        lantern_string(img, [(0, 420), (500, 520), (960, 500)], rng, [(255, 170, 120, 255), (255, 220, 150, 255)], 16)
        lantern_string(img, [(1100, 500), (1500, 560), (w, 460)], rng, [(255, 170, 120, 255), (255, 220, 150, 255)], 16)
    vignette(img, 70)
    return img


def dome(w, h, rng, variant):
    lit = variant == "stars"
    img = D.new(w, h, (16, 16, 36, 255))
    img.paste(D.vgradient((w, h), [(0, (10, 10, 30)), (0.7, (30, 30, 64)), (1, (20, 18, 40))]), (0, 0))
    cx, cy, R = w / 2, 980, 1240
    # the dome ceiling: ribs meeting at the top
    for k in range(-6, 7):
        ang = math.pi / 2 + k * 0.2
        pts = [(cx + math.cos(ang) * R * t * (1 if k else 0), cy - math.sin(ang) * R * t) for t in (0.1, 1.2)]
        D.paint(img, D.line_mask((w, h), pts, 3), (46, 46, 84, 150) if not lit else (60, 60, 110, 90))
    for rr in (500, 760, 1020):
        D.paint(img, D.ring_mask((w, h), (cx - rr * 1.25, cy - rr, cx + rr * 1.25, cy + rr), 3),
                (46, 46, 84, 150) if not lit else (60, 60, 110, 80))
    if lit:
        # the Milky Way and four thousand stars, give or take
        band = Image.new("L", (w, h), 0)
        ImageDraw.Draw(band).line([(0, 760), (700, 360), (1300, 120), (w, -40)], fill=200, width=260)
        D.paint(img, D.scale_mask(band.filter(ImageFilter.GaussianBlur(80)), 0.6), (170, 150, 230, 255))
        stars(img, rng, 900, (0, 0, w, 860))
        # Lyra, faintly joined
        ly = [(1300, 260), (1340, 330), (1310, 400), (1380, 410), (1400, 340)]
        D.paint(img, D.line_mask((w, h), [ly[0], ly[1], ly[2], ly[3], ly[4], ly[1]], 1.6), (200, 210, 255, 140))
        for x, y in ly:
            D.paint(img, D.poly_mask((w, h), D.sparkle_points(x, y, 12 if (x, y) == ly[0] else 7)), (255, 250, 230, 255))
    # rows of seats and the projector
    for row in range(3):
        y = 860 + row * 70
        for k in range(14):
            x = 60 + k * 140 + (row % 2) * 60
            D.paint(img, D.rrect_mask((w, h), (x, y, x + 110, y + 90), 30), (50, 40, 70, 255) if not lit else (36, 30, 56, 255))
    pc = (960, 760)
    D.paint(img, D.rrect_mask((w, h), (pc[0] - 24, pc[1] - 40, pc[0] + 24, pc[1] + 220), 8), (70, 64, 96, 255))
    for dx in (-120, 120):
        D.paint(img, D.ellipse_mask((w, h), (pc[0] + dx - 70, pc[1] - 110, pc[0] + dx + 70, pc[1] + 30)), (96, 90, 130, 255))
        for k in range(10):
            a = k * math.pi / 5
            D.paint(img, D.ellipse_mask((w, h), (pc[0] + dx + 48 * math.cos(a) - 6, pc[1] - 40 + 48 * math.sin(a) - 6,
                                                 pc[0] + dx + 48 * math.cos(a) + 6, pc[1] - 40 + 48 * math.sin(a) + 6)),
                    (255, 236, 190, 255) if lit else (40, 36, 60, 255))
    D.paint(img, D.rrect_mask((w, h), (pc[0] - 130, pc[1] - 54, pc[0] + 130, pc[1] - 26), 8), (80, 74, 110, 255))
    if not lit:
        glow(img, 300, 980, 200, (255, 200, 140, 255), 120)  # the console light
        D.paint(img, D.rrect_mask((w, h), (200, 930, 420, 1000), 10), (90, 80, 110, 255))
        for k in range(6):
            D.paint(img, D.ellipse_mask((w, h), (220 + k * 32, 950, 236 + k * 32, 966)),
                    rng.choice(((255, 120, 120, 255), (140, 230, 160, 255), (255, 220, 120, 255))))
    vignette(img, 80, (5, 5, 20))
    return img


def harbor(w, h, rng, variant):
    night = variant == "night"
    horizon = 520
    img = sky(w, h, "night" if night else "day", horizon)
    if night:
        stars(img, rng, 220, (0, 0, w, 420))
    else:
        clouds(img, rng, 7, (80, 360), (255, 255, 255, 255), 210)
    island(img, 1460, horizon + 2, 1.1, (100, 140, 130, 255) if not night else (20, 24, 52, 255), lit=night, dark=night)
    hills(img, 560, [80, 190, 260, 160, 40, 0], (110, 160, 120, 255) if not night else (28, 30, 60, 255), rng)
    houses(img, rng, 520, (40, 820), 18, [(255, 246, 236, 255), (250, 226, 220, 255), (236, 236, 246, 255)] if not night
           else [(60, 60, 100, 255), (70, 64, 100, 255)], 1.0, lit=(255, 220, 150, 255) if night else None)
    sea(img, horizon, h, [(0, (150, 200, 230) if not night else (30, 36, 80)), (1, (60, 120, 180) if not night else (14, 16, 44))],
        rng, shimmer=(255, 255, 255, 120) if not night else (255, 220, 170, 110))
    # the pier on the right and the ferry beside it
    D.paint(img, D.poly_mask((w, h), [(1100, h), (1920, 760), (1920, h)]), (170, 140, 120, 255) if not night else (60, 50, 70, 255))
    for k in range(9):
        x = 1180 + k * 95
        D.paint(img, D.rrect_mask((w, h), (x, 1040 - k * 30, x + 16, h), 3), (120, 96, 86, 255) if not night else (40, 34, 50, 255))
    hull = D.poly_mask((w, h), [(260, 800), (1040, 800), (980, 900), (330, 900)])
    D.paint(img, hull, (84, 156, 196, 255) if not night else (40, 70, 110, 255))
    D.paint(img, D.poly_mask((w, h), [(260, 800), (1040, 800), (1030, 818), (268, 818)]), (255, 255, 255, 255) if not night else (150, 150, 180, 255))
    D.paint(img, D.rrect_mask((w, h), (480, 690, 800, 800), 10), (250, 246, 240, 255) if not night else (90, 90, 120, 255))
    for k in range(4):
        D.paint(img, D.rrect_mask((w, h), (500 + k * 75, 712, 556 + k * 75, 756), 6),
                (150, 200, 230, 255) if not night else (255, 220, 150, 255))
    D.text(img, (650, 860), "KAMOME-MARU", 34, (255, 255, 255, 255) if not night else (190, 190, 220, 255), "bold")
    if night:
        lantern_string(img, [(0, 180), (600, 300), (1200, 240)], rng, [(255, 120, 110, 255), (255, 200, 120, 255), (255, 160, 190, 255)], 18)
        lantern_string(img, [(900, 260), (1500, 330), (w, 200)], rng, [(255, 120, 110, 255), (255, 200, 120, 255)], 18)
    else:
        for _ in range(5):  # gulls
            x, y = rng.uniform(200, 1700), rng.uniform(120, 380)
            s = rng.uniform(10, 18)
            D.paint(img, D.line_mask((w, h), D.smooth_open([(x - 2 * s, y), (x - s, y - s * 0.6), (x, y), (x + s, y - s * 0.6),
                                                           (x + 2 * s, y)], 6), 3), (90, 90, 110, 255))
    vignette(img, 50)
    return img


def sea_view(w, h, rng, variant):
    """From the deck of the ferry: open water, the island, the railing in front."""
    kind = {"day": "day", "dawn": "dawn", "night": "night", "spring": "spring"}[variant]
    horizon = 560
    img = sky(w, h, kind, horizon)
    if variant == "night":
        stars(img, rng, 300, (0, 0, w, 500))
    elif variant == "dawn":
        glow(img, 1300, 560, 320, (255, 230, 190, 255), 230)
        D.paint(img, D.ellipse_mask((w, h), (1230, 500, 1370, 640)), (255, 246, 220, 255))
        clouds(img, rng, 8, (120, 440), (255, 214, 210, 255), 150)
    else:
        clouds(img, rng, 8, (80, 400), (255, 255, 255, 255), 210)
    sea_cols = {"day": [(0, (140, 196, 230)), (1, (50, 110, 176))], "dawn": [(0, (246, 196, 186)), (1, (120, 120, 170))],
                "night": [(0, (30, 36, 80)), (1, (10, 12, 36))], "spring": [(0, (150, 200, 230)), (1, (70, 130, 190))]}[variant]
    sea(img, horizon, h, sea_cols, rng, shimmer=(255, 250, 236, 140), sun_x=1300 if variant == "dawn" else None)
    island(img, 760, horizon + 2, 1.5, {"day": (96, 140, 120, 255), "dawn": (150, 120, 150, 255), "night": (16, 20, 46, 255),
                                        "spring": (110, 160, 130, 255)}[variant], lit=variant in ("night", "dawn"),
           dark=variant == "night")
    if variant == "night":
        houses(img, rng, horizon + 10, (1300, 1900), 12, [(40, 40, 80, 255)], 0.5, lit=(255, 220, 150, 255))
        lantern_string(img, [(1280, horizon - 6), (1600, horizon + 2), (w, horizon - 4)], rng,
                       [(255, 150, 120, 255), (255, 210, 140, 255)], 5, glow_it=True)
    # the railing of the deck
    rail = (240, 240, 246, 255) if variant != "night" else (90, 90, 120, 255)
    D.paint(img, D.rrect_mask((w, h), (-10, 880, w + 10, 904), 8), rail)
    D.paint(img, D.rrect_mask((w, h), (-10, 980, w + 10, 996), 6), rail)
    for x in range(40, w, 190):
        D.paint(img, D.rrect_mask((w, h), (x, 880, x + 16, h), 4), rail)
    D.paint(img, D.rrect_mask((w, h), (-10, 1030, w + 10, h + 10), 0), (84, 156, 196, 255) if variant != "night" else (30, 50, 80, 255))
    vignette(img, 50)
    return img


def festival(w, h, rng, variant):
    img = sky(w, h, "night", 500)
    stars(img, rng, 120, (0, 0, w, 300))
    # the street climbing away between stalls
    img.alpha_composite(D.vgradient((w, h - 500), [(0, (60, 44, 70)), (1, (110, 80, 90))]), (0, 500))
    D.paint(img, D.poly_mask((w, h), [(560, h), (1360, h), (1040, 500), (880, 500)]), (150, 110, 110, 255))
    for side in (1, -1):
        for k in range(6):
            t = k / 5
            x = 960 - side * (180 + 700 * t ** 1.2)
            top = 520 + 260 * t ** 1.3
            bw = 90 + 300 * t
            stall = (x - bw / 2, top, x + bw / 2, top + 80 + 300 * t)
            col = rng.choice(((200, 70, 90, 255), (90, 110, 170, 255), (230, 150, 90, 255)))
            D.paint(img, D.rrect_mask((w, h), stall, 6), (70, 50, 70, 255))
            D.paint(img, D.rrect_mask((w, h), (stall[0] - 10, stall[1] - 20 - 20 * t, stall[2] + 10, stall[1] + 20 + 30 * t), 6), col)
            stripes = max(3, int(6 + 8 * t))
            for s in range(stripes):
                if s % 2:
                    sx0 = stall[0] - 10 + (stall[2] - stall[0] + 20) * s / stripes
                    sx1 = stall[0] - 10 + (stall[2] - stall[0] + 20) * (s + 1) / stripes
                    D.paint(img, D.rrect_mask((w, h), (sx0, stall[1] - 20 - 20 * t, sx1, stall[1] + 20 + 30 * t), 0), (255, 246, 236, 230))
            glow(img, x, stall[1] + 120 * t + 60, 60 + 200 * t, (255, 200, 130, 255), 110)
    for k in range(3):
        y = 60 + k * 110
        lantern_string(img, [(0, y + 60), (960, y + 150 - k * 10), (w, y + 60)], rng,
                       [(255, 110, 100, 255), (255, 200, 120, 255), (255, 170, 200, 255)], 14 + k * 6)
    # the crowd, soft and out of focus
    crowd = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(crowd)
    for _ in range(60):
        x = rng.uniform(0, w)
        y = rng.uniform(820, 1000)
        r = rng.uniform(26, 50)
        d.ellipse([x - r, y - r * 3.2, x + r, y - r * 1.2], fill=255)
        d.rounded_rectangle([x - r * 1.7, y - r * 1.4, x + r * 1.7, h + 40], radius=int(r), fill=255)
    D.paint(img, crowd.filter(ImageFilter.GaussianBlur(6)), (40, 28, 46, 230))
    vignette(img, 70)
    return img


PAINTERS = {"station": station, "cafe": cafe, "attic": attic, "hill": hill, "dome": dome, "harbor": harbor,
            "sea": sea_view, "festival": festival}
