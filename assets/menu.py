"""The key menu: its panel, the category buttons and one tile per item."""

from dsl import fit_size, ink_on, name_colour, shade
from keydata import CATEGORY_TEXT, MENU_PAGES
from naming import card_item_names, menu_item_name, split_words
from parts import DIM_TEXT, FRAME_LINE, PANEL, READABLE, STAGE_H, STAGE_W, button

TILE_W, TILE_H = 150, 100
COLUMNS = 7
GRID_X, GRID_Y, STEP_X, STEP_Y = 62, 164, 166, 110
CATEGORY_Y = 88          # below the advert banner at the top right
CATEGORY_W, CATEGORY_H, CATEGORY_STEP = 146, 60, 156


def build(lib):
    panel(lib)
    menu(lib)


def item_names(kind, ids):
    return card_item_names(ids) if kind == "card" else [menu_item_name(i) for i in ids]


def tile(lib, name, item_id, kind):
    colour = name_colour(item_id)
    ink = ink_on(colour)
    s = lib.symbol(name)
    s.roundrect(0, 0, TILE_W, TILE_H, fill=colour, stroke=shade(colour, 0.45), sw=3, radius=14)
    if kind == "card":
        # olvatGromwelFinal: "olvat" small, "Gromwel" large, "Final" small.
        words = split_words(item_id)
        middle = "".join(words[1:-1]) if words[-1] == "Final" else "".join(words[1:])
        s.text(4, 2, TILE_W - 8, 26, words[0], size=READABLE, fill=ink)
        s.text(4, 26, TILE_W - 8, 46, middle, size=fit_size(middle, TILE_W - 12, 30, READABLE), fill=ink)
        if words[-1] == "Final":
            s.text(4, 72, TILE_W - 8, 26, "Final", size=READABLE, fill=ink)
    else:
        s.rect(0, 0, 12, TILE_H, fill=shade(colour, 0.6), hit=False)   # a key-coloured edge
        s.text(8, 14, TILE_W - 12, 50, item_id, size=fit_size(item_id, TILE_W - 20, 32, READABLE), fill=ink)
        s.text(8, 64, TILE_W - 12, 28, "authorise" if kind == "quelm" else "key", size=READABLE,
               fill=shade(ink, 0.8) if ink == "#ffffff" else "#333333")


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
    dim.rect(0, 0, STAGE_W, STAGE_H, fill="#000000")   # takes the taps so nothing below reacts
    s.place("backdrop", "KeyMenuBackdrop", frm=2, to=2, a=0.78)
    s.place("areaBuckle", "KeyMenu", frm=2, to=2)
    button(lib, "KeyMenuCloseButton", "CLOSE", 180, 72, "#b8343c", touch=True)
    s.place("closeAreaBuckle", "KeyMenuCloseButton", frm=2, to=2, x=STAGE_W - 140, y=STAGE_H - 76)
