#!/usr/bin/python3
"""Draws the demo story's pictures into the development server's resource layout.

    /usr/bin/python3 tools/story/make_story_content.py --out <build>/story-content

writes, and only writes, inside --out:
    resources/<download type>/<name>   every picture, one folder per download group
    index.json                          every picture with its group, pixel size and use

Groups: "story01" (the prologue, chapter 1 and both routes), "story02" (the epilogue, which
stands on its own), "home" (the home screen's character and the epilogue's lock thumbnail).
The story's sounds are loaded from the game's own content, so they are made with the built-in
sounds (tools/content/sounds.py), not here.

After drawing, every script of server/content/story.json is read and each picture it names must
be in its paragraph's group, each sound in the built-in sound table; otherwise the run fails.
The same bytes come out of every run (fixed seeds, nothing records a time).
"""

import argparse
import io
import json
import multiprocessing
import os
import re
import shutil
import sys
import time
import zlib

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE_ROOT, "tools", "content"))

import backgrounds as B  # noqa: E402
import characters as C  # noqa: E402
import cutins as X  # noqa: E402
import errands as E  # noqa: E402
import lesson as L  # noqa: E402
import album_thumbs  # noqa: E402

STORY_TABLE = os.path.join(SOURCE_ROOT, "server", "content", "story.json")
BG = (1920, 1080)


class Pic:
    def __init__(self, group, name, size, paint, variant=None, note=""):
        self.group, self.name, self.size, self.paint, self.variant, self.note = group, name, size, paint, variant, note


def _bg(kind):
    return lambda w, h, rng, variant: B.PAINTERS[kind](w, h, rng, variant)


def _base(chara):
    return lambda w, h, rng, variant: C.render(chara)


def _part(chara, kind, value):
    return lambda w, h, rng, variant: C.part(chara, kind, value)


def catalogue():
    pics = []

    def add(*a, **kw):
        pics.append(Pic(*a, **kw))

    for name, kind, variant, note in (
            ("bg_station_sunset", "station", "sunset", "Shiokaze station at sunset"),
            ("bg_cafe", "cafe", "evening", "Aunt Chiyo's café, evening"),
            ("bg_attic_night", "attic", "night", "the attic room, the round window at night"),
            ("bg_hill_dusk", "hill", "dusk", "the path up to the observatory at dusk"),
            ("bg_hill_night", "hill", "night", "the path on lantern night"),
            ("bg_dome", "dome", "dark", "the observatory dome, lights low"),
            ("bg_dome_stars", "dome", "stars", "the dome with the projector's stars"),
            ("bg_harbor_day", "harbor", "day", "the harbor and the ferry, morning"),
            ("bg_harbor_night", "harbor", "night", "the harbor on lantern night"),
            ("bg_sea_day", "sea", "day", "the bay from the ferry's deck"),
            ("bg_sea_night", "sea", "night", "the bay at night, the town's lanterns"),
            ("bg_sea_dawn", "sea", "dawn", "the bay at dawn from the ferry"),
            ("bg_festival_night", "festival", "night", "the festival street")):
        add("story01", name + ".jpg", BG, _bg(kind), variant, note)
    for name, kind, variant, note in (
            ("bg_station_spring", "station", "spring", "the station in spring, cherry blossoms"),
            ("bg_cafe_spring", "cafe", "spring", "the café on a spring day")):
        add("story02", name + ".jpg", BG, _bg(kind), variant, note)

    for chara in ("sora", "yuzuki", "chiyo"):
        add("story01", chara + ".png", C.FRAME, _base(chara), None, chara + ": base picture")
        for e in C.EYES:
            add("story01", f"{chara}_eye_{e}.png", C.FRAME, _part(chara, "eye", e), None, f"{chara}: eyes {e}")
        for m in C.MOUTHS:
            add("story01", f"{chara}_mouth_{m}.png", C.FRAME, _part(chara, "mouth", m), None, f"{chara}: mouth {m}")
        add("story01", chara + "_blush.png", C.FRAME, _part(chara, "blush", True), None, chara + ": blush overlay")
    for chara in ("sora_spring", "yuzuki_spring"):
        add("story02", chara + ".png", C.FRAME, _base(chara), None, chara + ": base picture (spring clothes)")
        for e in ("normal", "smile"):
            add("story02", f"{chara}_eye_{e}.png", C.FRAME, _part(chara, "eye", e), None, f"{chara}: eyes {e}")
        for m in ("normal", "smile"):
            add("story02", f"{chara}_mouth_{m}.png", C.FRAME, _part(chara, "mouth", m), None, f"{chara}: mouth {m}")
        add("story02", chara + "_blush.png", C.FRAME, _part(chara, "blush", True), None, chara + ": blush overlay")

    for name, fn, note in (
            ("cutin_letter.png", X.letter, "the old letter from the attic window"),
            ("cutin_notebook.png", X.notebook, "Yuzuki's notebook, open"),
            ("cutin_starchart.png", X.starchart, "the sketch of Lyra drawn during the show"),
            ("cutin_vignette.png", X.vignette_overlay, "a sepia vignette for memories (second cut-in layer)"),
            ("cutin_stars.png", X.star_overlay, "twinkles of the projected stars (second cut-in layer)"),
            ("cutin_fireworks.png", X.fireworks, "fireworks over the bay (second cut-in layer)"),
            ("still_sora.jpg", X.still_sora, "still: dawn at the lighthouse"),
            ("still_yuzuki.jpg", X.still_yuzuki, "still: under the same stars")):
        add("story01", name, BG, fn, None, note)
    for name, fn, note in (
            ("cutin_reply.png", X.reply, "the letter that came back"),
            ("cutin_petals.png", X.petals, "falling petals (second cut-in layer)")):
        add("story02", name, BG, fn, None, note)
    add("home", "chara_home.png", (800, 1040), X.chara_home, None, "home character: Yuzuki, a bust")
    add("home", "thumb_epilogue.png", (480, 270), X.thumb_epilogue, None, "lock thumbnail of the epilogue chapter")
    E.add_pictures(add)
    L.add_pictures(add)
    pics += album_thumbs.thumbnails(pics, Pic)
    return pics


