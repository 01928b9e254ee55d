"""The house style: panels, pills, medallions and frames built from the toolkit.

Rules every piece follows (README.md repeats them for layout authors):
- panels: warm white to cream, a 2 px rose-brown border, a 1 px white inner light, soft plum shadow;
- buttons: pill faces with a lighter top, a glossy band on the upper half and a darker lip below;
- words on pictures: Noto Sans CJK Bold, warm white with a darker outline on coloured faces,
  deep plum on light faces.
"""

from PIL import Image, ImageDraw

import draw as D
from glyphs import glyph


def panel(w, h, r=28, top=D.WARM_WHITE, bottom=D.CREAM, border=D.BORDER, margin=6, bw=2,
          shadow=True, inner_light=True, dst=None, box=None):
    """A rounded panel with shadow. With `dst`/`box` it draws into an existing picture."""
    img = dst if dst is not None else D.new(w, h)
    if box is None:
        box = (margin, margin - 2, w - margin, h - margin - 2)
    m = D.rrect_mask(img.size, box, r)
    if shadow:
        D.shadow(img, m, (0, 3), 4, D.rgba(D.PLUM, 60))
    bx0, by0, bx1, by1 = box
    D.paint(img, m, D.grad_in(img.size, box, [(0, top), (1, bottom)]))
    if inner_light:
        inner = (bx0 + bw, by0 + bw, bx1 - bw, by1 - bw)
        D.paint(img, D.rrect_ring_mask(img.size, inner, max(1, r - bw), 1.5), (255, 255, 255, 170))
    if bw > 0:
        D.paint(img, D.rrect_ring_mask(img.size, box, r, bw), border)
    return img


def pill(w, h, base, light=None, border=None, lip=5, margin=4, radius=None, gloss=True, dst=None,
         box=None):
    """A raised pill button face, without any word on it."""
    img = dst if dst is not None else D.new(w, h)
    if box is None:
        box = (margin, margin - 1, w - margin, h - margin - lip)
    x0, y0, x1, y1 = box
    r = radius if radius is not None else (y1 - y0) / 2
    light = light or D.lighter(base, 0.45)
    border = border or D.darker(base, 0.28)
    face = D.rrect_mask(img.size, box, r)
    lipm = D.rrect_mask(img.size, (x0, y0 + lip, x1, y1 + lip), r)
    D.shadow(img, lipm, (0, 2), 3, D.rgba(D.PLUM, 70))
    D.paint(img, lipm, D.darker(base, 0.2))
    D.paint(img, face, D.grad_in(img.size, box, [(0, light), (0.55, base), (1, D.darker(base, 0.06))]))
    if gloss:
        gh = (y1 - y0) * 0.42
        g = D.rrect_mask(img.size, (x0 + r * 0.35, y0 + 3, x1 - r * 0.35, y0 + 3 + gh), gh / 2)
        D.paint(img, g, D.grad_in(img.size, (x0, y0 + 3, x1, y0 + 5 + gh),
                                  [(0, (255, 255, 255, 150)), (1, (255, 255, 255, 20))]))
    D.paint(img, D.rrect_ring_mask(img.size, box, r, 2), border)
    return img


def pill_box(w, h, margin=4, lip=5):
    """The face box of `pill` for a picture of this size (where words and icons go)."""
    return (margin, margin - 1, w - margin, h - margin - lip)


