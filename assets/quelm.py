"""The quelm screen: the belt with its doors, scan button and light, the
authorise key it shows, the thessick metal plate, its key slot, its key panel
and its authorise panel. Belt space: origin at the belt's centre; the belt
keeps within x -384..384, y -306..306. Its silhouette is a gatehouse: a square
body with a battlement top and two doors beside the key window; the
transformed belt lights the battlement, the gate and the strap."""

import math

from dsl import fit_size, ink_on, name_colour, shade
from parts import BELT_COLOURS, GLOW, LIT, METAL, READABLE, TOUCH, button, eject_panel, hit_area

import keys
import vantor

BODY = BELT_COLOURS["quelm"]
DARK = "#0d1016"
AUTHORISE_KEYS = ["fostrel", "pelthum"]

# Where a key sits in the belt space: as on the vantor belt.
KEY_REST_Y = vantor.KEY_REST_Y
KEY_SEATED_Y = vantor.KEY_SEATED_Y
KEY_PRESSED_Y = vantor.KEY_PRESSED_Y
WINDOW_BOX = vantor.WINDOW_BOX
STRAP_Y, STRAP_H = vantor.STRAP_Y, vantor.STRAP_H

DOOR_X, DOOR_Y, DOOR_W, DOOR_H, DOOR_SWING = 150, 96, 100, 220, 70
AUTH_KEY_AT = (-262, -150)
SCAN_AT = (262, -150)
METAL_AT = (322, 30)


def build(lib):
    body(lib)
    doors(lib)
    key_authorize(lib)
    scan(lib)
    metal_key(lib)
    transform_glow(lib)
    under_slot(lib)
    panels(lib)
    icons(lib)
    belt(lib)


def belt(lib):
    s = lib.symbol("QuelmBelt", cls="QuelmBeltClip")
    s.place("quelmBody", "quelmBody")
    s.place("quelmdoorLeft", "quelmDoor", x=-DOOR_X, y=DOOR_Y)
    s.place("quelmdoorRight", "quelmDoor", x=DOOR_X, y=DOOR_Y, sx=-1)
    s.place("keyAuthorize", "quelmKeyAuthorize", x=AUTH_KEY_AT[0], y=AUTH_KEY_AT[1])
    s.place("areaKeyUnder", "QuelmKeyUnderSlot")
    s.place("quelmBeltFront", "quelmBeltFront")
    s.place("vantorScan", "quelmVantorScan")
    s.place("metalKey", "quelmMetalKey", x=METAL_AT[0], y=METAL_AT[1])
    s.place("scanButton", "quelmScanButton", x=SCAN_AT[0], y=SCAN_AT[1])


def battlement(s, fill, stroke=None, sw=None):
    """The gatehouse's top: merlons over the body, open over the key window."""
    for k in (0, 1, 3, 4):
        x = -250 + k * 110
        s.rect(x, -66, 60, 40, fill=fill, stroke=stroke, sw=sw, hit=False)


def metal_dock(s, mx, my, rim):
    """The round socket the thessick plate docks in, beside the belt."""
    s.circle(mx, my, 40, fill="#1a1f28", stroke=rim, sw=4, hit=False)
    s.circle(mx, my, 26, fill="#262c35", stroke=shade(METAL, 0.6), sw=2, hit=False)
    s.rect(mx - 4, my - 18, 8, 36, fill=shade(METAL, 0.5), hit=False)


