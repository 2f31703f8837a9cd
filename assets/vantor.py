"""The vantor screen: the belt with its parts, its two key slots, the units
and the three panels beside it. Belt space: origin at the belt's centre; the
belt keeps within x -384..384, y -306..306.

The belt: a strap across the whole box, the buckle in the middle with two
fins rising at its sides, the key window between them, IMPACT and the thessick
plate on the left wing, LID on the right wing, the unit standing on the strap
at the right. A key waits above the window and goes down into it. From the
press on, the under-slot lights the belt up (rays over the buckle, lit fins,
strap lights, a rim round the window) until the key leaves it."""

import hashlib
import math

from dsl import fit_size, hsv, ink_on, name_colour, shade, text_width
from keydata import UNITS
from parts import (BELT_COLOURS, FRAME_LINE, GLOW, LIT, METAL, READABLE, TOUCH, button,
                   eject_panel, hit_area, label_box)

import keys

BODY = BELT_COLOURS["vantor"]
BODY_RED = BELT_COLOURS["vantorred"]
STRAP = "#262c35"
WINDOW = "#0b0e14"
UNIT_W, UNIT_H = 124, 270

# Where a key sits in the belt space (key clips have their origin at their centre).
KEY_REST_Y = -108      # shown above the window
KEY_SEATED_Y = 100     # lowered into the window
KEY_PRESSED_Y = 112    # pushed in

WINDOW_BOX = (-86, -22, 172, 240)        # x, y, w, h of the key window
STRAP_Y, STRAP_H = 52, 116
IMPACT_AT = (-170, 178)
METAL_AT = (-165, 46)
LID_AT = (165, 178)
UNIT_AT = (318, 112)
NAME_AT = 236                            # the name's line, under the window


def build(lib):
    key_placeholder(lib)
    belt_parts(lib)
    lid_eject(lib)
    over_slot(lib)
    transform_glow(lib)
    under_slot(lib)
    units(lib)
    panels(lib)
    icons(lib)
    belt(lib)


def belt(lib):
    s = lib.symbol("VantorBelt", cls="VantorBeltClip")
    s.place("vantorBase", "vantorBase")
    s.place("areaUnit", "vantorUnitArea", x=UNIT_AT[0], y=UNIT_AT[1])
    s.place("animationScan2", "animationScan2")
    s.place("areaKeyUnder", "VantorKeyUnderSlot")
    s.place("beltFront", "vantorBeltFront")
    s.place("animationScan", "animationScan")
    s.place("impactButton", "impactButton", x=IMPACT_AT[0], y=IMPACT_AT[1])
    s.place("metalKey", "metalKey", x=METAL_AT[0], y=METAL_AT[1])
    s.place("lidEject", "LidEject", x=LID_AT[0], y=LID_AT[1])
    s.place("areaKeyOver", "VantorKeyOverSlot")
    area = lib.symbol("vantorUnitArea")
    area.place("unitDriver", "unit_vantor")


def fin_points(side):
    """A fin rising beside the window: the belt's silhouette."""
    return [(side * 92, -24), (side * 150, -150), (side * 196, -170), (side * 226, -60), (side * 246, 40),
            (side * 246, 150), (side * 92, 150)]


ANTENNA = [(196, -170), (214, -262)]   # a fin's tip and the light above it


def buckle(s, body, frm, to):
    dark = shade(body, 0.45)
    # A mast with a light on each fin's tip.
    (bx, by), (tx, ty) = ANTENNA
    for side in (-1, 1):
        s.polygon([(side * (bx - 8), by + 6), (side * (tx - 4), ty), (side * (tx + 4), ty), (side * (bx + 8), by + 6)],
                  fill=METAL, stroke="#3a4250", sw=2, frm=frm, to=to, hit=False)
        s.circle(side * tx, ty, 20, fill="#3a4250", stroke=dark, sw=3, frm=frm, to=to, hit=False)
        s.circle(side * tx, ty, 12, fill=shade(body, 0.6), frm=frm, to=to, hit=False)
    # The buckle's plate: a wide hexagon behind the fins.
    s.polygon([(-262, 30), (-236, -30), (236, -30), (262, 30), (262, 246), (226, 282), (-226, 282), (-262, 246)],
              fill=shade(body, 0.7), stroke=dark, sw=4, frm=frm, to=to, hit=False)
    for side in (-1, 1):
        s.polygon(fin_points(side), fill=body, stroke=dark, sw=4, frm=frm, to=to, hit=False)
        s.polygon([(side * 104, -10), (side * 150, -126), (side * 182, -140), (side * 160, -40), (side * 112, 40)],
                  fill=shade(body, 1.3), frm=frm, to=to, hit=False)
        # Rivets along the wing.
        for k in range(3):
            s.circle(side * (120 + k * 44), 120, 6, fill=shade(body, 0.5), frm=frm, to=to, hit=False)
    # The lower plate with the name.
    s.roundrect(-120, 228, 240, 46, fill=shade(body, 0.5), stroke=dark, sw=3, radius=12, frm=frm, to=to, hit=False)
    s.text(-118, 228, 236, 46, "VANTOR", size=30, fill=ink_on(shade(body, 0.5)), frm=frm, to=to)


