"""The mirel screen: the belt with its top button, light, attack effect, the
two panels beside the buckle, the thessick metal plate, its key slot and its
key panel. Belt space: origin at the belt's centre."""

import math

from dsl import ink_on, shade
from parts import DIM_TEXT, GLOW, LIT, METAL, READABLE, eject_panel

BODY = "#3a7bd5"
DARK = "#0d1016"

# Where a key sits in the belt space (key clips have their origin at their centre).
KEY_REST_Y = -170      # shown above the belt
KEY_SEATED_Y = -40     # lowered into the buckle
KEY_PRESSED_Y = -25    # pushed in

LEVELS = 10


def build(lib):
    body(lib)
    level_display(lib)
    top_button(lib)
    led(lib)
    animation_finish(lib)
    panels(lib)
    metal_key(lib)
    under_slot(lib)
    key_panel(lib)
    belt(lib)


def belt(lib):
    s = lib.symbol("MirelBelt", cls="MirelBeltClip")
    s.place("mirelBody", "mirelBody")
    s.place("metalKey", "mirelMetalKey")   # under the key, so a key shown above the belt stays on top
    s.place("areaKeyUnder", "MirelKeyUnderSlot")
    s.place("panelLeft", "MirelPanelLeft", x=-104, y=-20)
    s.place("panelRight", "MirelPanelRight", x=104, y=-20)
    s.place("mirelBeltFront", "mirelBeltFront")
    s.place("led", "mirelLed", x=-190, y=-40)
    s.place("levelDisplay", "mirelLevelDisplay", x=-160, y=54)
    s.place("animationFinish", "mirelAnimationFinish", y=-30)
    s.place("activeButtonOver", "mirelTopButton", x=190, y=-96)


def body(lib):
    s = lib.symbol("mirelBody")
    s.rect(-320, -34, 640, 68, fill="#2a3038", stroke="#14181e", sw=2, hit=False)   # the strap
    for x in (-300, -276, 252, 276):
        s.rect(x, -26, 10, 52, fill="#3a424d", hit=False)
    s.roundrect(-250, -84, 500, 168, fill=BODY, stroke=shade(BODY, 0.45), sw=4, radius=40, hit=False)
    s.rect(-240, -12, 480, 24, fill=shade(BODY, 0.75), hit=False)
    s.text(120, 34, 120, 40, "MIREL", size=28, fill=ink_on(BODY))
    # The buckle's dark window where the key goes in.
    s.roundrect(-64, -80, 128, 108, fill=DARK, radius=8, hit=False)

    front = lib.symbol("mirelBeltFront")   # the lip in front of a seated key
    front.roundrect(-80, 4, 160, 44, fill=shade(BODY, 0.55), stroke="#11151c", sw=3, radius=10, hit=False)
    front.rect(-60, 20, 120, 6, fill=GLOW, hit=False)


def level_display(lib):
    # The chosen finish level: frame 1 none, frame N + 1 level N, ten pips lit
    # up to it and its number beside them.
    s = lib.symbol("mirelLevelDisplay", frames=LEVELS + 1, stops=range(1, LEVELS + 2))
    s.roundrect(-74, -18, 162, 36, fill="#10141b", stroke="#000000", sw=2, radius=8, hit=False)
    for f in range(1, LEVELS + 2):
        level = f - 1
        for i in range(LEVELS):
            lit = i < level
            s.rect(-68 + i * 10, -8, 7, 16, fill=LIT if lit else "#3d4658", frm=f, to=f, hit=False)
        s.text(34, -16, 52, 32, str(level) if level else "-", size=READABLE, fill=LIT if level else DIM_TEXT,
               frm=f, to=f)


def top_button(lib):
    s = lib.symbol("mirelTopButton")
    s.ellipse(-36, -36, 72, 72, fill=shade(BODY, 0.5), stroke="#0b0f16", sw=3)
    s.ellipse(-31, -31, 62, 62, fill="#dfe6f0", stroke="#8a96a8", sw=2)
    s.text(-31, -16, 62, 32, "TOP", size=READABLE, fill="#1a1a1a")


def led(lib):
    # "active" blinks and then stays lit; "none" is dark.
    s = lib.symbol("mirelLed", frames=8, labels={"none": 1, "active": 2}, stops=[1, 8])
    for f in range(1, 9):
        on = f >= 2 and (f % 2 == 0 or f == 8)
        fill = LIT if on else "#3d4658"
        s.ellipse(-22, -22, 44, 44, fill="#10141b", stroke="#000000", sw=2, frm=f, to=f, hit=False)
        s.ellipse(-16, -16, 32, 32, fill=fill, frm=f, to=f, hit=False)
        if on:
            s.ellipse(-30, -30, 60, 60, stroke=shade(LIT, 0.8), sw=3, frm=f, to=f, hit=False)