def body(lib):
    s = lib.symbol("quelmBody")
    s.roundrect(-384, STRAP_Y, 768, STRAP_H, fill="#262c35", stroke="#10141a", sw=3, radius=18, hit=False)
    s.rect(-380, STRAP_Y + 20, 760, 6, fill="#3a424d", hit=False)
    s.rect(-380, STRAP_Y + STRAP_H - 26, 760, 6, fill="#3a424d", hit=False)
    dark = shade(BODY, 0.45)
    battlement(s, shade(BODY, 0.8), dark, 3)
    s.rect(-262, -30, 524, 310, fill=BODY, stroke=dark, sw=4, hit=False)
    s.rect(-250, -18, 500, 12, fill=shade(BODY, 1.25), hit=False)
    # Behind each door: the crest the open doors show.
    for side in (-1, 1):
        cx = side * DOOR_X
        s.rect(cx - DOOR_W / 2 - 4, DOOR_Y - DOOR_H / 2 - 4, DOOR_W + 8, DOOR_H + 8, fill=shade(BODY, 0.3),
               hit=False)
        s.polygon([(cx - 30, DOOR_Y + 20), (cx, DOOR_Y - 60), (cx + 30, DOOR_Y + 20)], fill=LIT, hit=False)
        s.polygon([(cx - 18, DOOR_Y + 30), (cx, DOOR_Y + 70), (cx + 18, DOOR_Y + 30)], fill=GLOW, hit=False)
    s.rect(-110, 230, 220, 40, fill=shade(BODY, 0.45), stroke=dark, sw=3, hit=False)
    s.text(-108, 230, 216, 40, "QUELM", size=30, fill=ink_on(shade(BODY, 0.45)))
    x, y, w, h = WINDOW_BOX
    s.rect(x - 8, y - 8, w + 16, h + 16, fill="#1a1f28", stroke="#05070a", sw=3, hit=False)
    s.rect(x, y, w, h, fill=DARK, hit=False)
    # The authorise key's socket and the metal plate's dock.
    ax, ay = AUTH_KEY_AT
    s.rect(-300, -110, 76, 40, fill=shade(BODY, 0.7), stroke=dark, sw=3, hit=False)   # the socket's stem
    s.roundrect(ax - 58, ay - 44, 116, 88, fill=shade(BODY, 0.35), stroke=dark, sw=3, radius=10, hit=False)
    s.polygon([(ax - 20, ay), (ax, ay - 20), (ax + 20, ay), (ax, ay + 20)], fill=shade(BODY, 0.6), hit=False)
    metal_dock(s, *METAL_AT, shade(BODY, 0.6))

    front = lib.symbol("quelmBeltFront")   # the window's lower lip
    front.rect(-96, 206, 192, 14, fill=shade(BODY, 0.55), stroke="#11151c", sw=2, hit=False)
    front.rect(-70, 210, 140, 5, fill=GLOW, hit=False)


def doors(lib):
    # Drawn for the left door; the right one is its mirror image. Shut on
    # frame 1; "active" (2-7) slides it open, "unactive" (8-13) shuts it.
    s = lib.symbol("quelmDoor", frames=13, labels={"none": 1, "active": 2, "unactive": 8}, stops=[1, 7, 13])
    w, h = DOOR_W, DOOR_H
    def draw(f, opened):
        dx = -DOOR_SWING * opened
        s.rect(-w / 2 + dx, -h / 2, w, h, fill=shade(BODY, 1.2), stroke="#0b1f12", sw=3, frm=f, to=f, hit=False)
        for k in range(4):
            s.rect(-w / 2 + 12 + dx, -h / 2 + 24 + k * 48, w - 24, 10, fill=shade(BODY, 0.75), frm=f, to=f,
                   hit=False)
        s.circle(w / 2 - 18 + dx, 0, 8, fill=METAL, frm=f, to=f, hit=False)
    draw(1, 0)
    for f in range(2, 8):
        draw(f, (f - 1) / 6)
    for f in range(8, 14):
        draw(f, 1 - (f - 7) / 6)


def key_authorize(lib):
    # The authorise key set in its socket, one frame per key; "none" shows
    # the empty socket the body draws.
    labels = {"none": 1}
    labels.update({k: i + 2 for i, k in enumerate(AUTHORISE_KEYS)})
    s = lib.symbol("quelmKeyAuthorize", frames=len(labels), labels=labels, stops=range(1, len(labels) + 1))
    for key, frame in labels.items():
        if key == "none":
            continue
        colour = name_colour(key)
        s.roundrect(-54, -40, 108, 80, fill=colour, stroke=shade(colour, 0.5), sw=3, radius=10, frm=frame, to=frame,
                    hit=False)
        s.rect(-44, 14, 88, 6, fill=shade(colour, 0.6), frm=frame, to=frame, hit=False)
        s.text(-54, -34, 108, 40, key, size=fit_size(key, 100, 26, READABLE + 1), fill=ink_on(colour), frm=frame,
               to=frame)


def scan(lib):
    button(lib, "quelmScanButton", "SCAN", 128, 72, "#2b6f8f", touch=True)
    # One scan-light sweep over the window (2-10); it then rests on the blank
    # last frame of "active" until played again.
    s = lib.symbol("quelmVantorScan", frames=11, labels={"none": 1, "active": 2}, stops=[1, 11])
    x, y, w, h = WINDOW_BOX
    for f in range(2, 11):
        yy = y + (f - 2) * (h - 14) / 8
        s.rect(x - 6, yy, w + 12, 12, fill=GLOW, frm=f, to=f, hit=False)
        s.rect(x - 6, yy - 8, w + 12, 5, fill=shade(GLOW, 0.6), frm=f, to=f, hit=False)


