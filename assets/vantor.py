"""The vantor screen: the belt with its parts, its two key slots, the units
and the three panels beside it. Belt space: origin at the belt's centre."""

import math

from dsl import fit_size, ink_on, name_colour, shade, text_width
from keydata import UNITS
from parts import ALERT, DIM_TEXT, FRAME_LINE, GLOW, LIT, METAL, PANEL, READABLE, button, eject_panel

BODY = "#4a5a72"
BODY_RED = "#b8343c"
UNIT_W = 120           # a unit card, wide enough for its name READABLE high

# Where a key sits in the belt space (key clips have their origin at their centre).
KEY_REST_Y = -170      # shown above the belt
KEY_SEATED_Y = -40     # lowered into the buckle
KEY_PRESSED_Y = -25    # pushed in


def build(lib):
    key_placeholder(lib)
    belt_parts(lib)
    lid_eject(lib)
    over_slot(lib)
    under_slot(lib)
    units(lib)
    panels(lib)
    belt(lib)


def belt(lib):
    s = lib.symbol("VantorBelt", cls="VantorBeltClip")
    s.place("vantorBase", "vantorBase")
    unit = s.place("areaUnit", "vantorUnitArea", x=300, y=0)
    s.place("animationScan2", "animationScan2")
    s.place("areaKeyUnder", "VantorKeyUnderSlot")
    s.place("beltFront", "vantorBeltFront")
    s.place("animationScan", "animationScan")
    s.place("impactButton", "impactButton", x=-160, y=0)
    s.place("metalKey", "metalKey")
    s.place("lidEject", "LidEject", x=185, y=-6)   # clear of a seated key's metal button
    s.place("areaKeyOver", "VantorKeyOverSlot")
    area = lib.symbol("vantorUnitArea")
    area.place("unitDriver", "unit_vantor")