def word_on(img, box, s, size, colour=D.WARM_WHITE, outline=None, icon=None, icon_colour=None,
            gap=10):
    """Centre an optional icon and a word in `box`."""
    x0, y0, x1, y1 = box
    cy = (y0 + y1) / 2
    size = D.fit_text_size(s, size, (x1 - x0) * (0.62 if icon else 0.84))
    tw = D.text_width(s, size)
    isz = int(size * 1.05) if icon else 0
    total = tw + (isz + gap if icon else 0)
    start = (x0 + x1) / 2 - total / 2
    if icon:
        m = glyph(icon, isz)
        layer = Image.new("L", img.size, 0)
        layer.paste(m, (int(start), int(cy - isz / 2)))
        if outline:
            D.paint(img, D.dilate(layer, max(1, size // 12)), outline)
        D.paint(img, layer, icon_colour or colour)
        start += isz + gap
    stroke = max(1, size // 12) if outline else 0
    D.text(img, (start + tw / 2, cy + 1), s, size, colour, "bold", "mm", stroke, outline)


def outline_mask(m, n):
    return D.dilate(m, n)


def medallion(size, base, glyph_name, glyph_colour=D.WARM_WHITE, ring=D.WARM_WHITE, glyph_scale=0.5,
              margin=5):
    """A round raised button with a glyph in the middle."""
    img = D.new(size, size)
    box = (margin, margin - 1, size - margin, size - margin - 4)
    d = box[2] - box[0]
    body = D.ellipse_mask(img.size, box)
    lip = D.ellipse_mask(img.size, (box[0], box[1] + 4, box[2], box[3] + 4))
    D.shadow(img, lip, (0, 2), 3, D.rgba(D.PLUM, 80))
    D.paint(img, lip, D.darker(base, 0.22))
    D.paint(img, body, D.grad_in(img.size, box, [(0, D.lighter(base, 0.45)), (0.6, base),
                                                 (1, D.darker(base, 0.08))]))
    gl = D.ellipse_mask(img.size, (box[0] + d * 0.18, box[1] + d * 0.06, box[2] - d * 0.18, box[1] + d * 0.46))
    D.paint(img, gl, (255, 255, 255, 70))
    D.paint(img, D.ring_mask(img.size, box, max(2, size * 0.035)), ring)
    D.paint(img, D.ring_mask(img.size, box, 1.5), D.darker(base, 0.3))
    if glyph_name:
        gs = int(d * glyph_scale)
        gm = glyph(glyph_name, gs)
        layer = Image.new("L", img.size, 0)
        cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        layer.paste(gm, (int(cx - gs / 2), int(cy - gs / 2)))
        D.shadow(img, layer, (0, 2), 2, D.rgba(D.darker(base, 0.5), 110))
        D.paint(img, layer, glyph_colour)
    return img


def glyph_icon(size, name, colour, outline=D.WARM_WHITE, ow=None, scale=0.86, shadow=True):
    """A free-standing glyph with a light outline, for icons that sit on any background."""
    img = D.new(size, size)
    gs = int(size * scale)
    layer = Image.new("L", img.size, 0)
    layer.paste(glyph(name, gs), ((size - gs) // 2, (size - gs) // 2))
    ow = ow if ow is not None else max(2, size // 18)
    om = outline_mask(layer, ow)
    if shadow:
        D.shadow(img, om, (0, 2), 2, D.rgba(D.PLUM, 90))
    D.paint(img, om, outline)
    D.paint(img, layer, colour)
    return img


def count_well(w, h, fill=(74, 38, 64, 150), border=(255, 255, 255, 120), dst=None, box=None):
    """A dark translucent pill where white numbers sit."""
    img = dst if dst is not None else D.new(w, h)
    box = box or (2, 2, w - 2, h - 2)
    r = (box[3] - box[1]) / 2
    m = D.rrect_mask(img.size, box, r)
    D.paint(img, m, fill)
    D.paint(img, D.rrect_ring_mask(img.size, box, r, 1.5), border)
    return img


def light_well(w, h, dst=None, box=None, fill=D.WARM_WHITE, border=D.BORDER):
    """A light pill where plum numbers sit."""
    img = dst if dst is not None else D.new(w, h)
    box = box or (2, 2, w - 2, h - 2)
    r = (box[3] - box[1]) / 2
    m = D.rrect_mask(img.size, box, r)
    D.paint(img, m, D.grad_in(img.size, box, [(0, D.mix(fill, D.BLUSH, 0.5)), (1, fill)]))
    D.paint(img, D.rrect_ring_mask(img.size, box, r, 1.5), border)
    return img


def ribbon_heart(img, cx, cy, size, colour=D.ROSE, outline=D.WARM_WHITE):
    m = D.poly_mask(img.size, D.heart_points(cx, cy, size))
    D.paint(img, outline_mask(m, max(1, int(size / 10))), outline)
    D.paint(img, m, colour)


def dotted_line(img, x0, x1, y, colour, step=10, r=1.6):
    def paint(d, s):
        x = x0
        while x <= x1:
            d.ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=255)
            x += step
    D.paint(img, D.mask(img.size, paint), colour)


def stitch(img, box, r, colour, inset=5, dash=8, gap=6, width=1.6):
    """A dashed 'stitched' line inside a rounded box, like ribbon seams."""
    x0, y0, x1, y1 = box[0] + inset, box[1] + inset, box[2] - inset, box[3] - inset
    ring = D.rrect_ring_mask(img.size, (x0, y0, x1, y1), max(1, r - inset), width)
    # cut the ring into dashes with a stripe mask along x
    stripes = Image.new("L", img.size, 0)
    sd = ImageDraw.Draw(stripes)
    x = 0
    while x < img.size[0]:
        sd.rectangle([x, 0, x + dash - 1, img.size[1]], fill=255)
        x += dash + gap
    D.paint(img, D.intersect(ring, stripes), colour)
