"""The errand pictures of the demo content: each place's thumbnail (lists and details) and its
background (the running errand), and the slot icon of each character that goes out on errands
(server/content/errand.json). All of them are in the "home" group, downloaded by the home screen.
"""

import backgrounds as B
import characters as C
import draw as D
from PIL import Image

THUMB = (448, 252)
BACK = (1040, 585)
ICON = (256, 256)

# name, painter, variant, note
PLACES = (
    ("market", "harbor", "day", "Harbor Market: the pier in the morning"),
    ("hill", "hill", "dusk", "Observatory Hill: the lantern path at dusk"),
    ("festival", "festival", "night", "Festival Street at night"),
    ("lighthouse", "sea", "dawn", "Cape Lighthouse: the bay at dawn"),
)

# character, name on the ribbon, ribbon colour
ICONS = (
    ("sora", "Sora", D.ROSE_DEEP),
    ("yuzuki", "Yuzuki", D.LAVENDER_DEEP),
    ("chiyo", "Chiyo", (120, 150, 96, 255)),
)


def _scene(kind, variant, size, rng):
    full = B.PAINTERS[kind](1920, 1080, rng, variant)
    return full.convert("RGBA").resize(size, D.LANCZOS)


def place_back(kind, variant):
    def paint(w, h, rng, _variant):
        return _scene(kind, variant, (w, h), rng)
    return paint


def place_thumb(kind, variant):
    def paint(w, h, rng, _variant):
        img = _scene(kind, variant, (w, h), rng)
        # a pin marks where the errand goes
        pin = D.new(w, h)
        cx, cy = w - 54, 64
        head = D.ellipse_mask((w, h), (cx - 22, cy - 22, cx + 22, cy + 22))
        tip = D.poly_mask((w, h), [(cx - 17, cy + 10), (cx + 17, cy + 10), (cx, cy + 44)])
        body = D.union(head, tip)
        D.shadow(img, body, offset=(0, 3), blur=4)
        D.paint(pin, body, D.ROSE_DEEP)
        D.paint(pin, D.ellipse_mask((w, h), (cx - 9, cy - 9, cx + 9, cy + 9)), D.WARM_WHITE)
        img.alpha_composite(pin)
        # rounded corners
        out = D.new(w, h)
        out.paste(img, (0, 0), D.rrect_mask((w, h), (0, 0, w, h), 22))
        return out
    return paint


def chara_icon(chara, name, colour):
    def paint(w, h, rng, _variant):
        scale = 1.4
        full = C.render(chara, "smile", "smile", scale=scale)
        cx = int(280 * scale)
        side = int(300 * scale)
        face = full.crop((cx - side // 2, int(60 * scale), cx + side // 2, int(60 * scale) + side))
        face = face.resize((w - 24, h - 24), D.LANCZOS)
        img = D.new(w, h)
        disc = D.ellipse_mask((w, h), (6, 6, w - 6, h - 6))
        D.paint(img, disc, D.BLUSH)
        inner = D.ellipse_mask((w, h), (12, 12, w - 12, h - 12))
        layer = D.new(w, h)
        layer.paste(face, (12, 12), face)
        clipped = D.new(w, h)
        clipped.paste(layer, (0, 0), D.intersect(inner, layer.getchannel("A")))
        img.alpha_composite(clipped)
        D.paint(img, D.ring_mask((w, h), (6, 6, w - 6, h - 6), 8), colour)
        ribbon = D.rrect_mask((w, h), (28, h - 66, w - 28, h - 16), 18)
        D.shadow(img, ribbon, offset=(0, 2), blur=3)
        D.paint(img, ribbon, colour)
        D.text(img, (w / 2, h - 41), name, D.fit_text_size(name, 30, w - 80), D.WARM_WHITE)
        return img
    return paint


def add_pictures(add):
    """Registers every errand picture with make_story_content's add(group, name, size, paint, variant, note)."""
    for name, kind, variant, note in PLACES:
        add("home", f"errand_thumb_{name}.png", THUMB, place_thumb(kind, variant), None, "errand thumbnail: " + note)
        add("home", f"errand_bg_{name}.jpg", BACK, place_back(kind, variant), None, "errand background: " + note)
    for chara, name, colour in ICONS:
        add("home", f"errand_icon_{chara}.png", ICON, chara_icon(chara, name, colour), None,
            f"errand slot icon: {name}")


def check_table(pics, table):
    """Problems: a picture the errand table names that is not drawn into the home group."""
    home = {p.name for p in pics if p.group == "home"}
    problems = []
    for c in table.get("characters", []):
        if c.get("icon") and c["icon"] not in home:
            problems.append(f"errand.json: the icon {c['icon']} is not drawn")
    for p in table.get("places", []):
        for key in ("thumbnail", "background"):
            if p.get(key) and p[key] not in home:
                problems.append(f"errand.json: place {p.get('id')} {key} {p[key]} is not drawn")
    return problems