def belt_parts(lib):
    s = lib.symbol("vantorBase", frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    s.rect(-320, -34, 640, 68, fill="#2a3038", stroke="#14181e", sw=2, hit=False)   # the strap
    for x in (-300, -276, 252, 276):
        s.rect(x, -26, 10, 52, fill="#3a424d", hit=False)
    for f, body in ((1, BODY), (2, BODY_RED)):
        s.roundrect(-240, -80, 480, 160, fill=body, stroke=shade(body, 0.45), sw=4, radius=34, frm=f, to=f)
        s.rect(-230, -12, 460, 24, fill=shade(body, 0.75), frm=f, to=f, hit=False)   # the strap line
        s.roundrect(-72, -84, 144, 118, fill=shade(body, 0.55), stroke="#11151c", sw=3, radius=12, frm=f, to=f,
                    hit=False)
        s.text(86, 26, 150, 44, "VANTOR", size=30, fill=ink_on(body), frm=f, to=f)
    # The buckle's dark window where the key goes in.
    s.roundrect(-62, -78, 124, 104, fill="#0d1016", radius=8, hit=False)

    front = lib.symbol("vantorBeltFront")   # the lip in front of a seated key
    front.roundrect(-80, 2, 160, 46, fill="#33404f", stroke="#11151c", sw=3, radius=10, hit=False)
    front.rect(-60, 18, 120, 6, fill=GLOW, hit=False)

    # One scan-light sweep over the window, then back to 1.
    s = lib.symbol("animationScan", frames=10, labels={"none": 1, "active": 2}, stops=[1])
    for f in range(2, 11):
        y = -78 + (f - 2) * 12
        s.rect(-70, y, 140, 10, fill=GLOW, frm=f, to=f, hit=False)
        s.rect(-70, y - 6, 140, 4, fill=shade(GLOW, 0.6), frm=f, to=f, hit=False)

    # A glow round the buckle that keeps pulsing while "active" is shown.
    glow = lib.symbol("vantorScanGlow", frames=15)
    for f in range(1, 16):
        grow = 10 * math.sin(math.pi * (f - 1) / 15)
        glow.roundrect(-90 - grow, -100 - grow, 180 + 2 * grow, 160 + 2 * grow, stroke=GLOW, sw=4 + grow / 3,
                       radius=20, frm=f, to=f, hit=False)
    s = lib.symbol("animationScan2", frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    s.place("", "vantorScanGlow", frm=2, to=2)

    button(lib, "impactButton", "IMPACT", 124, 64, "#e0702a", frames=8,
           labels={"none": 1, "active": 2}, stops=[1], lit=range(2, 9), touch=True)

    # The metal plate of the thessick key: slides in (2-8), flashes (9-16).
    s = lib.symbol("metalKey", frames=16, labels={"none": 1, "active": 2, "finish": 9}, stops=[1, 8, 16])
    for f in range(2, 17):
        t = min(1.0, (f - 2) / 6)
        x = 100 + (1 - t) * 50
        s.roundrect(x, -66, 60, 80, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f)
        s.text(x, -66, 60, 80, "M", size=34, fill="#2a3140", frm=f, to=f)
        if f >= 9:
            r = 10 + (f - 9) * 8
            s.ellipse(x + 30 - r - 20, -26 - r - 20, 2 * r + 40, 2 * r + 40, stroke=LIT, sw=5, frm=f, to=f, hit=False)


def lid_eject(lib):
    """The lid button on the buckle's side: after the transformation it ejects the key."""
    button(lib, "LidEjectButton", "LID", 92, 64, "#56606e", touch=True)
    s = lib.symbol("LidEject", cls="LidEjectClip")
    s.place("lidButton", "LidEjectButton")


def key_placeholder(lib):
    """An empty dashed outline where a key will appear."""
    s = lib.symbol("KeyPlaceholder")
    w, h, dash, gap = 110, 150, 14, 8
    x0, y0 = -w / 2, -h / 2
    x = 0.0
    while x < w:
        seg = min(dash, w - x)
        s.rect(x0 + x, y0, seg, 3, fill=FRAME_LINE, hit=False)
        s.rect(x0 + x, y0 + h - 3, seg, 3, fill=FRAME_LINE, hit=False)
        x += dash + gap
    y = 0.0
    while y < h:
        seg = min(dash, h - y)
        s.rect(x0, y0 + y, 3, seg, fill=FRAME_LINE, hit=False)
        s.rect(x0 + w - 3, y0 + y, 3, seg, fill=FRAME_LINE, hit=False)
        y += dash + gap


def scan_flash(lib):
    s = lib.symbol("keyScanFlash")
    s.rect(-70, -6, 140, 12, fill=GLOW, hit=False)
    s.rect(-70, -14, 140, 4, fill=shade(GLOW, 0.6), hit=False)
    s.rect(-70, 10, 140, 4, fill=shade(GLOW, 0.6), hit=False)
    return s


def over_slot(lib):
    s = lib.symbol("VantorKeyOverSlot", frames=11, cls="VantorKeyOverSlotClip",
                   labels={"none": 1, "show": 2, "authorize": 4, "ready": 7}, stops=[1, 6])
    # The key menu stops this slot at "show" itself, so frame 2 already shows
    # the key whole, at rest; "authorize" sweeps a scan light over it.
    key = s.place("areaTembrilkey", "vantorKeyHolder", frm=1, to=11, y=KEY_REST_Y, a=0)
    key.key(2, a=1).key(7).key(11, y=KEY_SEATED_Y)
    scan_flash(lib)
    flash = s.place("", "keyScanFlash", frm=4, to=6, y=KEY_REST_Y - 80)
    flash.key(6, y=KEY_REST_Y + 80)
    holder = lib.symbol("vantorKeyHolder")
    holder.place("", "KeyPlaceholder")


def under_slot(lib):
    s = lib.symbol("VantorKeyUnderSlot", frames=18, cls="VantorKeyUnderSlotClip",
                   labels={"none": 1, "ready": 2, "active": 7, "finish": 13}, stops=[1, 6, 12])
    key = s.place("areaTembrilkey", "vantorKeyHolder", frm=1, to=18, y=KEY_SEATED_Y, a=0)
    key.key(2, a=1).key(7, y=KEY_SEATED_Y).key(12, y=KEY_PRESSED_Y)
    glow = lib.symbol("keyFinishGlow", frames=6)
    for f in range(1, 7):
        r = 80 + f * 8
        glow.ellipse(-r, -r, 2 * r, 2 * r, stroke=LIT if f % 2 else "#ff8a3d", sw=6, frm=f, to=f, hit=False)
    s.place("", "keyFinishGlow", frm=13, to=18, y=KEY_PRESSED_Y)


def units(lib):
    button(lib, "UnitAuthoriseButton", "AUTH", 90, 48, "#3b4658", frames=9,
                       labels={"none": 1, "active": 2, "unactive": 6}, stops=[1, 5, 9], lit=range(2, 6))
    # frames 6-9 fade the lit button back to plain
    button(lib, "UnitEjectButton", "EJECT", 90, 44, "#5a2e34")
    base = lib.symbol("UnitBase", cls="UnitBaseClip")
    base.roundrect(-52, -34, 104, 104, fill="#20262f", stroke="#000000", sw=2, radius=10, hit=False)
    base.place("activeButton", "UnitAuthoriseButton", y=-6)
    base.place("baseUnitButton", "UnitEjectButton", y=46)

    # The holmat unit's stand-alone authoriser.
    button(lib, "AuthoriserButton", "AUTH", 90, 48, "#3b4658", frames=6,
           labels={"none": 1, "active": 2}, stops=[1], lit=range(2, 7))
    over = lib.symbol("AuthoriserButtonOver")
    over.roundrect(-50, -28, 100, 56, stroke="#ffffff", sw=1, radius=12)
    auth = lib.symbol("Authoriser", cls="AuthoriserClip")
    auth.roundrect(-52, -34, 104, 104, fill="#20262f", stroke="#000000", sw=2, radius=10, hit=False)
    auth.place("activeButton", "AuthoriserButton", y=-6)
    auth.place("activeButtonOver", "AuthoriserButtonOver", y=-6)
    auth.place("baseUnitButton", "UnitEjectButton", y=46)

    for name, title, frames, has_base in UNITS:
        colour = BODY_RED if name == "unit_vantorred" else name_colour(name)
        s = lib.symbol(name, frames=frames, cls="FennickUnitClip" if has_base else None,
                       labels={"none": 1, "active": 2}, stops=[1, frames])
        for f in range(1, frames + 1):
            lit = f >= 2
            fill = shade(colour, 1.25) if lit else colour
            s.roundrect(-UNIT_W / 2, -78, UNIT_W, 156, fill=fill, stroke=shade(colour, 0.45), sw=4, radius=16,
                        frm=f, to=f, hit=False)
            if lit:
                # The ring grows a little and stays close: the unit panel stands 8 px to the right.
                r = min(6, 2 + (f - 2))
                s.roundrect(-UNIT_W / 2 - r, -78 - r, UNIT_W + 2 * r, 156 + 2 * r, stroke=LIT, sw=4, radius=16 + r,
                            frm=f, to=f, hit=False)
        # The name, on two lines where one would not hold it READABLE.
        lines = [title] if text_width(title, READABLE) <= 0.95 * (UNIT_W - 8) else title.split()
        for i, line in enumerate(lines):
            s.text(-UNIT_W / 2 + 2, -76 + i * 28, UNIT_W - 4, 34, line,
                   size=fit_size(line, UNIT_W - 8, 24, READABLE), fill=ink_on(colour))
        if has_base:
            s.place("baseUnit", "UnitBase", y=-4)
        elif name == "unit_holmat":
            s.place("authoriser", "Authoriser", y=-4)
        else:
            s.ellipse(-32, -16, 64, 64, fill=shade(colour, 0.6), stroke="#000000", sw=2, hit=False)
            s.text(-32, -16, 64, 64, "U", size=36, fill=ink_on(shade(colour, 0.6)))


def panels(lib):
    eject_panel(lib, "VantorKeyPanel", "VantorKeyPanelClip", "KEY", "KEY", "EJECT", "#2f6fb0")
    eject_panel(lib, "UnitPanel", "UnitPanelClip", "UNIT", "UNIT", "REMOVE", "#7a4bb5")
    eject_panel(lib, "WeaponPanel", "WeaponPanelClip", "WEAPON", "WEAPON", "REMOVE", "#3f8d5a")
