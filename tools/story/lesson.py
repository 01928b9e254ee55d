"""The lesson rooms' pictures (download group "lesson"): each room character of the demo story and the
player's own character as small walking figures, the rooms, the buttons' faces, the garbage and
prizes, the help pages and the house advertisement's card. The screen's gauges and icons are
built-in content (tools/content).

A walking figure is the story's character drawn small, with frames made by moving the whole figure:
standing breathes and blinks, walking bobs and leans, the reaction crouches and smiles. Facing left
is the mirror image of facing right.
"""

import math

from PIL import Image, ImageOps

import backgrounds as B
import characters as C
import draw as D

GROUP = "lesson"
FIGURE = (252, 297)          # the figure's picture, the bust at 0.45 of the design frame
SCALE = FIGURE[0] / C.DESIGN[0]
ROOMS = {"sora": ("attic", "night"), "yuzuki": ("dome", "stars"), "chiyo": ("cafe", "evening")}
BACKGROUNDS = {"sora": "bg_lesson_attic.jpg", "yuzuki": "bg_lesson_dome.jpg", "chiyo": "bg_lesson_cafe.jpg"}
FRAMES = {"normal": 2, "walk": 4, "action": 4}

C.LOOKS.setdefault("hana", C.Look(style="long", hair=(150, 92, 70, 255), hair_light=(204, 146, 112, 255),
                                  hair_dark=(96, 54, 42, 255), eye=(86, 140, 96, 255), eye_dark=(40, 80, 50, 255),
                                  outfit="cardigan", cloth=(250, 214, 224, 255), cloth2=(255, 252, 246, 255),
                                  accent=D.ROSE))


def _figure(chara, kind, index):
    eyes, mouth = "normal", "normal"
    if kind == "normal" and index == 1:
        eyes = "closed"
    if kind == "action":
        eyes, mouth = ("smile", "grin") if index in (1, 2) else ("normal", "smile")
    base = C.render(chara, eyes=eyes, mouth=mouth, scale=SCALE, size=FIGURE)
    img = D.new(*FIGURE)
    dy, angle, squash = 0, 0.0, 1.0
    if kind == "normal":
        dy = index * 2
    elif kind == "walk":
        dy = [0, 8, 0, 8][index]
        angle = [3, 0, -3, 0][index]
    else:
        squash = [1.0, 0.9, 0.86, 0.95][index]
        dy = int(FIGURE[1] * (1 - squash))
    fig = base.rotate(angle, resample=Image.BICUBIC, center=(FIGURE[0] / 2, FIGURE[1]))
    if squash != 1.0:
        fig = fig.resize((FIGURE[0], int(FIGURE[1] * squash)), Image.LANCZOS)
    img.alpha_composite(fig, (0, FIGURE[1] - fig.height + 0 - (0 if kind == "action" else dy)))
    return img


def figure(chara, kind, side, index):
    img = _figure(chara, kind, index)
    return ImageOps.mirror(img) if side == "left" else img


def room(chara, w, h, rng):
    kind, variant = ROOMS[chara]
    img = B.PAINTERS[kind](w, h, rng, variant).convert("RGBA")
    # a floor for the stage: a soft band over the lower third where the characters walk
    band = int(h * 0.42)
    floor = D.vgradient((w, band), [(0, (120, 84, 70, 120)), (1, (70, 44, 40, 225))])
    img.alpha_composite(floor, (0, h - band))
    return img


def icon(chara, size=160):
    img = D.new(size, size)
    D.paint(img, D.ellipse_mask((size, size), (4, 4, size - 4, size - 4)), D.BLUSH)
    face = C.render(chara, eyes="smile", mouth="smile", scale=0.5)
    face = face.crop((int(face.width * 0.2), 0, int(face.width * 0.8), int(face.width * 0.6)))
    face = face.resize((size - 16, int((size - 16) * face.height / face.width)), Image.LANCZOS)
    inner = D.new(size, size)
    inner.alpha_composite(face, (8, 8))
    mask = D.ellipse_mask((size, size), (8, 8, size - 8, size - 8))
    inner.putalpha(Image.composite(inner.getchannel("A"), Image.new("L", (size, size), 0), mask))
    img.alpha_composite(inner)
    ring = D.ring_mask((size, size), (4, 4, size - 4, size - 4), 6)
    D.paint(img, ring, D.ROSE_DEEP)
    return img


