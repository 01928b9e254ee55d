"""Pictures the layouts choose themselves: home menu, flowchart nodes, album, scenario reader,
loading indicator and tap effect."""

import math

from PIL import Image, ImageFilter

import draw as D
import styles as S
from catalogue import add, picture
from glyphs import glyph

# ------------------------------------------------------------------ home menu medallions (label drawn by layout)

_MENU = (
    ("story", "book", D.ROSE), ("flowchart", "branches", D.ROSE_DEEP), ("lesson", "teacup", D.MINT_DEEP),
    ("errand", "errand", D.GOLD_DEEP), ("shop", "bag", D.GOLD), ("exchange", "exchange", D.LAVENDER_DEEP),
    ("album", "album", D.ROSE), ("achieve", "trophy", D.GOLD_DEEP), ("setting", "gear", D.LAVENDER_DEEP),
    ("news", "bell", D.ROSE_DEEP), ("help", "question", D.LAVENDER_DEEP), ("home", "home", D.ROSE),
)
for _name, _g, _base in _MENU:
    add(f"btn_menu_{_name}.png", (160, 160),
        (lambda g, b: (lambda w, h, rng: S.medallion(w, b, g, glyph_scale=0.5)))(_g, _base), "home",
        note="menu medallion; label below it in plum with a warm white outline")


# ------------------------------------------------------------------ flowchart

def _node(w, h, rng, state):
    img = D.new(w, h)
    c = w / 2
    box = (14, 12, w - 14, h - 16)
    body = D.ellipse_mask((w, h), box)
    palette = {
        "open": (D.lighter(D.ROSE, 0.35), D.ROSE_DEEP, D.WARM_WHITE, "heart"),
        "opened": (D.WARM_WHITE, D.ROSE_LIGHT, D.ROSE, "check"),
        "close": (D.mix(D.CREAM, D.GREY, 0.3), D.GREY, D.WARM_WHITE, "chapter"),
        "lock": (D.mix(D.LAVENDER_LIGHT, D.GREY, 0.4), D.GREY_DEEP, D.WARM_WHITE, "lock"),
        "branch": (D.lighter(D.LAVENDER, 0.3), D.LAVENDER_DEEP, D.WARM_WHITE, "branches"),
    }[state]
    if state == "branch":
        body = D.poly_mask((w, h), D.smooth_closed([(c, box[1]), (box[2], c - 2), (c, box[3]), (box[0], c - 2)], 6, 0.42))
    D.shadow(img, body, (0, 4), 5, D.rgba(D.PLUM, 100))
    D.paint(img, S.outline_mask(body, 4), D.WARM_WHITE)
    D.paint(img, body, D.vgradient((w, h), [(0, palette[0]), (1, palette[1])]))
    D.paint(img, D.ellipse_mask((w, h), (c - 40, box[1] + 8, c + 40, box[1] + 44)), (255, 255, 255, 70))
    gs = int(w * 0.4)
    layer = Image.new("L", (w, h), 0)
    layer.paste(glyph(palette[3], gs), (int(c - gs / 2), int((box[1] + box[3]) / 2 - gs / 2)))
    if state == "opened":
        D.paint(img, layer, palette[2])
    else:
        D.shadow(img, layer, (0, 2), 2, D.rgba(D.darker(palette[1], 0.4), 120))
        D.paint(img, layer, palette[2])
    return img


for _st in ("open", "opened", "close", "lock", "branch"):
    add(f"flowchart_chapter_{_st}.png", (180, 180), (lambda st: (lambda w, h, rng: _node(w, h, rng, st)))(_st),
        "flowchart", note=f"chapter node ({_st})")


@picture("flowchart_highlight.png", (240, 240), "flowchart", note="glow behind the selected chapter node")
def _highlight(w, h, rng):
    img = D.new(w, h)
    c = w / 2
    ring = D.ring_mask((w, h), (c - 100, c - 100, c + 100, c + 100), 12)
    D.paint(img, ring.filter(ImageFilter.GaussianBlur(9)), D.rgba(D.GOLD, 240))
    D.paint(img, D.ring_mask((w, h), (c - 96, c - 96, c + 96, c + 96), 4), (255, 250, 225, 255))
    for k in range(4):
        a = math.radians(45 + k * 90)
        D.paint(img, D.poly_mask((w, h), D.sparkle_points(c + 104 * math.cos(a), c + 104 * math.sin(a), 13)),
                D.WARM_WHITE)
    return img


