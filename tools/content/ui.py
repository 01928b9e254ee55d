"""Frames, buttons, bars and backdrops of the screens and popups."""

import math

from PIL import Image, ImageDraw

import draw as D
import styles as S
from catalogue import add, picture
from glyphs import glyph

# ------------------------------------------------------------------ popup frames (JPEG: no alpha)


def _popup_base(w, h, rng, band):
    img = D.new(w, h, D.CREAM)
    img.alpha_composite(D.vgradient((w, h), [(0, D.WARM_WHITE), (0.6, D.CREAM), (1, D.mix(D.CREAM, D.BLUSH, 0.6))]))
    # a faint pattern of tiny hearts, placed on a grid so it tiles evenly when stretched
    pat = Image.new("L", (w, h), 0)
    step = 44
    polys = []
    for gy in range(0, h + step, step):
        for gx in range(0, w + step, step):
            ox = (step / 2) if (gy // step) % 2 else 0
            polys.append(D.heart_points(gx + ox, gy, 11, n=40))
    pat = D.polys_mask((w, h), polys, ss=2)
    D.paint(img, D.scale_mask(pat, 0.22), D.ROSE_LIGHT)
    # header glow where the title bar sits
    hg = D.vgradient((w, band * 3), [(0, D.rgba(D.BLUSH, 255)), (1, D.rgba(D.BLUSH, 0))])
    img.alpha_composite(hg, (0, 0))
    # frame: outer rose band, a cream gap and a thin plum-rose line
    D.paint(img, D.rrect_ring_mask((w, h), (0, 0, w, h), 0, 7), D.ROSE)
    D.paint(img, D.rrect_ring_mask((w, h), (0, 0, w, h), 0, 2), D.ROSE_DEEP)
    D.paint(img, D.rrect_ring_mask((w, h), (12, 12, w - 12, h - 12), 14, 2), D.BORDER)
    S.stitch(img, (12, 12, w - 12, h - 12), 14, D.rgba(D.ROSE_LIGHT, 255), inset=6, dash=9, gap=6)
    # corner ornaments inside the fixed border
    for cx, cy in ((26, 26), (w - 26, 26), (26, h - 26), (w - 26, h - 26)):
        S.ribbon_heart(img, cx, cy, 16, D.ROSE, D.WARM_WHITE)
    return img


add("gene_popup_base_s.jpg", (720, 480), lambda w, h, rng: _popup_base(w, h, rng, 44), "popup",
    border=(40, 40, 40, 40), note="small popup backdrop; title bar s sits on its top edge")
add("gene_popup_base_b.jpg", (1320, 820), lambda w, h, rng: _popup_base(w, h, rng, 60), "popup",
    border=(40, 40, 40, 40), note="big popup backdrop; title bar b sits on its top edge")


def _title_bar(w, h, rng, base, light):
    img = D.new(w, h)
    box = (h * 0.5, 1, w - h * 0.5, h - 2)
    # ribbon tails behind the band
    tail = D.darker(base, 0.18)
    for side in (0, 1):
        if side == 0:
            pts = [(0, h * 0.18), (h * 0.9, h * 0.18), (h * 0.9, h * 0.86), (0, h * 0.86), (h * 0.32, h * 0.52)]
        else:
            pts = [(w, h * 0.18), (w - h * 0.9, h * 0.18), (w - h * 0.9, h * 0.86), (w, h * 0.86),
                   (w - h * 0.32, h * 0.52)]
        D.paint(img, D.poly_mask((w, h), pts), tail)
    m = D.rrect_mask((w, h), box, h * 0.3)
    D.paint(img, m, D.grad_in((w, h), (box[0], 0, box[2], h), [(0, light), (0.5, base), (1, D.darker(base, 0.1))]))
    gl = D.rrect_mask((w, h), (box[0] + 6, 3, box[2] - 6, 3 + h * 0.36), h * 0.18)
    D.paint(img, gl, (255, 255, 255, 60))
    S.stitch(img, box, h * 0.3, (255, 255, 255, 150), inset=max(3, h // 10), dash=8, gap=5, width=1.2)
    D.paint(img, D.rrect_ring_mask((w, h), box, h * 0.3, 1.5), D.darker(base, 0.3))
    for cx in (box[0] + h * 0.55, box[2] - h * 0.55):
        S.ribbon_heart(img, cx, h / 2, h * 0.36, D.WARM_WHITE, D.darker(base, 0.25))
    return img


for _size, (_w, _h) in {"s": (638, 39), "m": (1000, 47), "b": (1210, 60)}.items():
    add(f"gene_popup_title_{_size}.png", (_w, _h),
        lambda w, h, rng: _title_bar(w, h, rng, D.ROSE, D.lighter(D.ROSE, 0.4)), "popup",
        note=f"title bar {_size}; title text warm white, centred")
add("gene_popup_title_b_sp.png", (1210, 60),
    lambda w, h, rng: _title_bar(w, h, rng, D.LAVENDER_DEEP, D.lighter(D.LAVENDER_DEEP, 0.4)), "popup",
    note="special title bar (big), also the exchange screen's scene-name panel")


@picture("gene_alert_base.png", (760, 440), "popup", border=(48, 48, 48, 104),
         note="alert backdrop: rose header band in the top 96 px for the title")
def _alert_base(w, h, rng):
    img = S.panel(w, h, r=34, margin=8)
    box = (8, 6, w - 8, h - 10)
    head = D.intersect(D.rrect_mask((w, h), box, 34), D.rrect_mask((w, h), (0, 0, w, 96), 0))
    hg = D.vgradient((w, h), [(0, D.lighter(D.ROSE, 0.35)), (96 / h, D.ROSE), (1, D.ROSE)])
    D.paint(img, head, hg)
    D.paint(img, D.rrect_mask((w, h), (box[0] + 2, 94, box[2] - 2, 97), 0), D.ROSE_DEEP)
    D.paint(img, D.rrect_ring_mask((w, h), box, 34, 2), D.BORDER)
    for cx in (40, w - 40):
        S.ribbon_heart(img, cx, 51, 18, D.WARM_WHITE, D.ROSE_DEEP)
    return img


@picture("gene_panel.png", (160, 160), "panel", border=(40, 40, 40, 40), note="general cream panel")
def _panel(w, h, rng):
    return S.panel(w, h, r=26)


@picture("gene_panel_blush.png", (160, 160), "panel", border=(40, 40, 40, 40), note="general blush panel")
def _panel_blush(w, h, rng):
    return S.panel(w, h, r=26, top=D.mix(D.BLUSH, D.WARM_WHITE, 0.4), bottom=D.BLUSH)


@picture("gene_panel_plum.png", (160, 160), "panel", border=(40, 40, 40, 40),
         note="translucent plum panel for text over pictures (white text)")
def _panel_plum(w, h, rng):
    return S.panel(w, h, r=26, top=(92, 50, 82, 215), bottom=(66, 32, 58, 225), border=(255, 230, 238, 150),
                   inner_light=False)


# ------------------------------------------------------------------ labelled buttons of the frames

def _word_button(w, h, base, word, icon, colour=D.WARM_WHITE, outline=None, icon_colour=None, light=None,
                 border=None):
    img = S.pill(w, h, base, light=light, border=border)
    S.word_on(img, S.pill_box(w, h), word, int(h * 0.36), colour, outline or D.darker(base, 0.42), icon,
              icon_colour)
    return img


add("gene_btn_check.png", (280, 96), lambda w, h, rng: _word_button(w, h, D.ROSE, "OK", "check"), "button",
    note="OK / close button with its word")
add("gene_btn_check_ng.png", (280, 96),
    lambda w, h, rng: _word_button(w, h, D.GREY, "OK", "check", colour=(250, 246, 248, 255)), "button",
    note="disabled OK")
add("gene_btn_cancel.png", (280, 96),
    lambda w, h, rng: _word_button(w, h, D.WARM_WHITE, "Cancel", "cross", colour=D.PLUM_MID,
                                   outline=D.WARM_WHITE, icon_colour=D.ROSE, light=(255, 255, 255, 255),
                                   border=D.BORDER), "button", note="cancel button with its word")
add("gene_btn_back.png", (200, 84),
    lambda w, h, rng: _word_button(w, h, D.LAVENDER_DEEP, "Back", "arrow_left"), "button",
    note="back button with its word (top-left of screens)")
add("btn_google_login.png", (360, 96),
    lambda w, h, rng: _word_button(w, h, D.WARM_WHITE, "Sign in", "key", colour=D.PLUM, outline=D.WARM_WHITE,
                                   icon_colour=D.LAVENDER_DEEP, light=(255, 255, 255, 255),
                                   border=D.LAVENDER_DEEP), "button", note="account sign-in button")
add("btn_notes.png", (200, 80),
    lambda w, h, rng: _word_button(w, h, D.WARM_WHITE, "Notes", "log", colour=D.PLUM, outline=D.WARM_WHITE,
                                   icon_colour=D.ROSE, light=(255, 255, 255, 255), border=D.BORDER),
    "button", note="exchange notes button")
add("btn_reward_list.png", (300, 84),
    lambda w, h, rng: _word_button(w, h, D.LAVENDER_DEEP, "Reward List", "gift"), "button",
    note="early clear: open the list")


@picture("btn_early_clear_reward.png", (88, 88), "button", note="early clear: help")
def _early_help(w, h, rng):
    return S.medallion(w, D.LAVENDER_DEEP, "question", glyph_scale=0.52)


# ------------------------------------------------------------------ generic buttons (label drawn by layout)

_PILL_BORDER = (48, 42, 48, 42)
add("gene_btn_pink.png", (240, 96), lambda w, h, rng: S.pill(w, h, D.ROSE), "button", border=_PILL_BORDER,
    note="positive button face; warm white label with plum-rose outline")
add("gene_btn_white.png", (240, 96),
    lambda w, h, rng: S.pill(w, h, D.WARM_WHITE, light=(255, 255, 255, 255), border=D.BORDER), "button",
    border=_PILL_BORDER, note="negative button face; plum label")
add("gene_btn_lavender.png", (240, 96), lambda w, h, rng: S.pill(w, h, D.LAVENDER_DEEP), "button",
    border=_PILL_BORDER, note="neutral button face; warm white label")
add("gene_btn_gold.png", (240, 96), lambda w, h, rng: S.pill(w, h, D.GOLD, border=D.GOLD_DEEP), "button",
    border=_PILL_BORDER, note="purchase / reward button face; warm white label with brown outline")
add("gene_btn_gray.png", (240, 96), lambda w, h, rng: S.pill(w, h, D.GREY), "button", border=_PILL_BORDER,
    note="disabled button face")

add("gene_btn_close.png", (88, 88), lambda w, h, rng: S.medallion(w, D.ROSE, "cross", glyph_scale=0.46),
    "button", note="round close (x)")
add("gene_btn_help.png", (88, 88), lambda w, h, rng: S.medallion(w, D.LAVENDER_DEEP, "question",
                                                                 glyph_scale=0.52), "button", note="round help")
add("gene_btn_arrow_left.png", (88, 88),
    lambda w, h, rng: S.medallion(w, D.ROSE, "arrow_left", glyph_scale=0.5), "button", note="page back")
add("gene_btn_arrow_right.png", (88, 88),
    lambda w, h, rng: S.medallion(w, D.ROSE, "arrow_left", glyph_scale=0.5).transpose(Image.FLIP_LEFT_RIGHT),
    "button", note="page forward")
add("gene_btn_plus.png", (72, 72), lambda w, h, rng: _plus_minus(w, True), "button", note="count +")
add("gene_btn_minus.png", (72, 72), lambda w, h, rng: _plus_minus(w, False), "button", note="count -")


def _plus_minus(size, plus):
    img = S.medallion(size, D.ROSE, None)
    p = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(p)
    c = size / 2 - 2
    t = size * 0.07
    ln = size * 0.22
    d.rounded_rectangle([c - ln + 2, c - t + 1, c + ln + 2, c + t + 1], radius=t, fill=255)
    if plus:
        d.rounded_rectangle([c - t + 2, c - ln + 1, c + t + 2, c + ln + 1], radius=t, fill=255)
    D.paint(img, p, D.WARM_WHITE)
    return img


# ------------------------------------------------------------------ tabs, toggles, checks, sliders

@picture("gene_tab_on.png", (240, 84), "control", border=(34, 12, 34, 34), note="tab, chosen (white label)")
def _tab_on(w, h, rng):
    img = D.new(w, h)
    box = (3, 3, w - 3, h + 30)
    m = D.intersect(D.rrect_mask((w, h), box, 26), D.rrect_mask((w, h), (0, 0, w, h), 0))
    D.paint(img, m, D.vgradient((w, h), [(0, D.lighter(D.ROSE, 0.35)), (1, D.ROSE)]))
    D.paint(img, D.intersect(D.rrect_ring_mask((w, h), box, 26, 2), m), D.ROSE_DEEP)
    gl = D.rrect_mask((w, h), (14, 7, w - 14, 7 + h * 0.3), h * 0.15)
    D.paint(img, gl, (255, 255, 255, 70))
    return img


@picture("gene_tab_off.png", (240, 84), "control", border=(34, 12, 34, 34), note="tab, not chosen (plum label)")
def _tab_off(w, h, rng):
    img = D.new(w, h)
    box = (3, 12, w - 3, h + 30)
    m = D.intersect(D.rrect_mask((w, h), box, 24), D.rrect_mask((w, h), (0, 0, w, h), 0))
    D.paint(img, m, D.vgradient((w, h), [(0, D.WARM_WHITE), (1, D.BLUSH)]))
    D.paint(img, D.intersect(D.rrect_ring_mask((w, h), box, 24, 2), m), D.BORDER)
    return img


def _radio(w, h, on):
    if on:
        img = S.pill(w, h, D.ROSE)
    else:
        img = S.pill(w, h, D.WARM_WHITE, light=(255, 255, 255, 255), border=D.BORDER, gloss=False)
    box = S.pill_box(w, h)
    cy = (box[1] + box[3]) / 2
    cx = box[0] + (box[3] - box[1]) / 2 + 2
    r = (box[3] - box[1]) * 0.26
    D.paint(img, D.ellipse_mask((w, h), (cx - r, cy - r, cx + r, cy + r)),
            D.WARM_WHITE if on else D.rgba(D.BORDER, 255))
    if on:
        D.paint(img, D.ellipse_mask((w, h), (cx - r * 0.5, cy - r * 0.5, cx + r * 0.5, cy + r * 0.5)), D.ROSE_DEEP)
    else:
        D.paint(img, D.ellipse_mask((w, h), (cx - r + 2, cy - r + 2, cx + r - 2, cy + r - 2)), D.WARM_WHITE)
    return img


add("gene_radio_on.png", (200, 72), lambda w, h, rng: _radio(w, h, True), "control",
    note="chosen option of an on/off pair; label right of x=56, warm white")
add("gene_radio_off.png", (200, 72), lambda w, h, rng: _radio(w, h, False), "control",
    note="other option of an on/off pair; label right of x=56, plum")


@picture("gene_check_on.png", (56, 56), "control", note="condition met (lock detail rows)")
def _check_on(w, h, rng):
    img = D.new(w, h)
    box = (3, 3, w - 3, h - 3)
    D.paint(img, D.rrect_mask((w, h), box, 12), D.vgradient((w, h), [(0, D.lighter(D.MINT, 0.3)), (1, D.MINT)]))
    D.paint(img, D.rrect_ring_mask((w, h), box, 12, 2), D.MINT_DEEP)
    g = Image.new("L", (w, h), 0)
    g.paste(glyph("check", 40), (8, 8))
    D.paint(img, g, D.WARM_WHITE)
    return img


@picture("gene_check_off.png", (56, 56), "control", note="condition not met")
def _check_off(w, h, rng):
    img = D.new(w, h)
    box = (3, 3, w - 3, h - 3)
    D.paint(img, D.rrect_mask((w, h), box, 12), D.WARM_WHITE)
    D.paint(img, D.rrect_ring_mask((w, h), box, 12, 2.5), D.GREY_DEEP)
    return img


def _bar(w, h, fill_stops, border):
    img = D.new(w, h)
    box = (1, 1, w - 1, h - 1)
    r = (h - 2) / 2
    D.paint(img, D.rrect_mask((w, h), box, r), D.vgradient((w, h), fill_stops))
    D.paint(img, D.rrect_ring_mask((w, h), box, r, 1.5), border)
    return img


add("gene_slider_bg.png", (240, 24),
    lambda w, h, rng: _bar(w, h, [(0, D.mix(D.BLUSH, D.PLUM, 0.12)), (1, D.BLUSH)], D.BORDER), "control",
    border=(12, 11, 12, 11), note="slider / progress track")
add("gene_slider_fill.png", (240, 24),
    lambda w, h, rng: _bar(w, h, [(0, D.lighter(D.ROSE, 0.4)), (1, D.ROSE)], D.ROSE_DEEP), "control",
    border=(12, 11, 12, 11), note="slider / progress fill")


@picture("gene_slider_handle.png", (56, 56), "control", note="slider knob: a heart")
def _slider_handle(w, h, rng):
    img = D.new(w, h)
    m = D.poly_mask((w, h), D.heart_points(w / 2, h / 2, 48))
    D.shadow(img, m, (0, 2), 2, D.rgba(D.PLUM, 90))
    D.paint(img, S.outline_mask(m, 2), D.WARM_WHITE)
    D.paint(img, m, D.vgradient((w, h), [(0, D.lighter(D.ROSE, 0.4)), (1, D.ROSE_DEEP)]))
    D.paint(img, D.ellipse_mask((w, h), (14, 13, 24, 21)), (255, 255, 255, 150))
    return img


def _scrollbar(w, h, stops, border):
    img = D.new(w, h)
    box = (2, 0, w - 2, h)
    r = (w - 4) / 2
    D.paint(img, D.rrect_mask((w, h), box, r), D.hgradient((w, h), stops))
    D.paint(img, D.rrect_ring_mask((w, h), box, r, 1.2), border)
    return img


add("gene_scrollbar_off.png", (16, 96),
    lambda w, h, rng: _scrollbar(w, h, [(0, D.mix(D.BLUSH, D.PLUM, 0.1)), (1, D.BLUSH)],
                                 D.rgba(D.BORDER, 160)), "control", border=(0, 11, 0, 11),
    note="scroll bar track")
add("gene_scrollbar_on.png", (16, 64),
    lambda w, h, rng: _scrollbar(w, h, [(0, D.lighter(D.ROSE, 0.3)), (1, D.ROSE_DEEP)], D.ROSE_DEEP),
    "control", border=(0, 11, 0, 11), note="scroll bar handle")


# ------------------------------------------------------------------ backdrops named by the screens

add("base_shopitem.png", (420, 180), lambda w, h, rng: S.panel(w, h, r=26), "panel", border=(36, 36, 36, 36),
    note="menu button / shop tile backdrop (also the lock backdrop)")
add("base_detailed_description.png", (600, 200),
    lambda w, h, rng: S.panel(w, h, r=20, top=D.mix(D.BLUSH, D.WARM_WHITE, 0.5), bottom=D.BLUSH, shadow=False,
                              margin=3), "panel", border=(30, 30, 30, 30), note="description backdrop")
add("window_tab_shop.png", (1200, 600),
    lambda w, h, rng: S.panel(w, h, r=30, top=(255, 253, 250, 255), bottom=D.mix(D.CREAM, D.BLUSH, 0.4)), "panel",
    border=(40, 40, 40, 40), note="contents backdrop inside big popups")
add("window_tab_exchange.png", (1120, 680),
    lambda w, h, rng: S.panel(w, h, r=30, top=(255, 253, 250, 240), bottom=D.rgba(D.mix(D.CREAM, D.BLUSH, 0.4), 240)),
    "panel", border=(40, 40, 40, 40), note="exchange screen contents backdrop")
add("base_early_details.png", (1100, 240),
    lambda w, h, rng: S.panel(w, h, r=24, top=D.mix(D.LAVENDER_LIGHT, D.WARM_WHITE, 0.4), bottom=D.LAVENDER_LIGHT,
                              border=D.LAVENDER), "panel", border=(32, 32, 32, 32), note="early clear details")
add("base_ex_item.png", (300, 380), lambda w, h, rng: S.panel(w, h, r=24), "panel", border=(30, 30, 30, 30),
    note="exchange tile / reward tile backdrop")


@picture("base_ex_item_details.png", (270, 64), "panel", note="count strip on an exchange tile")
def _ex_item_details(w, h, rng):
    img = D.new(w, h)
    S.light_well(w, h, dst=img, box=(3, 6, w - 3, h - 6), fill=D.BLUSH)
    S.dotted_line(img, 24, w - 24, h / 2, D.rgba(D.BORDER, 120), step=9, r=1.2)
    return img


@picture("gene_base_quantity.png", (120, 48), "panel", border=(22, 22, 22, 22),
         note="count backdrop; white numbers")
def _quantity(w, h, rng):
    return S.count_well(w, h)


@picture("base_acquired.png", (220, 52), "panel", border=(26, 24, 26, 24), note="acquired count backdrop")
def _acquired(w, h, rng):
    return S.count_well(w, h, fill=D.rgba(D.ROSE_DEEP, 220), border=(255, 255, 255, 170))


def _icon_well(w, h, icon_fn, dark=False):
    img = D.new(w, h)
    if dark:
        S.count_well(w, h, dst=img, box=(h / 2, 8, w - 3, h - 8))
    else:
        S.light_well(w, h, dst=img, box=(h / 2, 8, w - 3, h - 8))
    ic = icon_fn(h)
    img.alpha_composite(ic, (0, 0))
    return img


def _register_icon_wells():
    import icons
    add("base_owned_ruby.png", (460, 76), lambda w, h, rng: _icon_well(w, h, icons.ruby_icon), "panel",
        note="owned rubies; ruby icon in the left 76 px, number from x=90 (plum)")
    add("base_owned_fragment.png", (460, 76), lambda w, h, rng: _icon_well(w, h, icons.fragment_icon), "panel",
        note="owned fragments; icon in the left 76 px, number from x=90 (plum)")
    add("base_limit.png", (440, 72), lambda w, h, rng: _icon_well(w, h, icons.clock_icon, dark=True), "panel",
        note="time limit; clock in the left 72 px, text from x=86 (white)")
    add("gauge_mainicon_indication.png", (220, 60), lambda w, h, rng: _icon_well(w, h, icons.clock_icon, dark=True),
        "lesson", note="fever interval clock; time text from x=70 (white)")
    add("base_home_counter.png", (320, 72), lambda w, h, rng: _icon_well(w, h, icons.ruby_icon), "home",
        note="home ruby counter; number from x=90 (plum)")
    add("base_home_ticket.png", (320, 72), lambda w, h, rng: _icon_well(w, h, icons.ticket_icon), "home",
        note="home ticket counter; number from x=90 (plum)")


_register_icon_wells()


def _count_base(w, h, rng, word, base):
    img = D.new(w, h)
    S.light_well(w, h, dst=img, box=(3, 5, w - 3, h - 5))
    cap = (3, 5, 150, h - 5)
    m = D.intersect(D.rrect_mask((w, h), (3, 5, w - 3, h - 5), (h - 10) / 2), D.rrect_mask((w, h), (0, 0, 150, h), 0))
    D.paint(img, m, D.vgradient((w, h), [(0, D.lighter(base, 0.3)), (1, base)]))
    D.label(img, cap, word, 24, D.WARM_WHITE, outline=D.darker(base, 0.4))
    D.paint(img, D.rrect_ring_mask((w, h), (3, 5, w - 3, h - 5), (h - 10) / 2, 1.5), D.darker(base, 0.15))
    return img


add("base_current.png", (360, 72), lambda w, h, rng: _count_base(w, h, rng, "Current", D.LAVENDER_DEEP), "panel",
    note="skill mission: 'Current' caption in the left 150 px, number in x 160..350 (plum)")
add("base_required.png", (360, 72), lambda w, h, rng: _count_base(w, h, rng, "Required", D.ROSE), "panel",
    note="skill mission: 'Required' caption in the left 150 px, number in x 160..350 (plum)")


@picture("gene_icon_item_frame.png", (200, 200), "panel", note="item frame; put the item picture inset 18 px")
def _item_frame(w, h, rng):
    img = D.new(w, h)
    box = (5, 4, w - 5, h - 7)
    m = D.rrect_mask((w, h), box, 30)
    D.shadow(img, m, (0, 3), 3, D.rgba(D.PLUM, 70))
    D.paint(img, m, D.radial((w, h), (w / 2, h * 0.4), w * 0.7, D.WARM_WHITE, D.BLUSH))
    D.paint(img, D.rrect_ring_mask((w, h), box, 30, 5), D.vgradient((w, h), [(0, D.ROSE_LIGHT), (1, D.ROSE)]))
    D.paint(img, D.rrect_ring_mask((w, h), (box[0] + 8, box[1] + 8, box[2] - 8, box[3] - 8), 22, 1.2),
            D.rgba(D.BORDER, 150))
    for cx, cy in ((box[0] + 2, box[1] + 2), (box[2] - 2, box[1] + 2)):
        D.paint(img, D.poly_mask((w, h), D.sparkle_points(cx, cy, 12)), D.GOLD)
    return img


@picture("base_exchange_txt.png", (720, 240), "panel", note="talk balloon; text box x 70..690, y 24..196; "
                                                           "pointer on the left")
def _exchange_txt(w, h, rng):
    img = D.new(w, h)
    body = D.rrect_mask((w, h), (44, 8, w - 10, h - 30), 60)
    tail = D.poly_mask((w, h), [(6, h - 20), (90, h - 96), (130, h - 40)])
    m = D.union(body, tail)
    D.shadow(img, m, (0, 4), 5, D.rgba(D.PLUM, 70))
    D.paint(img, S.outline_mask(m, 3), D.BORDER)
    D.paint(img, m, D.vgradient((w, h), [(0, (255, 255, 255, 250)), (1, D.rgba(D.CREAM, 250))]))
    return img


@picture("img_stamp_done.png", (240, 240), "panel", note="sold out stamp")
def _stamp_done(w, h, rng):
    return _stamp(w, h, "DONE", D.ROSE_DEEP)


def _stamp(w, h, word, colour):
    img = D.new(w * 2, h * 2)
    W, H = img.size
    c = D.rgba(colour, 225)
    D.paint(img, D.ring_mask((W, H), (16, 16, W - 16, H - 16), 14), c)
    D.paint(img, D.ring_mask((W, H), (44, 44, W - 44, H - 44), 5), c)
    band = D.rrect_mask((W, H), (0, H / 2 - 62, W, H / 2 + 62), 12)
    D.paint(img, band, c)
    D.text(img, (W / 2, H / 2 + 4), word, D.fit_text_size(word, 112, W - 70), D.WARM_WHITE)
    for a in range(0, 360, 45):
        if a in (0, 180):
            continue
        x = W / 2 + (W / 2 - 74) * math.cos(math.radians(a))
        y = H / 2 + (H / 2 - 74) * math.sin(math.radians(a))
        D.paint(img, D.poly_mask((W, H), D.star_points(x, y, 14, 6)), c)
    img = img.rotate(-14, resample=Image.Resampling.BICUBIC)
    return img.resize((w, h), D.LANCZOS)


@picture("achieve_clear.png", (260, 120), "panel", note="'CLEAR' stamp over a claimed achievement row")
def _achieve_clear(w, h, rng):
    img = D.new(w * 2, h * 2)
    W, H = img.size
    c = D.rgba(D.MINT_DEEP, 230)
    D.paint(img, D.rrect_ring_mask((W, H), (10, 10, W - 10, H - 10), 40, 10), c)
    D.paint(img, D.rrect_mask((W, H), (30, 30, W - 30, H - 30), 26), c)
    D.text(img, (W / 2, H / 2 + 4), "CLEAR", 110, D.WARM_WHITE)
    img = img.rotate(-8, resample=Image.Resampling.BICUBIC, expand=False)
    return img.resize((w, h), D.LANCZOS)


@picture("album_complete.png", (260, 120), "album", note="'COMPLETE' mark on a finished album")
def _album_complete(w, h, rng):
    img = D.new(w * 2, h * 2)
    W, H = img.size
    c = D.rgba(D.GOLD_DEEP, 235)
    D.paint(img, D.rrect_mask((W, H), (10, 24, W - 10, H - 24), 60), D.vgradient((W, H), [(0, D.GOLD), (1, D.GOLD_DEEP)]))
    D.paint(img, D.rrect_ring_mask((W, H), (22, 36, W - 22, H - 36), 48, 4), (255, 255, 255, 200))
    D.text(img, (W / 2, H / 2 + 2), "COMPLETE", D.fit_text_size("COMPLETE", 80, W - 100), D.WARM_WHITE,
           stroke=3, stroke_colour=c)
    for x in (30, W - 30):
        D.paint(img, D.poly_mask((W, H), D.sparkle_points(x, 30, 26)), D.WARM_WHITE)
    return img.resize((w, h), D.LANCZOS)


# ------------------------------------------------------------------ early clear

@picture("base_early_clear.png", (440, 124), "story", note="early clear widget: icon left 110 px; rows of "
                                                           "caption+value at y 34 and y 82 from x 118")
def _early_clear(w, h, rng):
    img = S.panel(w, h, r=24, top=(255, 252, 248, 240), bottom=D.rgba(D.BLUSH, 240))
    med = S.medallion(96, D.GOLD, "hourglass", glyph_scale=0.55)
    img.alpha_composite(med, (10, (h - 96) // 2 - 2))
    S.dotted_line(img, 122, w - 22, h / 2 - 2, D.rgba(D.BORDER, 130), step=9, r=1.3)
    return img


@picture("title_early_clear_reward.png", (560, 110), "story", note="early clear heading (word drawn)")
def _title_early(w, h, rng):
    img = D.new(w, h)
    band = (50, 20, w - 50, h - 20)
    m = D.rrect_mask((w, h), band, 20)
    D.shadow(img, m, (0, 3), 3, D.rgba(D.PLUM, 70))
    D.paint(img, m, D.vgradient((w, h), [(0, D.lighter(D.GOLD, 0.4)), (1, D.GOLD_DEEP)]))
    D.paint(img, D.rrect_ring_mask((w, h), band, 20, 2), D.darker(D.GOLD_DEEP, 0.2))
    for side in (-1, 1):
        cx = w / 2 + side * (w / 2 - 28)
        D.paint(img, D.poly_mask((w, h), D.heart_points(cx, h / 2, 40)), D.ROSE)
        D.paint(img, D.poly_mask((w, h), D.sparkle_points(cx + side * 8, h / 2 - 26, 10)), D.GOLD)
    # The title bar above already names the popup; the heading says what to do.
    D.label(img, band, "Clear by the Deadline!", 38, D.WARM_WHITE, outline=D.darker(D.GOLD_DEEP, 0.35))
    return img


# ------------------------------------------------------------------ balloons

@picture("gene_base_balloon.png", (360, 220), "lesson", border=(105, 80, 105, 80),
         note="speech balloon body; pointer is gene_balloon_bottom.png")
def _balloon(w, h, rng):
    img = D.new(w, h)
    box = (8, 6, w - 8, h - 10)
    m = D.rrect_mask((w, h), box, 72)
    D.shadow(img, m, (0, 3), 4, D.rgba(D.PLUM, 60))
    D.paint(img, S.outline_mask(m, 3), D.BORDER)
    D.paint(img, m, D.vgradient((w, h), [(0, (255, 255, 255, 250)), (1, D.rgba(D.CREAM, 250))]))
    return img


@picture("gene_balloon_bottom.png", (64, 44), "lesson", note="balloon pointer (points down)")
def _balloon_bottom(w, h, rng):
    img = D.new(w, h)
    pts = [(8, 0), (w - 8, 0), (w / 2 + 4, h - 4), (w / 2 - 2, h - 6)]
    m = D.poly_mask((w, h), pts)
    D.paint(img, S.outline_mask(m, 3), D.BORDER)
    D.paint(img, m, D.rgba(D.CREAM, 250))
    D.paint(img, D.rrect_mask((w, h), (6, 0, w - 6, 4), 0), D.rgba(D.CREAM, 250))
    return img


@picture("base_my_balloon.png", (380, 132), "status", note="recovery time balloon, pointer at top-left; "
                                                           "title y 30..62, time y 68..110")
def _my_balloon(w, h, rng):
    img = D.new(w, h)
    body = D.rrect_mask((w, h), (6, 22, w - 6, h - 8), 28)
    tail = D.poly_mask((w, h), [(44, 24), (64, 2), (88, 24)])
    m = D.union(body, tail)
    D.shadow(img, m, (0, 3), 4, D.rgba(D.PLUM, 70))
    D.paint(img, S.outline_mask(m, 2), D.BORDER)
    D.paint(img, m, D.vgradient((w, h), [(0, (255, 255, 255, 250)), (1, D.rgba(D.BLUSH, 250))]))
    S.dotted_line(img, 30, w - 30, 66, D.rgba(D.BORDER, 120), step=9, r=1.2)
    return img


# ------------------------------------------------------------------ home / story panels

@picture("base_current_story.png", (640, 136), "home", border=(120, 40, 40, 40),
         note="home current-story panel; book medallion in the left 120 px, text from x 130")
def _current_story(w, h, rng):
    img = S.panel(w, h, r=28, top=(255, 252, 248, 245), bottom=D.rgba(D.BLUSH, 245))
    img.alpha_composite(S.medallion(104, D.ROSE, "book", glyph_scale=0.56), (12, (h - 104) // 2 - 2))
    return img


@picture("line_intimacy.png", (420, 18), "lesson", note="ornament under the friendliness label")
def _line_intimacy(w, h, rng):
    img = D.new(w, h)
    y = h / 2
    m = D.poly_mask((w, h), [(4, y), (w / 2 - 20, y - 1.6), (w / 2 - 20, y + 1.6)])
    m = D.union(m, D.poly_mask((w, h), [(w - 4, y), (w / 2 + 20, y - 1.6), (w / 2 + 20, y + 1.6)]))
    D.paint(img, m, D.WARM_WHITE)
    hm = D.poly_mask((w, h), D.heart_points(w / 2, y, 16))
    D.paint(img, S.outline_mask(hm, 2), D.WARM_WHITE)
    D.paint(img, hm, D.ROSE)
    for x in (w / 2 - 34, w / 2 + 34):
        D.paint(img, D.ellipse_mask((w, h), (x - 3, y - 3, x + 3, y + 3)), D.WARM_WHITE)
    return img


# ------------------------------------------------------------------ overlays

add("gene_fade_white.png", (4, 4), lambda w, h, rng: D.new(w, h, (255, 255, 255, 255)), "overlay",
    note="fade texture (tint it)")
add("gene_mask_black.png", (4, 4), lambda w, h, rng: D.new(w, h, (0, 0, 0, 255)), "overlay",
    note="dim mask (use with alpha about 0.6)")