def metal_key(lib):
    # The metal plate of the thessick key: slides into its dock (2-8),
    # flashes (9-16). The dock takes the plate's taps in every state.
    s = lib.symbol("quelmMetalKey", frames=16, labels={"none": 1, "active": 2, "finish": 9}, stops=[1, 8, 16])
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
    """The transformed belt: the battlement and the gate's frame lit, lights
    along the strap, breathing while the belt stays transformed."""
    lights = lib.symbol("quelmTransformLights")
    battlement(lights, LIT)
    x, y, w, h = WINDOW_BOX
    lights.rect(x - 14, y - 14, w + 28, h + 28, stroke=LIT, sw=10, hit=False)
    lights.rect(-262, -30, 524, 310, stroke=GLOW, sw=8, hit=False)
    for side in (-1, 1):
        for k in range(3):
            lights.rect(side * (298 + k * 28) - 10, STRAP_Y + 30, 20, STRAP_H - 60, fill=LIT if k % 2 else GLOW,
                        hit=False)
    beams = lib.symbol("quelmBeams")
    for k in (1, 3, 4):   # over the merlons right of the authorise key's socket
        x0 = -250 + k * 110
        beams.polygon([(x0 + 10, -70), (x0 - 10, -150), (x0 + 70, -150), (x0 + 50, -70)],
                      fill=GLOW if k % 2 else LIT, hit=False)
    s = lib.symbol("quelmTransformGlow", frames=24)
    s.place("", "quelmBeams", a=0.4).key(12, a=0.9).key(24, a=0.4)
    s.place("", "quelmTransformLights")


def under_slot(lib):
    # 1 hidden; "display" (2) the key at rest above the belt; "ready" (3-7)
    # lowers it into the buckle; "active" (8-13) pushes it in; "finish"
    # (14-19) flashes, and 19 goes back to 13.
    s = lib.symbol("QuelmKeyUnderSlot", frames=19, cls="QuelmKeyUnderSlotClip",
                   labels={"none": 1, "display": 2, "ready": 3, "active": 8, "finish": 14})
    key = s.place("areaTembrilkey", "quelmKeyHolder", frm=1, to=19, y=KEY_REST_Y, a=0)
    key.key(2, a=1).key(3).key(7, y=KEY_SEATED_Y).key(8).key(13, y=KEY_PRESSED_Y)
    # From the press to the eject ("active" and "finish") the belt is lit, under the key.
    s.place("", "quelmTransformGlow", frm=8, to=19)
    s.children.insert(0, s.children.pop())
    # A finish: a burst over the whole belt from the key, rings and sparks.
    glow = lib.symbol("quelmKeyFinishGlow", frames=6)
    for f in range(1, 7):
        r = 100 + f * 30
        glow.ellipse(-r, -r * 0.8, 2 * r, 1.6 * r, stroke=LIT if f % 2 else "#b8ff6a", sw=14 - f, frm=f, to=f, hit=False)
        glow.ellipse(-r * 0.7, -r * 0.56, 1.4 * r, 1.12 * r, stroke="#ffffff", sw=4, frm=f, to=f, hit=False)
        for k in range(8):
            a = math.pi * k / 4 + f * 0.12
            glow.circle(r * 1.05 * math.cos(a), r * 0.84 * math.sin(a), 12 - f, fill=LIT, frm=f, to=f, hit=False)
    s.place("", "quelmKeyFinishGlow", frm=14, to=19, y=40)
    holder = lib.symbol("quelmKeyHolder")
    holder.place("", "KeyPlaceholder")


def panels(lib):
    eject_panel(lib, "QuelmKeyPanel", "QuelmKeyPanelClip", "QUELM KEY", "KEY", "EJECT", "#2f6fb0")
    eject_panel(lib, "QuelmAuthorisePanel", "AuthorisePanelClip", "AUTHORISE", "AUTH", "EJECT", "#2b8f5a")


def icons(lib):
    """Menu-tile drawings, art only, within 120 x 120: the belt and its two authorise keys."""
    s = lib.symbol("IconBelt_quelm")
    s.roundrect(-58, -2, 116, 30, fill="#262c35", radius=8, hit=False)
    for k in range(3):
        s.rect(-44 + k * 34, -48, 20, 14, fill=shade(BODY, 0.8), hit=False)
    s.rect(-46, -36, 92, 80, fill=BODY, stroke=shade(BODY, 0.45), sw=2, hit=False)
    s.rect(-12, -28, 24, 62, fill=DARK, hit=False)
    s.rect(-40, -26, 22, 56, fill=shade(BODY, 1.2), hit=False)
    s.rect(18, -26, 22, 56, fill=shade(BODY, 1.2), hit=False)
    for key in AUTHORISE_KEYS:
        colour = name_colour(key)
        s = lib.symbol("IconQuelm_" + key)
        s.roundrect(-46, -34, 92, 68, fill=colour, stroke=shade(colour, 0.5), sw=3, radius=10, hit=False)
        s.rect(-36, 12, 72, 6, fill=shade(colour, 0.6), hit=False)
        keys.emblem(s, keys.look(key), 0, -6, 16)
