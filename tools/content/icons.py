"""Icons, currencies, item pictures, the status panel, gauges and the lesson's fever button."""

import math

from PIL import Image, ImageFilter

import draw as D
import styles as S
from catalogue import add, picture
from glyphs import glyph

# ------------------------------------------------------------------ currency and item icons (any size)


def ruby_icon(size):
    img = D.new(size, size)
    s = size / 100.0

    def P(pts):
        return [(x * s, y * s) for x, y in pts]

    outline = P([(28, 18), (72, 18), (92, 40), (50, 90), (8, 40)])
    om = D.poly_mask(img.size, outline)
    D.shadow(img, om, (0, max(1, int(2 * s))), max(1, 2 * s), D.rgba(D.PLUM, 90))
    D.paint(img, S.outline_mask(om, max(1, int(3 * s))), D.WARM_WHITE)
    facets = [
        (P([(28, 18), (72, 18), (62, 40), (38, 40)]), D.lighter(D.RUBY, 0.45)),
        (P([(28, 18), (38, 40), (8, 40)]), D.lighter(D.RUBY, 0.2)),
        (P([(72, 18), (92, 40), (62, 40)]), D.darker(D.RUBY, 0.05)),
        (P([(8, 40), (38, 40), (50, 90)]), D.RUBY),
        (P([(38, 40), (62, 40), (50, 90)]), D.lighter(D.RUBY, 0.12)),
        (P([(62, 40), (92, 40), (50, 90)]), D.darker(D.RUBY, 0.22)),
    ]
    for pts, c in facets:
        D.paint(img, D.poly_mask(img.size, pts), c)
    D.paint(img, D.poly_mask(img.size, D.sparkle_points(34 * s, 26 * s, 9 * s)), (255, 255, 255, 230))
    return img


def fragment_icon(size):
    """A memory fragment: a small faceted crystal with a chip beside it."""
    img = D.new(size, size)
    s = size / 100.0

    def P(pts):
        return [(x * s, y * s) for x, y in pts]

    main = P([(46, 6), (72, 28), (68, 76), (46, 96), (24, 72), (22, 28)])
    chip = P([(80, 56), (94, 68), (86, 90), (72, 82)])
    om = D.union(D.poly_mask(img.size, main), D.poly_mask(img.size, chip))
    D.shadow(img, om, (0, max(1, int(2 * s))), max(1, 2 * s), D.rgba(D.PLUM, 90))
    D.paint(img, S.outline_mask(om, max(1, int(3 * s))), D.WARM_WHITE)
    light, mid, deep = D.lighter(D.LAVENDER, 0.5), D.LAVENDER, D.LAVENDER_DEEP
    for pts, c in ((P([(46, 6), (22, 28), (24, 72), (46, 96), (42, 50)]), light),
                   (P([(46, 6), (42, 50), (46, 96), (68, 76), (72, 28)]), mid),
                   (P([(42, 50), (46, 96), (68, 76)]), deep),
                   (P([(80, 56), (94, 68), (86, 90), (72, 82)]), D.mix(D.ROSE, D.LAVENDER, 0.3))):
        D.paint(img, D.poly_mask(img.size, pts), c)
    D.paint(img, D.poly_mask(img.size, P([(46, 6), (72, 28), (56, 30), (42, 50)])), D.rgba(D.ROSE_LIGHT, 200))
    D.paint(img, D.poly_mask(img.size, D.sparkle_points(30 * s, 24 * s, 10 * s)), (255, 255, 255, 235))
    return img


def ImageChopsOffset(m, dx, dy):
    out = Image.new("L", m.size, 0)
    out.paste(m, (dx, dy))
    return out


