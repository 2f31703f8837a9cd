"""The key clips: one symbol per key id, each in its own colour with its name
in large letters. Key space: origin at the key's centre, 110 x 150."""

import math

from dsl import fit_size, ink_on, name_colour, shade
from keydata import EXTRA_KEY_IDS, KEY_IDS, key_class
from parts import GLOW, LIT, METAL, READABLE, TOUCH, hit_area

# Wide enough for the longest key name READABLE high.
W, H = 130, 150
TOP = -H / 2            # -75
BODY_TOP = TOP + 13     # below the top button
LID_TOP, LID_H, LID_OPEN_H = -18, 86, 12
LID_FRAMES = 8


def build(lib):
    shared_parts(lib)
    for key_id in KEY_IDS + EXTRA_KEY_IDS:
        key(lib, key_id)


def shared_parts(lib):
    # The top button picture: plain at 1, lit and pressed 2-6, back to 1.
    s = lib.symbol("keyTopButton", frames=6, labels={"none": 1, "active": 2}, stops=[1])
    s.roundrect(-26, -8, 52, 16, fill=METAL, stroke="#3a4250", sw=2, radius=6, frm=1, to=1, hit=False)
    for f in range(2, 7):
        press = 3 if f <= 4 else 1
        s.roundrect(-32, -12 + press, 64, 24, fill=shade(LIT, 0.75), radius=10, frm=f, to=f, hit=False)
        s.roundrect(-26, -8 + press, 52, 16, fill=LIT, stroke="#8a6a00", sw=2, radius=6, frm=f, to=f, hit=False)
    # Its tap area, drawn lightly over it. A finger needs more than the
    # drawing: the area reaches up above the key, where nothing else is, and
    # leaves the key's face below to the body.
    s = lib.symbol("keyTopButtonOver")
    s.roundrect(-40, -22, 80, 44, stroke="#e8eef8", sw=1, radius=12)
    hit_area(s, -TOUCH / 2, 32 - TOUCH, TOUCH, TOUCH)

    # The taskel add-on: a small box with a button of its own.
    s = lib.symbol("keyTaskel")
    s.roundrect(-20, -34, 40, 72, fill="#30343c", stroke="#c9a227", sw=3, radius=8, hit=False)
    s.text(-20, -14, 40, 30, "T", size=24, fill="#c9a227")
    s.place("activeButton", "keyTopButton", y=-38, sx=0.7, sy=0.9)
    # ruvex wears the add-on on top, in place of a top button of its own.
    s = lib.symbol("keyTaskelTop")
    s.roundrect(-54, -16, 108, 30, fill="#30343c", stroke="#c9a227", sw=3, radius=8, hit=False)
    s.text(-54, -16, 108, 30, "TASKEL", size=READABLE, fill="#c9a227")
    s.place("activeButton", "keyTopButton", y=-23, sx=0.9, sy=0.9)

    # cauldry's dial: the pointer turns once on "active".
    s = lib.symbol("keyDial", frames=8, labels={"none": 1, "active": 2}, stops=[1])
    for f in range(1, 9):
        angle = 0 if f == 1 else (f - 1) / 7 * 2 * math.pi
        s.circle(0, 0, 22, fill="#1f2430", stroke=LIT if f > 1 else METAL, sw=3, frm=f, to=f, hit=False)
        tip = (math.sin(angle) * 18, -math.cos(angle) * 18)
        side = (math.cos(angle) * 5, math.sin(angle) * 5)
        s.polygon([(tip[0], tip[1]), (side[0], side[1]), (-side[0], -side[1])], fill=LIT, frm=f, to=f, hit=False)

    # thessick's metal button.
    s = lib.symbol("ThessickMetalButton", frames=8, cls="ThessickMetalButtonClip",
                   labels={"none": 1, "active": 2}, stops=[1, 6])
    for f in range(1, 9):
        lit = 2 <= f <= 6
        fill = "#dfe6ee" if lit else METAL
        push = 3 if 2 <= f <= 4 else 0
        s.roundrect(-16 + push, -30, 32, 60, fill=fill, stroke="#4b5463", sw=3, radius=6, frm=f, to=f)
        s.text(-16 + push, -30, 32, 60, "M", size=READABLE + 1, fill="#2a3140", frm=f, to=f)
        if lit:
            s.roundrect(-22, -36, 44, 72, stroke=GLOW, sw=3, radius=8, frm=f, to=f, hit=False)
    # It stands off the key's right edge, far enough for a tap area of its own.
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)


def body(lib, key_id, colour):
    s = lib.symbol("keyBody_" + key_id)
    ink = ink_on(colour)
    s.roundrect(-W / 2, BODY_TOP, W, H - 13, fill=colour, stroke=shade(colour, 0.45), sw=3, radius=14)
    # Under the lid: the key's core, seen when the lid opens.
    s.roundrect(-W / 2 + 11, LID_TOP + 2, W - 22, LID_H - 6, fill=shade(colour, 0.35), radius=8, hit=False)
    s.circle(0, LID_TOP + 40, 26, fill=shade(colour, 1.45), stroke=ink, sw=2, hit=False)
    s.text(-W / 2 + 1, BODY_TOP + 3, W - 2, 34, key_id, size=fit_size(key_id, W - 4, 28, READABLE), fill=ink)
    s.rect(-W / 2 + 8, BODY_TOP + 38, W - 16, 2, fill=shade(colour, 0.6), hit=False)
    return s


def lid(lib, key_id, colour):
    """The lid over the key's face; "active" folds it up to a thin strip,
    "unactive" (the lever belts close it) folds it back down."""
    frames = 2 * LID_FRAMES - 1
    s = lib.symbol("keyLid_" + key_id, frames=frames, labels={"none": 1, "active": 2, "unactive": LID_FRAMES + 1},
                   stops=[1, LID_FRAMES, frames])
    lid_colour = shade(colour, 0.62)
    for f in range(1, frames + 1):
        opened = f - 1 if f <= LID_FRAMES else frames - f
        t = opened / (LID_FRAMES - 1)
        h = LID_H - (LID_H - LID_OPEN_H) * t
        s.roundrect(-W / 2 + 9, LID_TOP, W - 18, h, fill=lid_colour, stroke=shade(colour, 0.35), sw=3, radius=8,
                    frm=f, to=f)
        if h > 30:
            for i in range(3):   # ridges on the closed lid
                y = LID_TOP + h * (0.3 + 0.2 * i)
                s.rect(-W / 2 + 21, y, W - 42, 4, fill=shade(colour, 0.8), frm=f, to=f, hit=False)
    return s


def key(lib, key_id):
    cls = key_class(key_id)
    colour = name_colour(key_id)
    body(lib, key_id, colour)
    lid(lib, key_id, colour)
    s = lib.symbol(key_id, cls=cls)
    s.place("baseTembril", "keyBody_" + key_id)
    s.place("areaLid", "keyLid_" + key_id)
    if cls != "TaskelOnlyKeyClip":
        s.place("activeButton", "keyTopButton", y=TOP + 6)
    s.place("activeButtonOver", "keyTopButtonOver", y=TOP - 4)
    if cls == "TaskelKeyClip":
        s.place("taskel", "keyTaskel", x=-W / 2 - 16, y=10)
    elif cls == "TaskelOnlyKeyClip":
        s.place("taskel", "keyTaskelTop", y=TOP + 4)
    elif cls == "DialKeyClip":
        s.place("rotateButton", "keyDial", x=0, y=LID_TOP + 40)
    elif cls == "MetalKeyClip":
        s.place("metalButton", "ThessickMetalButton", x=89, y=10)   # clear of the vantor lid button
