"""The album's tiles: a small copy of every background and still, in the download group "album"."""

import random
import zlib

THUMB = (360, 270)


def _thumb_of(source):
    def paint(w, h, rng, variant):
        # the source drawn exactly as its own file is (same seed), then cut to the tile's shape
        big = source.paint(source.size[0], source.size[1], random.Random(zlib.crc32(source.name.encode())),
                           source.variant)
        sw, sh = big.size
        scale = max(w / sw, h / sh)
        from PIL import Image
        big = big.resize((max(w, round(sw * scale)), max(h, round(sh * scale))), Image.LANCZOS)
        left, top = (big.size[0] - w) // 2, (big.size[1] - h) // 2
        return big.crop((left, top, left + w, top + h))
    return paint


def thumbnails(pics, make):
    """A tile for each background and still of `pics`, built with make(group, name, size, paint, variant, note)."""
    out = []
    for p in pics:
        stem = p.name.rsplit(".", 1)[0]
        if p.group in ("story01", "story02") and (stem.startswith("bg_") or stem.startswith("still_")):
            out.append(make("album", f"thumb_{stem}.jpg", THUMB, _thumb_of(p), None, f"album tile of {p.name}"))
    return out