def gold_icon(size):
    img = D.new(size, size)
    s = size / 100.0
    box = (10 * s, 10 * s, 90 * s, 90 * s)
    m = D.ellipse_mask(img.size, box)
    D.shadow(img, m, (0, max(1, int(2 * s))), max(1, 2 * s), D.rgba(D.PLUM, 90))
    D.paint(img, S.outline_mask(m, max(1, int(3 * s))), D.WARM_WHITE)
    D.paint(img, m, D.vgradient(img.size, [(0, D.lighter(D.GOLD, 0.45)), (1, D.GOLD_DEEP)]))
    D.paint(img, D.ring_mask(img.size, (18 * s, 18 * s, 82 * s, 82 * s), 3 * s), D.rgba(D.darker(D.GOLD_DEEP, 0.1), 200))
    D.paint(img, D.poly_mask(img.size, D.heart_points(50 * s, 52 * s, 36 * s)), D.darker(D.GOLD_DEEP, 0.05))
    D.paint(img, D.poly_mask(img.size, D.heart_points(50 * s, 50 * s, 36 * s)), D.lighter(D.GOLD, 0.5))
    return img


def ticket_icon(size, filled=True):
    img = D.new(size, size)
    s = size / 100.0
    box = (8 * s, 22 * s, 92 * s, 78 * s)
    m = D.rrect_mask(img.size, box, 10 * s)
    for cy in (50 * s,):
        m = D.subtract(m, D.ellipse_mask(img.size, (0, cy - 10 * s, 16 * s, cy + 10 * s)))
        m = D.subtract(m, D.ellipse_mask(img.size, (84 * s, cy - 10 * s, 100 * s, cy + 10 * s)))
    D.shadow(img, m, (0, max(1, int(2 * s))), max(1, 2 * s), D.rgba(D.PLUM, 80))
    D.paint(img, S.outline_mask(m, max(1, int(3 * s))), D.WARM_WHITE)
    if filled:
        D.paint(img, m, D.vgradient(img.size, [(0, D.lighter(D.ROSE, 0.35)), (1, D.ROSE_DEEP)]))
        D.paint(img, D.poly_mask(img.size, D.heart_points(50 * s, 50 * s, 30 * s)), D.WARM_WHITE)
    else:
        D.paint(img, m, D.rgba(D.mix(D.BLUSH, D.GREY, 0.35), 255))
        D.paint(img, D.poly_mask(img.size, D.heart_points(50 * s, 50 * s, 30 * s)), D.rgba(D.WARM_WHITE, 200))
    S.dotted_line(img, 24 * s, 76 * s, 30 * s, (255, 255, 255, 120), step=7 * s, r=1.2 * s)
    return img


def clock_icon(size):
    img = D.new(size, size)
    s = size / 100.0
    box = (10 * s, 10 * s, 90 * s, 90 * s)
    m = D.ellipse_mask(img.size, box)
    D.paint(img, S.outline_mask(m, max(1, int(3 * s))), D.WARM_WHITE)
    D.paint(img, m, D.ROSE)
    D.paint(img, D.ellipse_mask(img.size, (20 * s, 20 * s, 80 * s, 80 * s)), D.WARM_WHITE)
    hands = D.line_mask(img.size, [(50 * s, 30 * s), (50 * s, 50 * s), (64 * s, 58 * s)], 7 * s)
    D.paint(img, hands, D.PLUM)
    return img


# ------------------------------------------------------------------ named icons

add("icon_paying_currency.png", (64, 64), lambda w, h, rng: ruby_icon(w), "icon", note="ruby")
add("icon_ruby.png", (96, 96), lambda w, h, rng: ruby_icon(w), "icon", note="ruby, large")
add("icon_exchange_fragment.png", (64, 64), lambda w, h, rng: fragment_icon(w), "icon", note="fragment")
add("icon_fragment.png", (96, 96), lambda w, h, rng: fragment_icon(w), "icon", note="fragment, large")
add("icon_gold.png", (64, 64), lambda w, h, rng: gold_icon(w), "icon", note="gold coin")
add("icon_ticket.png", (64, 64), lambda w, h, rng: ticket_icon(w), "icon", note="ticket (home ticket row)")
add("icon_ticket_empty.png", (64, 64), lambda w, h, rng: ticket_icon(w, False), "icon", note="ticket slot, empty")
add("icon_clock.png", (48, 48), lambda w, h, rng: clock_icon(w), "icon", note="time")


