"""The list of every built-in picture: name, pixel size, nine-slice border and how to draw it."""

import zlib
from dataclasses import dataclass, field
from typing import Callable, Tuple


@dataclass
class Picture:
    name: str
    size: Tuple[int, int]
    border: Tuple[int, int, int, int]   # left, bottom, right, top (the loader's order)
    paint: Callable
    group: str
    note: str = ""
    args: tuple = field(default_factory=tuple)

    @property
    def seed(self):
        # Stable across runs and machines (unlike hash()).
        return zlib.crc32(self.name.encode("utf-8"))


PICTURES = {}


def add(name, size, paint, group, border=(0, 0, 0, 0), note="", args=()):
    if name in PICTURES:
        raise ValueError(f"picture {name} registered twice")
    if not (name.endswith(".png") or name.endswith(".jpg")):
        raise ValueError(f"picture {name} must end in .png or .jpg")
    l, b, r, t = border
    w, h = size
    if l + r > w or b + t > h:
        raise ValueError(f"picture {name}: border {border} does not fit {size}")
    PICTURES[name] = Picture(name, tuple(size), tuple(border), paint, group, note, tuple(args))


def picture(name, size, group, border=(0, 0, 0, 0), note=""):
    def deco(fn):
        add(name, size, fn, group, border, note)
        return fn
    return deco
