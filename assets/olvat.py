"""The olvat screen: the belt with its card slot, paper, lever and select
clips, its key-under slot and key panel, the summoned-weapon holder, the
summon clips and the weapons inside them. Belt space: origin at the belt's
centre. Weapon space: origin at the holder's top left, 260 x 540."""

import math

from dsl import fit_size, ink_on, shade
from parts import ALERT, DIM_TEXT, FRAME_LINE, GLOW, LIT, METAL, PANEL, READABLE, eject_panel

BODY = "#5b3b8c"          # the olvat belt's violet
TRIM = "#d8b44a"          # its gold trim
PAPER = "#f3ead2"

KEY_REST_Y = -170         # a key shown above the belt
KEY_SEATED_Y = -40        # lowered into the buckle
KEY_PRESSED_Y = -25       # pushed in

HOLDER_W, HOLDER_H = 260, 540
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


# -- drawing helpers ----------------------------------------------------------

def face(s, x, y, w, h, text, fill, frm=1, to=None, hit=True, largest=24, radius=10):
    """A box with its text centred; the box takes taps unless hit=False."""
    s.roundrect(x, y, w, h, fill=fill, stroke=shade(fill, 0.5), sw=3, radius=radius, frm=frm, to=to, hit=hit)
    if text:
        s.text(x + 3, y, w - 6, h, text, size=fit_size(text, w - 10, largest, READABLE), fill=ink_on(fill),
               frm=frm, to=to)


def control(lib, name, text, w, h, fill, frames=1, labels=None, stops=None, lit=(), hit=True):
    """A control centred on its origin, plain on its rest frames and lit on the
    frames in `lit` (the pressed look)."""
    s = lib.symbol(name, frames=frames, labels=labels, stops=stops)
    lit = set(lit)
    for f in range(1, frames + 1):
        if f in lit:
            s.roundrect(-w / 2 - 5, -h / 2 - 5, w + 10, h + 10, fill=shade(LIT, 0.7), radius=14, frm=f, to=f,
                        hit=False)
            face(s, -w / 2, -h / 2, w, h, text, LIT, frm=f, to=f, hit=hit)
        else:
            face(s, -w / 2, -h / 2, w, h, text, fill, frm=f, to=f, hit=hit)
    return s


def pressed(lib, name, text, w, h, fill, hit=True, frames=8):
    """A control with a short "active" flash that comes back to "none"."""
    return control(lib, name, text, w, h, fill, frames=frames, labels={"none": 1, "active": 2}, stops=[1],
                   lit=range(2, frames + 1), hit=hit)


