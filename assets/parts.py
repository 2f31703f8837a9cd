"""Drawing helpers shared by the asset modules: palette, buttons, boxes."""

from dsl import fit_size, ink_on, shade

STAGE_W, STAGE_H = 1280, 720

BACKGROUND = "#18202c"
PLATE = "#253142"
PANEL = "#2e3b50"
FRAME_LINE = "#5d7190"
TEXT = "#f2f5fa"
DIM_TEXT = "#9fb0c8"
LIT = "#ffd84a"
GLOW = "#7ff3ff"
ALERT = "#d9303a"
METAL = "#a9b4c2"


# A control must take a tap within 22 CSS px of its centre on a phone that
# shows the 1280 x 720 stage 390 CSS px high: 22 / (390 / 720) = 40.6 stage px.
# Controls drawn smaller get a tap area of at least this size, centred on them.
TOUCH = 88
# Labels and titles at least 12 CSS px on a phone that shows the stage 360
# CSS px high (740 x 360): 24 stage px.
READABLE = 24


def hit_area(s, x, y, w, h, frm=1, to=None):
    """A shape that takes taps and draws nothing: a control's tap area beyond
    its drawing."""
    s.rect(x, y, w, h, frm=frm, to=to, hit=True)


def label_box(s, x, y, w, h, text, fill, largest=28, ink=None, radius=10, stroke=None, frm=1, to=None, hit=True,
              smallest=10):
    """A filled rounded box with its text centred in it; the box takes taps
    (unless hit=False), the text never does."""
    s.roundrect(x, y, w, h, fill=fill, stroke=stroke or shade(fill, 0.55), sw=3, radius=radius,
                frm=frm, to=to, hit=hit)
    s.text(x + 4, y, w - 8, h, text, size=fit_size(text, w - 12, largest, smallest), fill=ink or ink_on(fill),
           frm=frm, to=to)


def button(lib, name, text, w, h, fill, frames=1, cls=None, labels=None, stops=None, lit=(), lit_fill=LIT,
           touch=True):
    """A button centred on its origin. Frames in `lit` draw it lit (the
    pressed/highlighted look); the other frames draw it plain. Its label is
    READABLE; it takes taps over at least TOUCH x TOUCH (a finger's reach),
    beyond its drawing where that is smaller."""
    s = lib.symbol(name, frames=frames, cls=cls, labels=labels, stops=stops)
    x, y = -w / 2, -h / 2
    lit = set(lit)
    smallest = READABLE
    for f in range(1, frames + 1):
        if f in lit:
            s.roundrect(x - 5, y - 5, w + 10, h + 10, fill=shade(lit_fill, 0.7), radius=14, frm=f, to=f, hit=False)
            label_box(s, x, y + 2, w, h, text, lit_fill, frm=f, to=f, smallest=smallest)
        else:
            label_box(s, x, y, w, h, text, fill, frm=f, to=f, smallest=smallest)
    if touch and (w < TOUCH or h < TOUCH):
        tw, th = max(w, TOUCH), max(h, TOUCH)
        hit_area(s, -tw / 2, -th / 2, tw, th)
    return s


def placeholder_box(lib, name, title, w, h, fill, subtitle=None, hit=False):
    """Plain art standing in for a part still to be drawn: a box with its name."""
    s = lib.symbol(name)
    s.roundrect(0, 0, w, h, fill=fill, stroke=shade(fill, 0.5), sw=3, radius=16, hit=hit)
    s.text(8, h / 2 - 30, w - 16, 44, title, size=fit_size(title, w - 20, 30), fill=ink_on(fill))
    if subtitle:
        s.text(8, h / 2 + 14, w - 16, 24, subtitle, size=16, fill=shade(ink_on(fill), 0.8))
    return s


# A panel fits a side column (240 wide): two buttons side by side, each
# taking taps over at least TOUCH x TOUCH.
PANEL_BUTTON_W, PANEL_BUTTON_H = 108, TOUCH
PANEL_W, PANEL_H = 232, 128
PANEL_TOP = -72


def eject_panel(lib, name, cls, title, active_text, remove_text, colour, extra_frames=()):
    """A belt's eject control: "none" (frame 1) shows activeButton, "remove"
    (frame 2) adds removeButton. extra_frames: (label, instance, text, colour)
    states from frame 3 on, each showing one more button. activeButton spans
    every frame. The panel is PANEL_W x PANEL_H, centred on x 0, from y PANEL_TOP."""
    frames = 2 + len(extra_frames)
    labels = {"none": 1, "remove": 2}
    for i, (label, _, _, _) in enumerate(extra_frames):
        labels[label] = 3 + i
    s = lib.symbol(name, frames=frames, cls=cls, labels=labels, stops=range(1, frames + 1))
    w, h = PANEL_BUTTON_W, PANEL_BUTTON_H
    half = PANEL_W / 2
    s.roundrect(-half, PANEL_TOP, PANEL_W, PANEL_H, fill=PANEL, stroke=FRAME_LINE, sw=2, radius=14, hit=False)
    s.text(-half, PANEL_TOP + 2, PANEL_W, 30, title, size=fit_size(title, PANEL_W - 16, READABLE + 1, READABLE),
           fill=DIM_TEXT)
    button(lib, name + "ActiveButton", active_text, w, h, colour, touch=True)
    button(lib, name + "RemoveButton", remove_text, w, h, ALERT, touch=True)
    y = PANEL_TOP + PANEL_H - h / 2 - 4
    s.place("activeButton", name + "ActiveButton", frm=1, to=frames, x=-w / 2 - 4, y=y)
    s.place("removeButton", name + "RemoveButton", frm=2, to=2, x=w / 2 + 4, y=y)
    for i, (label, inst, text, fill) in enumerate(extra_frames):
        button(lib, name + inst[0].upper() + inst[1:], text, w, h, fill, touch=True)
        s.place(inst, name + inst[0].upper() + inst[1:], frm=3 + i, to=3 + i, x=w / 2 + 4, y=y)
    return s


