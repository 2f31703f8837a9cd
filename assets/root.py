"""The root timeline, the start screen, the shared screen furniture and the
placeholders of the belts still to be drawn. The weapon area is in weapons.py."""

from dsl import fit_size, ink_on, name_colour, shade, text_width
from keydata import BELTS, BELT_SYMBOLS, DEVICE_MENU_PAGES, KEY_PANEL_PREFIX
from parts import (READABLE, ALERT, BACKGROUND, DIM_TEXT, FRAME_LINE, GLOW, LIT, PANEL, PLATE, STAGE_H, STAGE_W,
                   TEXT, button, eject_panel, label_box)

BELT_X, BELT_Y = 640, 406   # where every belt sits on the stage


def build(lib):
    backgrounds(lib)
    splash(lib)
    key_panels(lib)
    notices(lib)
    screen_buttons(lib)
    device_menu(lib)
    click_ripple(lib)
    form_display(lib)
    root(lib)


KEY_PANEL_AT = (140, 470)
UNIT_PANEL_AT = (1140, 470)
WEAPON_PANEL_AT = (1140, 600)
FORM_AT = (30, 96)
DOCK_SWITCH_AT = (1140, 560)

# The dock switch beside each riser belt (assets/risers.py draws them): (instance, symbol).
DOCK_SWITCHES = {"brennock": ("displaySwitchBrennock", "BrennockDockSwitch"),
                 "calvenor": ("displaySwitchYorvane", "CalvenorDockSwitch"),
                 "yorvaneShot": ("displaySwitchYorvane", "YorvaneShotDockSwitch"),
                 "yorvaneSlash": ("displaySwitchYorvane", "YorvaneSlashDockSwitch")}


def root(lib):
    labels = {label: frame for label, frame, _, _ in BELTS}
    r = lib.symbol("SimulatorRoot", frames=11, cls="SimulatorRoot", labels=labels, stops=range(1, 12))
    r.place("beltArea", "beltArea", frm=2, to=11)
    r.place("areaSelectCore", "areaSelectCore", frm=2, to=11)
    r.place("playButton", "splash", frm=1, to=1)
    # Each belt screen: its form display (vantor, quelm), its belt, its key panel
    # and the unit and weapon panels where the screen has them. Each is a
    # placement of its own frame, so a belt switch builds them afresh.
    for label, frame, area, _ in BELTS:
        if label == "vantor":
            r.place("areaForm", "VantorForm", frm=frame, to=frame, x=FORM_AT[0], y=FORM_AT[1])
        if label == "quelm":
            r.place("areaForm", "QuelmForm", frm=frame, to=frame, x=FORM_AT[0], y=FORM_AT[1])
        r.place(area, BELT_SYMBOLS[label], frm=frame, to=frame, x=BELT_X, y=BELT_Y)
        r.place("displaySelectLumbrel", KEY_PANEL_PREFIX[label] + "KeyPanel", frm=frame, to=frame,
                x=KEY_PANEL_AT[0], y=KEY_PANEL_AT[1])
        if label == "quelm":
            r.place("displaySelectLumbrelPradow", "QuelmAuthorisePanel", frm=frame, to=frame,
                    x=UNIT_PANEL_AT[0], y=UNIT_PANEL_AT[1])
        if label == "vantor":
            r.place("displaySelectUnit", "UnitPanel", frm=frame, to=frame, x=UNIT_PANEL_AT[0], y=UNIT_PANEL_AT[1])
        if label in ("vantor", "mirel"):
            r.place("displaySelectWeapon", "WeaponPanel", frm=frame, to=frame,
                    x=WEAPON_PANEL_AT[0], y=WEAPON_PANEL_AT[1])
        if label in DOCK_SWITCHES:
            instance, symbol = DOCK_SWITCHES[label]
            r.place(instance, symbol, frm=frame, to=frame, x=DOCK_SWITCH_AT[0], y=DOCK_SWITCH_AT[1])
    r.place("areaOlvatWeapon", "OlvatWeaponHolder", frm=5, to=5, x=1032, y=100)
    # Shared by every belt screen: one placement each so a belt switch keeps them.
    r.place("areaWeapon", "WeaponArea", frm=2, to=11, x=1032, y=100)
    r.place("beltMenuButton", "BeltMenuButton", frm=2, to=11, x=104, y=44)
    r.place("noticeButton", "NoticeButton", frm=2, to=11, x=258, y=44)
    r.place("areaNoti", "NoticePanel", frm=2, to=11, x=640, y=64)
    r.place("areaMenuOther", "DeviceMenu", frm=2, to=11)
    r.place("areaMenuList", "KeyMenuPanel", frm=2, to=11)
    r.place("areaNetwork", "NetworkNotice", frm=1, to=11)


