"""The root timeline, the start screen, the shared screen furniture and the
placeholders of the belts still to be drawn. The weapon area is in weapons.py."""

from dsl import fit_size, ink_on, name_colour, shade
from keydata import BELTS, WEAPONS
from parts import (ALERT, BACKGROUND, DIM_TEXT, FRAME_LINE, GLOW, LIT, PANEL, PLATE, STAGE_H, STAGE_W,
                   TEXT, label_box)

BELT_X, BELT_Y = 640, 520   # where every belt sits on the stage


def build(lib):
    backgrounds(lib)
    splash(lib)
    belt_placeholders(lib)
    notices(lib)
    device_menu(lib)
    click_ripple(lib)
    form_display(lib)
    root(lib)


def root(lib):
    labels = {label: frame for label, frame, _, _ in BELTS}
    r = lib.symbol("SimulatorRoot", frames=11, cls="SimulatorRoot", labels=labels, stops=range(1, 12))
    r.place("beltArea", "beltArea", frm=2, to=11)
    r.place("areaSelectCore", "areaSelectCore", frm=2, to=11)
    r.place("playButton", "splash", frm=1, to=1)
    # The vantor screen.
    r.place("areaForm", "FormDisplay", frm=2, to=2, x=30, y=80)
    r.place("areaVantorDriver", "VantorBelt", frm=2, to=2, x=BELT_X, y=BELT_Y)
    r.place("displaySelectLumbrel", "VantorKeyPanel", frm=2, to=2, x=140, y=470)
    r.place("displaySelectUnit", "UnitPanel", frm=2, to=2, x=1140, y=470)
    r.place("displaySelectWeapon", "WeaponPanel", frm=2, to=2, x=1140, y=600)
    # One placeholder per other belt.
    for label, frame, area, title in BELTS[1:]:
        r.place(area, placeholder_symbol(area), frm=frame, to=frame, x=BELT_X, y=BELT_Y)
    r.place("areaOlvatWeapon", "OlvatWeaponHolder", frm=5, to=5, x=30, y=90)
    # Shared by every belt screen: one placement each so a belt switch keeps them.
    r.place("areaWeapon", "WeaponArea", frm=2, to=11, x=1020, y=80)
    r.place("areaNoti", "NoticePanel", frm=2, to=11, x=640, y=64)
    r.place("areaMenuOther", "DeviceMenu", frm=2, to=11)
    r.place("areaMenuList", "KeyMenuPanel", frm=2, to=11)
    r.place("areaNetwork", "NetworkNotice", frm=1, to=11)


def backgrounds(lib):
    s = lib.symbol("beltArea")
    s.rect(0, 0, STAGE_W, STAGE_H, fill=BACKGROUND, hit=False)
    s.rect(0, 640, STAGE_W, 80, fill="#141a24", hit=False)
    s.text(24, 8, 300, 44, "beltsim", size=30, fill=DIM_TEXT, align="left")
    s = lib.symbol("areaSelectCore")
    s.roundrect(300, 330, 680, 330, fill=PLATE, stroke=FRAME_LINE, sw=2, radius=28, hit=False)


def splash(lib):
    s = lib.symbol("splash", frames=123, cls="SplashClip")
    s.rect(0, 0, STAGE_W, STAGE_H, fill="#0f1520")   # the whole screen takes the play tap
    # Three belts slide in from the sides during the intro.
    for i, (title, colour) in enumerate([("VANTOR", "#c8313c"), ("MIREL", "#3a7bd5"), ("QUELM", "#3caa5a")]):
        b = lib.symbol("splashBelt" + title.capitalize())
        b.rect(-230, -16, 460, 32, fill=shade(colour, 0.45), hit=False)   # the strap
        b.roundrect(-170, -40, 340, 80, fill=colour, stroke=shade(colour, 0.5), sw=4, radius=24, hit=False)
        b.roundrect(-10, -52, 80, 104, fill=shade(colour, 0.6), stroke="#000000", sw=2, radius=10, hit=False)
        b.text(-165, -20, 150, 40, title, size=fit_size(title, 140, 30), fill=ink_on(colour))
        b.circle(120, 0, 18, fill=shade(colour, 1.4), hit=False)
        y = 335 + i * 95
        start_x = -300 if i % 2 == 0 else STAGE_W + 300
        end_x = 370 + i * 270
        p = s.place("", b.name, frm=1, to=123, x=start_x, y=y)
        p.key(20 + i * 12, x=start_x).key(50 + i * 12, x=end_x)
    t = lib.symbol("splashTitle")
    t.text(-400, -70, 800, 140, "beltsim", size=110, fill=TEXT)
    t.text(-400, 70, 800, 40, "transformation belt simulator", size=26, fill=DIM_TEXT)
    s.place("", "splashTitle", frm=1, to=123, x=640, y=140, a=0, sx=0.6, sy=0.6).key(30, a=1, sx=1, sy=1)
    # From frame 84 on: the pulsing PLAY button, looped by the code (123 back to 84).
    play = lib.symbol("splashPlay")
    play.roundrect(-160, -50, 320, 100, fill=LIT, stroke="#ffffff", sw=5, radius=50)
    play.text(-160, -50, 320, 100, "PLAY", size=64, fill="#1a1a1a")
    p = s.place("", "splashPlay", frm=84, to=123, x=640, y=636, a=0)
    p.key(90, a=1).key(104, sx=1.12, sy=1.12).key(123, sx=1, sy=1)


