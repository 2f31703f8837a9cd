"""The mirel screen: the belt with its top button, light, attack effect, the
two panels beside the key window, the thessick metal plate, its key slot and
its key panel. Belt space: origin at the belt's centre; the belt keeps within
x -384..384, y -306..306. Its silhouette is round: an oval buckle on the strap
with a round ear on each shoulder (the light on the left, the top button on
the right); the transformed belt lights the ears, the oval and the strap until
the key leaves."""

import math

from dsl import ink_on, shade
from parts import BELT_COLOURS, DIM_TEXT, GLOW, LIT, METAL, READABLE, TOUCH, eject_panel, hit_area

import quelm
import vantor

BODY = BELT_COLOURS["mirel"]
DARK = "#0d1016"

# Where a key sits in the belt space: as on the vantor belt.
KEY_REST_Y = vantor.KEY_REST_Y
KEY_SEATED_Y = vantor.KEY_SEATED_Y
KEY_PRESSED_Y = vantor.KEY_PRESSED_Y
WINDOW_BOX = vantor.WINDOW_BOX
STRAP_Y, STRAP_H = vantor.STRAP_Y, vantor.STRAP_H

PANEL_W, PANEL_H, PANEL_X, PANEL_Y, PANEL_SWING = 96, 150, 148, 94, 64
TOP_AT = (214, -128)
METAL_AT = (318, -10)
LEVELS = 10


def build(lib):
    body(lib)
    level_display(lib)
    top_button(lib)
    led(lib)
    animation_finish(lib)
    panels(lib)
    metal_key(lib)
    transform_glow(lib)
    under_slot(lib)
    key_panel(lib)
    icon(lib)
    belt(lib)


def belt(lib):
    s = lib.symbol("MirelBelt", cls="MirelBeltClip")
    s.place("mirelBody", "mirelBody")
    s.place("metalKey", "mirelMetalKey", x=METAL_AT[0], y=METAL_AT[1])
    s.place("areaKeyUnder", "MirelKeyUnderSlot")
    s.place("panelLeft", "MirelPanelLeft", x=-PANEL_X, y=PANEL_Y)
    s.place("panelRight", "MirelPanelRight", x=PANEL_X, y=PANEL_Y)
    s.place("mirelBeltFront", "mirelBeltFront")
    s.place("led", "mirelLed", x=-214, y=-150)
    s.place("levelDisplay", "mirelLevelDisplay", x=-206, y=-84)
    s.place("animationFinish", "mirelAnimationFinish", y=60)
    s.place("activeButtonOver", "mirelTopButton", x=TOP_AT[0], y=TOP_AT[1])


def ears(s, fill, stroke, sw):
    """The two round ears on the oval's shoulders: the light on the left, the
    top button on the right."""
    for side in (-1, 1):
        s.circle(side * TOP_AT[0], TOP_AT[1], 72, fill=fill, stroke=stroke, sw=sw, hit=False)


def body(lib):
    s = lib.symbol("mirelBody")
    s.roundrect(-384, STRAP_Y, 768, STRAP_H, fill="#262c35", stroke="#10141a", sw=3, radius=18, hit=False)
    s.rect(-380, STRAP_Y + 20, 760, 6, fill="#3a424d", hit=False)
    s.rect(-380, STRAP_Y + STRAP_H - 26, 760, 6, fill="#3a424d", hit=False)
    dark = shade(BODY, 0.45)
    for side in (-1, 1):   # the ears' stems
        s.polygon([(side * 150, -10), (side * 190, -90), (side * 240, -80), (side * 230, 20)], fill=shade(BODY, 0.7),
                  stroke=dark, sw=3, hit=False)
    ears(s, shade(BODY, 0.8), dark, 4)
    s.ellipse(-262, -40, 524, 322, fill=BODY, stroke=dark, sw=4, hit=False)
    s.ellipse(-236, -22, 472, 290, fill=shade(BODY, 0.8), hit=False)
    for side in (-1, 1):   # the panels' recesses
        s.roundrect(side * PANEL_X - PANEL_W / 2 - 6, PANEL_Y - PANEL_H / 2 - 6, PANEL_W + 12, PANEL_H + 12,
                    fill=shade(BODY, 0.35), radius=12, hit=False)
    s.roundrect(-110, 230, 220, 42, fill=shade(BODY, 0.45), stroke=dark, sw=3, radius=12, hit=False)
    s.text(-108, 230, 216, 42, "MIREL", size=30, fill=ink_on(shade(BODY, 0.45)))
    x, y, w, h = WINDOW_BOX
    s.roundrect(x - 8, y - 8, w + 16, h + 16, fill="#1a1f28", stroke="#05070a", sw=3, radius=14, hit=False)
    s.roundrect(x, y, w, h, fill=DARK, radius=10, hit=False)
    # The metal plate's dock beside the belt, where the plate comes to rest.
    quelm.metal_dock(s, *METAL_AT, shade(BODY, 0.6))

    front = lib.symbol("mirelBeltFront")   # the window's lower lip
    front.roundrect(-96, 206, 192, 14, fill=shade(BODY, 0.55), stroke="#11151c", sw=2, radius=6, hit=False)
    front.rect(-70, 210, 140, 5, fill=GLOW, hit=False)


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
        s.text(34, -16, 52, 32, str(level) if level else "-", size=READABLE + 3, fill=LIT if level else DIM_TEXT,
               frm=f, to=f)