def animation_finish(lib):
    # A burst over the belt (2-14), then nothing: it rests on the blank last
    # frame of "active" until played again.
    s = lib.symbol("mirelAnimationFinish", frames=15, labels={"none": 1, "active": 2}, stops=[1, 15])
    for f in range(2, 15):
        t = (f - 2) / 12
        r = 60 + 200 * t
        colour = LIT if f % 2 else "#ff8a3d"
        s.ellipse(-r, -r * 0.6, 2 * r, 1.2 * r, stroke=colour, sw=max(2, 10 * (1 - t)), frm=f, to=f, hit=False)
        for k in range(8):
            a = 2 * math.pi * k / 8 + t
            x, y = r * 0.8 * math.cos(a), r * 0.5 * math.sin(a)
            s.circle(x, y, 8 * (1 - t) + 2, fill=GLOW, frm=f, to=f, hit=False)


def panel_symbol(lib, name, cls, side):
    """A panel beside the buckle window: closed on frame 1, "active" (2-6)
    swings it out and rests open, "unactive" (7-11) swings it back."""
    s = lib.symbol(name, frames=11, cls=cls, labels={"none": 1, "active": 2, "unactive": 7}, stops=[11])
    def draw(f, opened):
        dx = side * 46 * opened
        s.roundrect(-40 + dx, -60, 80, 110, fill=shade(BODY, 0.8 + 0.4 * opened), stroke="#0b0f16", sw=3,
                    radius=10, frm=f, to=f)
        s.rect(-30 + dx, -8, 60, 8, fill=GLOW if opened > 0.99 else shade(BODY, 0.5), frm=f, to=f, hit=False)
        s.text(-40 + dx, -56, 80, 24, "R" if side > 0 else "L", size=READABLE + 3, fill=ink_on(BODY), frm=f, to=f)
    draw(1, 0)
    for f in range(2, 7):
        draw(f, (f - 1) / 5)
    for f in range(7, 12):
        draw(f, 1 - (f - 6) / 5)


def panels(lib):
    panel_symbol(lib, "MirelPanelLeft", "MirelPanelLeftClip", -1)
    panel_symbol(lib, "MirelPanelRight", "MirelPanelRightClip", 1)


def metal_key(lib):
    # The metal plate of the thessick key: slides in (2-8), flashes (9-16).
    s = lib.symbol("mirelMetalKey", frames=16, labels={"none": 1, "active": 2, "finish": 9}, stops=[1, 8, 16])
    # Before the plate slides in, an unseen tap area where it comes to rest:
    # the metal key takes taps in every state.
    s.rect(-30, -166, 60, 54, frm=1, to=1)
    for f in range(2, 17):
        t = min(1.0, (f - 2) / 6)
        x = -30
        y = -166 + (1 - t) * 50
        s.roundrect(x, y, 60, 54, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f)
        s.text(x, y, 60, 54, "M", size=30, fill="#2a3140", frm=f, to=f)
        if f >= 9:
            r = 10 + (f - 9) * 8
            s.ellipse(x + 30 - r - 20, y + 25 - r - 20, 2 * r + 40, 2 * r + 40, stroke=LIT, sw=5, frm=f, to=f,
                      hit=False)


def under_slot(lib):
    # 1 hidden; "show" (2) the key at rest above the belt; "ready" (7-12)
    # lowers it into the buckle; "active" (13-18) pushes it in; "finish"
    # (19-24) flashes, and 24 goes back to 18.
    s = lib.symbol("MirelKeyUnderSlot", frames=24, cls="MirelKeyUnderSlotClip",
                   labels={"none": 1, "show": 2, "ready": 7, "active": 13, "finish": 19})
    key = s.place("areaTembrilkey", "mirelKeyHolder", frm=1, to=24, y=KEY_REST_Y, a=0)
    key.key(2, a=1).key(7).key(12, y=KEY_SEATED_Y).key(13).key(18, y=KEY_PRESSED_Y)
    glow = lib.symbol("mirelKeyFinishGlow", frames=6)
    for f in range(1, 7):
        r = 80 + f * 8
        glow.ellipse(-r, -r, 2 * r, 2 * r, stroke=LIT if f % 2 else GLOW, sw=6, frm=f, to=f, hit=False)
    s.place("", "mirelKeyFinishGlow", frm=19, to=24, y=KEY_PRESSED_Y)
    holder = lib.symbol("mirelKeyHolder")
    holder.place("", "KeyPlaceholder")


def key_panel(lib):
    # "none": the key button; "remove": the eject too; "mirelzero": the way
    # out of the keyless form. The key button stays on every state.
    s = eject_panel(lib, "MirelKeyPanel", "MirelKeyPanelClip", "MIREL KEY", "KEY", "EJECT", "#2f6fb0",
                    extra_frames=[("mirelzero", "outMirelButton", "OUT", "#7a4bb5")])
    s.text(-124, 50, 248, 30, "MIREL ZERO", size=READABLE, fill=LIT, frm=3, to=3)
