"""Drawing toolkit for the built-in pictures.

Every shape is drawn into a supersampled coverage mask and scaled down, so edges are smooth
without relying on the drawing library's own anti-aliasing (it has none for polygons).
Colours are RGBA tuples; boxes are (x0, y0, x1, y1) in final pixels.
"""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

LANCZOS = Image.Resampling.LANCZOS

# The palette: every picture takes its colours from here, so screens match each other.
ROSE = (232, 128, 152, 255)
ROSE_DEEP = (201, 88, 122, 255)
ROSE_LIGHT = (247, 196, 207, 255)
BLUSH = (252, 228, 232, 255)
CREAM = (255, 244, 232, 255)
WARM_WHITE = (255, 251, 246, 255)
LAVENDER = (190, 168, 226, 255)
LAVENDER_DEEP = (139, 112, 190, 255)
LAVENDER_LIGHT = (234, 226, 247, 255)
PLUM = (74, 38, 64, 255)
PLUM_MID = (122, 68, 104, 255)
BORDER = (196, 126, 150, 255)       # the thin line around panels and buttons
GOLD = (236, 186, 104, 255)
GOLD_DEEP = (196, 138, 62, 255)
MINT = (128, 200, 170, 255)
MINT_DEEP = (76, 156, 126, 255)
GREY = (190, 181, 186, 255)
GREY_DEEP = (140, 130, 136, 255)
SHADOW = (74, 38, 64, 70)
RUBY = (226, 60, 104, 255)
SKY_BLUE = (150, 190, 235, 255)

FONT_SANS_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
FONT_SANS = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FONT_SERIF_BOLD = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"
FONT_FALLBACK_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_FALLBACK = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_FALLBACK_SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"

_font_cache = {}


def font(size, kind="bold"):
    """A font of the given pixel size; Noto Sans CJK (JP face) when present, DejaVu otherwise."""
    key = (size, kind)
    if key in _font_cache:
        return _font_cache[key]
    choices = {
        "bold": [(FONT_SANS_BOLD, 0), (FONT_FALLBACK_BOLD, 0)],
        "regular": [(FONT_SANS, 0), (FONT_FALLBACK, 0)],
        "serif": [(FONT_SERIF_BOLD, 0), (FONT_FALLBACK_SERIF, 0)],
    }[kind]
    last_error = None
    for path, index in choices:
        try:
            f = ImageFont.truetype(path, size, index=index)
            _font_cache[key] = f
            return f
        except OSError as e:
            last_error = e
    raise RuntimeError(f"no usable font for {kind}: {last_error}")


def rgba(c, a=None):
    if len(c) == 3:
        c = (c[0], c[1], c[2], 255)
    if a is not None:
        c = (c[0], c[1], c[2], a)
    return c


def mix(a, b, t):
    """Linear blend of two colours (t 0 gives a, 1 gives b)."""
    a, b = rgba(a), rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def lighter(c, t=0.35):
    return mix(c, (255, 255, 255, c[3] if len(c) > 3 else 255), t)


def darker(c, t=0.25):
    return mix(c, (40, 10, 30, c[3] if len(c) > 3 else 255), t)


def new(w, h, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), fill)


# ---------------------------------------------------------------- masks