def render(pic):
    import random
    rng = random.Random(zlib.crc32(pic.name.encode()))
    img = pic.paint(pic.size[0], pic.size[1], rng, pic.variant)
    if img.size != pic.size:
        raise RuntimeError(f"{pic.name}: drawn at {img.size}, registered as {pic.size}")
    bio = io.BytesIO()
    if pic.name.endswith(".jpg"):
        img.convert("RGB").save(bio, "JPEG", quality=88, optimize=True)
    else:
        img.save(bio, "PNG", compress_level=9)
    return pic.name, bio.getvalue()


def _render_index(i):
    return render(catalogue()[i])


# ------------------------------------------------------------------ the scripts' names

def script_names(text):
    """The pictures and sounds one script names, as (kind, file) pairs, following the reader's rules."""
    found = []
    for raw in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        line = raw.replace("\t", "")
        if not line or line.startswith(":"):
            continue
        row = line.split(",")
        if line.startswith("$"):
            found.append(("picture", row[0][1:] + ".jpg"))
        elif line.startswith("@ch,") and len(row) >= 2:
            if row[1] == "delete":
                continue
            for n in row[1].split(":"):
                found.append(("picture", n + ".png"))
        elif row[0] in ("@cutin", "@00cutin") and len(row) >= 2 and row[1] != "delete":
            found.append(("picture", row[1]))
        elif row[0] == "@bgm" and len(row) >= 3 and row[1] == "play":
            found.append(("sound", row[2] + ".ogg"))
        elif row[0] in ("@se", "@voice") and len(row) >= 3 and row[1] in ("play", "wait"):
            found.append(("sound", row[2].split(":")[0] + ".ogg"))
    return found


def check_story(pics, table_path):
    """Problems: a picture a script names that is not in its paragraph's group, a sound not built in."""
    import sounds  # the built-in sound table (tools/content)
    problems = []
    by_group = {}
    for p in pics:
        by_group.setdefault(p.group, set()).add(p.name)
    with open(table_path, encoding="utf-8") as f:
        table = json.load(f)
    base = os.path.dirname(table_path)
    for par in table.get("paragraphs", []):
        group = par.get("download_type_name", "")
        with open(os.path.join(base, par["script"]), encoding="utf-8") as f:
            text = f.read()
        for kind, name in script_names(text):
            if kind == "picture" and name not in by_group.get(group, set()):
                problems.append(f"{par['script']}: {name} is not in the group \"{group}\"")
            if kind == "sound" and name not in sounds.SOUNDS:
                problems.append(f"{par['script']}: the sound {name} is not built in (tools/content/sounds.py)")
    for key in ("character_image_filepath",):
        name = table.get("home", {}).get(key, "")
        if name and name not in by_group.get("home", set()):
            problems.append(f"story.json: home.{key} {name} is not drawn")
    for chapter in table.get("chapters", []):
        thumb = chapter.get("lock", {}).get("thumbnail", "")
        if thumb and thumb not in by_group.get("home", set()):
            problems.append(f"story.json: chapter {chapter['chapter_id']} lock thumbnail {thumb} is not drawn")
    return problems


