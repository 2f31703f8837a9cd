"""The quelm screen: the belt with its doors, scan button and light, the
authorise key it shows, the thessick metal plate, its key slot, its key panel
and its authorise panel. Belt space: origin at the belt's centre."""

from dsl import fit_size, ink_on, name_colour, shade
from parts import GLOW, LIT, METAL, READABLE, button, eject_panel

BODY = "#3caa5a"
DARK = "#0d1016"
AUTHORISE_KEYS = ["fostrel", "pelthum"]

# Where a key sits in the belt space (key clips have their origin at their centre).
KEY_REST_Y = -170      # shown above the belt
KEY_SEATED_Y = -40     # lowered into the buckle
KEY_PRESSED_Y = -25    # pushed in


def build(lib):
    body(lib)
    doors(lib)
    key_authorize(lib)
    scan(lib)
    metal_key(lib)
    under_slot(lib)
    panels(lib)
    belt(lib)


def belt(lib):
    s = lib.symbol("QuelmBelt", cls="QuelmBeltClip")
    s.place("quelmBody", "quelmBody")
    s.place("quelmdoorLeft", "quelmDoor", x=-106, y=-26)
    s.place("quelmdoorRight", "quelmDoor", x=106, y=-26, sx=-1)
    s.place("keyAuthorize", "quelmKeyAuthorize", x=-196, y=-140)
    s.place("areaKeyUnder", "QuelmKeyUnderSlot")
    s.place("quelmBeltFront", "quelmBeltFront")
    s.place("vantorScan", "quelmVantorScan")
    s.place("metalKey", "quelmMetalKey")
    s.place("scanButton", "quelmScanButton", x=200, y=-50)


def body(lib):
    s = lib.symbol("quelmBody")
    s.rect(-320, -34, 640, 68, fill="#2a3038", stroke="#14181e", sw=2, hit=False)   # the strap
    for x in (-300, -276, 252, 276):
        s.rect(x, -26, 10, 52, fill="#3a424d", hit=False)
    s.roundrect(-250, -84, 500, 168, fill=BODY, stroke=shade(BODY, 0.45), sw=4, radius=26, hit=False)
    s.rect(-240, -12, 480, 24, fill=shade(BODY, 0.75), hit=False)
    s.text(-250, 40, 180, 40, "QUELM", size=28, fill=ink_on(BODY))
    # Behind each door: the crest the open doors show.
    for side in (-1, 1):
        s.roundrect(side * 106 - 40, -84, 80, 116, fill=shade(BODY, 0.35), radius=8, hit=False)
        s.polygon([(side * 106 - 24, -10), (side * 106, -62), (side * 106 + 24, -10)], fill=LIT, hit=False)
    # The buckle's dark window where the key goes in.
    s.roundrect(-64, -80, 128, 108, fill=DARK, radius=8, hit=False)

    front = lib.symbol("quelmBeltFront")   # the lip in front of a seated key
    front.roundrect(-80, 4, 160, 44, fill=shade(BODY, 0.55), stroke="#11151c", sw=3, radius=10, hit=False)
    front.rect(-60, 20, 120, 6, fill=GLOW, hit=False)


def doors(lib):
    # Drawn for the left door; the right one is its mirror image. Closed on
    # frame 1; "active" (2-7) slides it open, "unactive" (8-13) shuts it.
    s = lib.symbol("quelmDoor", frames=13, labels={"none": 1, "active": 2, "unactive": 8}, stops=[1, 7, 13])
    def draw(f, opened):
        dx = -56 * opened
        s.roundrect(-40 + dx, -58, 80, 116, fill=shade(BODY, 1.2), stroke="#0b1f12", sw=3, radius=8, frm=f, to=f,
                    hit=False)
        s.rect(-30 + dx, -4, 60, 8, fill=shade(BODY, 0.5), frm=f, to=f, hit=False)
    draw(1, 0)
    for f in range(2, 8):
        draw(f, (f - 1) / 6)
    for f in range(8, 14):
        draw(f, 1 - (f - 7) / 6)