def mask(size, paint, ss=4):
    """Coverage mask of the final size; `paint(draw, s)` draws in white with coordinates times s.

    Only the drawn part is scaled down, so a small shape on a big canvas stays cheap."""
    w, h = int(size[0]), int(size[1])
    m = Image.new("L", (w * ss, h * ss), 0)
    paint(ImageDraw.Draw(m), ss)
    if ss == 1:
        return m
    bb = m.getbbox()
    out = Image.new("L", (w, h), 0)
    if bb is None:
        return out
    x0, y0 = max(0, bb[0] // ss - 1), max(0, bb[1] // ss - 1)
    x1, y1 = min(w, -(-bb[2] // ss) + 1), min(h, -(-bb[3] // ss) + 1)
    crop = m.crop((x0 * ss, y0 * ss, x1 * ss, y1 * ss))
    out.paste(crop.resize((x1 - x0, y1 - y0), LANCZOS), (x0, y0))
    return out


def _local(size, bbox, ss, pad=2):
    """An ss-times canvas covering only bbox (clipped to the picture), and a point mapper into it."""
    w, h = int(size[0]), int(size[1])
    x0 = max(0, int(math.floor(bbox[0])) - pad)
    y0 = max(0, int(math.floor(bbox[1])) - pad)
    x1 = min(w, int(math.ceil(bbox[2])) + pad)
    y1 = min(h, int(math.ceil(bbox[3])) + pad)
    if x1 <= x0 or y1 <= y0:
        return None, None, (x0, y0, x0, y0)
    m = Image.new("L", ((x1 - x0) * ss, (y1 - y0) * ss), 0)

    def T(x, y):
        return (x - x0) * ss, (y - y0) * ss
    return m, T, (x0, y0, x1, y1)


def _place(size, m, rect, ss):
    out = Image.new("L", (int(size[0]), int(size[1])), 0)
    if m is None:
        return out
    x0, y0, x1, y1 = rect
    out.paste(m.resize((x1 - x0, y1 - y0), LANCZOS) if ss > 1 else m, (x0, y0))
    return out


def _bbox_of(points, grow=0):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - grow, min(ys) - grow, max(xs) + grow, max(ys) + grow)


def rrect_mask(size, box, r, ss=4):
    r = max(0, min(r, (box[2] - box[0]) / 2, (box[3] - box[1]) / 2))
    m, T, rect = _local(size, box, ss)
    if m is not None:
        a, b = T(box[0], box[1])
        c, d = T(box[2], box[3])
        ImageDraw.Draw(m).rounded_rectangle([a, b, c - 1, d - 1], radius=r * ss, fill=255)
    return _place(size, m, rect, ss)


def ellipse_mask(size, box, ss=4):
    m, T, rect = _local(size, box, ss)
    if m is not None:
        a, b = T(box[0], box[1])
        c, d = T(box[2], box[3])
        ImageDraw.Draw(m).ellipse([a, b, c - 1, d - 1], fill=255)
    return _place(size, m, rect, ss)


def poly_mask(size, points, ss=4):
    return polys_mask(size, [points], ss)


def polys_mask(size, polys, ss=4):
    allp = [p for pts in polys for p in pts]
    m, T, rect = _local(size, _bbox_of(allp), ss)
    if m is not None:
        d = ImageDraw.Draw(m)
        for pts in polys:
            d.polygon([T(x, y) for x, y in pts], fill=255)
    return _place(size, m, rect, ss)


def line_mask(size, points, width, ss=4, joint=True):
    m, T, rect = _local(size, _bbox_of(points, width), ss)
    if m is not None:
        d = ImageDraw.Draw(m)
        pts = [T(x, y) for x, y in points]
        d.line(pts, fill=255, width=max(1, int(round(width * ss))), joint="curve" if joint else None)
        rr = width * ss / 2
        for x, y in (pts[0], pts[-1]):
            d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
    return _place(size, m, rect, ss)


def ring_mask(size, box, width, ss=4):
    m, T, rect = _local(size, box, ss)
    if m is not None:
        d = ImageDraw.Draw(m)
        a, b = T(box[0], box[1])
        c, e = T(box[2], box[3])
        d.ellipse([a, b, c - 1, e - 1], fill=255)
        k = width * ss
        d.ellipse([a + k, b + k, c - 1 - k, e - 1 - k], fill=0)
    return _place(size, m, rect, ss)


def rrect_ring_mask(size, box, r, width, ss=4):
    m, T, rect = _local(size, box, ss)
    if m is not None:
        d = ImageDraw.Draw(m)
        a, b = T(box[0], box[1])
        c, e = T(box[2], box[3])
        r = max(0, min(r, (box[2] - box[0]) / 2, (box[3] - box[1]) / 2))
        d.rounded_rectangle([a, b, c - 1, e - 1], radius=r * ss, fill=255)
        k = width * ss
        d.rounded_rectangle([a + k, b + k, c - 1 - k, e - 1 - k], radius=max(0, r - width) * ss, fill=0)
    return _place(size, m, rect, ss)


def subtract(a, b):
    return ImageChops.subtract(a, b)


def union(a, b):
    return ImageChops.lighter(a, b)


def intersect(a, b):
    return ImageChops.multiply(a, b)


def scale_mask(m, factor):
    return m.point(lambda v: int(v * factor))


# ---------------------------------------------------------------- fills

def vgradient(size, stops):
    """Vertical gradient image. `stops` is a list of (position 0..1, colour)."""
    w, h = max(1, int(round(size[0]))), max(1, int(round(size[1])))
    col = Image.new("RGBA", (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(1, h - 1)
        px[0, y] = _stop_colour(stops, t)
    return col.resize((w, h), Image.Resampling.NEAREST)


def hgradient(size, stops):
    w, h = max(1, int(round(size[0]))), max(1, int(round(size[1])))
    row = Image.new("RGBA", (w, 1))
    px = row.load()
    for x in range(w):
        px[x, 0] = _stop_colour(stops, x / max(1, w - 1))
    return row.resize((w, h), Image.Resampling.NEAREST)


def radial(size, centre, radius, inner, outer):
    """Radial blend from `inner` at `centre` to `outer` at `radius` and beyond."""
    w, h = int(size[0]), int(size[1])
    r = max(1, int(round(radius)))
    g = Image.radial_gradient("L").point(lambda v: min(255, v * 2))
    t = Image.new("L", (w, h), 255)
    t.paste(g.resize((2 * r, 2 * r), Image.Resampling.BILINEAR), (int(centre[0]) - r, int(centre[1]) - r))
    return Image.composite(Image.new("RGBA", (w, h), rgba(outer)), Image.new("RGBA", (w, h), rgba(inner)), t)


def _stop_colour(stops, t):
    if t <= stops[0][0]:
        return rgba(stops[0][1])
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / max(1e-9, p1 - p0))
    return rgba(stops[-1][1])


def grad_in(size, box, stops):
    """A picture of `size`, transparent but for a vertical gradient filling `box`."""
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    x0, y0 = int(box[0]), int(box[1])
    out.paste(vgradient((int(math.ceil(box[2])) - x0, int(math.ceil(box[3])) - y0), stops), (x0, y0))
    return out


def paint(dst, m, fill):
    """Composite `fill` (a colour or an image of dst's size) over dst through mask m."""
    bb = m.getbbox()
    if bb is None:
        return
    mc = m.crop(bb)
    if isinstance(fill, tuple):
        layer = Image.new("RGBA", mc.size, rgba(fill))
    else:
        layer = fill.crop(bb)
    a = layer.getchannel("A")
    layer.putalpha(ImageChops.multiply(a, mc))
    dst.alpha_composite(layer, (bb[0], bb[1]))


def _grown_bbox(m, pad):
    bb = m.getbbox()
    if bb is None:
        return None
    return (max(0, bb[0] - pad), max(0, bb[1] - pad), min(m.size[0], bb[2] + pad), min(m.size[1], bb[3] + pad))


def blurred(m, radius, offset=(0, 0)):
    """m moved by offset and blurred, computed only around the shape."""
    pad = int(radius * 3) + 2 + max(abs(offset[0]), abs(offset[1]))
    bb = _grown_bbox(m, pad)
    out = Image.new("L", m.size, 0)
    if bb is None:
        return out
    crop = m.crop(bb)
    if radius > 0:
        crop = crop.filter(ImageFilter.GaussianBlur(radius))
    out.paste(crop, (bb[0] + offset[0], bb[1] + offset[1]))
    return out


def dilate(m, n):
    """Grow a mask by about n pixels (round for big n), computed only around the shape."""
    if n <= 0:
        return m
    bb = _grown_bbox(m, int(n) + 3)
    out = Image.new("L", m.size, 0)
    if bb is None:
        return out
    crop = m.crop(bb)
    if n < 4:
        crop = crop.filter(ImageFilter.MaxFilter(int(n) * 2 + 1))
    else:
        crop = crop.filter(ImageFilter.GaussianBlur(n / 2.0)).point(lambda v: min(255, max(0, (v - 2) * 26)))
    out.paste(crop, (bb[0], bb[1]))
    return out


def shadow(dst, m, offset=(0, 4), blur=6, colour=SHADOW):
    """A soft shadow of mask m, drawn under whatever comes next."""
    paint(dst, blurred(m, blur, (int(offset[0]), int(offset[1]))), colour)


def glow(dst, m, radius, colour):
    paint(dst, blurred(m, radius), colour)


# ---------------------------------------------------------------- shapes

def heart_points(cx, cy, size, n=120, rot=0.0):
    """A heart centred near (cx, cy), about `size` pixels wide."""
    pts = []
    k = size / 34.0
    ca, sa = math.cos(rot), math.sin(rot)
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        y += 1.5
        x, y = x * k, y * k
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return pts


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + math.pi * i / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sparkle_points(cx, cy, r, thin=0.18):
    """A four-pointed twinkle."""
    return star_points(cx, cy, r, r * thin, n=4, rot=-math.pi / 2)


def petal_points(cx, cy, length, width, rot, notch=True, n=40):
    """One blossom petal: a teardrop with a small notch at its tip."""
    pts = []
    for i in range(n + 1):
        t = math.pi * i / n
        x = length * (1 - math.cos(t)) / 2
        y = width * math.sin(t) * (0.55 + 0.45 * math.sin(t / 2))
        pts.append((x, y / 2))
    back = [(x, -y) for x, y in reversed(pts)]
    shape = pts + back
    if notch:
        shape = [(x - (length * 0.08 if abs(y) < width * 0.08 and x > length * 0.9 else 0), y)
                 for x, y in shape]
    ca, sa = math.cos(rot), math.sin(rot)
    return [(cx + x * ca - y * sa, cy + x * sa + y * ca) for x, y in shape]


def bezier(points, n=24):
    """Points along a chain of cubic Bezier segments: p0 c1 c2 p1 c1 c2 p2 ..."""
    out = []
    for i in range(0, len(points) - 3, 3):
        p0, p1, p2, p3 = points[i:i + 4]
        for k in range(n if i + 4 < len(points) else n + 1):
            t = k / n
            u = 1 - t
            x = u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0]
            y = u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]
            out.append((x, y))
    return out


def smooth_closed(points, n=16, tension=0.5):
    """A closed Catmull-Rom curve through `points`."""
    out = []
    m = len(points)
    for i in range(m):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % m], points[(i + 2) % m]
        for k in range(n):
            t = k / n
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                tension * ((2 * p1[j]) + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                           + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                for j in range(2)))
    return out


