"""The key menu: its panel, the category buttons and one tile per item."""

from dsl import fit_size, name_colour, shade
from keydata import CATEGORY_TEXT, MENU_PAGES
from naming import card_item_names, menu_item_name, split_words
from parts import DIM_TEXT, FRAME_LINE, PANEL, READABLE, STAGE_H, STAGE_W, button, draw_icon, plain_icon

TILE_W, TILE_H = 156, 100
COLUMNS = 7
STEP_X, STEP_Y = 172, 110
GRID_X, GRID_Y = (STAGE_W - (COLUMNS * STEP_X - (STEP_X - TILE_W))) / 2, 166
CATEGORY_Y = 88          # below the advert banner at the top right
CATEGORY_W, CATEGORY_H, CATEGORY_STEP = 146, 60, 156
ICON_SCALE = 0.5         # a 120 px tile drawing shown 60 px high
# The small drawing each kind of item shows: "<prefix><item id>".
ICON_PREFIX = {"key": "IconKey_", "quelm": "IconQuelm_", "card": "IconCard_"}


def build(lib):
    lib.later(icons)   # before the tiles draw them
    panel(lib)
    menu(lib)


def item_names(kind, ids):
    return card_item_names(ids) if kind == "card" else [menu_item_name(i) for i in ids]


def card_title(card_id):
    """olvatGromwelFinal -> GROMWEL: the card's own word, without the belt's."""
    words = split_words(card_id)
    words = words[1:-1] if words[-1] == "Final" else words[1:]
    return "".join(words).upper()


def tile(lib, name, item_id, kind):
    """One item: its small drawing over its name, on a plate in its colour."""
    colour = name_colour(item_id)
    s = lib.symbol(name)
    s.roundrect(0, 0, TILE_W, TILE_H, fill=shade(colour, 0.45), stroke=colour, sw=3, radius=14)
    s.roundrect(6, 6, TILE_W - 12, 60, fill=shade(colour, 0.3), radius=10, hit=False)
    # Drawn into the tile once its owner's module (or the stand-in) made it.
    lib.later(lambda lib: draw_icon(lib, s, ICON_PREFIX[kind] + item_id, TILE_W / 2, 36, ICON_SCALE))
    title = card_title(item_id) if kind == "card" else item_id.upper()
    s.text(4, 66, TILE_W - 8, 32, title, size=fit_size(title, TILE_W - 12, 26, READABLE), fill="#ffffff")


def icons(lib):
    """The plain drawing of every tile whose owner drew none."""
    for _, _, kind, ids in MENU_PAGES:
        for item_id in ids:
            if not lib.has(ICON_PREFIX[kind] + item_id):
                plain_icon(lib, ICON_PREFIX[kind] + item_id, name_colour(item_id), "card" if kind == "card" else "key")


def menu(lib):
    labels = {label: i + 1 for i, (label, _, _, _) in enumerate(MENU_PAGES)}
    frames = len(MENU_PAGES)
    s = lib.symbol("KeyMenu", frames=frames, cls="KeyMenuClip", labels=labels, stops=range(1, frames + 1))
    s.roundrect(20, CATEGORY_Y - 16, STAGE_W - 40, STAGE_H - CATEGORY_Y - 20, fill=PANEL, stroke=FRAME_LINE, sw=3,
                radius=22, hit=False)
    categories = [b for _, b, _, _ in MENU_PAGES if b]
    for i, name in enumerate(categories):
        button(lib, name, CATEGORY_TEXT[name], CATEGORY_W, CATEGORY_H, "#3b4a62", frames=2,
               labels={"none": 1, "active": 2}, stops=[1, 2], lit=[2], touch=True)
        s.place(name, name, x=24 + CATEGORY_W / 2 + i * CATEGORY_STEP, y=CATEGORY_Y + CATEGORY_H / 2)
    for frame, (label, _, kind, ids) in enumerate(MENU_PAGES, start=1):
        title = {"quelm": "QUELM AUTHORISE", "olvatcard": "OLVAT CARDS"}.get(label, label.upper())
        s.text(40, STAGE_H - 100, 500, 50, title, size=30, fill=DIM_TEXT, align="left", frm=frame, to=frame)
        for i, (name, item_id) in enumerate(zip(item_names(kind, ids), ids)):
            if not lib.has(name):
                tile(lib, name, item_id, kind)
            col, row = i % COLUMNS, i // COLUMNS
            s.place(name, name, frm=frame, to=frame, x=GRID_X + col * STEP_X, y=GRID_Y + row * STEP_Y)


def panel(lib):
    s = lib.symbol("KeyMenuPanel", frames=2, cls="KeyMenuPanelClip", labels={"none": 1, "active": 2}, stops=[1, 2])
    dim = lib.symbol("KeyMenuBackdrop")
    # Dims the whole screen, beyond the stage's edges; takes the stage's taps so nothing below reacts.
    dim.rect(-STAGE_W, -STAGE_H, 3 * STAGE_W, 3 * STAGE_H, fill="#000000", hit=False)
    dim.rect(0, 0, STAGE_W, STAGE_H)
    s.place("backdrop", "KeyMenuBackdrop", frm=2, to=2, a=0.78)
    s.place("areaBuckle", "KeyMenu", frm=2, to=2)
    button(lib, "KeyMenuCloseButton", "CLOSE", 180, 72, "#b8343c", touch=True)
    # Left of the bottom right corner, where the page's gear button may stand over the stage.
    s.place("closeAreaBuckle", "KeyMenuCloseButton", frm=2, to=2, x=STAGE_W - 330, y=STAGE_H - 76)