def light(lib, name, colour, r=12):
    """A light: dark at "none", lit at "active" (and it stays lit)."""
    s = lib.symbol(name, frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    s.circle(0, 0, r, fill=shade(colour, 0.3), stroke="#000000", sw=2, frm=1, to=1, hit=False)
    s.circle(0, 0, r + 6, fill=shade(colour, 0.6), frm=2, to=2, hit=False)
    s.circle(0, 0, r, fill=shade(colour, 1.3), stroke="#ffffff", sw=2, frm=2, to=2, hit=False)
    return s


# -- the belt -----------------------------------------------------------------

def belt(lib):
    s = lib.symbol("OlvatBelt", cls="OlvatBeltClip")
    s.rect(-320, -34, 640, 68, fill="#2a2638", stroke="#14121c", sw=2, hit=False)     # the strap
    s.roundrect(-240, -80, 480, 160, fill=BODY, stroke=shade(BODY, 0.45), sw=4, radius=34, hit=False)
    s.rect(-230, -12, 460, 24, fill=shade(BODY, 0.75), hit=False)
    s.roundrect(-72, -84, 144, 118, fill=shade(BODY, 0.55), stroke=TRIM, sw=3, radius=12, hit=False)
    s.roundrect(-62, -78, 124, 104, fill="#0d0b14", radius=8, hit=False)                # the key window
    s.roundrect(-232, -66, 100, 124, fill=shade(BODY, 0.5), stroke=TRIM, sw=2, radius=8, hit=False)
    s.rect(-222, -56, 80, 10, fill="#0d0b14", hit=False)                                 # the card slot
    s.text(-232, 46, 100, 30, "CARD", size=READABLE, fill=TRIM)
    s.text(-60, 44, 120, 30, "OLVAT", size=24, fill=TRIM)
    s.place("areaKeyUnder", "OlvatKeyUnderSlot")
    s.place("summonCard", "olvatSummonCard", x=-300, y=-130)
    s.place("olvatpaper", "olvatPaper", x=-182, y=-2)
    s.place("olvatLeverButton", "olvatLever", x=170, y=-8)
    s.place("selectFinishButton", "olvatSelectFinish", x=-150, y=-150)
    s.place("selectWeaponButton", "olvatSelectWeapon", x=150, y=-150)
    s.place("removeWeapon", "olvatRemoveWeapon", x=288, y=-130)
    s.place("metalKey", "olvatMetalKey")


def belt_parts(lib):
    # The card button: shown from the transformation on.
    s = lib.symbol("olvatSummonCard")
    s.roundrect(-64, -36, 140, 72, fill=TRIM, stroke=shade(TRIM, 0.45), sw=3, radius=12)
    s.roundrect(-54, -24, 32, 48, fill=PAPER, stroke="#6b5a2e", sw=2, radius=4, hit=False)
    s.text(-18, -34, 92, 36, "CARD", size=READABLE + 2, fill="#2a1f08")
    s.text(-18, -2, 92, 32, "choose", size=READABLE, fill="#2a1f08")

    # The weapon-remove button: shown while a weapon is summoned.
    s = lib.symbol("olvatRemoveWeapon")
    face(s, -64, -36, 128, 72, "", ALERT)
    s.text(-62, -36, 124, 36, "REMOVE", size=READABLE + 1, fill="#ffffff")
    s.text(-62, -4, 124, 32, "weapon", size=READABLE, fill="#ffffff")

    # The card paper: empty at "none", a card standing in the slot at "ready",
    # sinking in and glowing on "active", resting lit at its end.
    s = lib.symbol("olvatPaper", frames=14, labels={"none": 1, "ready": 2, "active": 3}, stops=[1, 2, 14])
    for f in range(2, 15):
        t = 0 if f == 2 else min(1.0, (f - 3) / 7)
        top = -110 + t * 56
        s.roundrect(-48, top, 96, 100, fill=PAPER, stroke="#6b5a2e", sw=2, radius=5, frm=f, to=f, hit=False)
        # Lit at its end, the card reads ORDER where it read olvat.
        s.text(-47, top + 6, 94, 28, "ORDER" if f == 14 else "olvat", size=READABLE, fill="#5b3b8c", frm=f, to=f)
        s.text(-47, top + 32, 94, 30, "CARD", size=READABLE, fill="#2a1f08", frm=f, to=f)
        if f >= 3:
            glow = 4 + (f - 3) * 2
            s.roundrect(-48 - glow, top - glow, 96 + 2 * glow, 100 + 2 * glow, stroke=LIT, sw=3, radius=8,
                        frm=f, to=f, hit=False)
    # The slot's lip in front of the card.
    s.rect(-50, -54, 100, 12, fill=shade(BODY, 0.4), hit=False)

    # The lever: pulled down by frame 16, back up by 31 (where the paper takes
    # over), resting again at 40.
    s = lib.symbol("olvatLever", frames=40, cls="OlvatLeverClip", labels={"none": 1, "active": 2})
    s.roundrect(-48, -62, 96, 124, fill=shade(BODY, 0.6), stroke=TRIM, sw=2, radius=14)   # the tap area
    s.circle(0, 0, 14, fill=TRIM, stroke="#2a1f08", sw=2, hit=False)
    for f in range(1, 41):
        if f <= 16:
            t = (f - 1) / 15
        elif f <= 31:
            t = 1 - (f - 16) / 15
        else:
            t = 0
        angle = -math.pi / 2 + t * math.pi * 0.75
        tip = (math.cos(angle) * 52, math.sin(angle) * 52)
        side = (math.cos(angle + math.pi / 2) * 7, math.sin(angle + math.pi / 2) * 7)
        s.polygon([(side[0], side[1]), (tip[0] + side[0], tip[1] + side[1]),
                   (tip[0] - side[0], tip[1] - side[1]), (-side[0], -side[1])],
                  fill=METAL, stroke="#3a4250", sw=2, frm=f, to=f, hit=False)
        s.circle(tip[0], tip[1], 12, fill=LIT if 2 <= f <= 31 else ALERT, stroke="#000000", sw=2, frm=f, to=f,
                 hit=False)
    s.text(-48, 36, 96, 26, "LEVER", size=READABLE, fill=TRIM)

    # The thessick key's metal plate beside the key window.
    s = lib.symbol("olvatMetalKey", frames=16, labels={"none": 1, "active": 2, "finish": 9}, stops=[1, 8, 16])
    # Before the plate slides in, an unseen tap area where it comes to rest:
    # the metal key takes taps in every state.
    s.rect(-128, -66, 56, 80, frm=1, to=1)
    for f in range(2, 17):
        t = min(1.0, (f - 2) / 6)
        x = -128 + (1 - t) * 40
        s.roundrect(x, -66, 56, 80, fill=METAL, stroke="#50596a", sw=3, radius=8, frm=f, to=f)
        s.text(x, -66, 56, 80, "M", size=30, fill="#2a3140", frm=f, to=f)
        if f >= 9:
            r = 10 + (f - 9) * 8
            s.ellipse(x + 28 - r - 20, -26 - r - 20, 2 * r + 40, 2 * r + 40, stroke=LIT, sw=5, frm=f, to=f,
                      hit=False)


def select_clips(lib):
    """The two select clips: hidden at "none" (frame 1), rising on "ready"
    (2-20) to offer their button on frame 20, lit on "active" (21-30)."""
    for name, cls, title, colour in (("olvatSelectFinish", "OlvatFinishSelectClip", "FINISH", "#c8313c"),
                                     ("olvatSelectWeapon", "OlvatWeaponSelectClip", "WEAPON", "#3f8d5a")):
        control(lib, name + "Button", title, 128, 60, colour)
        s = lib.symbol(name, frames=30, cls=cls, labels={"none": 1, "ready": 2, "active": 21}, stops=[30])
        for f in range(2, 20):
            t = (f - 2) / 18
            y = 40 * (1 - t)
            s.roundrect(-64, y - 30, 128, 60, fill=shade(colour, 0.35 + 0.4 * t), radius=10, frm=f, to=f,
                        hit=False)
        s.roundrect(-70, -38, 140, 76, stroke=LIT, sw=3, radius=14, frm=20, to=20, hit=False)
        s.place("selectButton", name + "Button", frm=20, to=20)
        for f in range(21, 31):
            s.roundrect(-68, -34, 136, 68, fill=shade(LIT, 0.7), radius=14, frm=f, to=f, hit=False)
            face(s, -64, -30, 128, 60, title, LIT, frm=f, to=f, hit=False)
        s.text(-75, 34, 150, 28, "SELECTED", size=READABLE, fill=LIT, frm=22, to=30)


def under_slot(lib):
    holder = lib.symbol("olvatKeyHolder")
    holder.place("", "KeyPlaceholder")
    s = lib.symbol("OlvatKeyUnderSlot", frames=19, cls="OlvatKeyUnderSlotClip",
                   labels={"none": 1, "ready": 2, "active": 8, "finish": 13, "display": 19})
    key = s.place("areaTembrilkey", "olvatKeyHolder", frm=1, to=19, y=KEY_REST_Y, a=0)
    key.key(2, a=1).key(7, y=KEY_SEATED_Y).key(8).key(12, y=KEY_PRESSED_Y).key(18).key(19, y=KEY_REST_Y)
    glow = lib.symbol("olvatFinishGlow", frames=6)
    for f in range(1, 7):
        r = 80 + f * 8
        glow.ellipse(-r, -r, 2 * r, 2 * r, stroke=LIT if f % 2 else TRIM, sw=6, frm=f, to=f, hit=False)
    s.place("", "olvatFinishGlow", frm=13, to=18, y=KEY_PRESSED_Y)


def holder(lib):
    s = lib.symbol("OlvatWeaponHolder")
    s.roundrect(0, 0, HOLDER_W, HOLDER_H, fill="#1c1a28", stroke=FRAME_LINE, sw=2, radius=14, hit=False)
    s.text(0, 2, HOLDER_W, 30, "WEAPON", size=READABLE + 1, fill=DIM_TEXT)
    s.place("", "olvatweapon_none")
    none = lib.symbol("olvatweapon_none")
    none.text(10, HOLDER_H / 2 - 60, HOLDER_W - 20, 34, "no weapon", size=READABLE + 3, fill=DIM_TEXT)
    for i, line in enumerate(["push a weapon", "card, pull", "the lever"]):
        none.text(10, HOLDER_H / 2 - 14 + i * 30, HOLDER_W - 20, 30, line, size=READABLE, fill=DIM_TEXT)


# -- the weapons ----------------------------------------------------------------

def weapon_title(s, title, colour):
    s.text(0, 32, HOLDER_W, 30, title, size=fit_size(title, HOLDER_W - 20, 24, READABLE), fill=shade(colour, 1.4))


def hobbart(lib):
    colour = "#c86a2a"
    pressed(lib, "hobbartCardButton", "CARD", 110, 60, TRIM)
    pressed(lib, "hobbartAttackButton", "ATTACK", 110, 60, ALERT)
    s = lib.symbol("hobbartPushCard", frames=12, labels={"none": 1, "active": 2}, stops=[1, 12])
    s.roundrect(-60, -20, 120, 40, fill="#0d0b14", stroke=TRIM, sw=2, radius=6, hit=False)   # the card slot
    for f in range(2, 13):
        t = min(1.0, (f - 2) / 8)
        y = -70 + t * 50
        s.roundrect(-40, y, 80, 80, fill=PAPER, stroke="#6b5a2e", sw=2, radius=4, frm=f, to=f, hit=False)
        s.text(-40, y + 16, 80, 30, "CARD", size=READABLE, fill="#2a1f08", frm=f, to=f)
    s.rect(-64, 0, 128, 24, fill=shade(colour, 0.6), hit=False)                               # the lip
    s = lib.symbol("hobbartWeapon", cls="HobbartClip")
    weapon_title(s, "HOBBART", colour)
    s.polygon([(110, 70), (150, 70), (160, 300), (100, 300)], fill=METAL, stroke="#3a4250", sw=3, hit=False)
    s.roundrect(60, 290, 140, 60, fill=colour, stroke=shade(colour, 0.5), sw=3, radius=12, hit=False)
    s.roundrect(110, 350, 40, 150, fill=shade(colour, 0.6), radius=10, hit=False)               # the grip
    s.place("cardButton", "hobbartCardButton", x=70, y=430)
    s.place("attackButton", "hobbartAttackButton", x=190, y=430)
    s.place("animtionPushCard", "hobbartPushCard", x=130, y=240)


def tandrel(lib):
    colour = "#2a8fc8"
    pressed(lib, "tandrelStampButton", "STAMP", 110, 60, "#7a4bb5")
    pressed(lib, "tandrelAttackButton", "ATTACK", 110, 60, ALERT)
    s = lib.symbol("tandrelAnimation", frames=14, labels={"none": 1, "active": 2}, stops=[1, 14])
    for f in range(2, 15):
        r = 20 + (f - 2) * 6
        s.ellipse(-r, -r, 2 * r, 2 * r, stroke=GLOW, sw=4, frm=f, to=f, hit=False)
    s.text(-75, -15, 150, 30, "TANDRIX", size=READABLE, fill=GLOW, frm=8, to=14)
    s = lib.symbol("tandrellasherWeapon", cls="TandrelLasherClip")
    weapon_title(s, "TANDREL LASHER", colour)
    s.polygon([(130, 66), (170, 130), (150, 330), (110, 330), (90, 130)], fill=shade(colour, 1.3),
              stroke=shade(colour, 0.4), sw=3, hit=False)
    s.roundrect(80, 320, 100, 30, fill=TRIM, radius=8, hit=False)
    s.roundrect(112, 350, 36, 120, fill=shade(colour, 0.5), radius=10, hit=False)
    s.place("tandrellasherStampButton", "tandrelStampButton", x=70, y=430)
    s.place("tandrellasherAttackButton", "tandrelAttackButton", x=190, y=430)
    s.place("tandrellasherAnimation", "tandrelAnimation", x=130, y=200)


PEMMIT_MODES = [("pefectMoskinPemmit", "ledPemmit", "PEMMIT", "#e0702a"),
                ("pefectMoskinWollun", "ledWollun", "WOLLUN", "#3a7bd5"),
                ("pefectMoskinTrimble", "ledTrimble", "TRIMBLE", "#3caa5a"),
                ("pefectMoskinBee", "ledHessock", "HESSOCK", "#d9b21f")]


def pemmit(lib):
    colour = "#8c2a3a"
    s = lib.symbol("pemmitBase", frames=2, labels={"sword": 1, "gun": 2}, stops=[1, 2])
    s.polygon([(120, 66), (140, 66), (150, 200), (110, 200)], fill=METAL, stroke="#3a4250", sw=3, frm=1, to=1,
              hit=False)
    s.text(152, 88, 104, 30, "SWORD", size=READABLE, fill=METAL, align="left", frm=1, to=1)
    s.roundrect(70, 110, 150, 44, fill=shade(colour, 0.8), stroke="#000000", sw=2, radius=8, frm=2, to=2,
                hit=False)
    s.rect(200, 122, 50, 20, fill=METAL, frm=2, to=2, hit=False)                                # the barrel
    s.text(152, 72, 104, 30, "GUN", size=READABLE, fill=METAL, align="left", frm=2, to=2)
    s.roundrect(80, 196, 100, 40, fill=colour, stroke=shade(colour, 0.5), sw=3, radius=10, hit=False)
    pressed(lib, "pemmitTrigger", "FIRE", 96, 52, ALERT)
    control(lib, "pemmitChangeMode", "S / G", 96, 52, "#3b4a62")
    for button, led, title, mcolour in PEMMIT_MODES:
        control(lib, "pemmit" + title.capitalize() + "Button", title.capitalize(), 120, 50, mcolour)
        light(lib, "pemmit" + title.capitalize() + "Led", mcolour)
    s = lib.symbol("pefectmoskinWeapon", cls="PemmitPerfectWeaponClip")
    weapon_title(s, "PEMMIT PERFECT", colour)
    s.place("pefectMoskinBase", "pemmitBase")
    s.place("pefectMoskinButton", "pemmitTrigger", x=70, y=220)
    # The four mode buttons, then their lights at the buttons' corners.
    spots = [(68 + (i % 2) * 124, 282 + (i // 2) * 58) for i in range(len(PEMMIT_MODES))]   # 4 apart
    for (button, _, title, _), (x, y) in zip(PEMMIT_MODES, spots):
        s.place(button, "pemmit" + title.capitalize() + "Button", x=x, y=y)
    for (_, led, title, _), (x, y) in zip(PEMMIT_MODES, spots):
        s.place(led, "pemmit" + title.capitalize() + "Led", x=x + 52, y=y - 22)
    s.place("pefectChangeMode", "pemmitChangeMode", x=190, y=220)


def ruvex(lib):
    colour = "#b8343c"
    s = lib.symbol("ruvexLever", frames=10, labels={"none": 1, "active": 2}, stops=[1])
    for f in range(1, 11):
        lit = f >= 2
        face(s, -52, -26, 104, 52, "LEVER", LIT if lit else "#5a5f6e", frm=f, to=f)
        if lit:
            s.rect(-40 + (f - 2) * 8, 18, 16, 6, fill=colour, frm=f, to=f, hit=False)
    # "CLOCK UP" on two lines, so the button keeps the lever's width.
    s = control(lib, "ruvexClockupButton", "", 104, 60, colour)
    s.text(-50, -29, 100, 29, "CLOCK", size=READABLE, fill=ink_on(colour))
    s.text(-50, 0, 100, 29, "UP", size=READABLE, fill=ink_on(colour))
    s = lib.symbol("ruvexMoskin", cls="RuvexMoskinClip")
    s.roundrect(10, 0, HOLDER_W - 20, 106, fill=shade(colour, 0.4), stroke=colour, sw=2, radius=12, hit=False)
    s.text(10, 2, HOLDER_W - 20, 30, "RUVEX MOSKIN", size=READABLE, fill=shade(colour, 1.6))
    s.place("moskinLever", "ruvexLever", x=70, y=68)
    s.place("ruvexClockup", "ruvexClockupButton", x=190, y=68)


def wembly(lib):
    colour = "#3f8d5a"
    over = lib.symbol("vx5TriggerOver")
    over.roundrect(-56, -30, 112, 60, stroke="#ffffff", sw=1, radius=12)          # the trigger's touch area
    pressed(lib, "vx5Trigger", "SHOOT", 104, 52, ALERT, hit=False)
    pressed(lib, "vx5Pull", "PULL", 96, 52, "#7a4bb5", frames=12)
    s = lib.symbol("vx5Viewfinder", frames=8, labels={"none": 1, "active": 2}, stops=[1, 8])
    face(s, -52, -26, 104, 52, "GUN", "#2f6fb0", frm=1, to=1)
    for f in range(2, 9):
        face(s, -52, -26, 104, 52, "BLADE", shade("#c8313c", 0.6 + 0.08 * f), frm=f, to=f)
    s = lib.symbol("vx5Effect", frames=10, labels={"none": 1, "active": 2}, stops=[1])
    for f in range(2, 11):
        r = 10 + (f - 2) * 4
        s.ellipse(-r, -r / 2, 2 * r, r, fill=shade(LIT, 1.2 - f * 0.05), stroke="#ff8a3d", sw=3, frm=f, to=f,
                  hit=False)
    s = lib.symbol("vx5Weapon", cls="WemblyBusterClip")
    weapon_title(s, "WEMBLY BUSTER", colour)
    s.roundrect(30, 90, 200, 70, fill=colour, stroke=shade(colour, 0.45), sw=3, radius=14, hit=False)
    s.rect(220, 108, 30, 30, fill=METAL, hit=False)                                  # the muzzle
    s.roundrect(60, 160, 50, 110, fill=shade(colour, 0.6), radius=10, hit=False)      # the grip
    s.polygon([(30, 96), (10, 80), (10, 170), (30, 154)], fill=METAL, hit=False)     # the blade edge
    s.place("activeButtonOver", "vx5TriggerOver", x=70, y=320)
    s.place("activeButton", "vx5Trigger", x=70, y=320)
    s.place("pullButton", "vx5Pull", x=190, y=320)
    s.place("viewfinder", "vx5Viewfinder", x=130, y=400)
    s.place("effectGun", "vx5Effect", x=226, y=124)


PLATES = [("oneScan", "ONE", "one", "#e0702a"), ("twoScan", "TWO", "two", "#3a7bd5"),
          ("threeScan", "THREE", "three", "#3caa5a")]


def plint(lib):
    colour = "#c9a227"
    over = lib.symbol("plintTriggerOver")
    over.roundrect(-66, -30, 132, 60, stroke="#ffffff", sw=1, radius=12)
    pressed(lib, "plintTrigger", "TRIGGER", 124, 52, ALERT, hit=False)
    for inst, title, plate, pcolour in PLATES:
        control(lib, "plintPlate" + title.capitalize(), title, 100, 52, pcolour)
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
    face(s, -64, -32, 128, 64, "SCAN", "#3b4a62", frm=1, to=1)
    for _, title, plate, pcolour in PLATES:
        on, off = labels[plate + "active"], labels["un" + plate + "active"]
        for f in range(on, on + 6):
            # Reading a plate: "SCAN" over the plate's name, in its colour.
            fill = shade(pcolour, 0.7 + 0.06 * (f - on))
            face(s, -64, -32, 128, 64, "", fill, frm=f, to=f)
            s.text(-60, -31, 120, 30, "SCAN", size=READABLE, fill=ink_on(fill), frm=f, to=f)
            s.text(-60, -1, 120, 30, title, size=READABLE, fill=ink_on(fill), frm=f, to=f)
        for f in range(off, off + 6):
            face(s, -64, -32, 128, 64, "SCAN", shade("#3b4a62", 1.3 - 0.05 * (f - off)), frm=f, to=f)
    control(lib, "plintFinishScan", "FINISH", 110, 52, "#7a4bb5")
    blade = lib.symbol("plintBlade")
    blade.polygon([(0, 0), (26, 20), (26, 200), (0, 230), (-26, 200), (-26, 20)], fill=METAL,
                  stroke="#3a4250", sw=3)
    # Its name engraved down the blade, a letter a line.
    for i, letter in enumerate("PLINT"):
        blade.text(-24, 50 + i * 28, 48, 28, letter, size=READABLE + 1, fill="#2a3140")
    s = lib.symbol("pallonSword", cls="PlintSwordClip")
    weapon_title(s, "PLINT SWORD", colour)
    s.roundrect(150, 290, 90, 40, fill=colour, radius=8, hit=False)        # the guard
    s.roundrect(176, 330, 38, 120, fill=shade(colour, 0.5), radius=10, hit=False)
    s.place("activeButtonOver", "plintTriggerOver", x=70, y=480)
    s.place("activeButton", "plintTrigger", x=70, y=480)
    for i, (inst, title, _, _) in enumerate(PLATES):
        s.place(inst, "plintPlate" + title.capitalize(), x=64, y=90 + i * 64)
    s.place("scanButton", "plintScanner", x=70, y=300)
    s.place("finishScanButton", "plintFinishScan", x=70, y=380)
    s.place("bladeButton", "plintBlade", x=195, y=64)


# -- the summon clips -------------------------------------------------------------

SUMMONS = [
    # summon class, behaviour class (None: no behaviour), weapons inside (instance, symbol, x, y), colour
    ("olvatweapon_hobbart", None, [("hobbartWeapon", "hobbartWeapon", 0, 0)], "#c86a2a"),
    ("olvatweapon_tandrel", "TandrelSummonClip", [("tandrellasherWeapon", "tandrellasherWeapon", 0, 0)], "#2a8fc8"),
    ("olvatweapon_pemmit", "PemmitSummonClip", [("pefectmoskinWeapon", "pefectmoskinWeapon", 0, 0),
                                                ("ruvexMoskin", "ruvexMoskin", 0, 420)], "#8c2a3a"),
    ("olvatweapon_wemblybuster", "WemblyBusterSummonClip", [("vx5Weapon", "vx5Weapon", 0, 0)], "#3f8d5a"),
    ("olvatweapon_plint", "PlintSummonClip", [("pallonSword", "pallonSword", 0, 0)], "#c9a227"),
]


def summons(lib):
    """Each summon clip plays its arrival (a shrinking ring of light round the
    weapon) from frame 1 and rests on frame 47; the weapon is there and takes
    taps on every frame."""
    cx, cy = HOLDER_W / 2, HOLDER_H / 2
    for name, cls, weapons, colour in SUMMONS:
        s = lib.symbol(name, frames=ARRIVAL, cls=cls)
        for f in range(1, ARRIVAL):
            t = (f - 1) / (ARRIVAL - 2)
            r = 260 - 200 * t
            s.ellipse(cx - r, cy - r, 2 * r, 2 * r, stroke=shade(colour, 1.5), sw=6 - 4 * t, frm=f, to=f, hit=False)
            s.text(0, HOLDER_H - 36, HOLDER_W, 30, "SUMMON", size=READABLE, fill=shade(colour, 1.5), frm=f, to=f)
        s.roundrect(4, 4, HOLDER_W - 8, HOLDER_H - 8, stroke=shade(colour, 1.2), sw=3, radius=12, frm=ARRIVAL,
                    to=ARRIVAL, hit=False)
        for inst, sym, x, y in weapons:
            s.place(inst, sym, x=x, y=y)