@picture("flowchart_bookmark.png", (64, 96), "flowchart", note="bookmark on the chapter being read")
def _bookmark(w, h, rng):
    img = D.new(w, h)
    pts = [(10, 0), (54, 0), (54, 92), (32, 72), (10, 92)]
    m = D.poly_mask((w, h), pts)
    D.shadow(img, m, (0, 3), 3, D.rgba(D.PLUM, 100))
    D.paint(img, S.outline_mask(m, 2), D.WARM_WHITE)
    D.paint(img, m, D.vgradient((w, h), [(0, D.RUBY), (1, D.ROSE_DEEP)]))
    D.paint(img, D.poly_mask((w, h), D.heart_points(32, 34, 26)), D.WARM_WHITE)
    return img


add("flowchart_line.png", (8, 8), lambda w, h, rng: D.new(w, h, D.rgba(D.ROSE, 255)), "flowchart",
    note="connector line colour (stretch it; tint with alpha about 0.7)")


# ------------------------------------------------------------------ album

add("album_btn_play.png", (96, 96), lambda w, h, rng: S.medallion(w, D.ROSE, "play", glyph_scale=0.46), "album",
    note="music play")
add("album_btn_stop.png", (96, 96), lambda w, h, rng: S.medallion(w, D.LAVENDER_DEEP, "pause", glyph_scale=0.44),
    "album", note="music stop")
add("base_album_music.png", (800, 200), lambda w, h, rng: _music_tile(w, h), "album", border=(200, 40, 40, 40),
    note="music tile backdrop; note medallion in the left 190 px")
add("base_album_item.png", (360, 270), lambda w, h, rng: S.panel(w, h, r=22), "album", border=(30, 30, 30, 30),
    note="picture / scenario tile backdrop")


