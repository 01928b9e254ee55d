#!/usr/bin/python3
"""Draws and synthesises heartline's built-in content and writes its two text tables.

    /usr/bin/python3 tools/content/make_content.py --out <build>/content

writes, and only writes, inside --out:
    MainContent/<picture>.png|.jpg   every built-in picture
    MainContent/<sound>.ogg          UI sounds and music
    MainContent/index.json           every picture with its pixel size and nine-slice border
    LocalResource.json               the built-in resource list (pictures only)
    LocalizeText.json                assets/text/*.json merged in file-name order

The output is the same bytes on every run: each picture has its own fixed random seed and
nothing records a time.
"""

import argparse
import io
import json
import multiprocessing
import os
import random
import shutil
import sys
import time

# nothing may be written outside --out, not even bytecode caches beside these modules
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalogue  # noqa: E402
import sounds  # noqa: E402
import texts  # noqa: E402
from required import REQUIRED, REQUIRED_BORDERS  # noqa: E402

SOURCE_ROOT = os.path.dirname(os.path.dirname(HERE))


def load_catalogue():
    # importing the drawing modules registers their pictures
    import ui  # noqa: F401
    import icons  # noqa: F401
    import widgets  # noqa: F401
    import scenes  # noqa: F401
    import collect  # noqa: F401
    return catalogue.PICTURES


def render_picture(name):
    pics = load_catalogue()
    p = pics[name]
    rng = random.Random(p.seed)
    img = p.paint(p.size[0], p.size[1], rng, *p.args)
    if img.size != p.size:
        raise RuntimeError(f"{name}: drawn at {img.size}, registered as {p.size}")
    bio = io.BytesIO()
    if name.endswith(".jpg"):
        from PIL import Image
        rgb = Image.new("RGB", img.size, (255, 244, 232))
        rgb.paste(img, mask=img.getchannel("A"))
        rgb.save(bio, "JPEG", quality=90, optimize=True)
    else:
        img.save(bio, "PNG", optimize=False, compress_level=9)
    return name, bio.getvalue()


def render_sound(name):
    data, seconds = sounds.render(name)
    return name, data, seconds


def write_json(path, obj):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
        f.write("\n")


def self_check(out, pics, resource, index):
    """Checks the written content against what the game expects; returns a list of problems."""
    from PIL import Image
    problems = []
    main = os.path.join(out, "MainContent")
    for name in REQUIRED:
        if name not in pics:
            problems.append(f"required picture {name} is not drawn")
    for name, border in REQUIRED_BORDERS.items():
        if name in pics and pics[name].border != border:
            problems.append(f"{name}: border {pics[name].border}, the code loads it with {border}")
    listed = {e["name"]: e for e in resource["list"]}
    for name, p in pics.items():
        path = os.path.join(main, name)
        if not os.path.isfile(path):
            problems.append(f"{name} was not written")
            continue
        with Image.open(path) as im:
            if im.size != p.size:
                problems.append(f"{name}: file is {im.size}, index says {p.size}")
            want = "JPEG" if name.endswith(".jpg") else "PNG"
            if im.format != want:
                problems.append(f"{name}: file is {im.format}, expected {want}")
        e = listed.get(name)
        if e is None:
            problems.append(f"{name} is not in LocalResource")
        elif e["size"] != os.path.getsize(path):
            problems.append(f"{name}: LocalResource size {e['size']} differs from the file")
    for name in os.listdir(main):
        if name == "index.json":
            continue
        if not (name in pics or name in sounds.SOUNDS):
            problems.append(f"MainContent/{name} is neither a drawn picture nor a sound")
    for name in sounds.SOUNDS:
        path = os.path.join(main, name)
        with open(path, "rb") as f:
            if f.read(4) != b"OggS":
                problems.append(f"{name} is not an Ogg file")
    if len(listed) != len(resource["list"]):
        problems.append("LocalResource lists a name twice")
    if sorted(e["name"] for e in index["pictures"]) != sorted(pics):
        problems.append("index.json does not list exactly the drawn pictures")
    return problems


README = os.path.join(HERE, "README.md")
MARK_BEGIN = "<!-- pictures: written by make_content.py --update-readme -->"
MARK_END = "<!-- /pictures -->"


def markdown(pics):
    groups = {}
    for name in sorted(pics):
        groups.setdefault(pics[name].group, []).append(pics[name])
    lines = []
    for group in sorted(groups):
        lines += ["", f"#### {group}", "", "| picture | size | border L,B,R,T | use |", "|---|---|---|---|"]
        for p in groups[group]:
            b = ",".join(str(v) for v in p.border) if any(p.border) else "-"
            lines.append(f"| {p.name} | {p.size[0]}x{p.size[1]} | {b} | {p.note} |")
    return "\n".join(lines) + "\n"


