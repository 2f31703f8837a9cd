"""The four riser belts: a belt strap with a holder, and in it a hand-held
riser (a pistol for brennock, a blade for calvenor, a long rifle for
yorvaneShot, a curved sabre for yorvaneSlash) that undocks from it. Holder
space: origin at the holder's centre, where the belt sits on the stage."""

import math

from dsl import fit_size, ink_on, shade
from parts import BELT_COLOURS, DIM_TEXT, FRAME_LINE, GLOW, LIT, METAL, PANEL, READABLE, TOUCH, button, hit_area

# Labels at least 24 stage px (12 CSS px on a phone 360 px high held sideways).
READABLE = max(READABLE, 24)

# (holder symbol, belt class, belt child name, shown name, colour, riser shape, switch symbol)
RISERS = [
    ("BrennockHolder", "BrennockBeltClip", "brennock", "BRENNOCK", BELT_COLOURS["brennock"], "pistol",
     "BrennockDockSwitch"),
    ("CalvenorHolder", "CalvenorBeltClip", "yorvane", "CALVENOR", BELT_COLOURS["calvenor"], "blade",
     "CalvenorDockSwitch"),
    ("YorvaneShotHolder", "YorvaneShotBeltClip", "yorvane", "YORVANE SHOT", BELT_COLOURS["yorvaneShot"], "rifle",
     "YorvaneShotDockSwitch"),
    ("YorvaneSlashHolder", "YorvaneSlashBeltClip", "yorvane", "YORVANE SLASH", BELT_COLOURS["yorvaneSlash"], "sabre",
     "YorvaneSlashDockSwitch"),
]

# Holder timeline: docked at 1, "active" undocks (2-10), "unactive" docks (11-19).
HOLDER_FRAMES = 19
UNDOCKED_AT = 10
UNDOCKED_POSE = {"x": 80, "y": -100, "r": 0}   # level, so the key's parts keep apart

# The key in the riser: where it rests above the slot, seated, pushed in.
KEY_SCALE = 1.0   # full size, so the key's top button keeps a finger-sized target
KEY_OVER_POS = (-290, -180)   # the key-over slot, above the riser at the left, below the top bar


def build(lib):
    key_holder(lib)
    slots(lib)
    trigger(lib)
    metal_key(lib)
    for holder, cls, child, title, colour, shape, switch in RISERS:
        riser(lib, holder + "Riser", cls, title, colour, shape)
        holder_symbol(lib, holder, child, title, colour)
        dock_switch(lib, switch, title, colour)
        icon(lib, holder, colour, shape)


def key_holder(lib):
    s = lib.symbol("riserKeyHolder")
    s.place("", "KeyPlaceholder")


def slots(lib):
    # Key-over slot: hidden at "none", the key shown whole at "show".
    s = lib.symbol("RiserKeyOverSlot", frames=2, cls="RiserKeyOverSlotClip", labels={"none": 1, "show": 2})
    s.place("areaTembrilkey", "riserKeyHolder", a=0).key(2, a=1)
    s.roundrect(-66, -86, 132, 172, stroke=FRAME_LINE, sw=2, radius=12, frm=2, to=2, hit=False)
    # Key-under slot: hidden at "none"; "ready" (2-7) lowers the key into the
    # riser's slot; "active" (8-13) pushes it in with a flash.
    s = lib.symbol("RiserKeyUnderSlot", frames=13, cls="RiserKeyUnderSlotClip",
                   labels={"none": 1, "ready": 2, "active": 8})
    key = s.place("areaTembrilkey", "riserKeyHolder", frm=1, to=13, y=-170, sx=KEY_SCALE, sy=KEY_SCALE, a=0)
    key.key(2, a=1, y=-170).key(7, y=-84).key(8, y=-84).key(13, y=-72)
    # Pushed in (8-13, resting lit on 13): light runs out along the riser from
    # the key, a frame of light round the key, sparks above it.
    for f in range(8, 14):
        t = min(1.0, (f - 7) / 3)
        s.rect(-40 - 220 * t, -32, 220 * t, 20, fill=GLOW, frm=f, to=f, hit=False)
        s.rect(40, -32, 120 * t, 20, fill=GLOW, frm=f, to=f, hit=False)
        s.rect(-40 - 200 * t, 8, 200 * t, 12, fill=LIT, frm=f, to=f, hit=False)
        s.roundrect(-86, -150, 172, 130, stroke=LIT if f % 2 else GLOW, sw=8, radius=16, frm=f, to=f, hit=False)
        for i in range(5):
            x = -64 + i * 32
            h = 18 + ((i + f) % 3) * 10
            s.polygon([(x - 6, -156), (x, -156 - h), (x + 6, -156)], fill=LIT, frm=f, to=f, hit=False)