def key_authorize(lib):
    # The authorise key set on the belt, one frame per key; "none" is empty.
    labels = {"none": 1}
    labels.update({k: i + 2 for i, k in enumerate(AUTHORISE_KEYS)})
    s = lib.symbol("quelmKeyAuthorize", frames=len(labels), labels=labels, stops=range(1, len(labels) + 1))
    s.roundrect(-64, -50, 128, 100, stroke=shade(BODY, 0.5), sw=2, radius=10, hit=False)
    for key, frame in labels.items():
        if key == "none":
            continue
        colour = name_colour(key)
        s.roundrect(-60, -46, 120, 92, fill=colour, stroke=shade(colour, 0.5), sw=3, radius=10, frm=frame, to=frame,
                    hit=False)
        s.text(-60, -20, 120, 40, key, size=fit_size(key, 116, 26, READABLE), fill=ink_on(colour), frm=frame,
               to=frame)


def scan(lib):
    button(lib, "quelmScanButton", "SCAN", 100, 52, "#2b6f8f")
    # One scan-light sweep over the window (2-10); it then rests on the blank
    # last frame of "active" until played again.
    s = lib.symbol("quelmVantorScan", frames=11, labels={"none": 1, "active": 2}, stops=[1, 11])
    for f in range(2, 11):
        y = -78 + (f - 2) * 12
        s.rect(-70, y, 140, 10, fill=GLOW, frm=f, to=f, hit=False)
        s.rect(-70, y - 6, 140, 4, fill=shade(GLOW, 0.6), frm=f, to=f, hit=False)


def metal_key(lib):
    # The metal plate of the thessick key: slides in (2-8), flashes (9-16).
    s = lib.symbol("quelmMetalKey", frames=16, labels={"none": 1, "active": 2, "finish": 9}, stops=[1, 8, 16])
    # Before the plate slides in, an unseen tap area where it comes to rest:
    # the metal key takes taps in every state.
    s.rect(150, 8, 60, 56, frm=1, to=1)
    for f in range(2, 17):
        t = min(1.0, (f - 2) / 6)
        x = 150 + (1 - t) * 50
        s.roundrect(x, 8, 60, 56, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f)
        s.text(x, 8, 60, 56, "M", size=30, fill="#2a3140", frm=f, to=f)
        if f >= 9:
            r = 10 + (f - 9) * 8
            s.ellipse(x + 30 - r - 20, 36 - r - 20, 2 * r + 40, 2 * r + 40, stroke=LIT, sw=5, frm=f, to=f, hit=False)


def under_slot(lib):
    # 1 hidden; "display" (2) the key at rest above the belt; "ready" (3-7)
    # lowers it into the buckle; "active" (8-13) pushes it in; "finish"
    # (14-19) flashes, and 19 goes back to 13.
    s = lib.symbol("QuelmKeyUnderSlot", frames=19, cls="QuelmKeyUnderSlotClip",
                   labels={"none": 1, "display": 2, "ready": 3, "active": 8, "finish": 14})
    key = s.place("areaTembrilkey", "quelmKeyHolder", frm=1, to=19, y=KEY_REST_Y, a=0)
    key.key(2, a=1).key(3).key(7, y=KEY_SEATED_Y).key(8).key(13, y=KEY_PRESSED_Y)
    glow = lib.symbol("quelmKeyFinishGlow", frames=6)
    for f in range(1, 7):
        r = 80 + f * 8
        glow.ellipse(-r, -r, 2 * r, 2 * r, stroke=LIT if f % 2 else "#b8ff6a", sw=6, frm=f, to=f, hit=False)
    s.place("", "quelmKeyFinishGlow", frm=14, to=19, y=KEY_PRESSED_Y)
    holder = lib.symbol("quelmKeyHolder")
    holder.place("", "KeyPlaceholder")


def panels(lib):
    eject_panel(lib, "QuelmKeyPanel", "QuelmKeyPanelClip", "QUELM KEY", "KEY", "EJECT", "#2f6fb0")
    eject_panel(lib, "QuelmAuthorisePanel", "AuthorisePanelClip", "AUTHORISE", "AUTH", "EJECT", "#2b8f5a")