def _music_tile(w, h):
    img = S.panel(w, h, r=30, top=D.mix(D.LAVENDER_LIGHT, D.WARM_WHITE, 0.5), bottom=D.LAVENDER_LIGHT,
                  border=D.LAVENDER)
    img.alpha_composite(S.medallion(150, D.LAVENDER_DEEP, "note", glyph_scale=0.5), (22, (h - 150) // 2 - 2))
    return img


@picture("album_lock_base.png", (360, 270), "album", border=(40, 40, 40, 40),
         note="locked tile cover (stretch to 680 x 170 for music); padlock drawn by gene_icon_lock.png")
def _album_lock(w, h, rng):
    img = D.new(w, h)
    box = (4, 4, w - 4, h - 4)
    D.paint(img, D.rrect_mask((w, h), box, 22), (74, 38, 64, 165))
    D.paint(img, D.rrect_ring_mask((w, h), box, 22, 2), (255, 255, 255, 120))
    return img


@picture("album_lock_chain.png", (360, 270), "album", note="chains across a locked picture tile")
def _chain(w, h, rng):
    img = D.new(w, h)
    for (x0, y0, x1, y1) in ((0, 30, w, h - 30), (0, h - 30, w, 30)):
        n = 11
        for i in range(n + 1):
            t = i / n
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            ang = math.atan2(y1 - y0, x1 - x0)
            link = Image.new("L", (60, 60), 0)
            lm = D.rrect_ring_mask((60, 60), (8, 20, 52, 40), 10, 5) if i % 2 == 0 else \
                D.rrect_mask((60, 60), (10, 27, 50, 33), 3)
            link = lm.rotate(-math.degrees(ang), resample=Image.Resampling.BICUBIC)
            layer = Image.new("L", (w, h), 0)
            layer.paste(link, (int(x - 30), int(y - 30)))
            D.shadow(img, layer, (0, 2), 2, D.rgba(D.PLUM, 120))
            D.paint(img, layer, D.vgradient((w, h), [(0, (230, 226, 236, 255)), (1, (150, 140, 160, 255))]))
    return img


# ------------------------------------------------------------------ achievements

add("base_achieve_row.png", (1200, 150), lambda w, h, rng: S.panel(w, h, r=26), "achieve",
    border=(40, 40, 40, 40), note="achievement row backdrop")
add("base_reward_row.png", (1100, 200), lambda w, h, rng: S.panel(w, h, r=26, top=D.WARM_WHITE, bottom=D.BLUSH),
    "story", border=(40, 40, 40, 40), note="early clear list row")


# ------------------------------------------------------------------ scenario reader

@picture("novel_text_window.png", (1400, 300), "novel", border=(64, 64, 64, 64),
         note="message window: plum text; keep 48 px padding")
def _text_window(w, h, rng):
    img = D.new(w, h)
    box = (8, 10, w - 8, h - 8)
    m = D.rrect_mask((w, h), box, 40)
    D.shadow(img, m, (0, 4), 6, D.rgba(D.PLUM, 90))
    D.paint(img, m, D.vgradient((w, h), [(0, (255, 252, 248, 236)), (1, (255, 240, 244, 236))]))
    D.paint(img, D.rrect_ring_mask((w, h), (box[0] + 7, box[1] + 7, box[2] - 7, box[3] - 7), 33, 1.5),
            D.rgba(D.ROSE_LIGHT, 255))
    D.paint(img, D.rrect_ring_mask((w, h), box, 40, 2.5), D.BORDER)
    for x in (box[0] + 30, box[2] - 30):
        S.ribbon_heart(img, x, box[3] - 28, 14, D.ROSE_LIGHT, D.WARM_WHITE)
    return img


@picture("novel_name_plate.png", (340, 68), "novel", border=(34, 30, 34, 30), note="speaker name; warm white name")
def _name_plate(w, h, rng):
    img = D.new(w, h)
    box = (4, 4, w - 4, h - 6)
    m = D.rrect_mask((w, h), box, (box[3] - box[1]) / 2)
    D.shadow(img, m, (0, 3), 3, D.rgba(D.PLUM, 90))
    D.paint(img, m, D.vgradient((w, h), [(0, D.lighter(D.ROSE, 0.3)), (1, D.ROSE_DEEP)]))
    D.paint(img, D.rrect_ring_mask((w, h), box, (box[3] - box[1]) / 2, 2), D.WARM_WHITE)
    return img


@picture("novel_icon_next.png", (48, 48), "novel", note="next-page mark (bob it up and down)")
def _next_icon(w, h, rng):
    img = D.new(w, h)
    m = D.poly_mask((w, h), D.heart_points(w / 2, h / 2, 38))
    D.paint(img, S.outline_mask(m, 2), D.WARM_WHITE)
    D.paint(img, m, D.vgradient((w, h), [(0, D.ROSE), (1, D.ROSE_DEEP)]))
    return img


@picture("novel_choice.png", (960, 104), "novel", border=(52, 48, 52, 48), note="choice button; plum label")
def _choice(w, h, rng):
    img = D.new(w, h)
    box = (6, 6, w - 6, h - 10)
    m = D.rrect_mask((w, h), box, 40)
    D.shadow(img, m, (0, 4), 4, D.rgba(D.PLUM, 90))
    D.paint(img, m, D.vgradient((w, h), [(0, (255, 255, 255, 245)), (1, D.rgba(D.BLUSH, 245))]))
    D.paint(img, D.rrect_ring_mask((w, h), box, 40, 2.5), D.ROSE)
    for x in (box[0] + 36, box[2] - 36):
        S.ribbon_heart(img, x, (box[1] + box[3]) / 2, 22, D.ROSE, D.WARM_WHITE)
    return img


@picture("novel_choice_on.png", (960, 104), "novel", border=(52, 48, 52, 48), note="choice button, pressed")
def _choice_on(w, h, rng):
    img = S.pill(w, h, D.ROSE, radius=40, lip=4)
    for x in (42, w - 42):
        S.ribbon_heart(img, x, (h - 8) / 2, 22, D.WARM_WHITE, D.ROSE_DEEP)
    return img


for _name, _g in (("menu", "menu"), ("auto", "auto"), ("skip", "skip"), ("jump", "jump"), ("log", "log"),
                  ("setting", "gear"), ("home", "home"), ("hide", "eye"), ("voice", "speaker"),
                  ("close", "cross")):
    add(f"novel_btn_{_name}.png", (96, 96),
        (lambda g: (lambda w, h, rng: S.medallion(w, D.ROSE if g not in ("cross",) else D.ROSE_DEEP, g,
                                                  glyph_scale=0.46)))(_g),
        "novel", note=f"scenario {_name} button")


def _mode_word(w, h, rng, word, glyph_name, dots):
    img = D.new(w, h)
    box = (4, 4, w - 4, h - 6)
    m = D.rrect_mask((w, h), box, (box[3] - box[1]) / 2)
    D.shadow(img, m, (0, 2), 3, D.rgba(D.PLUM, 90))
    D.paint(img, m, (74, 38, 64, 190))
    D.paint(img, D.rrect_ring_mask((w, h), box, (box[3] - box[1]) / 2, 1.5), (255, 255, 255, 140))
    gs = h - 26
    layer = Image.new("L", (w, h), 0)
    layer.paste(glyph(glyph_name, gs), (16, (h - gs) // 2 - 1))
    D.paint(img, layer, D.ROSE_LIGHT)
    D.text(img, (16 + gs + 10, h / 2 - 1), word, int(h * 0.42), D.WARM_WHITE, anchor="lm")
    tx = 16 + gs + 10 + D.text_width(word, int(h * 0.42)) + 12
    for k in range(3):
        a = 255 if k < dots else 70
        D.paint(img, D.ellipse_mask((w, h), (tx + k * 14, h / 2 - 4, tx + k * 14 + 8, h / 2 + 4)),
                (255, 255, 255, a))
    return img


for _i in range(4):
    add(f"novel_icon_auto{_i + 1:02d}.png", (200, 56),
        (lambda i: (lambda w, h, rng: _mode_word(w, h, rng, "AUTO", "auto", i)))(_i), "novel",
        note="auto-play indicator frame")
add("novel_stop_auto.png", (200, 56), lambda w, h, rng: _mode_word(w, h, rng, "AUTO", "stop", 3), "novel",
    note="stop button face while auto runs")
add("novel_stop_skip.png", (200, 56), lambda w, h, rng: _mode_word(w, h, rng, "SKIP", "stop", 3), "novel",
    note="stop button face while skip runs")
add("novel_backlog_base.png", (200, 200),
    lambda w, h, rng: S.panel(w, h, r=36, top=(60, 28, 52, 225), bottom=(44, 20, 40, 235),
                              border=(255, 220, 232, 140), inner_light=False), "novel",
    border=(60, 60, 60, 60), note="backlog panel (white text)")
add("novel_log_text.png", (200, 100),
    lambda w, h, rng: S.panel(w, h, r=20, top=(255, 252, 248, 230), bottom=(255, 240, 244, 230), shadow=False,
                              margin=2), "novel", border=(30, 30, 30, 30), note="backlog entry text back")
add("novel_log_name.png", (200, 48),
    lambda w, h, rng: S.count_well(w, h, fill=D.rgba(D.ROSE_DEEP, 235), border=(255, 255, 255, 150)), "novel",
    border=(24, 22, 24, 22), note="backlog entry name back (white name)")


# ------------------------------------------------------------------ loading indicator and tap effect

def _loading(w, h, rng, i, n):
    img = D.new(w, h)
    c = w / 2
    t = i / n
    for k in range(8):
        a = -math.pi / 2 + k * math.pi / 4
        lag = ((k / 8.0) - t) % 1.0
        alpha = int(60 + 195 * (1 - lag))
        r = 7 + 4 * (1 - lag)
        x, y = c + 58 * math.cos(a), c + 58 * math.sin(a)
        D.paint(img, D.ellipse_mask((w, h), (x - r, y - r, x + r, y + r)), D.rgba(D.ROSE_LIGHT, alpha))
    beat = 1 + 0.12 * max(0.0, math.sin(t * 2 * math.pi)) ** 2
    hm = D.poly_mask((w, h), D.heart_points(c, c, 56 * beat))
    D.glow(img, hm, 6, D.rgba(D.ROSE, 120))
    D.paint(img, S.outline_mask(hm, 3), D.WARM_WHITE)
    D.paint(img, hm, D.vgradient((w, h), [(0, D.lighter(D.ROSE, 0.35)), (1, D.ROSE_DEEP)]))
    return img


for _i in range(8):
    add(f"loading_heart{_i + 1:02d}.png", (160, 160), (lambda i: (lambda w, h, rng: _loading(w, h, rng, i, 8)))(_i),
        "overlay", note="loading indicator frame (8 frames, 0.1 s each)")


def _tap(w, h, rng, i, n):
    img = D.new(w, h)
    c = w / 2
    t = (i + 0.5) / n
    r = 14 + 56 * t
    a = int(255 * (1 - t) ** 1.2)
    D.paint(img, D.ring_mask((w, h), (c - r, c - r, c + r, c + r), 3 + 5 * (1 - t)), D.rgba(D.WARM_WHITE, a))
    D.paint(img, D.ring_mask((w, h), (c - r * 0.7, c - r * 0.7, c + r * 0.7, c + r * 0.7), 2), D.rgba(D.ROSE_LIGHT, a))
    for k in range(5):
        ang = math.radians(k * 72 - 90 + 20 * t)
        x, y = c + (r + 6) * math.cos(ang), c + (r + 6) * math.sin(ang)
        D.paint(img, D.poly_mask((w, h), D.heart_points(x, y, 14 * (1 - t) + 4)), D.rgba(D.ROSE, a))
    return img


for _i in range(6):
    add(f"effect_tap{_i + 1:02d}.png", (160, 160), (lambda i: (lambda w, h, rng: _tap(w, h, rng, i, 6)))(_i),
        "overlay", note="tap effect frame (6 frames, 0.05 s each)")