TRIGGER_FRAMES = 6       # the pull and its burst of light; rests lit on the last frame


def trigger(lib):
    # The drawn trigger: pulled back on "active" (2-6) and resting there. The
    # pull is the transformation's moment: light bursts along the riser from
    # the trigger over 2-5 (kept clear of the key above it), then the trigger
    # rests lit. It rests on 6 after an eject too, so its rest adds no glow.
    s = lib.symbol("riserTrigger", frames=TRIGGER_FRAMES, labels={"none": 1, "active": 2},
                   stops=[1, TRIGGER_FRAMES])
    for f in range(1, TRIGGER_FRAMES + 1):
        pull = 0 if f == 1 else min(f - 1, 3) * 5
        if 2 <= f < TRIGGER_FRAMES:
            k = 1.0 if f < TRIGGER_FRAMES - 1 else 0.6
            s.rect(-300, -56, 420 * (0.3 + 0.7 * k), 46, fill=shade(LIT, 0.6 + 0.4 * k), frm=f, to=f, hit=False)
            # A frame of light round the riser, open above the key.
            edge = GLOW if f % 4 < 2 else LIT
            for x, y, w, h in ((-330, -170, 14, 262), (176, -170, 14, 262), (-330, 78, 520, 14),
                               (-330, -170, 180, 14), (96, -170, 94, 14)):
                s.rect(x, y, w, h, fill=edge, frm=f, to=f, hit=False)
            s.rect(-300, -108, 150 * (0.3 + 0.7 * k), 22, fill=GLOW, frm=f, to=f, hit=False)
            r = 36 + 14 * k
            s.ellipse(-r, -r, 2 * r, 2 * r, stroke=GLOW if f % 4 < 2 else LIT, sw=14, frm=f, to=f, hit=False)
            for i in range(6):
                ang = math.radians(10 + i * 32)
                x0, y0 = math.cos(ang) * 60, math.sin(ang) * 60
                x1, y1 = math.cos(ang) * (70 + 40 * k), math.sin(ang) * (70 + 40 * k)
                s.polygon([(x0 - 5, y0), (x1, y1), (x0 + 5, y0)], fill=LIT, frm=f, to=f, hit=False)
        fill = LIT if f > 1 else METAL
        s.polygon([(-6 + pull, -18), (8 + pull, -18), (4 + pull, 14), (-10 + pull, 10)], fill=fill,
                  stroke="#1c2028", sw=2, frm=f, to=f, hit=False)
    over = lib.symbol("riserTriggerOver")
    # The tap area takes in the name below it, so the control's centre is the
    # centre of what a finger sees.
    hit_area(over, -64, -TOUCH / 2, 128, TOUCH / 2 + 76)
    # Its name on a dark tag below it, readable over the riser's grip.
    over.roundrect(-64, 46, 128, 30, fill="#0d1016", radius=8, hit=False)
    over.text(-64, 46, 128, 30, "TRIGGER", size=READABLE, fill=DIM_TEXT)


def metal_key(lib):
    # The thessick key's metal plate on the riser: slides on over 2-8 and stays.
    s = lib.symbol("riserMetalKey", frames=8, labels={"none": 1, "active": 2}, stops=[1, 8])
    for f in range(2, 9):
        t = (f - 2) / 6
        x = 70 + (1 - t) * 40
        s.roundrect(x, -100, 48, 64, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f, hit=False)
        s.text(x, -100, 48, 64, "M", size=28, fill="#2a3140", frm=f, to=f)


