"""Pictures of the exchange screen: the words on its period tabs and its tall background."""

import draw as D
import scenes
import ui
from catalogue import add


def _tab(word, on):
    def paint(w, h, rng):
        img = (ui._tab_on if on else ui._tab_off)(w, h, rng)
        top = 3 if on else 12
        colour = D.WARM_WHITE if on else D.PLUM
        outline = D.ROSE_DEEP if on else None
        D.label(img, (16, top, w - 16, h - 4), word, 30, colour=colour, outline=outline)
        return img
    return paint


for key, word in (("regular", "Regular"), ("weekly", "This Week")):
    add(f"tab_exchange_{key}_on.png", (240, 84), _tab(word, True), "exchange",
        note=f"exchange period tab '{word}', chosen")
    add(f"tab_exchange_{key}_off.png", (240, 84), _tab(word, False), "exchange",
        note=f"exchange period tab '{word}', not chosen")


def _bg_exchange(w, h, rng):
    # The home room drawn tall: on a wide screen the exchange fills its sides with a blurred copy.
    return scenes.bg_home(w, h, rng)


add("bg_exchange.jpg", (1080, 1440), _bg_exchange, "exchange",
    note="exchange screen background; taller than the screen, so its sides get the blurred fill")