def placeholder_symbol(area):
    return area[len("area"):]   # areaMirelDriver -> MirelDriver


def belt_placeholders(lib):
    for label, frame, area, title in BELTS[1:]:
        colour = name_colour(label)
        s = lib.symbol(placeholder_symbol(area))
        s.rect(-320, -34, 640, 68, fill="#2a3038", stroke="#14181e", sw=2, hit=False)
        s.roundrect(-240, -80, 480, 160, fill=colour, stroke=shade(colour, 0.5), sw=4, radius=30, hit=False)
        s.roundrect(-66, -80, 132, 110, fill=shade(colour, 0.45), stroke="#000000", sw=2, radius=10, hit=False)
        s.text(-240, 40, 480, 40, title, size=fit_size(title, 460, 36), fill=ink_on(colour))
        s.text(-240, -130, 480, 40, title + " BELT", size=26, fill=DIM_TEXT)
    holder = lib.symbol("OlvatWeaponHolder")
    holder.roundrect(0, 0, 220, 200, stroke=FRAME_LINE, sw=2, radius=14, hit=False)
    holder.text(0, 4, 220, 26, "SUMMONED WEAPON", size=16, fill=DIM_TEXT)
    holder.place("", "olvatweapon_none", x=110, y=110)
    none = lib.symbol("olvatweapon_none")
    none.text(-100, -20, 200, 40, "none", size=22, fill=DIM_TEXT)


# The weapon area "WeaponArea" and the weapons it shows are drawn in weapons.py.


def notices(lib):
    s = lib.symbol("NetworkNotice", frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    s.roundrect(340, 6, 600, 48, fill=ALERT, stroke="#ffffff", sw=2, radius=10, frm=2, to=2, hit=False)
    s.text(340, 6, 600, 48, "No network connection", size=26, fill="#ffffff", frm=2, to=2)
    s = lib.symbol("NoticePanel", frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    s.roundrect(-200, 0, 400, 150, fill=PANEL, stroke=LIT, sw=3, radius=16, frm=2, to=2, hit=False)
    s.text(-200, 10, 400, 40, "NOTICE", size=28, fill=LIT, frm=2, to=2)
    s.text(-190, 60, 380, 70, "Tap the key to start", size=22, fill=TEXT, frm=2, to=2)


def device_menu(lib):
    pages = [("active", 2, "BELTS", [title for _, _, _, title in BELTS]),
             ("unit", 3, "UNITS", ["VANTOR", "VANTOR RED", "HOLMAT", "FENNICK", "GALDRY"]),
             ("weapon", 4, "WEAPONS", [title for _, _, _, title in WEAPONS])]
    labels = {"none": 1}
    labels.update({label: frame for label, frame, _, _ in pages})
    s = lib.symbol("DeviceMenu", frames=4, labels=labels, stops=[1, 2, 3, 4])
    for label, frame, title, entries in pages:
        s.roundrect(240, 90, 800, 540, fill=PANEL, stroke=FRAME_LINE, sw=3, radius=22, frm=frame, to=frame, hit=False)
        s.text(240, 100, 800, 50, title, size=34, fill=TEXT, frm=frame, to=frame)
        for i, entry in enumerate(entries):
            col, row = i % 2, i // 2
            x, y = 280 + col * 380, 170 + row * 88
            colour = name_colour(entry.lower())
            label_box(s, x, y, 340, 70, entry, colour, largest=28, frm=frame, to=frame, hit=False)


def click_ripple(lib):
    ring = lib.symbol("symClickRing")
    ring.ellipse(-40, -40, 80, 80, stroke="#ffffff", sw=4, hit=False)
    ring.ellipse(-24, -24, 48, 48, stroke=GLOW, sw=3, hit=False)
    s = lib.symbol("symClick", frames=12, stops=[12])
    s.place("", "symClickRing", sx=0.2, sy=0.2, a=1).key(12, sx=1.1, sy=1.1, a=0)


def form_display(lib):
    s = lib.symbol("FormDisplay")
    s.roundrect(0, 0, 220, 320, fill=PANEL, stroke=FRAME_LINE, sw=2, radius=16, hit=False)
    s.text(0, 8, 220, 34, "FORM", size=26, fill=DIM_TEXT)
    # A simple figure outline standing for the transformed body.
    s.ellipse(80, 60, 60, 60, fill="#3d4a60", hit=False)
    s.roundrect(65, 126, 90, 110, fill="#3d4a60", radius=20, hit=False)
    s.roundrect(70, 240, 32, 66, fill="#3d4a60", radius=10, hit=False)
    s.roundrect(118, 240, 32, 66, fill="#3d4a60", radius=10, hit=False)
