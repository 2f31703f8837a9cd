"""The two lever belts: a buckle with a key slot, a lever at its side that
swings open and shut, and a part that turns with it (a gear on dunmarr, a
cyclone fan on essavel). Belt space: origin at the buckle's centre."""

import math

from dsl import fit_size, ink_on, shade
from parts import BELT_COLOURS, DIM_TEXT, GLOW, LIT, METAL, READABLE, hit_area

# Labels at least 24 stage px (12 CSS px on a phone 360 px high held sideways).
READABLE = max(READABLE, 24)

# (symbol, class, shown name, colour, buckle shape, turning part)
LEVER_BELTS = [
    ("DunmarrBelt", "DunmarrBeltClip", "DUNMARR", BELT_COLOURS["dunmarr"], "round", "gear"),
    ("EssavelBelt", "EssavelBeltClip", "ESSAVEL", BELT_COLOURS["essavel"], "hex", "fan"),
]

# Lever and turning part: closed at 1, "active" opens (2-8), "unactive" closes (9-15).
MOVE_FRAMES = 15
OPEN_AT = 8
LEVER_OPEN_ANGLE = 70

KEY_DISPLAY_Y = -180   # the loaded key, shown above the buckle, its top clear of the top bar
KEY_SEATED_Y = -40
KEY_PRESSED_Y = -30   # the pushed key's lid stays clear of the belt's name


def build(lib):
    key_holder(lib)
    under_slot(lib)
    metal_key(lib)
    for name, cls, title, colour, shape, part in LEVER_BELTS:
        lever(lib, name + "Lever", colour)
        turning_part(lib, name + "Turn", colour, part)
        belt(lib, name, cls, title, colour, shape)
        icon(lib, name, name[:-len("Belt")].lower(), colour, shape)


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
    # Pushed in (8-13, resting lit on 13): the buckle's face lights up in
    # bands either side of the key and a frame of light round the slot.
    for f in range(8, 14):
        t = min(1.0, (f - 7) / 3)
        # Left of the key a band of light; right of it a ring round the
        # turning part, which stays in view.
        x1 = -76 - 150 * t
        s.polygon([(-76, -96), (x1, -80), (x1, 20), (-76, 36)], fill=GLOW, frm=f, to=f, hit=False)
        s.rect(76, -60, 20, 60, fill=LIT, frm=f, to=f, hit=False)
        r = 50 + 20 * t
        s.ellipse(160 - r, -30 - r, 2 * r, 2 * r, stroke=LIT, sw=10, frm=f, to=f, hit=False)
        s.roundrect(-80, -104, 160, 150, stroke=LIT if f % 2 else GLOW, sw=8, radius=14, frm=f, to=f, hit=False)


def metal_key(lib):
    s = lib.symbol("leverMetalKey", frames=8, labels={"none": 1, "active": 2}, stops=[1, 8])
    for f in range(2, 9):
        t = (f - 2) / 6
        x = -150 - (1 - t) * 40
        s.roundrect(x, -70, 56, 76, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f, hit=False)
        s.text(x, -70, 56, 76, "M", size=30, fill="#2a3140", frm=f, to=f)


LEVER_X = 318             # the lever's housing, right of the buckle
LEVER_TOP, LEVER_TRAVEL = -96, 150


