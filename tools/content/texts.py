"""Merging the text fragments assets/text/*.json into the one "LocalizeText" table."""

import json
import os


class TextError(Exception):
    pass


def load_fragment(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except json.JSONDecodeError as e:
        raise TextError(f"{path}: not valid JSON: {e}") from None
    if not isinstance(data, dict) or not isinstance(data.get("item"), list):
        raise TextError(f'{path}: expected an object {{"item": [...]}}')
    for i, entry in enumerate(data["item"]):
        if not isinstance(entry, dict):
            raise TextError(f"{path}: item {i} is not an object")
        key = entry.get("key")
        if not isinstance(key, str) or key == "":
            raise TextError(f"{path}: item {i} has no text key")
        for lang in ("English", "Japanese"):
            if lang in entry and not isinstance(entry[lang], str):
                raise TextError(f"{path}: key '{key}': {lang} must be a string")
    return data["item"]


def merge(paths):
    """The merged table, fragments in the given order. A key defined twice is an error naming both files."""
    items = []
    where = {}
    for path in paths:
        for entry in load_fragment(path):
            key = entry["key"]
            if key in where:
                first = where[key]
                if first == path:
                    raise TextError(f"text key '{key}' is defined twice in {path}")
                raise TextError(f"text key '{key}' is defined in both {first} and {path}")
            where[key] = path
            items.append(entry)
    return {"item": items}


def fragment_paths(text_dir):
    if not os.path.isdir(text_dir):
        return []
    return [os.path.join(text_dir, n) for n in sorted(os.listdir(text_dir)) if n.endswith(".json")]