def _badge(w, h, rng, g, base):
    img = D.new(w, h)
    box = (3, 2, w - 3, h - 4)
    m = D.ellipse_mask((w, h), box)
    D.shadow(img, m, (0, 2), 2, D.rgba(D.PLUM, 90))
    D.paint(img, S.outline_mask(m, 2), D.WARM_WHITE)
    D.paint(img, m, D.vgradient((w, h), [(0, D.lighter(base, 0.3)), (1, D.darker(base, 0.1))]))
    gs = int(w * 0.62)
    layer = Image.new("L", (w, h), 0)
    layer.paste(glyph(g, gs), ((w - gs) // 2, (h - gs) // 2 - 1))
    D.paint(img, layer, D.WARM_WHITE)
    return img


add("gene_icon_exclamation_mark.png", (56, 56), lambda w, h, rng: _badge(w, h, rng, "exclamation", D.RUBY),
    "icon", note="attention badge")
add("gene_icon_check.png", (64, 64), lambda w, h, rng: _badge(w, h, rng, "check", D.MINT_DEEP), "icon",
    note="cleared mark")
add("gene_icon_badge_new.png", (96, 48), lambda w, h, rng: _word_badge(w, h, "NEW", D.RUBY), "icon",
    note="'NEW' badge")


def _word_badge(w, h, word, base):
    img = D.new(w, h)
    box = (2, 2, w - 2, h - 4)
    m = D.rrect_mask((w, h), box, (h - 6) / 2)
    D.shadow(img, m, (0, 2), 2, D.rgba(D.PLUM, 80))
    D.paint(img, S.outline_mask(m, 2), D.WARM_WHITE)
    D.paint(img, m, D.vgradient((w, h), [(0, D.lighter(base, 0.3)), (1, base)]))
    D.label(img, box, word, int(h * 0.5), D.WARM_WHITE)
    return img


@picture("gene_icon_lock.png", (72, 88), "icon", note="padlock")
def _lock(w, h, rng):
    img = D.new(w, h)
    layer = Image.new("L", (w, h), 0)
    g = glyph("lock", 84)
    layer.paste(g, ((w - 84) // 2, 2))
    om = S.outline_mask(layer, 3)
    D.shadow(img, om, (0, 2), 2, D.rgba(D.PLUM, 100))
    D.paint(img, om, D.WARM_WHITE)
    D.paint(img, layer, D.vgradient((w, h), [(0, D.lighter(D.GOLD, 0.3)), (1, D.GOLD_DEEP)]))
    D.paint(img, D.ellipse_mask((w, h), (w / 2 - 5, 52, w / 2 + 5, 62)), D.PLUM)
    return img


for _name, _g, _base in (("icon_top_setting_dl.png", "download", D.ROSE),
                         ("icon_top_setting_backup.png", "cloud_up", D.LAVENDER_DEEP),
                         ("icon_top_setting_transfer.png", "transfer", D.MINT_DEEP)):
    add(_name, (160, 160), (lambda g, b: (lambda w, h, rng: S.medallion(w, b, g, glyph_scale=0.54)))(_g, _base),
        "icon", note="settings menu icon")

add("icon_movie.png", (150, 150), lambda w, h, rng: _movie(w), "lesson", note="watch a video for a reward")


def _movie(size):
    img = S.medallion(size, D.LAVENDER_DEEP, "film", glyph_scale=0.5)
    return img


@picture("icon_arrow_lesson.png", (96, 128), "lesson", note="room arrow, points right; mirror it for 'previous'")
def _arrow_lesson(w, h, rng):
    img = D.new(w, h)
    pts = [(18, 10), (86, 64), (18, 118), (8, 100), (52, 64), (8, 28)]
    m = D.poly_mask((w, h), D.smooth_closed(pts, 6, 0.5))
    m = D.poly_mask((w, h), pts)
    D.shadow(img, m, (0, 3), 3, D.rgba(D.PLUM, 100))
    D.paint(img, S.outline_mask(m, 4), D.WARM_WHITE)
    D.paint(img, m, D.vgradient((w, h), [(0, D.lighter(D.ROSE, 0.35)), (1, D.ROSE_DEEP)]))
    return img


@picture("icon_lesson_1up.png", (200, 88), "lesson", note="'LEVEL UP' mark")
def _lesson_1up(w, h, rng):
    img = D.new(w, h)
    box = (10, 18, w - 10, h - 12)
    m = D.rrect_mask((w, h), box, 26)
    D.shadow(img, m, (0, 3), 3, D.rgba(D.PLUM, 90))
    D.paint(img, S.outline_mask(m, 3), D.WARM_WHITE)
    D.paint(img, m, D.vgradient((w, h), [(0, D.lighter(D.GOLD, 0.4)), (1, D.ROSE)]))
    D.label(img, box, "LEVEL UP", 32, D.WARM_WHITE, outline=D.ROSE_DEEP)
    for x, y, r in ((16, 14, 12), (w - 18, 16, 10), (w / 2, 8, 8)):
        D.paint(img, D.poly_mask((w, h), D.sparkle_points(x, y, r)), D.WARM_WHITE)
    return img


# ------------------------------------------------------------------ status panel and ticket gauge

TICKET_GAUGE_MAX = 5


def _ticket_gauge(w, h, rng, n):
    img = D.new(w, h)
    S.count_well(w, h, dst=img, box=(2, 4, w - 2, h - 4), fill=(74, 38, 64, 120))
    slot = 64
    gap = (w - 16 - slot * TICKET_GAUGE_MAX) / (TICKET_GAUGE_MAX - 1)
    full = ticket_icon(slot, True)
    empty = ticket_icon(slot, False)
    for i in range(TICKET_GAUGE_MAX):
        x = int(8 + i * (slot + gap))
        img.alpha_composite(full if i < n else empty, (x, (h - slot) // 2))
    if n > TICKET_GAUGE_MAX:
        for x, y in ((w - 14, 12), (14, h - 12)):
            D.paint(img, D.poly_mask((w, h), D.sparkle_points(x, y, 10)), D.GOLD)
    return img


for _n in range(0, 11):
    add(f"gauge_ticket{_n:02d}.png", (360, 72), (lambda n: (lambda w, h, rng: _ticket_gauge(w, h, rng, n)))(_n),
        "status", note=f"ticket gauge with {_n} of {TICKET_GAUGE_MAX}" if _n <= TICKET_GAUGE_MAX
        else "ticket gauge above its maximum: full, with sparkles")


@picture("base_status.png", (1180, 104), "status",
         note="status strip; slots: ticket gauge x 14..374, extra tickets x 380..470, fragment icon x 488..544 "
              "+ number x 548..690, gold icon x 714..770 + number x 774..916, ruby icon x 940..996 + number "
              "x 1000..1160; all numbers plum, centre line y 50")
def _base_status(w, h, rng):
    img = S.panel(w, h, r=30, top=(255, 252, 248, 235), bottom=D.rgba(D.BLUSH, 235), margin=5)
    cy = 50
    S.light_well(w, h, dst=img, box=(380, cy - 22, 470, cy + 22), fill=D.WARM_WHITE)
    for ix, fn in ((488, fragment_icon), (714, gold_icon), (940, ruby_icon)):
        S.light_well(w, h, dst=img, box=(ix + 20, cy - 22, ix + 220 if ix < 900 else w - 18, cy + 22),
                     fill=D.WARM_WHITE)
        img.alpha_composite(fn(56), (ix, cy - 28))
    for x in (478, 704, 930):
        D.paint(img, D.rrect_mask((w, h), (x, 22, x + 2, h - 26), 1), D.rgba(D.BORDER, 90))
    return img


def _shop_button(w, h, rng, sweep):
    img = S.pill(w, h, D.GOLD, light=D.lighter(D.GOLD, 0.55), border=D.GOLD_DEEP)
    box = S.pill_box(w, h)
    if sweep is not None:
        face = D.rrect_mask((w, h), box, (box[3] - box[1]) / 2)
        x = box[0] - 40 + (box[2] - box[0] + 80) * sweep
        band = D.poly_mask((w, h), [(x - 10, box[1]), (x + 22, box[1]), (x + 2, box[3]), (x - 30, box[3])])
        D.paint(img, D.intersect(band, face), (255, 255, 255, 150))
        thin = D.poly_mask((w, h), [(x + 30, box[1]), (x + 38, box[1]), (x + 18, box[3]), (x + 10, box[3])])
        D.paint(img, D.intersect(thin, face), (255, 255, 255, 110))
    S.word_on(img, box, "Shop", 34, D.WARM_WHITE, D.darker(D.GOLD_DEEP, 0.3), "bag")
    if sweep is not None and 0.35 < sweep < 0.95:
        t = (sweep - 0.35) / 0.6
        r = 12 * math.sin(t * math.pi)
        if r > 1:
            D.paint(img, D.poly_mask((w, h), D.sparkle_points(w - 22, 16, r)), D.WARM_WHITE)
    return img


add("btn_my_shop.png", (220, 100), lambda w, h, rng: _shop_button(w, h, rng, None), "status",
    note="status panel shop button (word drawn)")
for _i in range(1, 12):
    # frame 01 is the resting face; 02 to 11 sweep a shine across it
    add(f"btn_anm_my_shop{_i:02d}.png", (220, 100),
        (lambda i: (lambda w, h, rng: _shop_button(w, h, rng, None if i == 1 else (i - 2) / 9.0)))(_i),
        "status", note="shop button animation frame")


# ------------------------------------------------------------------ fever button

FEVER = 240


def _fever_frame(w, h, rng):
    img = D.new(w, h)
    c = w / 2
    outer = D.ellipse_mask((w, h), (6, 6, w - 6, h - 6))
    D.shadow(img, outer, (0, 4), 5, D.rgba(D.PLUM, 100))
    D.paint(img, outer, D.vgradient((w, h), [(0, D.WARM_WHITE), (1, D.BLUSH)]))
    D.paint(img, D.ring_mask((w, h), (6, 6, w - 6, h - 6), 2), D.BORDER)
    well = D.ring_mask((w, h), (c - 108, c - 108, c + 108, c + 108), 24)
    D.paint(img, well, D.rgba(D.PLUM, 70))
    D.paint(img, D.ellipse_mask((w, h), (c - 84, c - 84, c + 84, c + 84)), D.vgradient((w, h), [(0, D.WARM_WHITE), (1, D.CREAM)]))
    D.paint(img, D.ring_mask((w, h), (c - 84, c - 84, c + 84, c + 84), 2), D.rgba(D.BORDER, 200))
    return img


def _fever_ring(w, h, rng, stops):
    img = D.new(w, h)
    c = w / 2
    ring = D.ring_mask((w, h), (c - 106, c - 106, c + 106, c + 106), 20)
    D.paint(img, ring, D.vgradient((w, h), stops))
    hl = D.ring_mask((w, h), (c - 102, c - 102, c + 102, c + 102), 4)
    D.paint(img, D.intersect(hl, D.rrect_mask((w, h), (0, 0, w, c), 0)), (255, 255, 255, 90))
    return img


def _fever_icon(w, h, rng, state):
    img = D.new(w, h)
    c = w / 2
    colours = {"off": (D.mix(D.ROSE_LIGHT, D.GREY, 0.5), D.GREY_DEEP),
               "on": (D.lighter(D.ROSE, 0.3), D.RUBY),
               "interval": (D.LAVENDER_LIGHT, D.LAVENDER_DEEP)}[state]
    hm = D.poly_mask((w, h), D.heart_points(c, c - 6, w * 0.72))
    if state == "on":
        D.glow(img, S.outline_mask(hm, 6), 8, D.rgba(D.GOLD, 200))
    D.paint(img, S.outline_mask(hm, 3), D.WARM_WHITE)
    D.paint(img, hm, D.vgradient((w, h), [(0, colours[0]), (1, colours[1])]))
    D.paint(img, D.ellipse_mask((w, h), (c - 42, c - 44, c - 20, c - 28)), (255, 255, 255, 120))
    word = "FEVER" if state != "interval" else "REST"
    D.text(img, (c, c + 2), word, D.fit_text_size(word, 30, w * 0.56), D.WARM_WHITE, stroke=2,
           stroke_colour=D.darker(colours[1], 0.3))
    if state == "on":
        for x, y, r in ((c + 44, c - 44, 12), (c - 50, c + 10, 9), (c + 36, c + 40, 8)):
            D.paint(img, D.poly_mask((w, h), D.sparkle_points(x, y, r)), D.WARM_WHITE)
    if state == "interval":
        g = Image.new("L", (w, h), 0)
        g.paste(glyph("clock", 34), (int(c + 22), int(c + 24)))
        D.paint(img, S.outline_mask(g, 2), D.WARM_WHITE)
        D.paint(img, g, D.LAVENDER_DEEP)
    return img


add("circle_gauge_fever_frame.png", (FEVER, FEVER), _fever_frame, "lesson",
    note="fever gauge frame; the ring sits at radius 86..106 from the centre")
add("circle_gauge_fever_gauge_off.png", (FEVER, FEVER),
    lambda w, h, rng: _fever_ring(w, h, rng, [(0, D.ROSE_LIGHT), (1, D.mix(D.ROSE_LIGHT, D.GREY, 0.4))]), "lesson",
    note="fever ring fill (radial fill from the top)")
add("circle_gauge_fever_gauge_on.png", (FEVER, FEVER),
    lambda w, h, rng: _fever_ring(w, h, rng, [(0, D.GOLD), (0.5, D.ROSE), (1, D.RUBY)]), "lesson",
    note="fever ring fill, lit")
add("circle_gauge_fever_gauge_interval.png", (FEVER, FEVER),
    lambda w, h, rng: _fever_ring(w, h, rng, [(0, D.LAVENDER), (1, D.LAVENDER_DEEP)]), "lesson",
    note="fever ring fill, resting")
for _st in ("off", "on", "interval"):
    add(f"circle_gauge_fever_{_st}.png", (160, 160), (lambda st: (lambda w, h, rng: _fever_icon(w, h, rng, st)))(_st),
        "lesson", note=f"fever centre icon ({_st})")


def _glow_frame(w, h, rng, i):
    img = D.new(w, h)
    c = w / 2
    pulse = [0.0, 0.5, 1.0, 0.5][i]
    r = 112 + 8 * pulse
    ring = D.ring_mask((w, h), (c - r, c - r, c + r, c + r), 10)
    g = ring.filter(ImageFilter.GaussianBlur(7))
    D.paint(img, g, D.rgba(D.GOLD, int(150 + 90 * pulse)))
    D.paint(img, D.scale_mask(ring, 0.6), (255, 250, 220, int(120 + 100 * pulse)))
    for k in range(6):
        a = math.radians(k * 60 + i * 15)
        x, y = c + (r + 4) * math.cos(a), c + (r + 4) * math.sin(a)
        rr = 9 + 5 * (((k + i) % 2) * pulse)
        D.paint(img, D.poly_mask((w, h), D.sparkle_points(x, y, rr)), (255, 255, 255, 230))
    return img


for _i in range(4):
    add(f"gene_anm_glow_menubtn{_i + 1:02d}.png", (280, 280),
        (lambda i: (lambda w, h, rng: _glow_frame(w, h, rng, i)))(_i), "lesson",
        note="glow around a ready button (centre it on the fever button)")


# ------------------------------------------------------------------ friendliness gauge on character buttons

@picture("circle_gauge_intimacy_frame.png", (200, 200), "lesson",
         note="character button ring; the icon fits inside radius 70, the gauge ring is radius 74..92")
def _intimacy_frame(w, h, rng):
    img = D.new(w, h)
    c = w / 2
    outer = D.ellipse_mask((w, h), (4, 4, w - 4, h - 4))
    D.shadow(img, outer, (0, 3), 4, D.rgba(D.PLUM, 90))
    D.paint(img, D.ring_mask((w, h), (4, 4, w - 4, h - 4), 28), D.vgradient((w, h), [(0, D.WARM_WHITE), (1, D.BLUSH)]))
    D.paint(img, D.ring_mask((w, h), (c - 92, c - 92, c + 92, c + 92), 18), D.rgba(D.PLUM, 60))
    D.paint(img, D.ring_mask((w, h), (4, 4, w - 4, h - 4), 2), D.BORDER)
    D.paint(img, D.ring_mask((w, h), (c - 72, c - 72, c + 72, c + 72), 2), D.BORDER)
    return img


@picture("circle_gauge_intimacy_gauge.png", (200, 200), "lesson", note="friendliness ring fill (radial)")
def _intimacy_gauge(w, h, rng):
    img = D.new(w, h)
    c = w / 2
    D.paint(img, D.ring_mask((w, h), (c - 91, c - 91, c + 91, c + 91), 16),
            D.vgradient((w, h), [(0, D.lighter(D.ROSE, 0.4)), (1, D.ROSE_DEEP)]))
    return img


# ------------------------------------------------------------------ item pictures (for rewards, shop, exchange)

def _item_base(size):
    return D.new(size, size)


def _item_ruby(w, h, rng, count):
    img = _item_base(w)
    spots = {1: [(0.5, 0.52, 0.7)], 3: [(0.34, 0.6, 0.5), (0.66, 0.6, 0.5), (0.5, 0.4, 0.55)],
             6: [(0.28, 0.66, 0.42), (0.5, 0.7, 0.42), (0.72, 0.66, 0.42), (0.38, 0.44, 0.44),
                 (0.62, 0.44, 0.44), (0.5, 0.26, 0.42)]}[count]
    for fx, fy, fs in spots:
        s = int(w * fs)
        img.alpha_composite(ruby_icon(s), (int(w * fx - s / 2), int(h * fy - s / 2)))
    return img


add("item_ruby_s.png", (200, 200), lambda w, h, rng: _item_ruby(w, h, rng, 1), "item", note="a few rubies")
add("item_ruby_m.png", (200, 200), lambda w, h, rng: _item_ruby(w, h, rng, 3), "item", note="a handful of rubies")
add("item_ruby_l.png", (200, 200), lambda w, h, rng: _item_ruby(w, h, rng, 6), "item", note="a pile of rubies")
add("item_ticket.png", (200, 200), lambda w, h, rng: _centred(ticket_icon(160), w), "item", note="story ticket")
add("item_fragment.png", (200, 200), lambda w, h, rng: _centred(fragment_icon(160), w), "item", note="fragments")
add("item_gold.png", (200, 200), lambda w, h, rng: _gold_pile(w), "item", note="gold")


def _centred(icon, size):
    img = D.new(size, size)
    D.paste_centered(img, icon, size / 2, size / 2)
    return img


def _gold_pile(size):
    img = D.new(size, size)
    for fx, fy in ((0.32, 0.62), (0.68, 0.62), (0.5, 0.4)):
        c = gold_icon(int(size * 0.5))
        D.paste_centered(img, c, size * fx, size * fy)
    return img


def _item_glyph(w, h, rng, g, base, accent):
    img = D.new(w, h)
    layer = Image.new("L", (w, h), 0)
    gs = int(w * 0.78)
    layer.paste(glyph(g, gs), ((w - gs) // 2, (h - gs) // 2))
    om = S.outline_mask(layer, 5)
    D.shadow(img, om, (0, 3), 3, D.rgba(D.PLUM, 90))
    D.paint(img, om, D.WARM_WHITE)
    D.paint(img, layer, D.vgradient((w, h), [(0, D.lighter(base, 0.4)), (1, base)]))
    D.paint(img, D.poly_mask((w, h), D.sparkle_points(w * 0.8, h * 0.2, w * 0.08)), accent)
    return img


for _name, _g, _b, _a, _note in (
        ("item_gift.png", "gift", D.ROSE, D.GOLD, "present"),
        ("item_letter.png", "envelope", D.LAVENDER_DEEP, D.ROSE, "letter"),
        ("item_teacup.png", "teacup", D.MINT_DEEP, D.GOLD, "tea set"),
        ("item_note.png", "note", D.ROSE_DEEP, D.GOLD, "music"),
        ("item_star.png", "star", D.GOLD, D.WARM_WHITE, "star"),
        ("item_heart.png", "heart", D.RUBY, D.GOLD, "heart"),
        ("item_book.png", "book", D.LAVENDER_DEEP, D.GOLD, "book"),
        ("item_pack_monthly.png", "gift", D.GOLD_DEEP, D.ROSE, "monthly pack")):
    add(_name, (200, 200), (lambda g, b, a: (lambda w, h, rng: _item_glyph(w, h, rng, g, b, a)))(_g, _b, _a),
        "item", note=_note)


def _garbage(w, h, rng, kind):
    img = D.new(w, h)
    if kind == "paper":
        pts = D.smooth_closed([(20, 50), (34, 22), (62, 18), (80, 36), (78, 66), (54, 82), (26, 74)], 8)
        m = D.poly_mask((w, h), [(x * w / 100, y * h / 100) for x, y in pts])
        D.shadow(img, m, (0, 3), 3, D.rgba(D.PLUM, 80))
        D.paint(img, m, D.vgradient((w, h), [(0, (255, 255, 255, 255)), (1, (226, 220, 214, 255))]))
        for a, b in (((30, 40), (60, 30)), ((40, 60), (70, 50)), ((36, 30), (48, 70))):
            D.paint(img, D.line_mask((w, h), [(a[0] * w / 100, a[1] * h / 100), (b[0] * w / 100, b[1] * h / 100)], 1.5),
                    (170, 160, 160, 200))
    elif kind == "can":
        m = D.rrect_mask((w, h), (28, 22, 72, 84), 10)
        D.shadow(img, m, (0, 3), 3, D.rgba(D.PLUM, 80))
        D.paint(img, m, D.hgradient((w, h), [(0, (170, 190, 210, 255)), (0.4, (240, 245, 250, 255)), (1, (150, 170, 190, 255))]))
        D.paint(img, D.rrect_mask((w, h), (28, 40, 72, 64), 0), D.rgba(D.ROSE, 230))
        D.paint(img, D.poly_mask((w, h), D.heart_points(50, 52, 14)), D.WARM_WHITE)
    else:
        pts = [(50, 14), (72, 36), (76, 60), (50, 88), (24, 60), (28, 36)]
        m = D.poly_mask((w, h), [(x * w / 100, y * h / 100) for x, y in D.smooth_closed(pts, 8)])
        D.shadow(img, m, (0, 3), 3, D.rgba(D.PLUM, 80))
        D.paint(img, m, D.vgradient((w, h), [(0, (214, 190, 120, 255)), (1, (180, 120, 70, 255))]))
        D.paint(img, D.line_mask((w, h), [(50 * w / 100, 20 * h / 100), (50 * w / 100, 90 * h / 100)], 2),
                (140, 90, 50, 255))
    return img


for _k in ("paper", "can", "leaf"):
    add(f"lesson_garbage_{_k}.png", (128, 128), (lambda k: (lambda w, h, rng: _garbage(w, h, rng, k)))(_k), "lesson",
        note="something to pick up in a lesson room")
