"""Full-screen pictures: title and home backgrounds, the logo, the home character, the flowchart
sheet, help pages and the pictures shown while content downloads."""

import math

from PIL import Image, ImageDraw, ImageFilter

import draw as D
import styles as S
from catalogue import add, picture

W, H = 1920, 1080


# ------------------------------------------------------------------ shared scenery pieces

def petals(img, rng, count, region=None, size=(14, 34), blur_near=True, colours=None):
    """Scatter blossom petals; the biggest ones are blurred as if close to the lens."""
    w, h = img.size
    x0, y0, x1, y1 = region or (0, 0, w, h)
    colours = colours or [(255, 214, 226, 255), (250, 190, 208, 255), (255, 232, 238, 255), (244, 170, 196, 255)]
    items = []
    for _ in range(count):
        s = rng.uniform(*size)
        items.append((s, rng.uniform(x0, x1), rng.uniform(y0, y1), rng.uniform(0, 2 * math.pi),
                      colours[rng.randrange(len(colours))], rng.uniform(0.45, 1.0)))
    items.sort(key=lambda it: it[0])
    for s, x, y, rot, c, squash in items:
        box = int(s * 1.5) + 8
        # pivot at the petal's middle so it stays inside its box whatever its turn
        px, py = box / 2 - s / 2 * math.cos(rot), box / 2 - s / 2 * math.sin(rot)
        pm = D.poly_mask((box, box), D.petal_points(px, py, s, s * 0.62 * squash, rot), ss=4)
        if blur_near and s > size[1] * 0.82:
            pm = pm.filter(ImageFilter.GaussianBlur(s * 0.12))
        layer = D.new(box, box)
        D.paint(layer, pm, D.rgba(c, 230))
        vx, vy = math.cos(rot), math.sin(rot)
        vein = D.line_mask((box, box), [(px + vx * s * 0.15, py + vy * s * 0.15), (px + vx * s * 0.7, py + vy * s * 0.7)],
                           1.0)
        D.paint(layer, D.scale_mask(D.intersect(vein, pm), 0.35), D.rgba(D.ROSE, 255))
        img.alpha_composite(layer, (int(x - box / 2), int(y - box / 2)))


def bokeh(img, rng, count, colour, rmin, rmax, region=None, alpha=(30, 90)):
    w, h = img.size
    x0, y0, x1, y1 = region or (0, 0, w, h)
    # transparent pixels carry the colour, so the blur leaves no dark fringe
    layer = Image.new("RGBA", (w, h), (*colour[:3], 0))
    for _ in range(count):
        r = rng.uniform(rmin, rmax)
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        a = rng.randint(*alpha)
        d = ImageDraw.Draw(layer)
        d.ellipse([x - r, y - r, x + r, y + r], fill=D.rgba(colour, a))
    layer = layer.filter(ImageFilter.GaussianBlur(2.5))
    img.alpha_composite(layer)


def clouds(img, rng, count, region, lit, shade, alpha=140):
    w, h = img.size
    x0, y0, x1, y1 = region
    layer = Image.new("RGBA", (w, h), (*lit[:3], 0))
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        cx, cy = rng.uniform(x0, x1), rng.uniform(y0, y1)
        length = rng.uniform(220, 520)
        for k in range(7):
            ox = rng.uniform(-length / 2, length / 2)
            oy = rng.uniform(-18, 10)
            rx, ry = rng.uniform(70, 150), rng.uniform(22, 46)
            d.ellipse([cx + ox - rx, cy + oy - ry, cx + ox + rx, cy + oy + ry], fill=D.rgba(lit, alpha))
            d.ellipse([cx + ox - rx * 0.9, cy + oy + ry * 0.1, cx + ox + rx * 0.9, cy + oy + ry * 1.1],
                      fill=D.rgba(shade, int(alpha * 0.6)))
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(18)))


def hills(img, base_y, amp, colour, rng, waves=3, top_fade=None, rim=None):
    w, h = img.size
    pts = [(0, h)]
    phase = [rng.uniform(0, 6.28) for _ in range(waves)]
    freq = [rng.uniform(0.6, 1.4) * (k + 1) for k in range(waves)]
    for x in range(0, w + 16, 16):
        y = base_y
        for k in range(waves):
            y -= amp / (k + 1) * math.sin(x / w * math.pi * freq[k] + phase[k])
        pts.append((x, y))
    pts.append((w, h))
    m = D.poly_mask((w, h), pts, ss=2)
    if top_fade:
        D.paint(img, m, D.vgradient((w, h), [(0, colour), (base_y / h, colour), (1, top_fade)]))
    else:
        D.paint(img, m, colour)
    if rim:
        D.paint(img, D.intersect(D.line_mask((w, h), pts[1:-1], 3, ss=2), m), rim)