def readme_with_table(pics):
    with open(README, encoding="utf-8") as f:
        text = f.read()
    a, b = text.index(MARK_BEGIN) + len(MARK_BEGIN), text.index(MARK_END)
    return text, text[:a] + "\n" + markdown(pics) + text[b:]


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", help="output folder (created if missing)")
    ap.add_argument("--text-dir", default=os.path.join(SOURCE_ROOT, "assets", "text"),
                    help="folder of the text fragments (default: assets/text)")
    ap.add_argument("--only", nargs="*", help="draw only these pictures (for working on the art)")
    ap.add_argument("--jobs", type=int, default=0, help="worker processes (default: one per core, at most 16)")
    ap.add_argument("--texts-only", action="store_true", help="only merge the text fragments into LocalizeText.json")
    ap.add_argument("--update-readme", action="store_true", help="rewrite the picture table in README.md and stop")
    args = ap.parse_args(argv)

    if not args.out and not args.update_readme:
        ap.error("--out is required")
    if args.update_readme:
        _, updated = readme_with_table(load_catalogue())
        with open(README, "w", encoding="utf-8") as f:
            f.write(updated)
        return 0

    started = time.monotonic()
    out = os.path.abspath(args.out)

    # the text table first: a broken fragment should fail fast and clearly
    try:
        localize = texts.merge(texts.fragment_paths(args.text_dir))
    except texts.TextError as e:
        print(f"make_content: {e}", file=sys.stderr)
        return 1

    if args.texts_only:
        os.makedirs(out, exist_ok=True)
        write_json(os.path.join(out, "LocalizeText.json"), localize)
        return 0

    pics = load_catalogue()
    names = sorted(pics)
    if args.only:
        unknown = [n for n in args.only if n not in pics]
        if unknown:
            print(f"make_content: unknown pictures: {', '.join(unknown)}", file=sys.stderr)
            return 1
        names = sorted(args.only)

    main_dir = os.path.join(out, "MainContent")
    if not args.only and os.path.isdir(main_dir):
        shutil.rmtree(main_dir)  # drop pictures that are no longer drawn
    os.makedirs(main_dir, exist_ok=True)

    jobs = args.jobs or min(16, os.cpu_count() or 1)
    ctx = multiprocessing.get_context("fork")
    # the slowest pieces first, so the pool finishes together
    heavy = [n for n in names if pics[n].size[0] * pics[n].size[1] >= 640 * 480]
    light = [n for n in names if n not in heavy]
    sound_names = [] if args.only else sorted(sounds.SOUNDS)
    with ctx.Pool(jobs) as pool:
        snd = pool.map_async(render_sound, sound_names, chunksize=1)
        drawn = pool.map(render_picture, heavy + light, chunksize=1)
        sound_results = snd.get()

    for name, data in drawn:
        with open(os.path.join(main_dir, name), "wb") as f:
            f.write(data)
    for name, data, _ in sound_results:
        with open(os.path.join(main_dir, name), "wb") as f:
            f.write(data)

    if args.only:
        print(f"make_content: drew {len(drawn)} pictures into {main_dir}")
        return 0

    resource = {"url": "", "list": [
        {"name": n, "type": "main", "size": os.path.getsize(os.path.join(main_dir, n)), "version": 1,
         "is_download": False} for n in names]}
    index = {
        "pictures": [{"name": n, "width": pics[n].size[0], "height": pics[n].size[1],
                      "border": {"left": pics[n].border[0], "bottom": pics[n].border[1],
                                 "right": pics[n].border[2], "top": pics[n].border[3]},
                      "group": pics[n].group, "note": pics[n].note} for n in names],
        "sounds": [{"name": n, "seconds": round(s, 2), "note": sounds.SOUNDS[n][1]}
                   for n, _, s in sorted(sound_results)],
    }
    write_json(os.path.join(main_dir, "index.json"), index)
    write_json(os.path.join(out, "LocalResource.json"), resource)
    write_json(os.path.join(out, "LocalizeText.json"), localize)

    problems = self_check(out, pics, resource, index)
    if problems:
        for p in problems:
            print(f"make_content: {p}", file=sys.stderr)
        return 1
    current, updated = readme_with_table(pics)
    if current != updated:
        print("make_content: warning: the picture table in tools/content/README.md is out of date "
              "(run make_content.py --update-readme)", file=sys.stderr)
    print(f"make_content: {len(names)} pictures, {len(sound_results)} sounds, {len(localize['item'])} texts "
          f"in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