def smooth_open(points, n=16):
    out = []
    pts = [points[0]] + list(points) + [points[-1]]
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(n):
            t = k / n
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                       + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                for j in range(2)))
    out.append(points[-1])
    return out


# ---------------------------------------------------------------- text

def text(dst, xy, s, size, colour=PLUM, kind="bold", anchor="mm", stroke=0, stroke_colour=None,
         shadow_colour=None, shadow_offset=(0, 2), spacing=0):
    f = font(size, kind)
    d = ImageDraw.Draw(dst)
    if shadow_colour is not None:
        d.text((xy[0] + shadow_offset[0], xy[1] + shadow_offset[1]), s, font=f, fill=rgba(shadow_colour),
               anchor=anchor, stroke_width=stroke, stroke_fill=rgba(shadow_colour))
    d.text(xy, s, font=f, fill=rgba(colour), anchor=anchor, stroke_width=stroke,
           stroke_fill=rgba(stroke_colour) if stroke_colour else None)


def text_mask(size, xy, s, fsize, kind="bold", anchor="mm", stroke=0):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).text(xy, s, font=font(fsize, kind), fill=255, anchor=anchor, stroke_width=stroke,
                           stroke_fill=255)
    return m


def text_width(s, size, kind="bold"):
    f = font(size, kind)
    b = f.getbbox(s)
    return b[2] - b[0]


def fit_text_size(s, size, max_width, kind="bold"):
    while size > 10 and text_width(s, size, kind) > max_width:
        size -= 1
    return size


def label(dst, box, s, size, colour=WARM_WHITE, outline=None, kind="bold", shadow_colour=None):
    """Centre a word in a box, shrinking it to fit the box's width."""
    cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
    size = fit_text_size(s, size, (box[2] - box[0]) * 0.92, kind)
    stroke = max(1, size // 12) if outline else 0
    text(dst, (cx, cy), s, size, colour, kind, "mm", stroke, outline, shadow_colour)


def paste_centered(dst, img, cx, cy):
    dst.alpha_composite(img, (int(round(cx - img.width / 2)), int(round(cy - img.height / 2))))
