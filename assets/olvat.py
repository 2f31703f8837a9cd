"""The olvat screen: the belt with its card slot, paper, lever and select
clips, its key-under slot and key panel, the summoned-weapon holder, the
summon clips and the weapons inside them. Belt space: origin at the belt's
centre. Weapon space: origin at the holder's top left, 240 x 600: the whole
right column, which holds no panel on the olvat screen."""

import math

from dsl import fit_size, ink_on, name_colour, shade
from keydata import MENU_PAGES
from parts import ALERT, BELT_COLOURS, DIM_TEXT, FRAME_LINE, GLOW, LIT, METAL, READABLE, eject_panel, hit_area

# Labels at least 24 stage px (12 CSS px on a phone 360 px high held sideways).
READABLE = max(READABLE, 24)

BODY = shade(BELT_COLOURS["olvatdriver"], 0.75)   # the olvat belt's violet
TRIM = "#d8b44a"          # its gold trim
PAPER = "#f3ead2"

KEY_REST_Y = -170         # a key shown above the belt
KEY_SEATED_Y = -40        # lowered into the buckle
KEY_PRESSED_Y = -25       # pushed in

HOLDER_W, HOLDER_H = 240, 600
ARRIVAL = 47              # the summon clips stop here and play their start cue


def build(lib):
    belt_parts(lib)
    select_clips(lib)
    under_slot(lib)
    belt(lib)
    eject_panel(lib, "OlvatKeyPanel", "OlvatKeyPanelClip", "OLVAT KEY", "KEY", "EJECT", shade(BODY, 0.9))
    holder(lib)
    hobbart(lib)
    tandrel(lib)
    pemmit(lib)
    ruvex(lib)
    wembly(lib)
    plint(lib)
    summons(lib)
    icons(lib)


# -- drawing helpers ----------------------------------------------------------

def face(s, x, y, w, h, text, fill, frm=1, to=None, hit=True, largest=24, radius=10):
    """A box with its text centred; the box takes taps unless hit=False."""
    s.roundrect(x, y, w, h, fill=fill, stroke=shade(fill, 0.5), sw=3, radius=radius, frm=frm, to=to, hit=hit)
    if text:
        s.text(x + 3, y, w - 6, h, text, size=fit_size(text, w - 10, largest, READABLE), fill=ink_on(fill),
               frm=frm, to=to)


def control(lib, name, text, w, h, fill, frames=1, labels=None, stops=None, lit=(), hit=True, largest=24):
    """A control centred on its origin, plain on its rest frames and lit on the
    frames in `lit` (the pressed look)."""
    s = lib.symbol(name, frames=frames, labels=labels, stops=stops)
    lit = set(lit)
    for f in range(1, frames + 1):
        if f in lit:
            s.roundrect(-w / 2 - 5, -h / 2 - 5, w + 10, h + 10, fill=shade(LIT, 0.7), radius=14, frm=f, to=f,
                        hit=False)
            face(s, -w / 2, -h / 2, w, h, text, LIT, frm=f, to=f, hit=hit, largest=largest)
        else:
            face(s, -w / 2, -h / 2, w, h, text, fill, frm=f, to=f, hit=hit, largest=largest)
    return s


def pressed(lib, name, text, w, h, fill, hit=True, frames=8):
    """A control with a short "active" flash that comes back to "none"."""
    return control(lib, name, text, w, h, fill, frames=frames, labels={"none": 1, "active": 2}, stops=[1],
                   lit=range(2, frames + 1), hit=hit)


def trigger_rim(lib, name, w, h, frames=8):
    """A trigger drawn over its button: nothing at "none", the button's rim
    lit on "active", coming back to "none"; the name inside stays in view."""
    s = lib.symbol(name, frames=frames, labels={"none": 1, "active": 2}, stops=[1])
    for f in range(2, frames + 1):
        grow = 2 + (f - 2)
        s.roundrect(-w / 2 - grow, -h / 2 - grow, w + 2 * grow, h + 2 * grow, stroke=LIT, sw=8, radius=14,
                    frm=f, to=f, hit=False)
    return s