def riser_body(s, title, colour, shape):
    """The riser's silhouette, in riser space (the key slot at the origin's top)."""
    dark, light = shade(colour, 0.5), shade(colour, 1.3)
    if shape == "pistol":
        s.rect(-250, -22, 80, 44, fill=shade(colour, 0.7), stroke=dark, sw=3, hit=False)           # barrel
        s.roundrect(-180, -50, 300, 100, fill=colour, stroke=dark, sw=4, radius=18, hit=False)     # body
        s.polygon([(40, 40), (112, 40), (150, 150), (78, 150)], fill=shade(colour, 0.8), stroke=dark, sw=4,
                  hit=False)                                                                        # grip
        s.ellipse(-10, 36, 70, 70, stroke=dark, sw=5, hit=False)                                   # trigger guard
    elif shape == "rifle":
        s.rect(-320, -16, 150, 32, fill=shade(colour, 0.7), stroke=dark, sw=3, hit=False)
        s.rect(-320, 18, 120, 14, fill=shade(colour, 0.6), stroke=dark, sw=2, hit=False)          # second barrel
        s.roundrect(-180, -48, 300, 96, fill=colour, stroke=dark, sw=4, radius=14, hit=False)
        s.roundrect(-150, -84, 150, 30, fill=shade(colour, 0.6), stroke=dark, sw=3, radius=12, hit=False)  # scope
        s.circle(-150, -69, 12, fill=GLOW, hit=False)
        s.polygon([(120, -40), (220, -20), (220, 60), (120, 40)], fill=shade(colour, 0.8), stroke=dark, sw=4,
                  hit=False)                                                                        # stock
        s.polygon([(40, 40), (100, 40), (130, 130), (70, 130)], fill=shade(colour, 0.8), stroke=dark, sw=4,
                  hit=False)
        s.ellipse(-10, 36, 70, 70, stroke=dark, sw=5, hit=False)
    elif shape == "blade":
        s.polygon([(-330, 0), (-270, -36), (-20, -36), (-20, 36), (-270, 36)], fill=METAL, stroke=dark, sw=4,
                  hit=False)                                                                        # straight blade
        s.rect(-300, -4, 270, 8, fill=light, hit=False)
        s.roundrect(-30, -80, 24, 160, fill=shade(colour, 0.7), stroke=dark, sw=3, radius=8, hit=False)  # guard
        s.roundrect(-6, -50, 200, 100, fill=colour, stroke=dark, sw=4, radius=20, hit=False)       # hilt
        s.ellipse(40, 36, 70, 70, stroke=dark, sw=5, hit=False)
    else:  # sabre
        s.polygon([(-330, 40), (-300, -10), (-200, -44), (-20, -40), (-20, 30), (-200, 10), (-280, 30)],
                  fill=METAL, stroke=dark, sw=4, hit=False)                                         # curved blade
        for i in range(5):
            x = -250 + i * 45
            s.polygon([(x, 14 - i * 4), (x + 18, 26 - i * 4), (x + 36, 12 - i * 4)], fill=light, hit=False)
        s.roundrect(-30, -80, 24, 160, fill=shade(colour, 0.7), stroke=dark, sw=3, radius=8, hit=False)
        s.roundrect(-6, -50, 200, 100, fill=colour, stroke=dark, sw=4, radius=20, hit=False)
        s.ellipse(40, 36, 70, 70, stroke=dark, sw=5, hit=False)
    # The key slot, and a band of the belt's colour on the body.
    s.roundrect(-40, -56, 80, 22, fill="#0d1016", stroke=dark, sw=2, radius=6, hit=False)
    s.rect(-170 if shape in ("pistol", "rifle") else 10, 24, 150, 8, fill=light, hit=False)


def riser(lib, name, cls, title, colour, shape):
    s = lib.symbol(name, cls=cls)
    riser_body(s, title, colour, shape)
    trigger_x = 25 if shape in ("pistol", "rifle") else 75
    s.place("areaKeyUnder", "RiserKeyUnderSlot")
    s.place("metalKey", "riserMetalKey")
    s.place("activeButton", "riserTrigger", x=trigger_x, y=70)
    s.place("activeButtonOver", "riserTriggerOver", x=trigger_x, y=70)