def contact_sheet(out_dir, pics, path):
    from PIL import Image
    import draw as D
    cell = (320, 200)
    cols = 8
    rows = (len(pics) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell[0], rows * (cell[1] + 24)), (206, 200, 214, 255))
    for i, p in enumerate(pics):
        with Image.open(os.path.join(out_dir, "resources", p.group, p.name)) as im:
            im = im.convert("RGBA")
            im.thumbnail(cell)
            x, y = (i % cols) * cell[0], (i // cols) * (cell[1] + 24)
            sheet.alpha_composite(im, (x + (cell[0] - im.width) // 2, y))
            D.text(sheet, (x + cell[0] / 2, y + cell[1] + 12), p.name, 14, (60, 30, 50, 255), "regular")
    sheet.convert("RGB").save(path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True, help="output folder (created if missing)")
    ap.add_argument("--only", nargs="*", help="draw only these pictures (for working on the art)")
    ap.add_argument("--jobs", type=int, default=0, help="worker processes (default: one per core, at most 16)")
    ap.add_argument("--sheet", help="also write a contact sheet of every picture to this PNG")
    ap.add_argument("--story", default=STORY_TABLE, help="the story table whose scripts are checked")
    args = ap.parse_args(argv)
    started = time.monotonic()
    out = os.path.abspath(args.out)
    pics = catalogue()
    names = [p.name for p in pics]
    if len(set(names)) != len(names):
        print("make_story_content: a picture name is registered twice", file=sys.stderr)
        return 1
    chosen = list(range(len(pics)))
    if args.only:
        unknown = [n for n in args.only if n not in names]
        if unknown:
            print(f"make_story_content: unknown pictures: {', '.join(unknown)}", file=sys.stderr)
            return 1
        chosen = [names.index(n) for n in args.only]
    res = os.path.join(out, "resources")
    # the slowest first, so the pool finishes together
    chosen.sort(key=lambda i: -(pics[i].size[0] * pics[i].size[1]))
    jobs = args.jobs or min(16, os.cpu_count() or 1)
    with multiprocessing.get_context("fork").Pool(jobs) as pool:
        drawn = pool.map(_render_index, chosen, chunksize=1)
    groups = {p.name: p.group for p in pics}
    for name, data in drawn:
        folder = os.path.join(res, groups[name])
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        # The server gives each file its modification time as its version: an unchanged picture
        # keeps its file, so a rebuild does not make every player download it again.
        if os.path.isfile(path):
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        with open(path, "wb") as f:
            f.write(data)
    if not args.only:
        # drop pictures that are no longer drawn, and groups left empty
        for group in (os.listdir(res) if os.path.isdir(res) else []):
            folder = os.path.join(res, group)
            if not os.path.isdir(folder):
                os.remove(folder)
                continue
            for name in os.listdir(folder):
                if groups.get(name) != group:
                    path = os.path.join(folder, name)
                    shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
            if not os.listdir(folder):
                os.rmdir(folder)
    if args.only:
        print(f"make_story_content: drew {len(drawn)} pictures into {res}")
        return 0
    index = {"pictures": [{"name": p.name, "group": p.group, "width": p.size[0], "height": p.size[1],
                           "note": p.note} for p in sorted(pics, key=lambda p: (p.group, p.name))]}
    with open(os.path.join(out, "index.json"), "w", encoding="utf-8") as f:
        json.dump(index, f, ensure_ascii=False, indent=1)
        f.write("\n")
    problems = check_story(pics, args.story)
    errand_table = os.path.join(os.path.dirname(args.story), "errand.json")
    if os.path.isfile(errand_table):
        with open(errand_table, encoding="utf-8") as f:
            problems += E.check_table(pics, json.load(f))
    if problems:
        for p in problems:
            print(f"make_story_content: {p}", file=sys.stderr)
        return 1
    if args.sheet:
        contact_sheet(out, pics, args.sheet)
    print(f"make_story_content: {len(drawn)} pictures in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