def top_button(lib):
    # The top button: a round cap with a tap area the size of a fingertip.
    s = lib.symbol("mirelTopButton")
    s.ellipse(-48, -48, 96, 96, fill=shade(BODY, 0.5), stroke="#0b0f16", sw=3)
    s.ellipse(-40, -40, 80, 80, fill="#dfe6f0", stroke="#8a96a8", sw=2, hit=False)
    s.rect(-TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)
    s.text(-40, -16, 80, 32, "TOP", size=READABLE + 2, fill="#1a1a1a")


def led(lib):
    # "active" blinks and then stays lit, lighting up the ear round it; "none" is dark.
    s = lib.symbol("mirelLed", frames=8, labels={"none": 1, "active": 2}, stops=[1, 8])
    for f in range(1, 9):
        on = f >= 2 and (f % 2 == 0 or f == 8)
        if on:
            s.circle(0, 18, 62, fill=shade(LIT, 0.85), frm=f, to=f, hit=False)
            s.circle(0, 18, 48, fill=shade(LIT, 1.25), frm=f, to=f, hit=False)
        s.ellipse(-22, -22, 44, 44, fill="#10141b", stroke="#000000", sw=2, frm=f, to=f, hit=False)
        s.ellipse(-16, -16, 32, 32, fill=LIT if on else "#3d4658", frm=f, to=f, hit=False)
        if on:
            s.ellipse(-30, -30, 60, 60, stroke="#ffffff", sw=3, frm=f, to=f, hit=False)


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
    """A panel beside the key window: shut on frame 1, "active" (2-6) swings
    it out and rests open, "unactive" (7-11) swings it back."""
    s = lib.symbol(name, frames=11, cls=cls, labels={"none": 1, "active": 2, "unactive": 7}, stops=[11])
    w, h = PANEL_W, PANEL_H
    def draw(f, opened):
        dx = side * PANEL_SWING * opened
        s.roundrect(-w / 2 + dx, -h / 2, w, h, fill=shade(BODY, 0.95 + 0.35 * opened), stroke="#0b0f16", sw=3,
                    radius=12, frm=f, to=f)
        for k in range(3):
            s.rect(-w / 2 + 16 + dx, 4 + k * 18, w - 32, 6, fill=shade(BODY, 0.6), frm=f, to=f, hit=False)
        s.rect(-w / 2 + 10 + dx, h / 2 - 22, w - 20, 8, fill=GLOW if opened > 0.99 else shade(BODY, 0.5), frm=f,
               to=f, hit=False)
        s.text(-w / 2 + dx, -h / 2 + 6, w, 40, "R" if side > 0 else "L", size=READABLE + 8, fill=ink_on(BODY),
               frm=f, to=f)
    draw(1, 0)
    for f in range(2, 7):
        draw(f, (f - 1) / 5)
    for f in range(7, 12):
        draw(f, 1 - (f - 6) / 5)


def panels(lib):
    panel_symbol(lib, "MirelPanelLeft", "MirelPanelLeftClip", -1)
    panel_symbol(lib, "MirelPanelRight", "MirelPanelRightClip", 1)


def metal_key(lib):
    # The metal plate of the thessick key: slides into its dock (2-8),
    # flashes (9-16). The dock takes the plate's taps in every state.
    s = lib.symbol("mirelMetalKey", frames=16, labels={"none": 1, "active": 2, "finish": 9}, stops=[1, 8, 16])
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)
    for f in range(2, 17):
        t = min(1.0, (f - 2) / 6)
        y = -(1 - t) * 40
        s.roundrect(-30, y - 30, 60, 60, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f, hit=False)
        for k in range(3):
            s.rect(-20, y - 18 + k * 16, 40, 5, fill="#5e6878", frm=f, to=f, hit=False)
        if f >= 9:
            r = 34 + (f - 9)
            s.roundrect(-r, -r, 2 * r, 2 * r, stroke=LIT, sw=5, radius=12, frm=f, to=f, hit=False)