def stars(img, rng, count, region, colour=(255, 250, 240)):
    w, h = img.size
    x0, y0, x1, y1 = region
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        a = int(rng.uniform(60, 230) * (1 - (y - y0) / (y1 - y0)) + 20)
        r = rng.choice([0.8, 1.0, 1.2, 1.6])
        d.ellipse([x - r, y - r, x + r, y + r], fill=(*colour, a))
    img.alpha_composite(layer)
    for _ in range(max(1, count // 25)):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, (y0 + y1) / 2)
        r = rng.uniform(6, 12)
        sm = D.poly_mask((w, h), D.sparkle_points(x, y, r, 0.12))
        D.paint(img, sm, (*colour, 220))


def to_rgb(img, bg=(255, 244, 232)):
    base = Image.new("RGBA", img.size, (*bg, 255))
    base.alpha_composite(img)
    return base


# ------------------------------------------------------------------ title background

@picture("bg_title.jpg", (W, H), "scene", note="title screen: dusk sky with petals; logo area upper centre")
def bg_title(w, h, rng):
    img = D.vgradient((w, h), [(0, (58, 44, 108)), (0.32, (126, 96, 172)), (0.56, (222, 140, 172)),
                               (0.72, (255, 190, 176)), (0.8, (255, 214, 186)), (1, (255, 214, 186))])
    stars(img, rng, 260, (0, 0, w, h * 0.42))
    sun_c = (w * 0.68, h * 0.765)
    img.alpha_composite(D.radial((w, h), sun_c, 760, (255, 232, 200, 200), (255, 200, 180, 0)))
    disc = D.ellipse_mask((w, h), (sun_c[0] - 74, sun_c[1] - 74, sun_c[0] + 74, sun_c[1] + 74))
    D.paint(img, D.blurred(disc, 26), (255, 240, 220, 255))
    D.paint(img, disc, D.radial((w, h), sun_c, 74, (255, 250, 236, 255), (255, 222, 196, 255)))
    clouds(img, rng, 6, (0, h * 0.38, w, h * 0.62), (255, 196, 206), (190, 130, 180), 120)
    clouds(img, rng, 4, (0, h * 0.16, w, h * 0.3), (200, 170, 220), (140, 110, 180), 80)
    hills(img, h * 0.8, 34, (176, 120, 168, 255), rng, top_fade=(150, 96, 150, 255), rim=(255, 206, 200, 150))
    town(img, rng, h * 0.83)
    hills(img, h * 0.86, 30, (126, 78, 130, 255), rng, rim=(236, 170, 190, 110))
    hills(img, h * 0.93, 26, (86, 50, 96, 255), rng, rim=(200, 140, 170, 90))
    # reflections of light on the near hill
    bokeh(img, rng, 26, (255, 220, 200), 3, 7, (0, h * 0.84, w, h), (90, 200))
    # a blossom branch reaching in from the top-left corner
    branch(img, rng, (-40, 90), (520, 40), 12)
    branch(img, rng, (w + 40, 40), (w - 420, 120), 9)
    petals(img, rng, 110, (0, 0, w, h), (12, 30))
    bokeh(img, rng, 24, (255, 236, 244), 10, 28, (0, 0, w, h), (18, 45))
    vign = D.radial((w, h), (w / 2, h / 2), w * 0.72, (0, 0, 0, 0), (40, 20, 60, 90))
    img.alpha_composite(vign)
    return img


def town(img, rng, base):
    """A far-off town on the hill, its windows lit for the evening."""
    w, h = img.size
    polys = []
    lights = Image.new("L", (w, h), 0)
    ld = ImageDraw.Draw(lights)
    x = w * 0.16
    while x < w * 0.5:
        if rng.random() < 0.2:
            x += rng.uniform(20, 60)
            continue
        bw, bh = rng.uniform(16, 34), rng.uniform(16, 52)
        top = base - bh
        if rng.random() < 0.3:
            polys.append([(x, base + 60), (x, top), (x + bw / 2, top - bw * 0.7), (x + bw, top), (x + bw, base + 60)])
        else:
            polys.append([(x, base + 60), (x, top), (x + bw, top), (x + bw, base + 60)])
        for wy in range(int(top + 6), int(base), 9):
            for wx in range(int(x + 4), int(x + bw - 5), 7):
                if rng.random() < 0.3:
                    ld.rectangle([wx, wy, wx + 2, wy + 3], fill=230)
        x += bw + rng.uniform(1, 6)
    tower = w * 0.33
    polys.append([(tower, base + 60), (tower, base - 96), (tower + 12, base - 130), (tower + 24, base - 96),
                  (tower + 24, base + 60)])
    ld.ellipse([tower + 7, base - 84, tower + 17, base - 74], fill=240)
    m = D.polys_mask((w, h), polys, ss=2)
    D.paint(img, m, (140, 88, 140, 255))
    D.paint(img, D.intersect(lights, m), (255, 216, 150, 255))
    D.paint(img, D.blurred(D.intersect(lights, m), 3), (255, 200, 140, 120))


def branch(img, rng, start, end, blossoms):
    w, h = img.size
    pts = [start]
    n = 5
    for k in range(1, n):
        t = k / n
        pts.append((start[0] + (end[0] - start[0]) * t + rng.uniform(-20, 20),
                    start[1] + (end[1] - start[1]) * t + rng.uniform(-26, 26)))
    pts.append(end)
    curve = D.smooth_open(pts, 10)
    D.paint(img, D.line_mask((w, h), curve, 10, ss=2), (70, 40, 60, 235))
    for k in range(blossoms):
        i = rng.randrange(len(curve))
        x, y = curve[i]
        blossom(img, x + rng.uniform(-26, 26), y + rng.uniform(-22, 22), rng.uniform(20, 32), rng.uniform(0, 6.28))


def blossom(img, x, y, r, rot):
    box = int(r * 2.6)
    layer = D.new(box, box)
    c = box / 2
    polys = [D.petal_points(c, c, r, r * 0.7, rot + k * 2 * math.pi / 5) for k in range(5)]
    m = D.polys_mask((box, box), polys)
    D.paint(layer, m, D.radial((box, box), (c, c), r, (244, 150, 180, 255), (255, 226, 234, 255)))
    D.paint(layer, D.ellipse_mask((box, box), (c - r * 0.16, c - r * 0.16, c + r * 0.16, c + r * 0.16)),
            (236, 180, 90, 255))
    img.alpha_composite(layer, (int(x - c), int(y - c)))


# ------------------------------------------------------------------ home background

@picture("bg_home.jpg", (W, H), "scene", note="home: a sunny room with an arched window; keep the centre for "
                                              "the character")
def bg_home(w, h, rng):
    img = D.vgradient((w, h), [(0, (250, 232, 226)), (0.78, (255, 242, 232)), (1, (255, 242, 232))])
    # wallpaper stripes
    stripes = Image.new("L", (w, h), 0)
    sd = ImageDraw.Draw(stripes)
    for x in range(0, w, 64):
        sd.rectangle([x, 0, x + 28, h], fill=28)
    D.paint(img, stripes, (236, 176, 186, 255))
    small = []
    for y in range(40, int(h * 0.8), 96):
        for x in range(46 + (y // 96 % 2) * 32, w, 64):
            small.append(D.heart_points(x, y, 8, n=30))
    D.paint(img, D.scale_mask(D.polys_mask((w, h), small, ss=2), 0.35), (232, 150, 170, 255))
    # the window
    wx0, wx1, wy0, wy1 = w * 0.3, w * 0.7, h * 0.08, h * 0.78
    arch = D.union(D.rrect_mask((w, h), (wx0, wy0 + (wx1 - wx0) / 2, wx1, wy1), 0),
                   D.ellipse_mask((w, h), (wx0, wy0, wx1, wy0 + (wx1 - wx0))))
    sky = D.vgradient((w, h), [(0, (150, 196, 240)), (0.5, (200, 226, 248)), (0.8, (250, 236, 236))])
    scene = sky.copy()
    clouds(scene, rng, 5, (wx0, wy0 + 80, wx1, wy0 + 360), (255, 255, 255), (220, 228, 246), 170)
    hills(scene, h * 0.64, 30, (170, 210, 170, 255), rng)
    trees = Image.new("RGBA", (w, h), (248, 196, 214, 0))
    for k in range(7):
        tx = wx0 + (wx1 - wx0) * (k + 0.5) / 7 + rng.uniform(-30, 30)
        tree(scene, trees, rng, tx, h * 0.62 + rng.uniform(-10, 20), rng.uniform(90, 140))
    scene.alpha_composite(trees.filter(ImageFilter.GaussianBlur(3)))
    hills(scene, h * 0.72, 14, (150, 196, 150, 255), rng)
    D.paint(img, arch, scene)
    # light rays from the window
    rays = Image.new("L", (w, h), 0)
    rd = ImageDraw.Draw(rays)
    for k in range(5):
        x = wx0 + (wx1 - wx0) * (k + 0.3) / 5
        rd.polygon([(x, wy0 + 200), (x + 90, wy0 + 200), (x + 420, h), (x + 200, h)], fill=38)
    D.paint(img, rays.filter(ImageFilter.GaussianBlur(30)), (255, 250, 230, 255))
    # window frame, mullions and sill
    grown = D.union(D.rrect_mask((w, h), (wx0 - 18, wy0 + (wx1 - wx0) / 2, wx1 + 18, wy1 + 4), 0),
                    D.ellipse_mask((w, h), (wx0 - 18, wy0 - 18, wx1 + 18, wy0 + (wx1 - wx0) + 18)))
    frame = D.subtract(grown, arch)
    D.shadow(img, frame, (0, 6), 8, D.rgba(D.PLUM, 60))
    D.paint(img, frame, D.vgradient((w, h), [(0, (255, 252, 246)), (1, (240, 228, 222))]))
    bars = Image.new("L", (w, h), 0)
    bd = ImageDraw.Draw(bars)
    bd.rectangle([w / 2 - 7, wy0, w / 2 + 7, wy1], fill=255)
    for y in (wy0 + (wx1 - wx0) / 2, wy0 + (wx1 - wx0) / 2 + (wy1 - wy0 - (wx1 - wx0) / 2) / 2):
        bd.rectangle([wx0, y - 6, wx1, y + 6], fill=255)
    D.paint(img, D.intersect(bars, arch), (255, 252, 246, 255))
    D.paint(img, D.rrect_mask((w, h), (wx0 - 50, wy1 - 4, wx1 + 50, wy1 + 26), 6), (246, 236, 230, 255))
    D.paint(img, D.rrect_mask((w, h), (wx0 - 50, wy1 + 22, wx1 + 50, wy1 + 30), 2), (214, 190, 190, 255))
    # curtains
    curtain(img, rng, wx0 - 170, wx0 + 40, wy0 - 40, h * 0.9, left=True)
    curtain(img, rng, wx1 - 40, wx1 + 170, wy0 - 40, h * 0.9, left=False)
    D.paint(img, D.rrect_mask((w, h), (wx0 - 220, wy0 - 62, wx1 + 220, wy0 - 44), 8), (200, 160, 150, 255))
    for x in (wx0 - 226, wx1 + 226):
        D.paint(img, D.ellipse_mask((w, h), (x - 16, wy0 - 70, x + 16, wy0 - 36)), (210, 170, 150, 255))
    # floor
    fy = h * 0.86
    floor = D.rrect_mask((w, h), (0, fy, w, h), 0)
    D.paint(img, floor, D.vgradient((w, h), [(0, (214, 170, 150)), (fy / h, (214, 170, 150)), (1, (180, 130, 120))]))
    lines = Image.new("L", (w, h), 0)
    ld = ImageDraw.Draw(lines)
    for k, y in enumerate((fy + 30, fy + 72, fy + 122)):
        ld.line([(0, y), (w, y)], fill=90, width=2)
        for x in range(int(rng.uniform(0, 200)) + k * 90, w, 360):
            ld.line([(x, y), (x, y - (30 if k == 0 else 42 if k == 1 else 50))], fill=70, width=2)
    D.paint(img, lines, (150, 100, 96, 255))
    D.paint(img, D.rrect_mask((w, h), (0, fy - 16, w, fy + 2), 0), (246, 236, 230, 255))
    # a side table with flowers on the right, a small shelf on the left
    table(img, rng, w * 0.86, fy)
    shelf(img, rng, w * 0.1, h * 0.42)
    bokeh(img, rng, 50, (255, 250, 230), 3, 9, (wx0 - 200, wy0, wx1 + 300, h), (40, 120))
    vign = D.radial((w, h), (w / 2, h * 0.45), w * 0.75, (0, 0, 0, 0), (90, 50, 60, 70))
    img.alpha_composite(vign)
    return img


def tree(img, layer, rng, x, y, r):
    w, h = img.size
    D.paint(img, D.rrect_mask((w, h), (x - 6, y - r * 0.3, x + 6, y + 40), 3, ss=2), (140, 110, 110, 255))
    d = ImageDraw.Draw(layer)
    for k in range(9):
        ox, oy = rng.uniform(-r * 0.6, r * 0.6), rng.uniform(-r * 0.9, -r * 0.1)
        rr = rng.uniform(r * 0.35, r * 0.55)
        c = rng.choice([(248, 196, 214), (252, 214, 226), (240, 176, 200)])
        d.ellipse([x + ox - rr, y + oy - rr, x + ox + rr, y + oy + rr], fill=(*c, 235))


def curtain(img, rng, x0, x1, y0, y1, left):
    w, h = img.size
    cw = x1 - x0
    pts = []
    tie_y = y0 + (y1 - y0) * 0.55
    for k in range(0, 41):
        t = k / 40
        y = y0 + (y1 - y0) * t
        pinch = 1 - 0.45 * math.exp(-((y - tie_y) / 80) ** 2)
        if left:
            pts.append((x0 + cw * pinch, y))
        else:
            pts.append((x1 - cw * pinch, y))
    if left:
        shape = [(x0, y0)] + pts + [(x0, y1)]
    else:
        shape = [(x1, y0)] + pts + [(x1, y1)]
    m = D.poly_mask((w, h), shape, ss=2)
    D.shadow(img, m, (8 if left else -8, 6), 10, D.rgba(D.PLUM, 70))
    folds = Image.new("RGBA", (w, h))
    row = Image.new("RGBA", (w, 1))
    px = row.load()
    for x in range(w):
        v = 0.5 + 0.5 * math.sin((x - x0) / cw * math.pi * 5)
        px[x, 0] = D.mix((232, 150, 168, 255), (250, 206, 214, 255), v)
    folds = row.resize((w, h))
    D.paint(img, m, folds)
    if left:
        tx0, tx1 = x0 + cw * 0.02, x0 + cw * 0.6
    else:
        tx0, tx1 = x1 - cw * 0.6, x1 - cw * 0.02
    tie = D.rrect_mask((w, h), (tx0, tie_y - 14, tx1, tie_y + 14), 12)
    D.shadow(img, tie, (0, 3), 3, D.rgba(D.PLUM, 80))
    D.paint(img, tie, D.vgradient((w, h), [(0, D.ROSE), ((tie_y + 14) / h, D.ROSE_DEEP)]))
    S.ribbon_heart(img, (tx0 + tx1) / 2, tie_y, 34, D.ROSE, D.WARM_WHITE)


def table(img, rng, x, fy):
    w, h = img.size
    D.paint(img, D.rrect_mask((w, h), (x - 12, fy - 200, x + 12, fy), 4), (180, 130, 120, 255))
    D.paint(img, D.rrect_mask((w, h), (x - 70, fy - 10, x + 70, fy + 4), 6), (170, 120, 112, 255))
    D.shadow(img, D.ellipse_mask((w, h), (x - 150, fy - 222, x + 150, fy - 188)), (0, 6), 6, D.rgba(D.PLUM, 60))
    D.paint(img, D.ellipse_mask((w, h), (x - 150, fy - 222, x + 150, fy - 188)), (240, 220, 214, 255))
    D.paint(img, D.rrect_mask((w, h), (x - 150, fy - 206, x + 150, fy - 190), 8), (220, 190, 184, 255))
    # vase and flowers
    D.paint(img, D.poly_mask((w, h), D.smooth_closed([(x - 30, fy - 214), (x - 40, fy - 260), (x - 18, fy - 300),
                                                      (x + 18, fy - 300), (x + 40, fy - 260), (x + 30, fy - 214)], 8)),
            (190, 200, 236, 255))
    for k in range(9):
        a = -math.pi / 2 + rng.uniform(-0.9, 0.9)
        ln = rng.uniform(70, 140)
        ex, ey = x + ln * math.cos(a), fy - 300 + ln * math.sin(a)
        D.paint(img, D.line_mask((w, h), [(x, fy - 296), (ex, ey)], 3), (120, 160, 110, 255))
        blossom(img, ex, ey, rng.uniform(16, 24), rng.uniform(0, 6))


def shelf(img, rng, x, y):
    w, h = img.size
    D.shadow(img, D.rrect_mask((w, h), (x - 130, y, x + 130, y + 18), 4), (0, 6), 6, D.rgba(D.PLUM, 60))
    D.paint(img, D.rrect_mask((w, h), (x - 130, y, x + 130, y + 18), 4), (236, 214, 204, 255))
    bx = x - 110
    for k in range(7):
        bw = rng.uniform(18, 30)
        bh = rng.uniform(70, 110)
        c = rng.choice([(232, 150, 168), (190, 168, 226), (236, 186, 104), (250, 210, 200), (160, 200, 180)])
        D.paint(img, D.rrect_mask((w, h), (bx, y - bh, bx + bw, y), 3), (*c, 255))
        D.paint(img, D.rrect_mask((w, h), (bx + 3, y - bh + 10, bx + bw - 3, y - bh + 16), 1), (255, 255, 255, 120))
        bx += bw + 3
    D.paint(img, D.ellipse_mask((w, h), (x + 60, y - 70, x + 120, y - 10)), (250, 226, 230, 255))
    D.paint(img, D.poly_mask((w, h), D.heart_points(x + 90, y - 40, 30)), D.ROSE)


# ------------------------------------------------------------------ flowchart sheet

@picture("bg_flowchart.jpg", (2560, 1440), "flowchart", note="flowchart chart sheet (the chart content)")
def bg_flowchart(w, h, rng):
    img = D.vgradient((w, h), [(0, (255, 248, 240)), (1, (250, 232, 236))])
    grid = Image.new("L", (w, h), 0)
    gd = ImageDraw.Draw(grid)
    for x in range(0, w, 80):
        for y in range(0, h, 80):
            gd.ellipse([x - 2, y - 2, x + 2, y + 2], fill=120)
    D.paint(img, grid, (226, 170, 186, 255))
    polys = []
    for _ in range(60):
        polys.append(D.heart_points(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(16, 40), n=40,
                                    rot=rng.uniform(-0.4, 0.4)))
    D.paint(img, D.scale_mask(D.polys_mask((w, h), polys, ss=2), 0.25), D.ROSE_LIGHT)
    petals(img, rng, 40, (0, 0, w, h), (12, 24), blur_near=False)
    vign = D.radial((w, h), (w / 2, h / 2), w * 0.7, (0, 0, 0, 0), (190, 130, 150, 60))
    img.alpha_composite(vign)
    return img


# ------------------------------------------------------------------ logo

@picture("logo_heartline.png", (1000, 360), "scene", note="game logo")
def logo(w, h, rng):
    img = D.new(w, h)
    word = "heartline"
    size = 190
    f = D.font(size, "bold")
    bbox = f.getbbox(word)
    tw = bbox[2] - bbox[0]
    x = (w - tw) / 2 - bbox[0]
    y = 200
    tm = D.text_mask((w, h), (x, y), word, size, anchor="ls")
    # the i loses its dot and is crowned with a heart instead
    pre = f.getlength("heartl")
    iw = f.getlength("i")
    xtop = f.getbbox("x", anchor="ls")[1]
    ImageDraw.Draw(tm).rectangle([x + pre - 2, 0, x + pre + iw + 2, y + xtop - 6], fill=0)
    hx = x + pre + iw / 2
    heart_m = D.poly_mask((w, h), D.heart_points(hx, y - 136, 54))
    body = D.union(tm, heart_m)
    outer = S.outline_mask(body, 12)
    D.shadow(img, outer, (0, 8), 10, D.rgba(D.PLUM, 130))
    D.paint(img, outer, D.WARM_WHITE)
    D.paint(img, S.outline_mask(body, 4), D.rgba(D.ROSE_LIGHT, 255))
    D.paint(img, tm, D.vgradient((w, h), [(0, (238, 120, 150)), (0.45, (214, 86, 128)), (0.75, (150, 60, 110)),
                                          (1, (110, 44, 90))]))
    D.paint(img, heart_m, D.vgradient((w, h), [(0.05, (255, 150, 170)), (0.3, (226, 60, 104))]))
    D.paint(img, D.ellipse_mask((w, h), (hx - 20, y - 156, hx - 6, y - 146)), (255, 255, 255, 200))
    # the 'line': a heartbeat stroke that runs under the word and ends in a small heart
    base = y + 46
    pts = [(60, base), (300, base), (330, base - 34), (356, base + 26), (380, base - 12), (400, base),
           (w - 170, base)]
    lm = D.line_mask((w, h), pts, 7)
    D.paint(img, S.outline_mask(lm, 5), D.WARM_WHITE)
    D.paint(img, lm, D.hgradient((w, h), [(0, (255, 170, 190)), (0.5, (226, 60, 104)), (1, (160, 70, 130))]))
    sm = D.poly_mask((w, h), D.heart_points(w - 140, base, 42))
    D.paint(img, S.outline_mask(sm, 5), D.WARM_WHITE)
    D.paint(img, sm, D.RUBY)
    for sx, sy, r in ((hx + 52, y - 176, 16), (hx - 58, y - 120, 10), (w - 110, base - 40, 12), (90, y - 120, 12)):
        D.paint(img, D.poly_mask((w, h), D.sparkle_points(sx, sy, r)), D.WARM_WHITE)
    return img


# ------------------------------------------------------------------ the home character

@picture("chara_home_default.png", (800, 1040), "scene", note="default home character, a bust; "
                                                             "bottom edge is the cut")
def chara(w, h, rng):
    return draw_girl(w, h)


HAIR = (140, 84, 96, 255)
HAIR_LIGHT = (188, 122, 134, 255)
HAIR_DARK = (96, 54, 70, 255)
SKIN = (255, 232, 222, 255)
SKIN_SHADE = (244, 200, 194, 255)
LINE = (92, 46, 62, 255)
EYE = (132, 96, 188, 255)
EYE_DARK = (70, 44, 120, 255)


def _P(pts, sx=1.0, sy=1.0):
    return [(x * sx, y * sy) for x, y in pts]


def draw_girl(w, h):
    img = D.new(w, h)
    size = (w, h)
    sx, sy = w / 800.0, h / 1040.0
    S2 = 2  # supersampling for the large shapes

    def P(pts):
        return _P(pts, sx, sy)

    def shape(pts, n=10):
        return D.poly_mask(size, D.smooth_closed(P(pts), n), ss=S2)

    def lined(m, fill, width=3, colour=LINE):
        D.paint(img, S.outline_mask(m, width), colour)
        D.paint(img, m, fill)

    hair_grad = D.vgradient(size, [(0.1, HAIR_LIGHT), (0.3, HAIR), (0.75, HAIR_DARK), (1, HAIR_DARK)])
    # back hair, falling behind the shoulders
    back = shape([(400, 130), (560, 170), (640, 300), (650, 480), (676, 700), (706, 900), (690, 990),
                  (610, 960), (560, 900), (400, 880), (240, 900), (190, 960), (110, 990), (94, 900),
                  (124, 700), (150, 480), (160, 300), (240, 170)])
    lined(back, hair_grad, 3)
    for pts in (((200, 420), (180, 640), (150, 900)), ((600, 420), (620, 640), (650, 900)),
                ((240, 500), (230, 700), (220, 880)), ((560, 500), (570, 700), (580, 880))):
        D.paint(img, D.line_mask(size, D.smooth_open(P(pts), 10), 2.2 * sx), D.rgba(LINE, 150))
    # shoulders and blouse
    body = shape([(352, 630), (320, 686), (230, 716), (150, 760), (104, 840), (86, 1040), (714, 1040),
                  (696, 840), (650, 760), (570, 716), (480, 686), (448, 630)], 8)
    lined(body, D.vgradient(size, [(0.62, (255, 252, 248)), (1, (236, 224, 232))]), 3)
    for pts in (((150, 800), (170, 920), (164, 1040)), ((650, 800), (630, 920), (636, 1040))):
        D.paint(img, D.line_mask(size, D.smooth_open(P(pts), 10), 2.5 * sx), D.rgba(LINE, 160))
    neck = shape([(356, 560), (444, 560), (450, 690), (400, 726), (350, 690)], 6)
    lined(neck, SKIN, 3)
    neck_shadow = shape([(350, 560), (450, 560), (452, 610), (400, 640), (348, 610)], 6)
    D.paint(img, D.intersect(neck_shadow, neck), SKIN_SHADE)
    # sailor collar with a white stripe, and the ribbon
    collar = shape([(330, 680), (400, 770), (470, 680), (590, 722), (620, 780), (560, 830), (400, 880),
                    (240, 830), (180, 780), (210, 722)], 6)
    lined(collar, D.vgradient(size, [(0.64, D.LAVENDER), (0.85, D.LAVENDER_DEEP)]), 3)
    stripe = D.smooth_open(P([(214, 770), (300, 820), (400, 852), (500, 820), (586, 770)]), 12)
    D.paint(img, D.line_mask(size, stripe, 5 * sx), (255, 255, 255, 230))
    bow_l = shape([(400, 800), (334, 762), (306, 812), (336, 856)], 6)
    bow_r = shape([(400, 800), (466, 762), (494, 812), (464, 856)], 6)
    tails = shape([(388, 812), (356, 936), (388, 926), (400, 868), (412, 926), (444, 936), (412, 812)], 4)
    for m in (tails, bow_l, bow_r):
        lined(m, D.vgradient(size, [(0.72, D.lighter(D.ROSE, 0.25)), (0.86, D.ROSE_DEEP)]), 3)
    knot = shape([(382, 786), (418, 786), (422, 820), (378, 820)], 4)
    lined(knot, D.ROSE_DEEP, 3)
    # face: a soft egg shape with a small chin
    face = shape([(400, 236), (528, 270), (566, 400), (552, 500), (508, 590), (440, 646), (400, 656),
                  (360, 646), (292, 590), (248, 500), (234, 400), (272, 270)], 10)
    lined(face, SKIN, 3)
    blush = Image.new("L", size, 0)
    bd = ImageDraw.Draw(blush)
    for cx in (316, 484):
        bd.ellipse([(cx - 46) * sx, 528 * sy, (cx + 46) * sx, 566 * sy], fill=150)
    D.paint(img, blush.filter(ImageFilter.GaussianBlur(11 * sx)), (250, 146, 166, 255))
    for cx in (302, 318, 334, 466, 482, 498):
        D.paint(img, D.line_mask(size, [((cx + 4) * sx, 536 * sy), ((cx - 3) * sx, 552 * sy)], 2 * sx),
                (236, 130, 150, 170))
    # brows first: the bangs fall over their ends
    for cx, flip in ((322, 1), (478, -1)):
        pts = [(cx - 48 * flip, 398), (cx - 6 * flip, 382), (cx + 40 * flip, 390)]
        D.paint(img, D.line_mask(size, D.smooth_open(P(pts), 10), 5.5 * sx), HAIR_DARK)
    for cx, flip in ((322, 1), (478, -1)):
        eye(img, size, cx * sx, 470 * sy, sx * 1.18, flip)
    D.paint(img, D.line_mask(size, [(403 * sx, 522 * sy), (398 * sx, 532 * sy)], 3 * sx), (222, 150, 150, 255))
    mouth = D.smooth_open(P([(376, 578), (400, 590), (424, 578)]), 10)
    D.paint(img, D.poly_mask(size, mouth + [(400 * sx, 594 * sy)]), (240, 132, 142, 255))
    D.paint(img, D.line_mask(size, mouth, 3.2 * sx), (168, 70, 90, 255))
    # front hair: a cap over the crown, side locks and swept strands
    cap = D.intersect(D.ellipse_mask(size, (226 * sx, 122 * sy, 574 * sx, 500 * sy), ss=S2),
                      D.rrect_mask(size, (0, 0, w, 318 * sy), 0))
    strands = []
    roots = [(262, 250), (296, 226), (334, 210), (372, 204), (410, 204), (448, 210), (486, 222), (520, 240),
             (548, 268)]
    tips = [(252, 440), (300, 432), (336, 414), (378, 446), (420, 406), (452, 440), (490, 404), (522, 430),
            (556, 398)]
    for (rx, ry), (tx, ty) in zip(roots, tips):
        half = 30
        bend = 16
        left = D.bezier(P([(rx - half, ry), (rx - half + bend, ry + (ty - ry) * 0.5), (tx - 14, ty - 34), (tx - 3, ty - 2)]), 14)
        right = D.bezier(P([(tx + 3, ty - 2), (tx + 16, ty - 40), (rx + half + bend, ry + (ty - ry) * 0.45), (rx + half, ry)]), 14)
        strands.append(left + right)
    bangs = D.union(cap, D.polys_mask(size, strands, ss=S2))
    for flip in (1, -1):
        c = 400
        lock = shape([(c - 150 * flip, 270), (c - 196 * flip, 420), (c - 184 * flip, 560), (c - 206 * flip, 716),
                      (c - 170 * flip, 676), (c - 146 * flip, 540), (c - 136 * flip, 400)], 8)
        bangs = D.union(bangs, lock)
    shade = Image.new("L", size, 0)
    shade.paste(bangs, (0, int(16 * sy)))
    D.paint(img, D.intersect(D.blurred(shade, 4 * sx), face), D.rgba(SKIN_SHADE, 230))
    lined(bangs, hair_grad, 3)
    for (rx, ry), (tx, ty) in zip(roots[1:-1], tips[1:-1]):
        line = D.bezier(P([(rx + 4, ry + 20), (rx + 10, ry + (ty - ry) * 0.5), (tx - 2, ty - 60), (tx + 2, ty - 22)]), 12)
        D.paint(img, D.line_mask(size, line, 2 * sx), D.rgba(HAIR_DARK, 170))
    sheen = D.line_mask(size, D.smooth_open(P([(282, 236), (340, 204), (400, 194), (460, 204), (518, 236)]), 12),
                        12 * sx)
    D.paint(img, D.intersect(sheen, bangs), (240, 196, 204, 190))
    clip = D.poly_mask(size, D.heart_points(528 * sx, 262 * sy, 58 * sx, rot=0.35))
    D.paint(img, S.outline_mask(clip, 3), D.WARM_WHITE)
    D.paint(img, clip, D.vgradient(size, [(0.22, D.lighter(D.ROSE, 0.3)), (0.28, D.RUBY)]))
    D.paint(img, D.ellipse_mask(size, (508 * sx, 244 * sy, 520 * sx, 254 * sy)), (255, 255, 255, 220))
    return img


def eye(img, size, cx, cy, s, flip):
    """One eye; flip 1 for the eye on the viewer's left (outer corner to the left)."""
    def X(dx):
        return cx - dx * s * flip

    def Y(dy):
        return cy + dy * s

    inner = (X(-40), Y(8))
    outer = (X(46), Y(-4))
    white_pts = [inner, (X(-30), Y(-22)), (X(-4), Y(-38)), (X(28), Y(-34)), outer, (X(30), Y(22)),
                 (X(0), Y(32)), (X(-28), Y(24))]
    white = D.poly_mask(size, D.smooth_closed(white_pts, 10))
    D.paint(img, white, (255, 255, 255, 255))
    lid_shade = D.intersect(D.ellipse_mask(size, (X(60), Y(-70), X(-60), Y(-14)) if flip < 0 else
                                           (X(60), Y(-70), X(-60), Y(-14))), white)
    ib = (cx - 30 * s, cy - 38 * s, cx + 30 * s, cy + 34 * s)
    iris = D.intersect(D.ellipse_mask(size, ib), white)
    D.paint(img, iris, D.vgradient(size, [(ib[1] / size[1], EYE_DARK), (ib[3] / size[1], D.lighter(EYE, 0.45))]))
    D.paint(img, D.intersect(D.ellipse_mask(size, (cx - 15 * s, cy - 18 * s, cx + 15 * s, cy + 16 * s)), white),
            (46, 24, 78, 255))
    D.paint(img, D.intersect(D.ring_mask(size, ib, 3 * s), white), (58, 32, 94, 255))
    D.paint(img, D.intersect(D.ellipse_mask(size, (cx - 24 * s, cy + 6 * s, cx + 24 * s, cy + 30 * s)), iris),
            (200, 170, 240, 120))
    D.paint(img, D.scale_mask(lid_shade, 0.35), (150, 110, 150, 255))
    hx = cx + 8 * s * flip
    D.paint(img, D.ellipse_mask(size, (hx - 10 * s, cy - 28 * s, hx + 8 * s, cy - 10 * s)), (255, 255, 255, 245))
    hx2 = cx - 14 * s * flip
    D.paint(img, D.ellipse_mask(size, (hx2 - 5 * s, cy + 12 * s, hx2 + 5 * s, cy + 21 * s)), (255, 255, 255, 210))
    # the upper lash line: thick, thinning towards the inner corner, with a flick outside
    lash = D.smooth_open([(X(-42), Y(6)), (X(-30), Y(-24)), (X(-4), Y(-40)), (X(28), Y(-36)), (X(48), Y(-8))], 10)
    D.paint(img, D.line_mask(size, lash[len(lash) // 3:], 9 * s), (70, 32, 52, 255))
    D.paint(img, D.line_mask(size, lash[:len(lash) // 3 + 1], 4.5 * s), (70, 32, 52, 255))
    D.paint(img, D.poly_mask(size, [(X(40), Y(-22)), (X(62), Y(-24)), (X(50), Y(-4)), (X(44), Y(2))]),
            (70, 32, 52, 255))
    low = D.smooth_open([(X(30), Y(20)), (X(8), Y(31)), (X(-16), Y(28))], 8)
    D.paint(img, D.line_mask(size, low, 2.4 * s), (150, 90, 110, 220))


# ------------------------------------------------------------------ help pages and download pages

def wrap(s, size, width, kind="regular"):
    f = D.font(size, kind)
    words = s.split(" ")
    lines, cur = [], ""
    for wd in words:
        trial = (cur + " " + wd).strip()
        if f.getlength(trial) <= width:
            cur = trial
        else:
            if cur:
                lines.append(cur)
            cur = wd
    if cur:
        lines.append(cur)
    return lines


def help_page(w, h, rng, title, glyph_name, base, points, page):
    img = D.vgradient((w, h), [(0, (255, 250, 244)), (1, (252, 232, 236))])
    pat = [D.heart_points(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(14, 30), n=40) for _ in range(40)]
    D.paint(img, D.scale_mask(D.polys_mask((w, h), pat, ss=2), 0.25), D.ROSE_LIGHT)
    # title ribbon
    band = (160, 40, w - 160, 130)
    D.paint(img, D.rrect_mask((w, h), band, 45), D.vgradient((w, h), [(0, D.lighter(base, 0.3)), (0.15, base)]))
    D.paint(img, D.rrect_ring_mask((w, h), band, 45, 2), D.darker(base, 0.3))
    S.stitch(img, band, 45, (255, 255, 255, 150), inset=7, dash=10, gap=6)
    D.label(img, band, title, 52, D.WARM_WHITE, outline=D.darker(base, 0.35))
    # picture side
    card = (80, 180, 500, h - 80)
    S.panel(w, h, r=36, dst=img, box=card)
    med = S.medallion(300, base, glyph_name, glyph_scale=0.5)
    img.alpha_composite(med, (int((card[0] + card[2]) / 2 - 150), int((card[1] + card[3]) / 2 - 160)))
    for k in range(6):
        x, y = rng.uniform(card[0] + 30, card[2] - 30), rng.uniform(card[1] + 30, card[3] - 30)
        if abs(x - (card[0] + card[2]) / 2) < 140 and abs(y - (card[1] + card[3]) / 2) < 150:
            continue
        D.paint(img, D.poly_mask((w, h), D.sparkle_points(x, y, rng.uniform(8, 16))), D.rgba(D.GOLD, 230))
    # text side: the largest size at which every point fits above the page number
    tx, top, bottom = 560, 200, h - 70
    for fs in range(36, 20, -1):
        blocks = [wrap(ptxt, fs, w - tx - 110) for ptxt in points]
        lh = int(fs * 1.4)
        total = sum(len(b) * lh for b in blocks) + (len(blocks) - 1) * int(fs * 0.8)
        if total <= bottom - top:
            break
    ty = top + (bottom - top - total) / 2
    for lines in blocks:
        S.ribbon_heart(img, tx + 14, ty + lh / 2, int(fs * 0.76), base, D.WARM_WHITE)
        for ln in lines:
            D.text(img, (tx + 46, ty + lh / 2), ln, fs, D.PLUM, "regular", "lm")
            ty += lh
        ty += int(fs * 0.8)
    if page:
        D.text(img, (w - 90, h - 40), page, 26, D.PLUM_MID, "bold", "mm")
    return img


HELP_PAGES = {
    "help_mypage_01.jpg": ("Welcome home", "home", D.ROSE, [
        "Tap the current story to read on from where you left off.",
        "Tickets open new chapters. They recover over time; hold the ticket counter to see when the next one "
        "arrives.",
        "The menu leads to the flowchart, lessons, errands, the shop, exchanges, the album and achievements."],
        "1/2"),
    "help_mypage_02.jpg": ("Rubies and rewards", "ruby", D.RUBY, [
        "Rubies buy extra tickets and special items in the shop.",
        "Free rubies are always spent before paid ones.",
        "A red mark on a button means something is waiting for you there."], "2/2"),
    "help_flowchart_01.jpg": ("The flowchart", "branches", D.ROSE_DEEP, [
        "Every circle is a chapter: pink ones are open, white ones are read and grey ones are still closed.",
        "Tap a chapter to see what it is about, then press Read.",
        "Pinch or turn the mouse wheel to zoom, and drag to look around."], ""),
    "help_lesson_01.jpg": ("Lessons", "teacup", D.MINT_DEEP, [
        "Tap the things lying on the floor: your character walks over and picks them up for a prize.",
        "Every pickup brings you closer to the character of the room.",
        "When the fever gauge is full, tap it: for a while the floor stays full of things to collect."], ""),
    "help_errand_01.jpg": ("Errands", "errand", D.GOLD_DEEP, [
        "Choose a character, then a place to send them.",
        "They come back after the time shown, with rewards for you.",
        "More slots open as you grow closer to the characters."], ""),
    "help_album_01.jpg": ("The album", "album", D.ROSE, [
        "Stills, illustrations, scenes and music you have met are kept here.",
        "Tap a scene to read it again, or a track to listen to it.",
        "A locked item tells you how to unlock it."], ""),
    "help_achieve_01.jpg": ("Achievements", "trophy", D.GOLD_DEEP, [
        "Reach goals while you play to earn rewards.",
        "Press Receive on a finished goal to claim its reward.",
        "Claimed goals are marked as cleared."], ""),
    "help_route_01.jpg": ("Choosing a route", "heart", D.RUBY, [
        "From here on, your choices decide whose story you follow.",
        "Every route has its own ending.",
        "You can read the other routes later from the flowchart."], ""),
    "help_exchange_01.jpg": ("Exchanges", "exchange", D.LAVENDER_DEEP, [
        "Trade the fragments you collect for items.",
        "Each item has a stock, and each exchange period a time limit.",
        "Tap an item to see what it is before you trade."], ""),
}

for _name, (_t, _g, _b, _pts, _page) in HELP_PAGES.items():
    add(_name, (1280, 720), (lambda t, g, b, p, pg: (lambda w, h, rng: help_page(w, h, rng, t, g, b, p, pg)))(
        _t, _g, _b, _pts, _page), "help", note="help page")


def download_page(w, h, rng, title, line, glyph_name, base, sky):
    img = D.vgradient((w, h), sky)
    stars(img, rng, 60, (0, 0, w, h * 0.4))
    clouds(img, rng, 4, (0, h * 0.3, w, h * 0.6), (255, 220, 230), (200, 160, 200), 110)
    hills(img, h * 0.84, 24, (170, 120, 170, 255), rng)
    hills(img, h * 0.92, 18, (120, 78, 130, 255), rng)
    petals(img, rng, 40, (0, 0, w, h), (10, 24))
    med = S.medallion(260, base, glyph_name, glyph_scale=0.5)
    img.alpha_composite(med, (int(w / 2 - 130), 90))
    box = (220, 400, w - 220, 560)
    S.panel(w, h, r=40, dst=img, box=box, top=(255, 252, 248, 235), bottom=(255, 240, 244, 235))
    D.text(img, (w / 2, box[1] + 52), title, 44, D.ROSE_DEEP, "bold")
    D.text(img, (w / 2, box[1] + 110), line, D.fit_text_size(line, 30, box[2] - box[0] - 60, "regular"), D.PLUM,
           "regular")
    return img


DOWNLOAD_PAGES = {
    "download_page01.jpg": ("Your choices shape the story", "Every chapter can turn on a single answer.",
                            "heart", D.RUBY, [(0, (70, 52, 120)), (0.5, (214, 140, 176)), (1, (255, 206, 190))]),
    "download_page02.jpg": ("Grow closer in the lessons", "Pick things up together and watch friendliness rise.",
                            "teacup", D.MINT_DEEP, [(0, (110, 150, 210)), (0.5, (220, 190, 220)), (1, (255, 226, 214))]),
    "download_page03.jpg": ("Keep your memories", "Stills, scenes and music wait for you in the album.",
                            "album", D.ROSE, [(0, (90, 70, 140)), (0.5, (236, 160, 180)), (1, (255, 220, 196))]),
}
for _name, (_t, _l, _g, _b, _sky) in DOWNLOAD_PAGES.items():
    add(_name, (1280, 720), (lambda t, l, g, b, s: (lambda w, h, rng: download_page(w, h, rng, t, l, g, b, s)))(
        _t, _l, _g, _b, _sky), "download", note="picture shown while content downloads")