def light(lib, name, colour, r=12):
    """A light: dark at "none", lit at "active" (and it stays lit)."""
    s = lib.symbol(name, frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    s.circle(0, 0, r, fill=shade(colour, 0.3), stroke="#000000", sw=2, frm=1, to=1, hit=False)
    s.circle(0, 0, r + 6, fill=shade(colour, 0.6), frm=2, to=2, hit=False)
    s.circle(0, 0, r, fill=shade(colour, 1.3), stroke="#ffffff", sw=2, frm=2, to=2, hit=False)
    return s


# -- the belt -----------------------------------------------------------------

# Belt space (origin at the belt box's centre): the strap across the box, the
# body round the key window, the card slot on the left and the lever on the
# right; the two select buttons above, the card and remove-weapon buttons
# below, the name under the key window where no key ever reaches.
CARD_SLOT_X = -205
LEVER_X = 225
WINDOW = (-76, -128, 152, 174)


def belt(lib):
    s = lib.symbol("OlvatBelt", cls="OlvatBeltClip")
    s.rect(-384, -44, 768, 88, fill="#2a2638", stroke="#14121c", sw=2, hit=False)     # the strap
    for x in (-372, -346, 330, 356):
        s.rect(x, -34, 14, 68, fill="#3e3850", hit=False)
    s.roundrect(-310, -140, 620, 270, fill=BODY, stroke=shade(BODY, 0.45), sw=5, radius=44, hit=False)
    s.polygon([(-310, -40), (-250, -140), (250, -140), (310, -40)], fill=shade(BODY, 1.15), hit=False)
    s.rect(-300, 70, 600, 14, fill=shade(BODY, 0.7), hit=False)
    # The crown over the key window, the olvat's own silhouette.
    s.polygon([(-96, -136), (-70, -176), (-36, -150), (0, -190), (36, -150), (70, -176), (96, -136)],
              fill=TRIM, stroke="#2a1f08", sw=3, hit=False)
    x, y, w, h = WINDOW
    s.roundrect(x - 10, y - 8, w + 20, h + 16, fill=shade(BODY, 0.55), stroke=TRIM, sw=4, radius=16, hit=False)
    s.roundrect(x, y, w, h, fill="#0d0b14", radius=10, hit=False)                      # the key window
    # The card slot's housing, its name below it.
    s.roundrect(CARD_SLOT_X - 62, -96, 124, 150, fill=shade(BODY, 0.5), stroke=TRIM, sw=3, radius=12, hit=False)
    s.rect(CARD_SLOT_X - 52, -70, 104, 12, fill="#0d0b14", hit=False)
    s.text(CARD_SLOT_X - 62, 56, 124, 30, "CARD", size=READABLE + 1, fill=TRIM)
    # The lever's housing.
    s.roundrect(LEVER_X - 62, -96, 124, 176, fill=shade(BODY, 0.5), stroke=TRIM, sw=3, radius=12, hit=False)
    s.text(-110, 84, 220, 40, "OLVAT", size=34, fill=TRIM)
    for i in range(4):                                                               # side lamps, dark at rest
        s.circle(-285 + i * 14, 100, 5, fill=shade(TRIM, 0.5), hit=False)
        s.circle(243 + i * 14, 100, 5, fill=shade(TRIM, 0.5), hit=False)
    s.place("areaKeyUnder", "OlvatKeyUnderSlot")
    s.place("summonCard", "olvatSummonCard", x=-250, y=222)
    s.place("olvatpaper", "olvatPaper", x=CARD_SLOT_X, y=-8)
    s.place("olvatLeverButton", "olvatLever", x=LEVER_X, y=-8)
    s.place("selectFinishButton", "olvatSelectFinish", x=-235, y=-226)
    s.place("selectWeaponButton", "olvatSelectWeapon", x=235, y=-226)
    s.place("removeWeapon", "olvatRemoveWeapon", x=250, y=222)
    s.place("metalKey", "olvatMetalKey")


def belt_parts(lib):
    # The card button: shown from the transformation on.
    s = lib.symbol("olvatSummonCard")
    s.roundrect(-90, -48, 180, 96, fill=TRIM, stroke=shade(TRIM, 0.45), sw=3, radius=14)
    s.roundrect(-78, -34, 44, 68, fill=PAPER, stroke="#6b5a2e", sw=2, radius=5, hit=False)
    s.polygon([(-56, -20), (-44, 0), (-56, 20), (-68, 0)], fill=BODY, hit=False)
    s.text(-30, -44, 116, 42, "CARD", size=READABLE + 6, fill="#2a1f08")
    s.text(-30, 0, 116, 38, "choose", size=READABLE + 1, fill="#2a1f08")

    # The weapon-remove button: shown while a weapon is summoned.
    s = lib.symbol("olvatRemoveWeapon")
    face(s, -90, -48, 180, 96, "", ALERT)
    s.text(-86, -44, 172, 42, "REMOVE", size=READABLE + 4, fill="#ffffff")
    s.text(-86, 0, 172, 38, "weapon", size=READABLE + 1, fill="#ffffff")

    # The card paper: empty at "none", a card standing in the slot at "ready",
    # sinking in and glowing on "active", resting lit at its end.
    s = lib.symbol("olvatPaper", frames=14, labels={"none": 1, "ready": 2, "active": 3}, stops=[1, 2, 14])
    for f in range(2, 15):
        t = 0 if f == 2 else min(1.0, (f - 3) / 7)
        top = -122 + t * 58
        s.roundrect(-50, top, 100, 104, fill=PAPER, stroke="#6b5a2e", sw=2, radius=6, frm=f, to=f, hit=False)
        s.polygon([(0, top + 8), (16, top + 24), (0, top + 40), (-16, top + 24)], fill=BODY, frm=f, to=f,
                  hit=False)
        # Lit at its end, the card reads ORDER.
        s.text(-49, top + 44, 98, 30, "ORDER" if f == 14 else "CARD", size=READABLE, fill="#2a1f08", frm=f, to=f)
        if f >= 3:
            glow = 3 + (f - 3)
            s.roundrect(-50 - glow, top - glow, 100 + 2 * glow, 104 + 2 * glow, stroke=LIT, sw=4, radius=8,
                        frm=f, to=f, hit=False)
    # The slot's lip in front of the card.
    s.rect(-56, -64, 112, 14, fill=shade(BODY, 0.4), hit=False)

    # The lever: pulled down by frame 16, back up by 31 (where the paper takes
    # over), resting again at 40.
    s = lib.symbol("olvatLever", frames=40, cls="OlvatLeverClip", labels={"none": 1, "active": 2})
    s.roundrect(-56, -84, 112, 164, fill=shade(BODY, 0.6), stroke=TRIM, sw=2, radius=14)   # the tap area
    s.circle(0, -6, 16, fill=TRIM, stroke="#2a1f08", sw=2, hit=False)
    for f in range(1, 41):
        if f == 1:
            t = 0
        elif f <= 16:
            t = (f - 1) / 15
        elif f <= 31:
            t = 1 - (f - 16) / 15
        else:
            t = 0
        angle = -math.pi / 2 + t * math.pi * 0.75
        tip = (math.cos(angle) * 56, -6 + math.sin(angle) * 56)
        side = (math.cos(angle + math.pi / 2) * 8, math.sin(angle + math.pi / 2) * 8)
        s.polygon([(side[0], side[1] - 6), (tip[0] + side[0], tip[1] + side[1]),
                   (tip[0] - side[0], tip[1] - side[1]), (-side[0], -side[1] - 6)],
                  fill=METAL, stroke="#3a4250", sw=2, frm=f, to=f, hit=False)
        s.circle(tip[0], tip[1], 15, fill=LIT if 2 <= f <= 31 else ALERT, stroke="#000000", sw=2, frm=f, to=f,
                 hit=False)
    s.text(-54, 50, 108, 28, "LEVER", size=READABLE, fill=TRIM)

    # The thessick key's metal plate beside the key window.
    s = lib.symbol("olvatMetalKey", frames=16, labels={"none": 1, "active": 2, "finish": 9}, stops=[1, 8, 16])
    # An unseen tap area where the plate comes to rest, wider than the plate:
    # the metal key takes taps in every state.
    hit_area(s, -155, -74, 88, 88)
    for f in range(2, 17):
        t = min(1.0, (f - 2) / 6)
        x = -136 + (1 - t) * 30
        s.roundrect(x, -74, 50, 88, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f, hit=False)
        s.text(x, -74, 50, 88, "M", size=30, fill="#2a3140", frm=f, to=f)
        if f >= 9:
            r = 6 + (f - 9) * 4
            s.roundrect(x - r, -74 - r, 50 + 2 * r, 88 + 2 * r, stroke=LIT, sw=4, radius=10, frm=f, to=f,
                        hit=False)


def select_clips(lib):
    """The two select clips: hidden at "none" (frame 1), rising on "ready"
    (2-20) to offer their button on frame 20, lit on "active" (21-30)."""
    w, h = 160, 92
    for name, cls, title, colour in (("olvatSelectFinish", "OlvatFinishSelectClip", "FINISH", "#c8313c"),
                                     ("olvatSelectWeapon", "OlvatWeaponSelectClip", "WEAPON", "#3f8d5a")):
        control(lib, name + "Button", title, w, h, colour, largest=30)
        s = lib.symbol(name, frames=30, cls=cls, labels={"none": 1, "ready": 2, "active": 21}, stops=[30])
        for f in range(2, 20):
            t = (f - 2) / 18
            y = 40 * (1 - t)
            s.roundrect(-w / 2, y - h / 2, w, h, fill=shade(colour, 0.35 + 0.4 * t), radius=12, frm=f, to=f,
                        hit=False)
        s.roundrect(-w / 2 - 6, -h / 2 - 6, w + 12, h + 12, stroke=LIT, sw=4, radius=16, frm=20, to=20, hit=False)
        s.place("selectButton", name + "Button", frm=20, to=20)
        for f in range(21, 31):
            s.roundrect(-w / 2 - 4, -h / 2 - 4, w + 8, h + 8, fill=shade(LIT, 0.7), radius=16, frm=f, to=f,
                        hit=False)
            face(s, -w / 2, -h / 2, w, h, title, LIT, frm=f, to=f, hit=False, largest=30)
            s.text(-w / 2, 14, w, 28, "SELECTED", size=READABLE, fill="#2a1f08", frm=f, to=f)


def under_slot(lib):
    holder = lib.symbol("olvatKeyHolder")
    holder.place("", "KeyPlaceholder")
    s = lib.symbol("OlvatKeyUnderSlot", frames=19, cls="OlvatKeyUnderSlotClip",
                   labels={"none": 1, "ready": 2, "active": 8, "finish": 13, "display": 19})
    # Transformed (8-18): the body's upper face lights up in gold and violet
    # bands that sweep out from the key, and the side lamps glow.
    for f in range(8, 19):
        t = min(1.0, (f - 7) / 3)
        pulse = 0.85 + 0.15 * ((f % 3) / 2)
        band = shade(LIT, pulse)
        for side in (-1, 1):
            x0, x1 = 90 * side, (90 + 200 * t) * side
            s.polygon([(x0, -132), (x1, -132), (x1 + 20 * side, -46), (x0, -46)], fill=band, frm=f, to=f,
                      hit=False)
            s.rect(min(x0, x1), 96, abs(x1 - x0), 10, fill=GLOW, frm=f, to=f, hit=False)
        s.roundrect(-90, -140, 180, 196, stroke=GLOW, sw=8, radius=20, frm=f, to=f, hit=False)
    # The finish (13-18): rays out of the key window, above and to the sides.
    for f in range(13, 19):
        k = f - 12
        for i in range(6):
            ang = math.radians(-160 + i * 28)
            r0, r1 = 100, 120 + 22 * k
            x0, y0 = math.cos(ang) * r0, -40 + math.sin(ang) * r0 * 0.9
            x1, y1 = math.cos(ang) * r1, -40 + math.sin(ang) * r1 * 0.9
            s.polygon([(x0 - 6, y0), (x1, y1), (x0 + 6, y0)], fill=LIT if (i + f) % 2 else "#ff8a3d", frm=f, to=f,
                      hit=False)
    key = s.place("areaTembrilkey", "olvatKeyHolder", frm=1, to=19, y=KEY_REST_Y, a=0)
    key.key(2, a=1).key(7, y=KEY_SEATED_Y).key(8).key(12, y=KEY_PRESSED_Y).key(18).key(19, y=KEY_REST_Y)


def holder(lib):
    s = lib.symbol("OlvatWeaponHolder")
    s.roundrect(0, 0, HOLDER_W, HOLDER_H, fill="#1c1a28", stroke=FRAME_LINE, sw=2, radius=14, hit=False)
    s.text(0, 2, HOLDER_W, 30, "WEAPON", size=READABLE + 1, fill=DIM_TEXT)
    s.place("", "olvatweapon_none")
    none = lib.symbol("olvatweapon_none")
    none.roundrect(50, 150, 140, 190, stroke=shade(BODY, 1.3), sw=3, radius=16, hit=False)
    none.polygon([(120, 196), (152, 240), (120, 284), (88, 240)], fill=shade(BODY, 0.9), hit=False)
    none.text(10, 360, HOLDER_W - 20, 34, "no weapon", size=READABLE + 3, fill=DIM_TEXT)
    for i, line in enumerate(["push a weapon", "card, pull", "the lever"]):
        none.text(10, 400 + i * 30, HOLDER_W - 20, 30, line, size=READABLE, fill=DIM_TEXT)


# -- the weapons ----------------------------------------------------------------

# Weapon space: the holder's 240 x 600, the weapon's name at the top, its
# drawing in the middle and its controls (108 x 88, two to a row) below.
CL, CR = 62, 178          # the two control columns' centres
BW, BH = 108, 88


def weapon_title(s, title, colour):
    s.text(0, 34, HOLDER_W, 32, title, size=fit_size(title, HOLDER_W - 16, 28, READABLE), fill=shade(colour, 1.5))


def hobbart(lib):
    colour = "#c86a2a"
    pressed(lib, "hobbartCardButton", "CARD", BW, BH, TRIM)
    pressed(lib, "hobbartAttackButton", "ATTACK", BW, BH, ALERT)
    s = lib.symbol("hobbartPushCard", frames=12, labels={"none": 1, "active": 2}, stops=[1, 12])
    s.roundrect(-64, -20, 128, 40, fill="#0d0b14", stroke=TRIM, sw=2, radius=6, hit=False)   # the card slot
    for f in range(2, 13):
        t = min(1.0, (f - 2) / 8)
        y = -80 + t * 56
        s.roundrect(-42, y, 84, 84, fill=PAPER, stroke="#6b5a2e", sw=2, radius=4, frm=f, to=f, hit=False)
        s.text(-42, y + 12, 84, 30, "CARD", size=READABLE, fill="#2a1f08", frm=f, to=f)
    s.rect(-68, 0, 136, 26, fill=shade(colour, 0.6), hit=False)                               # the lip
    s = lib.symbol("hobbartWeapon", cls="HobbartClip")
    weapon_title(s, "HOBBART", colour)
    s.polygon([(90, 80), (150, 80), (172, 330), (68, 330)], fill=METAL, stroke="#3a4250", sw=3, hit=False)
    s.polygon([(120, 90), (130, 90), (140, 320), (100, 320)], fill=shade(METAL, 1.3), hit=False)
    s.roundrect(30, 320, 180, 70, fill=colour, stroke=shade(colour, 0.5), sw=3, radius=14, hit=False)
    s.roundrect(100, 390, 40, 80, fill=shade(colour, 0.6), radius=10, hit=False)               # the grip
    s.place("cardButton", "hobbartCardButton", x=CL, y=530)
    s.place("attackButton", "hobbartAttackButton", x=CR, y=530)
    s.place("animtionPushCard", "hobbartPushCard", x=120, y=280)


def tandrel(lib):
    colour = "#2a8fc8"
    pressed(lib, "tandrelStampButton", "STAMP", BW, BH, "#7a4bb5")
    pressed(lib, "tandrelAttackButton", "ATTACK", BW, BH, ALERT)
    s = lib.symbol("tandrelAnimation", frames=14, labels={"none": 1, "active": 2}, stops=[1, 14])
    for f in range(2, 15):
        r = 20 + (f - 2) * 7
        s.ellipse(-r, -r, 2 * r, 2 * r, stroke=GLOW, sw=5, frm=f, to=f, hit=False)
    s.roundrect(-80, -18, 160, 36, fill="#0d1016", radius=10, frm=8, to=14, hit=False)
    s.text(-80, -18, 160, 36, "TANDRIX", size=READABLE + 2, fill=GLOW, frm=8, to=14)
    s = lib.symbol("tandrellasherWeapon", cls="TandrelLasherClip")
    weapon_title(s, "TANDREL LASHER", colour)
    s.polygon([(120, 76), (170, 150), (150, 380), (90, 380), (70, 150)], fill=shade(colour, 1.3),
              stroke=shade(colour, 0.4), sw=3, hit=False)
    s.polygon([(120, 96), (130, 380), (110, 380)], fill=shade(colour, 0.8), hit=False)
    s.roundrect(50, 370, 140, 34, fill=TRIM, radius=8, hit=False)
    s.roundrect(100, 404, 40, 66, fill=shade(colour, 0.5), radius=10, hit=False)
    s.place("tandrellasherStampButton", "tandrelStampButton", x=CL, y=530)
    s.place("tandrellasherAttackButton", "tandrelAttackButton", x=CR, y=530)
    s.place("tandrellasherAnimation", "tandrelAnimation", x=120, y=240)


PEMMIT_MODES = [("pefectMoskinPemmit", "ledPemmit", "PEMMIT", "#e0702a"),
                ("pefectMoskinWollun", "ledWollun", "WOLLUN", "#3a7bd5"),
                ("pefectMoskinTrimble", "ledTrimble", "TRIMBLE", "#3caa5a"),
                ("pefectMoskinBee", "ledHessock", "HESSOCK", "#d9b21f")]


def pemmit(lib):
    colour = "#8c2a3a"
    s = lib.symbol("pemmitBase", frames=2, labels={"sword": 1, "gun": 2}, stops=[1, 2])
    s.polygon([(20, 84), (150, 76), (162, 92), (150, 108), (20, 100)], fill=METAL, stroke="#3a4250", sw=3,
              frm=1, to=1, hit=False)
    s.text(140, 112, 96, 30, "SWORD", size=READABLE, fill=METAL, frm=1, to=1)
    s.roundrect(20, 74, 150, 44, fill=shade(colour, 0.8), stroke="#000000", sw=2, radius=8, frm=2, to=2,
                hit=False)
    s.rect(168, 84, 44, 22, fill=METAL, frm=2, to=2, hit=False)                                # the barrel
    s.text(140, 112, 96, 30, "GUN", size=READABLE, fill=METAL, frm=2, to=2)
    s.roundrect(20, 112, 110, 30, fill=colour, stroke=shade(colour, 0.5), sw=3, radius=10, hit=False)
    pressed(lib, "pemmitTrigger", "FIRE", BW, BH, ALERT)
    control(lib, "pemmitChangeMode", "S / G", BW, BH, "#3b4a62")
    for button, led, title, mcolour in PEMMIT_MODES:
        control(lib, "pemmit" + title.capitalize() + "Button", title.capitalize(), BW, BH, mcolour)
        light(lib, "pemmit" + title.capitalize() + "Led", mcolour, r=9)
    s = lib.symbol("pefectmoskinWeapon", cls="PemmitPerfectWeaponClip")
    weapon_title(s, "PEMMIT PERFECT", colour)
    s.place("pefectMoskinBase", "pemmitBase")
    s.place("pefectMoskinButton", "pemmitTrigger", x=CL, y=192)
    # The four mode buttons, then their lights at the buttons' top corners.
    spots = [((CL, CR)[i % 2], 284 + (i // 2) * 92) for i in range(len(PEMMIT_MODES))]
    for (button, _, title, _), (x, y) in zip(PEMMIT_MODES, spots):
        s.place(button, "pemmit" + title.capitalize() + "Button", x=x, y=y)
    for (_, led, title, _), (x, y) in zip(PEMMIT_MODES, spots):
        s.place(led, "pemmit" + title.capitalize() + "Led", x=x + 40, y=y - 30)
    s.place("pefectChangeMode", "pemmitChangeMode", x=CR, y=192)


def ruvex(lib):
    colour = "#b8343c"
    s = lib.symbol("ruvexLever", frames=10, labels={"none": 1, "active": 2}, stops=[1])
    for f in range(1, 11):
        lit = f >= 2
        face(s, -BW / 2, -BH / 2, BW, BH, "LEVER", LIT if lit else "#5a5f6e", frm=f, to=f)
        if lit:
            s.rect(-44 + (f - 2) * 9, 28, 16, 8, fill=colour, frm=f, to=f, hit=False)
    # "CLOCK UP" on two lines, so the button keeps the lever's width.
    s = control(lib, "ruvexClockupButton", "", BW, BH, colour)
    s.text(-50, -38, 100, 36, "CLOCK", size=READABLE + 1, fill=ink_on(colour))
    s.text(-50, 0, 100, 36, "UP", size=READABLE + 1, fill=ink_on(colour))
    s = lib.symbol("ruvexMoskin", cls="RuvexMoskinClip")
    s.roundrect(4, 0, HOLDER_W - 8, 134, fill=shade(colour, 0.4), stroke=colour, sw=2, radius=12, hit=False)
    s.text(4, 2, HOLDER_W - 8, 30, "RUVEX MOSKIN", size=READABLE, fill=shade(colour, 1.6))
    s.place("moskinLever", "ruvexLever", x=CL, y=84)
    s.place("ruvexClockup", "ruvexClockupButton", x=CR, y=84)


def wembly(lib):
    colour = "#3f8d5a"
    # The touch area under the trigger draws the button and its name; the
    # trigger over it lights the button's rim when pulled.
    over = lib.symbol("vx5TriggerOver")
    face(over, -BW / 2, -BH / 2, BW, BH, "SHOOT", ALERT, largest=READABLE + 2)
    trigger_rim(lib, "vx5Trigger", BW, BH)
    pressed(lib, "vx5Pull", "PULL", BW, BH, "#7a4bb5", frames=12)
    s = lib.symbol("vx5Viewfinder", frames=8, labels={"none": 1, "active": 2}, stops=[1, 8])
    face(s, -112, -44, 224, 88, "GUN", "#2f6fb0", frm=1, to=1, largest=30)
    for f in range(2, 9):
        face(s, -112, -44, 224, 88, "BLADE", shade("#c8313c", 0.6 + 0.08 * f), frm=f, to=f, largest=30)
    s = lib.symbol("vx5Effect", frames=10, labels={"none": 1, "active": 2}, stops=[1])
    for f in range(2, 11):
        r = 10 + (f - 2) * 3
        s.ellipse(-r, -r / 2, 2 * r, r, fill=shade(LIT, 1.2 - f * 0.05), stroke="#ff8a3d", sw=3, frm=f, to=f,
                  hit=False)
    s = lib.symbol("vx5Weapon", cls="WemblyBusterClip")
    weapon_title(s, "WEMBLY BUSTER", colour)
    s.roundrect(24, 110, 170, 90, fill=colour, stroke=shade(colour, 0.45), sw=3, radius=16, hit=False)
    s.rect(194, 136, 30, 38, fill=METAL, hit=False)                                  # the muzzle
    s.roundrect(50, 200, 56, 120, fill=shade(colour, 0.6), radius=12, hit=False)      # the grip
    s.polygon([(24, 118), (8, 100), (8, 210), (24, 192)], fill=METAL, hit=False)     # the blade edge
    s.circle(150, 155, 24, fill=shade(colour, 1.4), stroke="#111111", sw=2, hit=False)
    s.place("activeButtonOver", "vx5TriggerOver", x=CL, y=430)
    s.place("activeButton", "vx5Trigger", x=CL, y=430)
    s.place("pullButton", "vx5Pull", x=CR, y=430)
    s.place("viewfinder", "vx5Viewfinder", x=120, y=530)
    s.place("effectGun", "vx5Effect", x=212, y=155)


PLATES = [("oneScan", "ONE", "one", "#e0702a"), ("twoScan", "TWO", "two", "#3a7bd5"),
          ("threeScan", "THREE", "three", "#3caa5a")]


def plint(lib):
    colour = "#c9a227"
    over = lib.symbol("plintTriggerOver")
    face(over, -112, -BH / 2, 224, BH, "TRIGGER", ALERT, largest=READABLE + 4)
    trigger_rim(lib, "plintTrigger", 224, BH)
    for inst, title, plate, pcolour in PLATES:
        control(lib, "plintPlate" + title.capitalize(), title, BW, BH, pcolour)
    # The scanner: its art shows which plate it reads; "un..." releases it.
    labels = {"none": 1}
    frames = 1
    for _, title, plate, pcolour in PLATES:
        labels[plate + "active"] = frames + 1
        labels["un" + plate + "active"] = frames + 7
        frames += 12
    s = lib.symbol("plintScanner", frames=frames, labels=labels,
                   stops=[1] + [labels[p + "active"] + 5 for _, _, p, _ in PLATES]
                   + [labels["un" + p + "active"] + 5 for _, _, p, _ in PLATES])
    face(s, -BW / 2, -BH / 2, BW, BH, "SCAN", "#3b4a62", frm=1, to=1)
    for _, title, plate, pcolour in PLATES:
        on, off = labels[plate + "active"], labels["un" + plate + "active"]
        for f in range(on, on + 6):
            # Reading a plate: "SCAN" over the plate's name, in its colour.
            fill = shade(pcolour, 0.7 + 0.06 * (f - on))
            face(s, -BW / 2, -BH / 2, BW, BH, "", fill, frm=f, to=f)
            s.text(-50, -40, 100, 36, "SCAN", size=READABLE, fill=ink_on(fill), frm=f, to=f)
            s.text(-50, 0, 100, 36, title, size=READABLE, fill=ink_on(fill), frm=f, to=f)
        for f in range(off, off + 6):
            face(s, -BW / 2, -BH / 2, BW, BH, "SCAN", shade("#3b4a62", 1.3 - 0.05 * (f - off)), frm=f, to=f)
    control(lib, "plintFinishScan", "FINISH", BW, BH, "#7a4bb5")
    blade = lib.symbol("plintBlade")
    blade.polygon([(0, 0), (30, 24), (30, 236), (0, 270), (-30, 236), (-30, 24)], fill=METAL,
                  stroke="#3a4250", sw=3, hit=False)
    hit_area(blade, -BW / 2, 0, BW, 270)
    # Its name engraved down the blade, a letter a line.
    for i, letter in enumerate("PLINT"):
        blade.text(-26, 56 + i * 32, 52, 32, letter, size=READABLE + 2, fill="#2a3140")
    s = lib.symbol("pallonSword", cls="PlintSwordClip")
    weapon_title(s, "PLINT SWORD", colour)
    s.roundrect(CR - 56, 346, 112, 30, fill=colour, radius=8, hit=False)        # the guard
    s.roundrect(CR - 18, 376, 36, 14, fill=shade(colour, 0.5), radius=6, hit=False)
    s.place("activeButtonOver", "plintTriggerOver", x=120, y=544)
    s.place("activeButton", "plintTrigger", x=120, y=544)
    for i, (inst, title, _, _) in enumerate(PLATES):
        s.place(inst, "plintPlate" + title.capitalize(), x=CL, y=118 + i * 92)
    s.place("scanButton", "plintScanner", x=CL, y=394)
    s.place("finishScanButton", "plintFinishScan", x=CR, y=446)
    s.place("bladeButton", "plintBlade", x=CR, y=74)


# -- the summon clips -------------------------------------------------------------

SUMMONS = [
    # summon class, behaviour class (None: no behaviour), weapons inside (instance, symbol, x, y), colour
    ("olvatweapon_hobbart", None, [("hobbartWeapon", "hobbartWeapon", 0, 0)], "#c86a2a"),
    ("olvatweapon_tandrel", "TandrelSummonClip", [("tandrellasherWeapon", "tandrellasherWeapon", 0, 0)], "#2a8fc8"),
    ("olvatweapon_pemmit", "PemmitSummonClip", [("pefectmoskinWeapon", "pefectmoskinWeapon", 0, 0),
                                                ("ruvexMoskin", "ruvexMoskin", 0, 430)], "#8c2a3a"),
    ("olvatweapon_wemblybuster", "WemblyBusterSummonClip", [("vx5Weapon", "vx5Weapon", 0, 0)], "#3f8d5a"),
    ("olvatweapon_plint", "PlintSummonClip", [("pallonSword", "pallonSword", 0, 0)], "#c9a227"),
]


def summons(lib):
    """Each summon clip plays its arrival (a ring of light closing in round
    the weapon, inside the holder) from frame 1 and rests on frame 47; the
    weapon is there and takes taps on every frame."""
    cx, cy = HOLDER_W / 2, HOLDER_H / 2
    for name, cls, weapons, colour in SUMMONS:
        s = lib.symbol(name, frames=ARRIVAL, cls=cls)
        s.roundrect(4, 30, HOLDER_W - 8, HOLDER_H - 34, fill=shade(colour, 0.22), radius=12, hit=False)
        for f in range(1, ARRIVAL):
            t = (f - 1) / (ARRIVAL - 2)
            rx, ry = 116 - 60 * t, 290 - 150 * t
            s.ellipse(cx - rx, cy - ry, 2 * rx, 2 * ry, stroke=shade(colour, 1.5), sw=8 - 5 * t, frm=f, to=f,
                      hit=False)
        s.roundrect(4, 30, HOLDER_W - 8, HOLDER_H - 34, stroke=shade(colour, 1.2), sw=3, radius=12, frm=ARRIVAL,
                    to=ARRIVAL, hit=False)
        for inst, sym, x, y in weapons:
            s.place(inst, sym, x=x, y=y)


# -- menu tile pictures and the belt's mark -----------------------------------------

def card_name(card_id):
    """The name a card shows: its id without the belt's prefix and "Final"."""
    core = card_id[len("olvat"):]
    if core.endswith("Final"):
        core = core[:-len("Final")]
    return core.upper()


def card_art(s, card_id, w, h, frm=1, to=None):
    """A card of its own: its colour from its id, an emblem of 3 to 8 points
    turned by a hash of the id, and a mark from its name; centred on the origin."""
    colour = name_colour(card_id)
    seed = sum(ord(c) * (i + 1) for i, c in enumerate(card_id))
    points = 3 + seed % 6
    turn0 = (seed // 7) % 360
    s.roundrect(-w / 2, -h / 2, w, h, fill=PAPER, stroke=shade(colour, 0.5), sw=3, radius=8, frm=frm, to=to,
                hit=False)
    s.roundrect(-w / 2 + 6, -h / 2 + 6, w - 12, h * 0.56, fill=colour, radius=6, frm=frm, to=to, hit=False)
    r_out, r_in = h * 0.2, h * 0.2 * (0.4 + (seed % 5) * 0.1)
    cy = -h / 2 + 6 + h * 0.28
    pts = []
    for i in range(points * 2):
        ang = math.radians(turn0 + i * 180 / points)
        r = r_out if i % 2 == 0 else r_in
        pts.append((math.cos(ang) * r, cy + math.sin(ang) * r))
    s.polygon(pts, fill=ink_on(colour), frm=frm, to=to, hit=False)
    # The name's initials as bars along the foot: a tile is drawn too small for text.
    name = card_name(card_id)
    for i, ch in enumerate(name[:4]):
        bw = 8 + (ord(ch) % 5) * 4
        s.rect(-w / 2 + 12 + i * (w - 24) / 4, h / 2 - 30, bw, 16, fill=shade(colour, 0.6), frm=frm, to=to,
               hit=False)


def icons(lib):
    for label, _, kind, entries in MENU_PAGES:
        if kind != "card":
            continue
        for card_id in entries:
            s = lib.symbol("IconCard_" + card_id)
            card_art(s, card_id, 112, 116)
    s = lib.symbol("IconBelt_olvatdriver")
    s.rect(-58, -12, 116, 24, fill="#2a2638", hit=False)
    s.roundrect(-50, -30, 100, 58, fill=BODY, stroke=shade(BODY, 0.45), sw=3, radius=14, hit=False)
    s.polygon([(-24, -28), (-16, -44), (-8, -34), (0, -50), (8, -34), (16, -44), (24, -28)], fill=TRIM, hit=False)
    s.roundrect(-16, -24, 32, 40, fill="#0d0b14", stroke=TRIM, sw=2, radius=5, hit=False)
    s.roundrect(-44, -18, 20, 28, fill=PAPER, radius=3, hit=False)
    s.circle(36, -4, 8, fill=TRIM, hit=False)