def belt_parts(lib):
    s = lib.symbol("vantorBase", frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    s.roundrect(-384, STRAP_Y, 768, STRAP_H, fill=STRAP, stroke="#10141a", sw=3, radius=18, hit=False)   # the strap
    s.rect(-380, STRAP_Y + 20, 760, 6, fill="#3a424d", hit=False)
    s.rect(-380, STRAP_Y + STRAP_H - 26, 760, 6, fill="#3a424d", hit=False)
    for x in (-366, -336, -306):
        s.rect(x, STRAP_Y + 34, 12, STRAP_H - 68, fill="#4a5360", hit=False)
    for f, body in ((1, BODY), (2, BODY_RED)):
        buckle(s, body, f, f)
    x, y, w, h = WINDOW_BOX
    s.roundrect(x - 8, y - 8, w + 16, h + 16, fill="#1a1f28", stroke="#05070a", sw=3, radius=14, hit=False)
    s.roundrect(x, y, w, h, fill=WINDOW, radius=10, hit=False)
    for k in range(5):   # the window's guide rails
        s.rect(x + 10, y + 20 + k * 44, 8, 24, fill="#1d2430", hit=False)
        s.rect(x + w - 18, y + 20 + k * 44, 8, 24, fill="#1d2430", hit=False)

    front = lib.symbol("vantorBeltFront")   # the window's lower lip, under the key's lid
    front.roundrect(-96, 206, 192, 14, fill="#33404f", stroke="#11151c", sw=2, radius=6, hit=False)
    front.rect(-70, 210, 140, 5, fill=GLOW, hit=False)

    # One scan-light sweep over the window, then back to 1.
    s = lib.symbol("animationScan", frames=10, labels={"none": 1, "active": 2}, stops=[1])
    x, y, w, h = WINDOW_BOX
    for f in range(2, 11):
        yy = y + (f - 2) * (h - 14) / 8
        s.rect(x - 6, yy, w + 12, 12, fill=GLOW, frm=f, to=f, hit=False)
        s.rect(x - 6, yy - 8, w + 12, 5, fill=shade(GLOW, 0.6), frm=f, to=f, hit=False)

    # A glow round the window that keeps pulsing while "active" is shown.
    glow = lib.symbol("vantorScanGlow", frames=15)
    for f in range(1, 16):
        grow = 8 * math.sin(math.pi * (f - 1) / 15)
        glow.roundrect(x - 14 - grow, y - 14 - grow, w + 28 + 2 * grow, h + 28 + 2 * grow, stroke=GLOW,
                       sw=5 + grow / 2, radius=18, frm=f, to=f, hit=False)
    s = lib.symbol("animationScan2", frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    s.place("", "vantorScanGlow", frm=2, to=2)

    button(lib, "impactButton", "IMPACT", 144, 64, "#e0702a", frames=8,
           labels={"none": 1, "active": 2}, stops=[1], lit=range(2, 9), touch=True)

    # The metal plate of the thessick key: slides in (2-8), flashes (9-16). It
    # takes taps while it is there.
    s = lib.symbol("metalKey", frames=16, labels={"none": 1, "active": 2, "finish": 9}, stops=[1, 8, 16])
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH, frm=2, to=16)
    for f in range(2, 17):
        t = min(1.0, (f - 2) / 6)
        dx = -(1 - t) * 40
        s.roundrect(dx - 32, -40, 64, 80, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f, hit=False)
        for k in range(3):
            s.rect(dx - 20, -24 + k * 20, 40, 6, fill="#5e6878", frm=f, to=f, hit=False)
        if f >= 9:
            r = 36 + (f - 9) * 2
            s.roundrect(-r, -r - 4, 2 * r, 2 * r + 8, stroke=LIT, sw=5, radius=12, frm=f, to=f, hit=False)


def lid_eject(lib):
    """The lid button on the buckle's right wing: after the transformation it ejects the key."""
    button(lib, "LidEjectButton", "LID", 104, 64, "#56606e", touch=True)
    s = lib.symbol("LidEject", cls="LidEjectClip")
    s.place("lidButton", "LidEjectButton")


def key_placeholder(lib):
    """A dashed outline of a key's size, where a key will appear."""
    s = lib.symbol("KeyPlaceholder")
    x0, y0, w, h = -keys.HALF, keys.CAP_Y, keys.W, keys.BODY_BOTTOM - keys.CAP_Y
    dash, gap = 16, 10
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
    s.rect(-84, -6, 168, 12, fill=GLOW, hit=False)
    s.rect(-84, -14, 168, 4, fill=shade(GLOW, 0.6), hit=False)
    s.rect(-84, 10, 168, 4, fill=shade(GLOW, 0.6), hit=False)
    return s


def over_slot(lib):
    s = lib.symbol("VantorKeyOverSlot", frames=11, cls="VantorKeyOverSlotClip",
                   labels={"none": 1, "show": 2, "authorize": 4, "ready": 7}, stops=[1, 6])
    # The key menu stops this slot at "show" itself, so frame 2 already shows
    # the key whole, at rest; "authorize" sweeps a scan light over it.
    key = s.place("areaTembrilkey", "vantorKeyHolder", frm=1, to=11, y=KEY_REST_Y, a=0)
    key.key(2, a=1).key(7).key(11, y=KEY_SEATED_Y)
    scan_flash(lib)
    flash = s.place("", "keyScanFlash", frm=4, to=6, y=KEY_REST_Y + keys.CAP_Y)
    flash.key(6, y=KEY_REST_Y + keys.BODY_BOTTOM)
    holder = lib.symbol("vantorKeyHolder")
    holder.place("", "KeyPlaceholder")


def transform_glow(lib):
    """The transformed belt: rays over the buckle, lit fins and strap lights,
    a rim round the window; it breathes while the belt stays transformed."""
    rays = lib.symbol("vantorRays")
    for i in range(7):
        a0 = math.radians(-150 + i * 20)
        a1 = a0 + math.radians(11)
        r = 300
        pts = [(0, -30), (r * math.cos(a0), -30 + r * math.sin(a0) * 0.92),
               (r * math.cos(a1), -30 + r * math.sin(a1) * 0.92)]
        rays.polygon(pts, fill=LIT if i % 2 else GLOW, hit=False)
    lights = lib.symbol("vantorTransformLights")
    for side in (-1, 1):
        lights.polygon(fin_points(side)[:4] + [(side * 150, -60)], fill=shade(LIT, 1.2), hit=False)
        lights.polygon([(side * 104, -10), (side * 150, -126), (side * 182, -140), (side * 160, -40),
                        (side * 112, 40)], fill="#ffffff", hit=False)
    for side in (-1, 1):   # the mast lights
        tx, ty = ANTENNA[1]
        lights.circle(side * tx, ty, 34, fill=shade(LIT, 0.8), hit=False)
        lights.circle(side * tx, ty, 16, fill="#ffffff", hit=False)
    for k in range(4):   # strap lights left of the buckle (the unit stands on the right)
        lights.roundrect(-372 + k * 28, STRAP_Y + 30, 20, STRAP_H - 60, fill=LIT if k % 2 else GLOW, radius=6,
                         hit=False)
    x, y, w, h = WINDOW_BOX
    lights.roundrect(x - 12, y - 12, w + 24, h + 24, stroke=LIT, sw=10, radius=16, hit=False)
    s = lib.symbol("vantorTransformGlow", frames=24)
    s.place("", "vantorRays", a=0.45).key(12, a=0.85).key(24, a=0.45)
    s.place("", "vantorTransformLights")


def under_slot(lib):
    s = lib.symbol("VantorKeyUnderSlot", frames=18, cls="VantorKeyUnderSlotClip",
                   labels={"none": 1, "ready": 2, "active": 7, "finish": 13}, stops=[1, 6, 12])
    key = s.place("areaTembrilkey", "vantorKeyHolder", frm=1, to=18, y=KEY_SEATED_Y, a=0)
    key.key(2, a=1).key(7, y=KEY_SEATED_Y).key(12, y=KEY_PRESSED_Y)
    # From the press to the eject ("active" and "finish") the belt is lit,
    # under the key so the key stays whole.
    s.place("", "vantorTransformGlow", frm=7, to=18)
    s.children.insert(0, s.children.pop())
    # A finish: rings burst from the key, over it.
    # A finish: a burst over the whole belt from the key, rings and sparks.
    glow = lib.symbol("keyFinishGlow", frames=6)
    for f in range(1, 7):
        r = 100 + f * 30
        glow.ellipse(-r, -r * 0.8, 2 * r, 1.6 * r, stroke=LIT if f % 2 else "#ff8a3d", sw=14 - f, frm=f, to=f, hit=False)
        glow.ellipse(-r * 0.7, -r * 0.56, 1.4 * r, 1.12 * r, stroke="#ffffff", sw=4, frm=f, to=f, hit=False)
        for k in range(8):
            a = math.pi * k / 4 + f * 0.12
            glow.circle(r * 1.05 * math.cos(a), r * 0.84 * math.sin(a), 12 - f, fill=LIT, frm=f, to=f, hit=False)
    s.place("", "keyFinishGlow", frm=13, to=18, y=40)


def art_button(lib, name, text, w, h, fill, frames=1, labels=None, stops=None, lit=(), hit=True):
    """A button centred on its origin, lit on the frames in `lit`; with hit,
    it takes taps over at least TOUCH x TOUCH; without, it is a picture (a
    tap area over it takes the taps)."""
    s = lib.symbol(name, frames=frames, labels=labels, stops=stops)
    x, y = -w / 2, -h / 2
    for f in range(1, frames + 1):
        on = f in set(lit)
        colour = LIT if on else fill
        if on:
            s.roundrect(x - 5, y - 5, w + 10, h + 10, fill=shade(LIT, 0.7), radius=14, frm=f, to=f, hit=False)
        label_box(s, x, y, w, h, text, colour, frm=f, to=f, hit=False, smallest=READABLE + 2)
    if hit:
        tw, th = max(w, TOUCH), max(h, TOUCH)
        hit_area(s, -tw / 2, -th / 2, tw, th)
    return s


def unit_emblem(s, name, colour, cx, cy, r, frm=1, to=None):
    d = hashlib.sha1(name.encode()).digest()
    points = 4 + d[0] % 4
    s.circle(cx, cy, r, fill=shade(colour, 0.45), stroke="#000000", sw=2, frm=frm, to=to, hit=False)
    pts = []
    for i in range(2 * points):
        a = math.pi * i / points - math.pi / 2
        rr = r * 0.8 if i % 2 == 0 else r * 0.38
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    s.polygon(pts, fill=shade(colour, 1.5), frm=frm, to=to, hit=False)
    s.circle(cx, cy, r * 0.22, fill=hsv(d[1] / 255.0, 0.7, 1.0), frm=frm, to=to, hit=False)


def unit_colour(name):
    return {"unit_vantor": BODY, "unit_vantorred": BODY_RED}.get(name) or name_colour(name)


def units(lib):
    # The add-on unit's base: AUTH over EJECT, each with a tap area of its own.
    art_button(lib, "UnitAuthoriseButton", "AUTH", 104, 64, "#3b4658", frames=9,
               labels={"none": 1, "active": 2, "unactive": 6}, stops=[1, 5, 9], lit=range(2, 6))
    # frames 6-9 fade the lit button back to plain
    art_button(lib, "UnitEjectButton", "EJECT", 104, 56, "#6a2e36")
    base = lib.symbol("UnitBase", cls="UnitBaseClip")
    base.roundrect(-58, -96, 116, 196, fill="#20262f", stroke="#000000", sw=2, radius=12, hit=False)
    base.place("activeButton", "UnitAuthoriseButton", y=-48)
    base.place("baseUnitButton", "UnitEjectButton", y=48)

    # The holmat unit's stand-alone authoriser: the button is a picture, the
    # tap area over it takes the taps.
    art_button(lib, "AuthoriserButton", "AUTH", 104, 64, "#3b4658", frames=6,
               labels={"none": 1, "active": 2}, stops=[1], lit=range(2, 7), hit=False)
    over = lib.symbol("AuthoriserButtonOver")
    hit_area(over, -TOUCH / 2 - 10, -TOUCH / 2, TOUCH + 20, TOUCH)
    auth = lib.symbol("Authoriser", cls="AuthoriserClip")
    auth.roundrect(-58, -96, 116, 196, fill="#20262f", stroke="#000000", sw=2, radius=12, hit=False)
    auth.place("activeButton", "AuthoriserButton", y=-48)
    auth.place("activeButtonOver", "AuthoriserButtonOver", y=-48)
    auth.place("baseUnitButton", "UnitEjectButton", y=48)

    top = -UNIT_H / 2
    for name, title, frames, has_base in UNITS:
        colour = unit_colour(name)
        s = lib.symbol(name, frames=frames, cls="FennickUnitClip" if has_base else None,
                       labels={"none": 1, "active": 2}, stops=[1, frames])
        for f in range(1, frames + 1):
            lit = f >= 2
            fill = shade(colour, 1.25) if lit else colour
            if lit:
                r = min(4, 1 + (f - 2))
                s.roundrect(-UNIT_W / 2 - r, top - r, UNIT_W + 2 * r, UNIT_H + 2 * r, fill=LIT, radius=16 + r,
                            frm=f, to=f, hit=False)
            s.roundrect(-UNIT_W / 2, top, UNIT_W, UNIT_H, fill=fill, stroke=shade(colour, 0.45), sw=4, radius=16,
                        frm=f, to=f, hit=False)
            s.rect(-UNIT_W / 2 + 10, top + 62, UNIT_W - 20, 4, fill=shade(colour, 0.6), frm=f, to=f, hit=False)
        # The name, on two lines where one would not hold it READABLE.
        lines = [title] if text_width(title, READABLE + 1) <= 0.95 * (UNIT_W - 8) else title.split()
        for i, line in enumerate(lines):
            y = top + (14 if len(lines) == 1 else 4) + i * 28
            s.text(-UNIT_W / 2 + 2, y, UNIT_W - 4, 30, line, size=fit_size(line, UNIT_W - 8, 26, READABLE + 1),
                   fill=ink_on(colour))
        if has_base:
            s.place("baseUnit", "UnitBase", y=28)
        elif name == "unit_holmat":
            s.place("authoriser", "Authoriser", y=28)
        else:
            unit_emblem(s, name, colour, 0, 40, 44)
            for f in range(2, frames + 1):   # the lit unit's eye
                s.circle(0, 40, 14 + min(6, f), fill="#ffffff", frm=f, to=f, hit=False)


def panels(lib):
    eject_panel(lib, "VantorKeyPanel", "VantorKeyPanelClip", "KEY", "KEY", "EJECT", "#2f6fb0")
    eject_panel(lib, "UnitPanel", "UnitPanelClip", "UNIT", "UNIT", "REMOVE", "#7a4bb5")
    eject_panel(lib, "WeaponPanel", "WeaponPanelClip", "WEAPON", "WEAPON", "REMOVE", "#3f8d5a")


def icons(lib):
    """Menu-tile drawings: the units and the two vantor belts, art only, within 120 x 120."""
    for name, _, _, has_base in UNITS:
        colour = unit_colour(name)
        s = lib.symbol("IconUnit_" + name)
        s.roundrect(-38, -56, 76, 112, fill=colour, stroke=shade(colour, 0.45), sw=3, radius=10, hit=False)
        if has_base or name == "unit_holmat":
            unit_emblem(s, name, colour, 0, -18, 28)
            s.roundrect(-28, 18, 56, 14, fill="#3b4658", radius=5, hit=False)
            s.roundrect(-28, 36, 56, 12, fill="#6a2e36", radius=5, hit=False)
        else:
            unit_emblem(s, name, colour, 0, 4, 32)
    for label in ("vantor", "vantorred"):
        body = BELT_COLOURS[label]
        s = lib.symbol("IconBelt_" + label)
        s.roundrect(-58, -6, 116, 34, fill=STRAP, radius=8, hit=False)
        s.polygon([(-44, 40), (-52, 14), (-40, -34), (-24, -42), (-16, 40)], fill=body, stroke=shade(body, 0.45),
                  sw=2, hit=False)
        s.polygon([(44, 40), (52, 14), (40, -34), (24, -42), (16, 40)], fill=body, stroke=shade(body, 0.45),
                  sw=2, hit=False)
        s.roundrect(-16, -30, 32, 64, fill=WINDOW, stroke=shade(body, 0.45), sw=2, radius=5, hit=False)
        s.roundrect(-10, -22, 20, 30, fill=GLOW if label == "vantor" else LIT, radius=4, hit=False)
        s.roundrect(-30, 40, 60, 14, fill=shade(body, 0.5), radius=5, hit=False)
