"""The two lever belts: a buckle with a key slot, a lever at its side that
swings open and shut, and a part that turns with it (a gear on dunmarr, a
cyclone fan on essavel). Belt space: origin at the buckle's centre."""

import math

from dsl import fit_size, ink_on, shade
from parts import DIM_TEXT, GLOW, LIT, METAL, READABLE

# (symbol, class, shown name, colour, buckle shape, turning part)
LEVER_BELTS = [
    ("DunmarrBelt", "DunmarrBeltClip", "DUNMARR", "#c9a227", "round", "gear"),
    ("EssavelBelt", "EssavelBeltClip", "ESSAVEL", "#1f9c8e", "hex", "fan"),
]

# Lever and turning part: closed at 1, "active" opens (2-8), "unactive" closes (9-15).
MOVE_FRAMES = 15
OPEN_AT = 8
LEVER_OPEN_ANGLE = 70

KEY_DISPLAY_Y = -215   # the loaded key, shown above the buckle
KEY_SEATED_Y = -40
KEY_PRESSED_Y = -22


def build(lib):
    key_holder(lib)
    under_slot(lib)
    metal_key(lib)
    for name, cls, title, colour, shape, part in LEVER_BELTS:
        lever(lib, name + "Lever", colour)
        turning_part(lib, name + "Turn", colour, part)
        belt(lib, name, cls, title, colour, shape)


def angle_at(f):
    """The lever's and the turning part's angle on frame f."""
    if f == 1:
        return 0
    if f <= OPEN_AT:
        return LEVER_OPEN_ANGLE * (f - 1) / (OPEN_AT - 1)
    return LEVER_OPEN_ANGLE * (MOVE_FRAMES - f) / (MOVE_FRAMES - OPEN_AT)


def key_holder(lib):
    s = lib.symbol("leverKeyHolder")
    s.place("", "KeyPlaceholder")


def under_slot(lib):
    # Hidden at "none"; "display" shows the loaded key above the buckle;
    # "ready" (2-7) lowers it into the slot; "active" (8-13) pushes it in.
    s = lib.symbol("LeverRiserKeyUnderSlot", frames=14, cls="LeverRiserKeyUnderSlotClip",
                   labels={"none": 1, "ready": 2, "active": 8, "display": 14})
    key = s.place("areaTembrilkey", "leverKeyHolder", frm=1, to=14, y=KEY_DISPLAY_Y, a=0)
    key.key(2, a=1, y=KEY_DISPLAY_Y).key(7, y=KEY_SEATED_Y).key(8, y=KEY_SEATED_Y).key(13, y=KEY_PRESSED_Y)
    key.key(14, y=KEY_DISPLAY_Y)
    for f in range(8, 14):
        r = 70 + (f - 8) * 10
        s.ellipse(-r, KEY_PRESSED_Y - r, 2 * r, 2 * r, stroke=GLOW if f % 2 else LIT, sw=5, frm=f, to=f, hit=False)


def metal_key(lib):
    s = lib.symbol("leverMetalKey", frames=8, labels={"none": 1, "active": 2}, stops=[1, 8])
    for f in range(2, 9):
        t = (f - 2) / 6
        x = -150 - (1 - t) * 40
        s.roundrect(x, -70, 56, 76, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f, hit=False)
        s.text(x, -70, 56, 76, "M", size=30, fill="#2a3140", frm=f, to=f)


def lever(lib, name, colour):
    # The handle pivots at the origin; drawn per frame at its angle.
    s = lib.symbol(name, frames=MOVE_FRAMES, labels={"none": 1, "active": 2, "unactive": OPEN_AT + 1},
                   stops=[1, OPEN_AT, MOVE_FRAMES])
    for f in range(1, MOVE_FRAMES + 1):
        a = math.radians(angle_at(f))
        length = 150
        tip = (math.sin(a) * length, -math.cos(a) * length)
        side = (math.cos(a) * 16, math.sin(a) * 16)
        s.polygon([(side[0], side[1]), (-side[0], -side[1]), (tip[0] - side[0], tip[1] - side[1]),
                   (tip[0] + side[0], tip[1] + side[1])], fill=shade(colour, 0.75), stroke=shade(colour, 0.4),
                  sw=3, frm=f, to=f)
        s.circle(tip[0], tip[1], 38, fill=LIT if f > 1 and angle_at(f) > 30 else colour, stroke="#111111", sw=3,
                 frm=f, to=f)
        s.text(tip[0] - 36, tip[1] - 15, 72, 30, "PULL", size=READABLE, fill="#111111", frm=f, to=f)
    s.circle(0, 0, 22, fill="#20262f", stroke="#000000", sw=3, hit=False)


def turning_part(lib, name, colour, part):
    s = lib.symbol(name, frames=MOVE_FRAMES, labels={"none": 1, "active": 2, "unactive": OPEN_AT + 1},
                   stops=[1, OPEN_AT, MOVE_FRAMES])
    for f in range(1, MOVE_FRAMES + 1):
        turn = math.radians(angle_at(f) * 2)
        if part == "gear":
            s.circle(0, 0, 44, fill=shade(colour, 0.55), stroke="#111111", sw=3, frm=f, to=f, hit=False)
            for i in range(8):
                a = turn + i * math.pi / 4
                cx, cy = math.cos(a) * 48, math.sin(a) * 48
                s.circle(cx, cy, 9, fill=shade(colour, 0.55), stroke="#111111", sw=2, frm=f, to=f, hit=False)
            s.circle(0, 0, 16, fill=LIT, frm=f, to=f, hit=False)
        else:
            s.circle(0, 0, 50, fill="#0d1016", stroke=shade(colour, 0.5), sw=4, frm=f, to=f, hit=False)
            for i in range(3):
                a = turn + i * 2 * math.pi / 3
                p1 = (math.cos(a) * 44, math.sin(a) * 44)
                p2 = (math.cos(a + 0.9) * 20, math.sin(a + 0.9) * 20)
                s.polygon([(0, 0), p1, p2], fill=GLOW, frm=f, to=f, hit=False)


def belt(lib, name, cls, title, colour, shape):
    s = lib.symbol(name, cls=cls)
    dark = shade(colour, 0.45)
    s.rect(-330, -34, 660, 68, fill="#2a3038", stroke="#14181e", sw=2, hit=False)   # the strap
    for x in (-310, -286, 262, 286):
        s.rect(x, -26, 10, 52, fill="#3a424d", hit=False)
    if shape == "round":
        s.ellipse(-230, -110, 460, 220, fill=colour, stroke=dark, sw=5, hit=False)
    else:
        s.polygon([(-240, 0), (-150, -110), (150, -110), (240, 0), (150, 110), (-150, 110)], fill=colour,
                  stroke=dark, sw=5, hit=False)
    s.roundrect(-66, -86, 132, 120, fill="#0d1016", stroke=dark, sw=3, radius=10, hit=False)   # key slot
    s.text(-200, 50, 400, 44, title, size=fit_size(title, 380, 34), fill=ink_on(colour))
    s.text(-200, 144, 400, 30, title + " LEVER BELT", size=READABLE, fill=DIM_TEXT)   # below the plate
    s.place("rotateButton", name + "Turn", x=150, y=-20)
    s.place("areaKeyUnder", "LeverRiserKeyUnderSlot")
    s.place("metalKey", "leverMetalKey")
    s.place("leverButton", name + "Lever", x=230, y=40)