def holder_symbol(lib, name, child, title, colour):
    s = lib.symbol(name, frames=HOLDER_FRAMES, cls="RiserHolderClip",
                   labels={"none": 1, "active": 2, "unactive": UNDOCKED_AT + 1},
                   stops=[1, UNDOCKED_AT, HOLDER_FRAMES])
    # The belt strap and the cradle the riser docks in; the name on the
    # cradle's foot, below everything the riser and its key ever cover.
    s.rect(-384, 40, 768, 70, fill="#2a3038", stroke="#14181e", sw=2, hit=False)
    for x in (-372, -346, 330, 356):
        s.rect(x, 50, 14, 50, fill="#3a424d", hit=False)
    s.roundrect(-300, -80, 600, 300, fill=shade(colour, 0.35), stroke=shade(colour, 0.2), sw=4, radius=30,
                hit=False)
    s.roundrect(-284, -64, 568, 220, fill="#151a22", radius=22, hit=False)   # the empty cradle
    s.roundrect(-284, 166, 568, 46, fill=shade(colour, 0.6), radius=12, hit=False)
    s.text(-280, 166, 400, 46, title, size=fit_size(title, 390, 34, READABLE), fill=ink_on(shade(colour, 0.6)),
           align="left")
    # Dock state lamp: lit while docked, dark while the riser is out.
    for frm, to, docked in ((1, 1, True), (2, UNDOCKED_AT, False), (UNDOCKED_AT + 1, HOLDER_FRAMES - 1, False),
                            (HOLDER_FRAMES, HOLDER_FRAMES, True)):
        s.circle(264, 189, 12, fill=LIT if docked else "#3a3f48", stroke="#000000", sw=2, frm=frm, to=to, hit=False)
    s.text(100, 226, 180, 30, "DOCKED", size=READABLE, fill=LIT, frm=1, to=1, align="right")
    s.text(100, 226, 180, 30, "DOCKED", size=READABLE, fill=LIT, frm=HOLDER_FRAMES, to=HOLDER_FRAMES, align="right")
    s.text(100, 226, 180, 30, "UNDOCKED", size=READABLE, fill=GLOW, frm=2, to=UNDOCKED_AT, align="right")
    # The riser: docked at 1, out from 2 to 10, back from 11 to 19; one
    # instance over the whole timeline, so its state survives the moves.
    p = s.place(child, name + "Riser", frm=1, to=HOLDER_FRAMES)
    p.key(2).key(UNDOCKED_AT, **UNDOCKED_POSE).key(UNDOCKED_AT + 1, **UNDOCKED_POSE).key(HOLDER_FRAMES, x=0, y=0, r=0)
    s.place("areaKeyOver", "RiserKeyOverSlot", x=KEY_OVER_POS[0], y=KEY_OVER_POS[1])


def dock_switch(lib, name, title, colour):
    s = lib.symbol(name, cls="DockSwitchClip")
    # The belt's name over the button: "DOCK" is on the button itself.
    s.roundrect(-116, -72, 232, 144, fill=PANEL, stroke=FRAME_LINE, sw=2, radius=14, hit=False)
    s.text(-116, -70, 232, 32, title, size=fit_size(title, 220, 26, READABLE), fill=DIM_TEXT)
    button(lib, name + "Button", "DOCK / UNDOCK", 216, 88, shade(colour, 0.8), touch=True)
    s.place("activeButton", name + "Button", y=16)



ICON_LABELS = {"BrennockHolder": "brennock", "CalvenorHolder": "calvenor", "YorvaneShotHolder": "yorvaneShot",
               "YorvaneSlashHolder": "yorvaneSlash"}


def icon(lib, holder, colour, shape):
    """IconBelt_<label>: the riser's silhouette over its holder, within 120 x 120."""
    s = lib.symbol("IconBelt_" + ICON_LABELS[holder])
    s.rect(-58, 14, 116, 20, fill="#2a3038", hit=False)
    s.roundrect(-50, 0, 100, 44, fill=shade(colour, 0.35), radius=10, hit=False)
    s.place("", holder + "IconRiser", x=10, y=-14, sx=0.2, sy=0.2)
    art = lib.symbol(holder + "IconRiser")
    riser_body(art, "", colour, shape)