def ring(size, colour, width=18):
    img = D.new(size, size)
    D.paint(img, D.ring_mask((size, size), (6, 6, size - 6, size - 6), width), colour)
    return img


def bar(w, h, colour):
    img = D.new(w, h)
    D.paint(img, D.rrect_mask((w, h), (0, 0, w, h), h // 2), colour)
    return img


def fever_icon(state, size=160):
    img = D.new(size, size)
    fill = {"off": D.GREY, "on": D.ROSE, "interval": D.LAVENDER}[state]
    D.paint(img, D.ellipse_mask((size, size), (10, 10, size - 10, size - 10)), fill)
    D.paint(img, D.poly_mask((size, size), D.heart_points(size / 2, size / 2 + 4, size * 0.5)), D.WARM_WHITE)
    D.label(img, (20, size * 0.62, size - 20, size * 0.86), "FEVER", 30, D.PLUM)
    return img


def glow(index, size=250):
    img = D.new(size, size)
    r = size * (0.36 + 0.04 * index)
    m = D.ellipse_mask((size, size), (size / 2 - r, size / 2 - r, size / 2 + r, size / 2 + r))
    D.glow(img, m, 16, (255, 236, 160, 150))
    return img


def garbage(kind, size=110):
    img = D.new(size, size)
    if kind == "paper":
        D.paint(img, D.poly_mask((size, size), [(18, 40), (60, 18), (94, 44), (84, 90), (30, 88)]), D.CREAM)
        D.paint(img, D.line_mask((size, size), [(30, 50), (70, 40), (80, 70)], 4), D.GREY_DEEP)
    elif kind == "can":
        D.paint(img, D.rrect_mask((size, size), (32, 20, 78, 96), 10), (178, 190, 204, 255))
        D.paint(img, D.rrect_mask((size, size), (32, 42, 78, 72), 4), D.ROSE)
    else:
        D.paint(img, D.rrect_mask((size, size), (40, 30, 70, 98), 12), (140, 200, 180, 210))
        D.paint(img, D.rrect_mask((size, size), (48, 10, 62, 34), 4), D.MINT_DEEP)
    D.shadow(img, img.getchannel("A"), (0, 4), 5)
    return img


def prize(kind, size=100):
    img = D.new(size, size)
    if kind == "gold":
        D.paint(img, D.ellipse_mask((size, size), (10, 10, size - 10, size - 10)), D.GOLD)
        D.label(img, (20, 20, size - 20, size - 20), "G", 48, D.GOLD_DEEP)
    elif kind == "fragment":
        D.paint(img, D.poly_mask((size, size), [(50, 6), (90, 50), (50, 94), (10, 50)]), D.LAVENDER)
    else:
        D.paint(img, D.poly_mask((size, size), D.heart_points(50, 54, 80)), D.ROSE_DEEP)
    return img


def simple(w, h, colour):
    img = D.new(w, h)
    D.paint(img, D.rrect_mask((w, h), (0, 0, w, h), min(w, h) // 3), colour)
    return img


def arrow(w=80, h=110):
    img = D.new(w, h)
    D.paint(img, D.poly_mask((w, h), [(16, 8), (72, h / 2), (16, h - 8)]), D.WARM_WHITE)
    return img


def balloon(w=320, h=200):
    img = D.new(w, h)
    D.paint(img, D.rrect_mask((w, h), (2, 2, w - 2, h - 2), 60), D.WARM_WHITE)
    D.paint(img, D.rrect_ring_mask((w, h), (2, 2, w - 2, h - 2), 60, 4), D.BORDER)
    return img


def balloon_pointer(w=60, h=40):
    img = D.new(w, h)
    D.paint(img, D.poly_mask((w, h), [(0, 0), (w, 0), (w / 2, h)]), D.WARM_WHITE)
    return img


def help_page(n, w=1200, h=700):
    img = Image.new("RGBA", (w, h), D.BLUSH)
    lines = {1: ["Lesson rooms", "Tap the garbage: you walk over,", "pick it up and win its prize.",
                 "Every pickup brings you closer to the room's character."],
             2: ["Fever", "Pickups fill the heart gauge. Tap it when full:",
                 "for a while the room keeps filling up.",
                 "Then it rests - skip with rubies or watch a short ad."]}[n]
    D.text(img, (w / 2, 120), lines[0], 64, D.ROSE_DEEP)
    for i, line in enumerate(lines[1:]):
        D.text(img, (w / 2, 280 + i * 90), line, 40, D.PLUM, "regular")
    return img


def ad_card(w, h, rng):
    img = B.PAINTERS["hill"](w, h, rng, "dusk").convert("RGBA")
    shade = D.vgradient((w, h), [(0, (40, 20, 40, 40)), (1, (40, 20, 40, 170))])
    img.alpha_composite(shade)
    return img


def lock_picture(chara, size=180):
    img = icon(chara, size)
    D.paint(img, D.ellipse_mask((size, size), (4, 4, size - 4, size - 4)), (60, 40, 60, 110))
    return img


def add_pictures(add):
    """Registers every lesson picture with make_story_content's `add(group, name, size, paint, variant, note)`."""
    def fixed(fn):
        return lambda w, h, rng, variant: fn()

    for chara in ("hana", "sora", "yuzuki", "chiyo"):
        for kind, count in FRAMES.items():
            for side in ("right", "left"):
                for i in range(count):
                    add(GROUP, f"lesson_{chara}_{kind}_{side}_{i + 1}.png", FIGURE,
                        (lambda c, k, s, n: lambda w, h, rng, variant: figure(c, k, s, n))(chara, kind, side, i),
                        None, f"{chara} in the lesson room: {kind} facing {side}, frame {i + 1}")
    for chara in ROOMS:
        add(GROUP, BACKGROUNDS[chara], (1920, 1080),
            (lambda c: lambda w, h, rng, variant: room(c, w, h, rng))(chara), None, f"{chara}'s lesson room")
        add(GROUP, f"lesson_icon_{chara}.png", (160, 160), (lambda c: fixed(lambda: icon(c)))(chara), None,
            f"{chara}'s button in the lesson screen")
        add(GROUP, f"lesson_lock_{chara}.png", (180, 180), (lambda c: fixed(lambda: lock_picture(c)))(chara), None,
            f"{chara}'s picture in the lock popup")
    for kind in ("paper", "can", "bottle"):
        add(GROUP, f"lesson_garbage_{kind}.png", (110, 110), (lambda k: fixed(lambda: garbage(k)))(kind), None,
            f"garbage: {kind}")
    for kind in ("gold", "fragment", "ruby"):
        add(GROUP, f"lesson_prize_{kind}.png", (100, 100), (lambda k: fixed(lambda: prize(k)))(kind), None,
            f"prize: {kind}")
    for n in (1, 2):
        add(GROUP, f"help_lesson_{n:02d}.jpg", (1200, 700), (lambda k: fixed(lambda: help_page(k)))(n), None,
            f"lesson help page {n}")
    add(GROUP, "house_ad_card.jpg", (1920, 1080), lambda w, h, rng, variant: ad_card(w, h, rng), None,
        "the house advertisement's card")
    add(GROUP, "house_ad_chara.png", (560, 660),
        fixed(lambda: C.render("yuzuki", eyes="smile", mouth="smile", scale=1.0)), None,
        "the house advertisement's character")


def _word(w, h, s, colour):
    img = simple(w, h, colour)
    D.label(img, (0, 0, w, h), s, int(h * 0.55), D.WARM_WHITE)
    return img