def lever(lib, name, colour):
    """A pull lever in its housing: the knob sits at the top when shut and is
    pulled down the slot as the belt opens. Dunmarr's is a round knob, essavel's
    a T grip."""
    round_knob = name.startswith("Dunmarr")
    s = lib.symbol(name, frames=MOVE_FRAMES, labels={"none": 1, "active": 2, "unactive": OPEN_AT + 1},
                   stops=[1, OPEN_AT, MOVE_FRAMES])
    for f in range(1, MOVE_FRAMES + 1):
        y = LEVER_TOP + LEVER_TRAVEL * angle_at(f) / LEVER_OPEN_ANGLE
        lit = angle_at(f) > 30
        open_ = angle_at(f) / LEVER_OPEN_ANGLE
        if open_ > 0:
            # Opening is the transformation's moment: the housing floods with
            # light, fading as it shuts.
            glow = shade(LIT, 0.55 + 0.45 * open_)
            s.roundrect(-54, -146, 108, 252, fill=glow, radius=18, frm=f, to=f, hit=False)
            s.rect(-10, LEVER_TOP - 10, 20, LEVER_TRAVEL + 20, fill="#0d1016", frm=f, to=f, hit=False)
        fill = LIT if lit else shade(colour, 1.1)
        s.rect(-8, y, 16, LEVER_TOP + LEVER_TRAVEL + 40 - y, fill=shade(colour, 0.5), frm=f, to=f, hit=False)
        if round_knob:
            s.circle(0, y, 40, fill=fill, stroke="#111111", sw=3, frm=f, to=f, hit=False)
        else:
            s.roundrect(-42, y - 26, 84, 52, fill=fill, stroke="#111111", sw=3, radius=10, frm=f, to=f, hit=False)
        s.text(-40, y - 15, 80, 30, "PULL", size=READABLE, fill="#111111", frm=f, to=f)
    # The whole housing takes the pull, wherever the knob is.
    hit_area(s, -56, -148, 112, 256)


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
    ink = ink_on(colour)
    s.rect(-384, -40, 768, 80, fill="#2a3038", stroke="#14181e", sw=2, hit=False)   # the strap
    for x in (-372, -346):
        s.rect(x, -30, 14, 60, fill="#3a424d", hit=False)
    if shape == "round":
        s.ellipse(-260, -150, 520, 300, fill=colour, stroke=dark, sw=6, hit=False)
        s.ellipse(-226, -120, 452, 240, stroke=shade(colour, 0.7), sw=4, hit=False)
    else:
        s.polygon([(-270, 0), (-170, -150), (170, -150), (270, 0), (170, 150), (-170, 150)], fill=colour,
                  stroke=dark, sw=6, hit=False)
        s.polygon([(-230, 0), (-150, -120), (150, -120), (230, 0), (150, 120), (-150, 120)],
                  stroke=shade(colour, 0.7), sw=4, hit=False)
    s.roundrect(-72, -100, 144, 140, fill="#0d1016", stroke=dark, sw=3, radius=10, hit=False)   # key slot
    s.text(-160, 68, 320, 46, title, size=fit_size(title, 300, 38, READABLE), fill=ink)
    # The lever's housing and its slot.
    s.roundrect(LEVER_X - 58, -150, 116, 260, fill=shade(colour, 0.4), stroke=dark, sw=4, radius=20, hit=False)
    s.rect(LEVER_X - 10, LEVER_TOP - 10, 20, LEVER_TRAVEL + 20, fill="#0d1016", hit=False)
    s.text(LEVER_X - 58, 116, 116, 30, "LEVER", size=READABLE, fill=DIM_TEXT)
    s.place("rotateButton", name + "Turn", x=160, y=-30)
    s.place("areaKeyUnder", "LeverRiserKeyUnderSlot")
    s.place("metalKey", "leverMetalKey")
    s.place("leverButton", name + "Lever", x=LEVER_X)


def icon(lib, name, label, colour, shape):
    """IconBelt_<label>: the buckle's silhouette with its lever, within 120 x 120."""
    s = lib.symbol("IconBelt_" + label)
    dark = shade(colour, 0.45)
    s.rect(-58, -8, 116, 16, fill="#2a3038", hit=False)
    if shape == "round":
        s.ellipse(-44, -30, 80, 60, fill=colour, stroke=dark, sw=3, hit=False)
    else:
        s.polygon([(-46, 0), (-26, -30), (18, -30), (38, 0), (18, 30), (-26, 30)], fill=colour, stroke=dark, sw=3,
                  hit=False)
    s.roundrect(-16, -20, 24, 28, fill="#0d1016", radius=4, hit=False)
    s.roundrect(40, -30, 18, 52, fill=shade(colour, 0.4), radius=6, hit=False)
    if shape == "round":
        s.circle(49, -18, 9, fill=LIT, hit=False)
    else:
        s.roundrect(41, -26, 16, 12, fill=LIT, radius=3, hit=False)
