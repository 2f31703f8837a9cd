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


def label_box(s, x, y, w, h, text, fill, largest=28, ink=None, radius=10, stroke=None, frm=1, to=None, hit=True):
    """A filled rounded box with its text centred in it; the box takes taps
    (unless hit=False), the text never does."""
    s.roundrect(x, y, w, h, fill=fill, stroke=stroke or shade(fill, 0.55), sw=3, radius=radius,
                frm=frm, to=to, hit=hit)
    s.text(x + 4, y, w - 8, h, text, size=fit_size(text, w - 12, largest), fill=ink or ink_on(fill),
           frm=frm, to=to)


def button(lib, name, text, w, h, fill, frames=1, cls=None, labels=None, stops=None, lit=(), lit_fill=LIT):
    """A button centred on its origin. Frames in `lit` draw it lit (the
    pressed/highlighted look); the other frames draw it plain."""
    s = lib.symbol(name, frames=frames, cls=cls, labels=labels, stops=stops)
    x, y = -w / 2, -h / 2
    lit = set(lit)
    for f in range(1, frames + 1):
        if f in lit:
            s.roundrect(x - 5, y - 5, w + 10, h + 10, fill=shade(lit_fill, 0.7), radius=14, frm=f, to=f, hit=False)
            label_box(s, x, y + 2, w, h, text, lit_fill, frm=f, to=f)
        else:
            label_box(s, x, y, w, h, text, fill, frm=f, to=f)
    return s


def placeholder_box(lib, name, title, w, h, fill, subtitle=None, hit=False):
    """Plain art standing in for a part still to be drawn: a box with its name."""
    s = lib.symbol(name)
    s.roundrect(0, 0, w, h, fill=fill, stroke=shade(fill, 0.5), sw=3, radius=16, hit=hit)
    s.text(8, h / 2 - 30, w - 16, 44, title, size=fit_size(title, w - 20, 30), fill=ink_on(fill))
    if subtitle:
        s.text(8, h / 2 + 14, w - 16, 24, subtitle, size=16, fill=shade(ink_on(fill), 0.8))
    return s


def eject_panel(lib, name, cls, title, active_text, remove_text, colour, extra_frames=()):
    """A belt's eject control: "none" (frame 1) shows activeButton, "remove"
    (frame 2) adds removeButton. extra_frames: (label, instance, text, colour)
    states from frame 3 on, each showing one more button. activeButton spans
    every frame."""
    frames = 2 + len(extra_frames)
    labels = {"none": 1, "remove": 2}
    for i, (label, _, _, _) in enumerate(extra_frames):
        labels[label] = 3 + i
    s = lib.symbol(name, frames=frames, cls=cls, labels=labels, stops=range(1, frames + 1))
    s.roundrect(-124, -64, 248, 112, fill=PANEL, stroke=FRAME_LINE, sw=2, radius=14, hit=False)
    s.text(-124, -62, 248, 24, title, size=18, fill=DIM_TEXT)
    button(lib, name + "ActiveButton", active_text, 112, 64, colour)
    button(lib, name + "RemoveButton", remove_text, 112, 64, ALERT)
    s.place("activeButton", name + "ActiveButton", frm=1, to=frames, x=-60, y=8)
    s.place("removeButton", name + "RemoveButton", frm=2, to=2, x=60, y=8)
    for i, (label, inst, text, fill) in enumerate(extra_frames):
        button(lib, name + inst[0].upper() + inst[1:], text, 112, 64, fill)
        s.place(inst, name + inst[0].upper() + inst[1:], frm=3 + i, to=3 + i, x=60, y=8)
    return s