def backgrounds(lib):
    s = lib.symbol("beltArea")
    s.rect(0, 0, STAGE_W, STAGE_H, fill=BACKGROUND, hit=False)
    s.rect(0, 640, STAGE_W, 80, fill="#141a24", hit=False)
    s.text(340, 22, 300, 44, "beltsim", size=30, fill=DIM_TEXT, align="left")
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


def key_panels(lib):
    """The plain eject control for every belt whose module draws no panel of its own."""
    for label, frame, area, title in BELTS:
        panel = KEY_PANEL_PREFIX[label] + "KeyPanel"
        if not lib.has(panel):
            # The belt's name alone where "<name> KEY" would not fit the panel.
            heading = title + " KEY" if text_width(title + " KEY", READABLE + 1) <= 240 else title
            eject_panel(lib, panel, panel + "Clip", heading, "KEY", "EJECT", shade(name_colour(label), 0.8))


# The weapon area "WeaponArea" and the weapons it shows are drawn in weapons.py.


def notices(lib):
    s = lib.symbol("NetworkNotice", frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    s.roundrect(340, 6, 600, 48, fill=ALERT, stroke="#ffffff", sw=2, radius=10, frm=2, to=2, hit=False)
    s.text(340, 6, 600, 48, "No network connection", size=26, fill="#ffffff", frm=2, to=2)
    s = lib.symbol("NoticePanel", frames=2, cls="NoticePanelClip", labels={"none": 1, "active": 2}, stops=[1, 2])
    s.roundrect(-340, 0, 680, 300, fill=PANEL, stroke=LIT, sw=3, radius=16, frm=2, to=2)
    s.text(-340, 14, 680, 44, "HOW TO PLAY", size=32, fill=LIT, frm=2, to=2)
    lines = ["KEY opens the key menu: pick a key.", "Tap the key: scan, lid, ready, press in.",
             "Tap it again for a finish; IMPACT picks a level.", "BELTS switches the belt; UNIT adds a unit."]
    for i, line in enumerate(lines):
        s.text(-320, 68 + i * 40, 640, 36, line, size=READABLE, fill=TEXT, frm=2, to=2)
    button(lib, "NoticeCloseButton", "CLOSE", 180, 60, "#b8343c")
    s.place("buttonClose", "NoticeCloseButton", frm=2, to=2, x=0, y=256)


def screen_buttons(lib):
    """The belt-menu and notice buttons at the top left of every belt screen."""
    button(lib, "BeltMenuButtonActive", "BELTS", 140, 64, "#c8313c", touch=True)
    s = lib.symbol("BeltMenuButton", cls="BeltMenuButtonClip")
    s.place("activeButton", "BeltMenuButtonActive")
    button(lib, "NoticeButtonActive", "?", 64, 64, "#3b4a62", touch=True)
    s = lib.symbol("NoticeButton", cls="NoticeButtonClip")
    s.place("activeButton", "NoticeButtonActive")


MENU_X, MENU_Y, MENU_W, MENU_H = 100, 70, 1080, 630
ITEM_W, ITEM_H, ITEM_COLUMNS = 320, 84, 3


def device_menu(lib):
    """The device menu: a dimmed full-screen overlay with one page of big
    labelled items per frame. The items and the close button of each page are
    its only child clips; the backdrop is a shape that takes the taps so
    nothing below reacts."""
    labels = {"none": 1}
    labels.update({label: frame for label, frame, _, _, _ in DEVICE_MENU_PAGES})
    s = lib.symbol("DeviceMenu", frames=4, cls="DeviceMenuClip", labels=labels, stops=[1, 2, 3, 4])
    for label, frame, title, items, close in DEVICE_MENU_PAGES:
        s.rect(0, 0, STAGE_W, STAGE_H, fill="#05070b", frm=frame, to=frame)
        s.roundrect(MENU_X, MENU_Y, MENU_W, MENU_H, fill=PANEL, stroke=FRAME_LINE, sw=3, radius=22,
                    frm=frame, to=frame, hit=False)
        s.text(MENU_X, MENU_Y + 8, MENU_W, 50, title, size=36, fill=TEXT, frm=frame, to=frame)
        for i, (inst, text, item_id) in enumerate(items):
            sym = "DeviceMenuItem" + inst[len("menuItem"):]
            menu_item(lib, sym, text, item_id, label)
            col, row = i % ITEM_COLUMNS, i // ITEM_COLUMNS
            x = MENU_X + 40 + ITEM_W / 2 + col * (ITEM_W + 20)
            y = MENU_Y + 80 + ITEM_H / 2 + row * (ITEM_H + 16)
            s.place(inst, sym, frm=frame, to=frame, x=x, y=y)
        sym = "DeviceMenu" + close[0].upper() + close[1:]
        button(lib, sym, "CLOSE", 220, 70, "#b8343c", touch=True)
        s.place(close, sym, frm=frame, to=frame, x=MENU_X + MENU_W - 150, y=MENU_Y + MENU_H - 56)


def menu_item(lib, sym, text, item_id, page):
    """One item: its name on its own colour. Frame 2 ("active") marks the item
    of the belt on screen."""
    colour = "#b8343c" if item_id == "vantorred" else name_colour(item_id)
    s = lib.symbol(sym, frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    x, y = -ITEM_W / 2, -ITEM_H / 2
    s.roundrect(x - 6, y - 6, ITEM_W + 12, ITEM_H + 12, fill=LIT, radius=16, frm=2, to=2, hit=False)
    label_box(s, x, y, ITEM_W, ITEM_H, text, colour, largest=34, radius=12)
    kind = {"henshinbelt": "BELT", "unit": "UNIT", "weapon": "WEAPON"}[page]
    s.text(x + 8, y + ITEM_H - 28, 120, 26, kind, size=READABLE, fill=shade(ink_on(colour), 0.85), align="left")
    s.text(x + ITEM_W - 128, y + ITEM_H - 28, 120, 26, "ON NOW", size=READABLE, fill=ink_on(colour), align="right",
           frm=2, to=2)


def click_ripple(lib):
    ring = lib.symbol("symClickRing")
    ring.ellipse(-40, -40, 80, 80, stroke="#ffffff", sw=4, hit=False)
    ring.ellipse(-24, -24, 48, 48, stroke=GLOW, sw=3, hit=False)
    s = lib.symbol("symClick", frames=12, stops=[12])
    s.place("", "symClickRing", sx=0.2, sy=0.2, a=1).key(12, sx=1.1, sy=1.1, a=0)


FORM_W, FORM_H = 220, 300
FORM_BODIES = {
    # body: (colour, visor colour, shown name)
    "vantor": ("#4a5a72", "#7ff3ff", "VANTOR"),
    "vantorred": ("#b8343c", "#ffd84a", "VANTOR RED"),
    "holmat": (None, "#ffffff", "HOLMAT"),
    "fennick": (None, "#ffd84a", "FENNICK"),
    "galdry": (None, "#ff8a3d", "GALDRY"),
    "pradow": (None, "#7ff3ff", "PRADOW"),
    "nimbet": (None, "#ff5ad2", "NIMBET"),
}


def form_body(lib, body):
    """A figure of the transformed body in its colours, with its name."""
    colour, visor, title = FORM_BODIES[body]
    colour = colour or name_colour(body)
    s = lib.symbol("formBody" + body.capitalize())
    s.ellipse(80, 52, 60, 60, fill=colour, stroke=shade(colour, 0.5), sw=3, hit=False)       # head
    s.roundrect(88, 72, 44, 14, fill=visor, radius=6, hit=False)                             # visor
    s.roundrect(62, 116, 96, 104, fill=colour, stroke=shade(colour, 0.5), sw=3, radius=20, hit=False)
    s.rect(70, 150, 80, 12, fill=shade(colour, 0.6), hit=False)                              # the belt
    s.roundrect(98, 146, 24, 20, fill=visor, radius=4, hit=False)                            # its buckle
    s.roundrect(34, 120, 24, 86, fill=shade(colour, 0.8), radius=10, hit=False)              # arms
    s.roundrect(162, 120, 24, 86, fill=shade(colour, 0.8), radius=10, hit=False)
    s.roundrect(70, 222, 32, 50, fill=shade(colour, 0.8), radius=10, hit=False)              # legs
    s.roundrect(118, 222, 32, 50, fill=shade(colour, 0.8), radius=10, hit=False)
    s.text(0, FORM_H - 32, FORM_W, 28, title, size=fit_size(title, FORM_W - 16, 26, READABLE), fill=TEXT)
    return s.name


def form_display(lib):
    """The transformed-body display: one child body per form, exactly one shown."""
    for name, cls, bodies in (("VantorForm", "VantorFormClip", ["vantor", "vantorred", "holmat", "fennick",
                                                                  "galdry"]),
                              ("QuelmForm", "QuelmFormClip", ["pradow", "nimbet"])):
        s = lib.symbol(name, cls=cls)
        s.roundrect(0, 0, FORM_W, FORM_H, fill=PANEL, stroke=FRAME_LINE, sw=2, radius=16, hit=False)
        s.text(0, 8, FORM_W, 34, "FORM", size=26, fill=DIM_TEXT)
        for body in bodies:
            s.place(body, form_body(lib, body))