# One colour per belt, keyed by its root label: the belt's own art, its tile
# in the device menu and its mark on the start screen all use it, so a player
# learns each belt by its colour. "vantorred" is the vantor belt's red base.
BELT_COLOURS = {
    "vantor": "#e8402e",
    "vantorred": "#b3122b",
    "mirel": "#3b82f6",
    "quelm": "#22b573",
    "olvatdriver": "#9b5de5",
    "brennock": "#f2a516",
    "calvenor": "#14b8c8",
    "yorvaneShot": "#e6438f",
    "yorvaneSlash": "#c9d42c",
    "dunmarr": "#b5793a",
    "essavel": "#ece6d0",
}


# Small drawings for menu tiles, "<prefix><id>": art only, centred on the
# origin, within ICON_SIZE x ICON_SIZE. Each owner draws its own; a plain one
# stands in for any still missing once every module is built.
ICON_SIZE = 120


def plain_icon(lib, name, colour, kind):
    """A stand-in tile drawing in the item's colour: a badge whose shape says
    what kind of thing it is (belt, key, unit, card, weapon)."""
    s = lib.symbol(name)
    dark, light = shade(colour, 0.55), shade(colour, 1.35)
    if kind == "belt":
        s.rect(-58, -12, 116, 24, fill=dark, hit=False)
        s.roundrect(-40, -30, 80, 60, fill=colour, stroke=dark, sw=4, radius=14, hit=False)
        s.circle(0, 0, 14, fill=light, hit=False)
    elif kind == "card":
        s.roundrect(-36, -52, 72, 104, fill=colour, stroke=dark, sw=4, radius=10, hit=False)
        s.polygon([(0, -26), (22, 0), (0, 26), (-22, 0)], fill=light, hit=False)
    elif kind == "weapon":
        s.polygon([(-54, 14), (30, -40), (44, -26), (-40, 28)], fill=colour, stroke=dark, sw=4, hit=False)
        s.roundrect(-58, 10, 30, 30, fill=dark, radius=6, hit=False)
    elif kind == "unit":
        s.roundrect(-34, -48, 68, 96, fill=colour, stroke=dark, sw=4, radius=12, hit=False)
        s.circle(0, 8, 20, fill=light, stroke=dark, sw=3, hit=False)
    else:
        s.roundrect(-30, -52, 60, 104, fill=colour, stroke=dark, sw=4, radius=12, hit=False)
        s.roundrect(-18, -40, 36, 36, fill=light, radius=8, hit=False)
        s.rect(-8, 8, 16, 34, fill=dark, hit=False)
    return s


def draw_icon(lib, s, icon, x, y, scale, pose=(0, 0, 1, 1)):
    """Copies the tile drawing `icon` (with the drawings of its children, at
    their first poses, unrotated) into the shapes of symbol s, at (x, y) and
    scale: a menu item shows it without a child clip of its own, so its clip
    tree stays what the code knows. The copy takes no taps."""
    d = lib.get(icon)
    px, py, sx, sy = pose
    X = lambda v: x + (px + v * sx) * scale
    Y = lambda v: y + (py + v * sy) * scale
    for sh in d.shapes:
        c = dict(sh, hit=False, **{"from": 1, "to": s.frames})
        if sh["kind"] == "polygon":
            c["points"] = [[round(X(a), 2), round(Y(b), 2)] for a, b in sh["points"]]
        else:
            c["x"], c["y"] = round(X(sh["x"]), 2), round(Y(sh["y"]), 2)
            c["w"], c["h"] = round(sh["w"] * sx * scale, 2), round(sh["h"] * sy * scale, 2)
            if "radius" in c:
                c["radius"] = round(c["radius"] * abs(sx) * scale, 2)
            if "size" in c:
                c["size"] = round(c["size"] * abs(sy) * scale, 2)
        if "strokeWidth" in c:
            c["strokeWidth"] = round(c["strokeWidth"] * abs(sx) * scale, 2)
        s.shapes.append(c)
    for p in d.children:
        k = p.keys[0]
        draw_icon(lib, s, p.symbol, x, y, scale, (px + k["x"] * sx, py + k["y"] * sy, sx * k["sx"], sy * k["sy"]))