def transform_glow(lib):
    """The transformed belt: the halo lit, light round the oval and along the
    strap, breathing while the belt stays transformed."""
    lights = lib.symbol("mirelTransformLights")
    ears(lights, LIT, "#ffffff", 3)
    lights.ellipse(-270, -48, 540, 338, stroke=GLOW, sw=10, hit=False)
    for side in (-1, 1):
        for k in range(3):
            lights.roundrect(side * (300 + k * 28) - 10, STRAP_Y + 30, 20, STRAP_H - 60, fill=LIT if k % 2 else GLOW,
                             radius=6, hit=False)
    rays = lib.symbol("mirelRays")
    for i in range(7):
        a = math.radians(236 + i * 11)
        a0, a1 = a - 0.06, a + 0.06
        rays.polygon([(160 * math.cos(a0), -10 + 160 * math.sin(a0)), (280 * math.cos(a), -10 + 280 * math.sin(a)),
                      (160 * math.cos(a1), -10 + 160 * math.sin(a1))], fill=LIT if i % 2 else GLOW, hit=False)
    s = lib.symbol("mirelTransformGlow", frames=24)
    s.place("", "mirelRays", y=-10, a=0.5).key(12, a=0.95).key(24, a=0.5)
    s.place("", "mirelTransformLights")


def under_slot(lib):
    # 1 hidden; "show" (2) the key at rest above the belt; "ready" (7-12)
    # lowers it into the buckle; "active" (13-18) pushes it in; "finish"
    # (19-24) flashes, and 24 goes back to 18.
    s = lib.symbol("MirelKeyUnderSlot", frames=24, cls="MirelKeyUnderSlotClip",
                   labels={"none": 1, "show": 2, "ready": 7, "active": 13, "finish": 19})
    key = s.place("areaTembrilkey", "mirelKeyHolder", frm=1, to=24, y=KEY_REST_Y, a=0)
    key.key(2, a=1).key(7).key(12, y=KEY_SEATED_Y).key(13).key(18, y=KEY_PRESSED_Y)
    # From the press to the eject ("active" and "finish") the belt is lit, under the key.
    s.place("", "mirelTransformGlow", frm=13, to=24)
    s.children.insert(0, s.children.pop())
    # A finish: a burst over the whole belt from the key, rings and sparks.
    glow = lib.symbol("mirelKeyFinishGlow", frames=6)
    for f in range(1, 7):
        r = 100 + f * 30
        glow.ellipse(-r, -r * 0.8, 2 * r, 1.6 * r, stroke=LIT if f % 2 else GLOW, sw=14 - f, frm=f, to=f, hit=False)
        glow.ellipse(-r * 0.7, -r * 0.56, 1.4 * r, 1.12 * r, stroke="#ffffff", sw=4, frm=f, to=f, hit=False)
        for k in range(8):
            a = math.pi * k / 4 + f * 0.12
            glow.circle(r * 1.05 * math.cos(a), r * 0.84 * math.sin(a), 12 - f, fill=LIT, frm=f, to=f, hit=False)
    s.place("", "mirelKeyFinishGlow", frm=19, to=24, y=40)
    holder = lib.symbol("mirelKeyHolder")
    holder.place("", "KeyPlaceholder")


def icon(lib):
    s = lib.symbol("IconBelt_mirel")
    s.roundrect(-58, -2, 116, 30, fill="#262c35", radius=8, hit=False)
    for side in (-1, 1):   # the ears
        s.circle(side * 36, -34, 16, fill=shade(BODY, 0.8), stroke=shade(BODY, 0.45), sw=2, hit=False)
    s.ellipse(-48, -30, 96, 80, fill=BODY, stroke=shade(BODY, 0.45), sw=2, hit=False)
    s.circle(36, -34, 8, fill="#dfe6f0", hit=False)
    s.circle(-36, -34, 6, fill=LIT, hit=False)
    s.roundrect(-14, -24, 28, 56, fill=DARK, radius=5, hit=False)
    s.roundrect(-40, -8, 20, 34, fill=shade(BODY, 1.3), radius=4, hit=False)
    s.roundrect(20, -8, 20, 34, fill=shade(BODY, 1.3), radius=4, hit=False)


def key_panel(lib):
    # "none": the key button; "remove": the eject too; "mirelzero": the way
    # out of the keyless form. The key button stays on every state.
    s = eject_panel(lib, "MirelKeyPanel", "MirelKeyPanelClip", "MIREL KEY", "KEY", "EJECT", "#2f6fb0",
                    extra_frames=[("mirelzero", "outMirelButton", "OUT", "#7a4bb5")])
    s.text(-124, 50, 248, 30, "MIREL ZERO", size=READABLE, fill=LIT, frm=3, to=3)
