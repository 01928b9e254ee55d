#!/usr/bin/python3
"""Draws the stage test pictures in this folder: a background, two characters with part pictures
drawn on the same canvas as their base (so a part lies exactly over it), and a cut-in.

    /usr/bin/python3 tests/scenario_stage/data/make_stage_pictures.py OUT_DIR

Writes the same bytes on every run. The pictures are only for tests and screenshots."""
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

# The build draws them into its own folder (see tests/CMakeLists.txt); nothing is kept in the tree.
HERE = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
os.makedirs(HERE, exist_ok=True)
SS = 2  # supersampling


def canvas(w, h, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (w * SS, h * SS), fill)


def done(img, name, jpeg=False):
    w, h = img.size
    img = img.resize((w // SS, h // SS), Image.LANCZOS)
    path = os.path.join(HERE, name)
    if jpeg:
        img.convert("RGB").save(path, "JPEG", quality=86, optimize=True)
    else:
        img.save(path, "PNG", optimize=True)


def s(*v):
    return [x * SS for x in v]


def park():
    w, h = 1920, 1080
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    for y in range(h * SS):  # evening sky
        t = y / (h * SS)
        c = (int(120 + 120 * t), int(150 + 60 * t), int(230 - 40 * t), 255)
        d.line([(0, y), (w * SS, y)], fill=c)
    k = 1.5  # drawn on a 1280 x 720 plan
    def p(*v):
        return s(*[x * k for x in v])
    d.ellipse(p(960, 90, 1100, 230), fill=(255, 236, 200, 255))
    for x, r, c in [(120, 150, (98, 150, 110)), (330, 190, (80, 135, 100)), (1040, 170, (90, 145, 105)),
                    (1220, 140, (78, 128, 96))]:
        d.rectangle(p(x - 14, 380, x + 14, 560), fill=(110, 80, 70, 255))
        d.ellipse(p(x - r, 380 - r, x + r, 380 + r * 0.8), fill=c + (255,))
    d.rectangle(p(0, 540, 1280, 720), fill=(150, 190, 120, 255))
    d.polygon(p(520, 720, 760, 720, 690, 540, 590, 540), fill=(226, 208, 176, 255))
    for x in range(0, 1280, 64):  # fence
        d.rectangle(p(x + 20, 500, x + 30, 560), fill=(250, 244, 236, 255))
    d.rectangle(p(0, 512, 1280, 520), fill=(250, 244, 236, 255))
    img = img.filter(ImageFilter.GaussianBlur(1.2 * SS))
    done(img, "park.jpg", jpeg=True)


def person(name, hair, dress, skin=(252, 226, 210), parts=()):
    w, h = 420, 880
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    # hair behind
    d.ellipse(s(95, 40, 325, 330), fill=hair + (255,))
    d.rectangle(s(95, 180, 325, 420), fill=hair + (255,))
    # neck, body, arms
    d.rectangle(s(185, 300, 235, 370), fill=skin + (255,))
    d.polygon(s(120, 360, 300, 360, 370, 880, 50, 880), fill=dress + (255,))
    d.polygon(s(120, 370, 80, 640, 110, 650, 150, 400), fill=skin + (255,))
    d.polygon(s(300, 370, 340, 640, 310, 650, 270, 400), fill=skin + (255,))
    d.polygon(s(170, 360, 250, 360, 210, 430), fill=(255, 250, 246, 255))
    # face and fringe
    d.ellipse(s(120, 90, 300, 310), fill=skin + (255,))
    d.pieslice(s(105, 50, 315, 250), 180, 360, fill=hair + (255,))
    d.polygon(s(105, 150, 150, 150, 120, 230), fill=hair + (255,))
    d.polygon(s(315, 150, 270, 150, 300, 230), fill=hair + (255,))
    done(img, name + ".png")
    for part, draw in parts:
        p = canvas(w, h)
        draw(ImageDraw.Draw(p))
        done(p, part + ".png")


def eyes_smile(d):
    for x in (170, 250):
        d.arc(s(x - 22, 185, x + 22, 225), 200, 340, fill=(74, 38, 64, 255), width=5 * SS)
    d.arc(s(185, 230, 235, 270), 20, 160, fill=(180, 70, 90, 255), width=5 * SS)


def blush(d):
    for x in (150, 270):
        d.ellipse(s(x - 24, 232, x + 24, 252), fill=(240, 130, 150, 150))


def eyes_calm(d):
    for x in (170, 250):
        d.ellipse(s(x - 14, 190, x + 14, 222), fill=(60, 50, 90, 255))
        d.ellipse(s(x - 6, 194, x + 2, 202), fill=(255, 255, 255, 255))
    d.line(s(195, 258, 225, 258), fill=(170, 80, 90, 255), width=4 * SS)


def glasses(d):
    for x in (170, 250):
        d.rounded_rectangle(s(x - 32, 182, x + 32, 230), radius=10 * SS, outline=(60, 60, 80, 255), width=5 * SS)
    d.line(s(202, 200, 218, 200), fill=(60, 60, 80, 255), width=5 * SS)


def letter():
    w, h = 560, 380
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(s(8, 14, w - 8, h - 4), radius=18 * SS, fill=(74, 38, 64, 70))
    d.rounded_rectangle(s(0, 0, w - 14, h - 16), radius=18 * SS, fill=(255, 251, 246, 255),
                        outline=(196, 126, 150, 255), width=4 * SS)
    for y in range(80, h - 40, 44):
        d.line(s(40, y, w - 56, y), fill=(247, 196, 207, 255), width=3 * SS)
    d.ellipse(s(w - 120, 24, w - 60, 84), fill=(232, 128, 152, 255))
    done(img, "letter.png")


if __name__ == "__main__":
    park()
    person("mika", hair=(150, 92, 70), dress=(232, 128, 152), parts=[("mika_smile", eyes_smile), ("mika_blush", blush)])
    person("ren", hair=(60, 60, 90), dress=(128, 150, 200), skin=(246, 220, 200),
           parts=[("ren_calm", eyes_calm), ("ren_glasses", glasses)])
    letter()
