"""The root timeline, the start screen, the shared screen furniture and the
placeholders of the belts still to be drawn. The weapon area is in weapons.py."""

from dsl import fit_size, name_colour, shade, text_width
from keydata import BELTS, BELT_SYMBOLS, DEVICE_MENU_PAGES, KEY_PANEL_PREFIX
from parts import (READABLE, ALERT, BACKGROUND, BELT_COLOURS, DIM_TEXT, FRAME_LINE, GLOW, LIT, PANEL, PLATE,
                   STAGE_H, STAGE_W, TEXT, button, draw_icon, eject_panel, plain_icon)

BELT_X, BELT_Y = 640, 406   # every belt's origin: the centre of the belt box (LAYOUT.md)


def build(lib):
    lib.later(icons)   # before the marks and menu items draw them
    backgrounds(lib)
    splash(lib)
    key_panels(lib)
    notices(lib)
    screen_buttons(lib)
    device_menu(lib)
    click_ripple(lib)
    form_display(lib)
    root(lib)




# Centres of the side columns' panels (parts.eject_panel), the form display's
# and the weapon box's top left corners.
KEY_PANEL_AT = (128, 642)
UNIT_PANEL_AT = (1152, 502)
WEAPON_PANEL_AT = (1152, 638)
FORM_AT = (18, 104)
DOCK_SWITCH_AT = (1152, 571)
WEAPON_BOX_AT = (1032, 100)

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
    r.place("areaOlvatWeapon", "OlvatWeaponHolder", frm=5, to=5, x=WEAPON_BOX_AT[0], y=WEAPON_BOX_AT[1])
    # Shared by every belt screen: one placement each so a belt switch keeps them.
    r.place("areaWeapon", "WeaponArea", frm=2, to=11, x=WEAPON_BOX_AT[0], y=WEAPON_BOX_AT[1])
    r.place("beltMenuButton", "BeltMenuButton", frm=2, to=11, x=104, y=44)
    r.place("noticeButton", "NoticeButton", frm=2, to=11, x=258, y=44)
    r.place("areaNoti", "NoticePanel", frm=2, to=11, x=640, y=64)
    r.place("areaMenuOther", "DeviceMenu", frm=2, to=11)
    r.place("areaMenuList", "KeyMenuPanel", frm=2, to=11)
    r.place("areaNetwork", "NetworkNotice", frm=1, to=11)


# Drawn past the stage's edges, so the backdrop reaches the screen's at any
# aspect; the controls stay on the stage.
WIDE_X, WIDE_Y, WIDE_W, WIDE_H = -STAGE_W, -STAGE_H, 3 * STAGE_W, 3 * STAGE_H
TOP_BAR_H = 96
BELT_BOX = (256, 100, 768, 612)


def backgrounds(lib):
    s = lib.symbol("beltArea")
    s.rect(WIDE_X, WIDE_Y, WIDE_W, WIDE_H, fill=BACKGROUND, hit=False)
    s.rect(WIDE_X, WIDE_Y, WIDE_W, STAGE_H + TOP_BAR_H - 8, fill="#141a24", hit=False)     # the top bar
    s.rect(WIDE_X, TOP_BAR_H - 8, WIDE_W, 3, fill="#26324a", hit=False)
    s.rect(WIDE_X, STAGE_H - 8, WIDE_W, STAGE_H + 8, fill="#141a24", hit=False)             # the floor
    # The belt box: a stage for the hero, lit from behind.
    s = lib.symbol("areaSelectCore")
    x, y, w, h = BELT_BOX
    s.roundrect(x, y, w, h, fill=PLATE, stroke=FRAME_LINE, sw=2, radius=28, hit=False)
    s.ellipse(x + 60, y + 90, w - 120, h - 180, fill="#2b3950", hit=False)
    s.ellipse(x + 160, y + 170, w - 320, h - 340, fill="#31415b", hit=False)


def splash(lib):
    s = lib.symbol("splash", frames=123, cls="SplashClip")
    s.rect(WIDE_X, WIDE_Y, WIDE_W, WIDE_H, fill="#0f1520", hit=False)
    s.rect(0, 0, STAGE_W, STAGE_H)   # the whole stage takes the play tap
    # One mark per belt, in its colour, sliding in one after another from
    # alternate sides into two rows of five.
    for i, (label, _, _, _) in enumerate(BELTS):
        row, col = divmod(i, 5)
        x, y = 370 + col * 135, 280 + row * 124
        mark = lib.symbol("splashBelt" + label[0].upper() + label[1:])
        colour = BELT_COLOURS[label]
        mark.circle(0, 0, 56, fill=shade(colour, 0.35), stroke=colour, sw=5, hit=False)
        lib.later(lambda lib, mark=mark, label=label: draw_icon(lib, mark, "IconBelt_" + label, 0, 0, 0.75))
        start_x = -200 if i % 2 == 0 else STAGE_W + 200
        start = 10 + i * 4
        p = s.place("", mark.name, frm=1, to=123, x=start_x, y=y)
        p.key(start, x=start_x).key(start + 24, x=x)
    t = lib.symbol("splashTitle")
    t.text(-400, -60, 800, 110, "beltsim", size=100, fill=TEXT)
    t.text(-400, 50, 800, 40, "transformation belt simulator", size=26, fill=DIM_TEXT)
    s.place("", "splashTitle", frm=1, to=123, x=640, y=120, a=0, sx=0.6, sy=0.6).key(30, a=1, sx=1, sy=1)
    # From frame 84 on: the pulsing PLAY button, looped by the code (123 back
    # to 84), above the page's loading bar at the bottom.
    play = lib.symbol("splashPlay")
    play.roundrect(-160, -46, 320, 92, fill=LIT, stroke="#ffffff", sw=5, radius=46)
    play.text(-160, -46, 320, 92, "PLAY", size=60, fill="#1a1a1a")
    p = s.place("", "splashPlay", frm=84, to=123, x=640, y=520, a=0)
    p.key(90, a=1).key(104, sx=1.08, sy=1.08).key(123, sx=1, sy=1)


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
    # The "?" panel: the page writes the help text of the belt on screen into
    # the space under the title (the library's "help" texts). Its CLOSE
    # takes taps over a full touch target.
    s = lib.symbol("NoticePanel", frames=2, cls="NoticePanelClip", labels={"none": 1, "active": 2}, stops=[1, 2])
    # Over a dimmed stage, as the menus are: the dim reaches past the stage's
    # edges and takes the stage's taps, so nothing below reacts while it is open.
    ox, oy = -STAGE_W / 2, -64   # the stage's corner from the panel's origin
    s.rect(ox - STAGE_W, oy - STAGE_H, 3 * STAGE_W, 3 * STAGE_H, fill="#05070bd8", frm=2, to=2, hit=False)
    s.rect(ox, oy, STAGE_W, STAGE_H, frm=2, to=2)
    # The page writes the text into x -426..426, y 64..484 of the panel
    # (web/settings.js, HELP_BOX): keep the two together.
    s.roundrect(-450, 0, 900, 600, fill=PANEL, stroke=LIT, sw=3, radius=16, frm=2, to=2, hit=False)
    s.text(-450, 14, 900, 44, "HOW TO PLAY", size=32, fill=LIT, frm=2, to=2)
    button(lib, "NoticeCloseButton", "CLOSE", 200, 72, "#b8343c", touch=True)
    s.place("buttonClose", "NoticeCloseButton", frm=2, to=2, x=0, y=540)


def screen_buttons(lib):
    """The belt-menu and notice buttons at the top left of every belt screen."""
    button(lib, "BeltMenuButtonActive", "BELTS", 140, 64, "#c8313c", touch=True)
    s = lib.symbol("BeltMenuButton", cls="BeltMenuButtonClip")
    s.place("activeButton", "BeltMenuButtonActive")
    button(lib, "NoticeButtonActive", "?", 64, 64, "#3b4a62", touch=True)
    s = lib.symbol("NoticeButton", cls="NoticeButtonClip")
    s.place("activeButton", "NoticeButtonActive")


MENU_X, MENU_Y, MENU_W, MENU_H = 100, 70, 1080, 630
ITEM_W, ITEM_H, ITEM_COLUMNS = 340, 88, 3
ITEM_GAP_X, ITEM_STEP_Y = 16, 100
ICON_SCALE = 0.6    # a 120 px tile drawing shown 72 px high
ICON_KIND = {"henshinbelt": "Belt", "unit": "Unit", "weapon": "Weapon"}


def item_icon(page, item_id):
    return f"Icon{ICON_KIND[page]}_{item_id}"


def item_colour(page, item_id):
    return BELT_COLOURS[item_id] if page == "henshinbelt" else name_colour(item_id)


def device_menu(lib):
    """The device menu: a dimmed full-screen overlay with one page of big
    items per frame, each with its small drawing. The items and the close
    button of each page are its only child clips; the backdrop takes the
    stage's taps so nothing below reacts."""
    labels = {"none": 1}
    labels.update({label: frame for label, frame, _, _, _ in DEVICE_MENU_PAGES})
    s = lib.symbol("DeviceMenu", frames=4, cls="DeviceMenuClip", labels=labels, stops=[1, 2, 3, 4])
    left = (STAGE_W - (ITEM_COLUMNS * ITEM_W + (ITEM_COLUMNS - 1) * ITEM_GAP_X)) / 2
    for label, frame, title, items, close in DEVICE_MENU_PAGES:
        s.rect(WIDE_X, WIDE_Y, WIDE_W, WIDE_H, fill="#05070bd8", frm=frame, to=frame, hit=False)
        s.rect(0, 0, STAGE_W, STAGE_H, frm=frame, to=frame)
        s.roundrect(MENU_X, MENU_Y, MENU_W, MENU_H, fill=PANEL, stroke=FRAME_LINE, sw=3, radius=22,
                    frm=frame, to=frame, hit=False)
        s.text(MENU_X, MENU_Y + 8, MENU_W, 50, title, size=36, fill=TEXT, frm=frame, to=frame)
        for i, (inst, text, item_id) in enumerate(items):
            sym = "DeviceMenuItem" + inst[len("menuItem"):]
            menu_item(lib, sym, text, item_id, label)
            col, row = i % ITEM_COLUMNS, i // ITEM_COLUMNS
            x = left + ITEM_W / 2 + col * (ITEM_W + ITEM_GAP_X)
            y = MENU_Y + 76 + ITEM_H / 2 + row * ITEM_STEP_Y
            s.place(inst, sym, frm=frame, to=frame, x=x, y=y)
        sym = "DeviceMenu" + close[0].upper() + close[1:]
        button(lib, sym, "CLOSE", 220, 72, "#b8343c", touch=True)
        s.place(close, sym, frm=frame, to=frame, x=MENU_X + MENU_W - 150, y=MENU_Y + MENU_H - 56)


def menu_item(lib, sym, text, item_id, page):
    """One item: its small drawing and its name on its own colour. Frame 2
    ("active") marks the item of the belt on screen."""
    colour = item_colour(page, item_id)
    s = lib.symbol(sym, frames=2, labels={"none": 1, "active": 2}, stops=[1, 2])
    x, y = -ITEM_W / 2, -ITEM_H / 2
    s.roundrect(x - 6, y - 6, ITEM_W + 12, ITEM_H + 12, fill=LIT, radius=16, frm=2, to=2, hit=False)
    s.roundrect(x, y, ITEM_W, ITEM_H, fill=shade(colour, 0.4), stroke=colour, sw=4, radius=12)
    s.roundrect(x + 6, y + 6, ITEM_H - 12, ITEM_H - 12, fill=shade(colour, 0.25), radius=10, hit=False)
    lib.later(lambda lib: draw_icon(lib, s, item_icon(page, item_id), x + ITEM_H / 2, 0, ICON_SCALE))
    tx, tw = x + ITEM_H + 4, ITEM_W - ITEM_H - 12
    size = fit_size(text, tw, 30, READABLE)
    s.text(tx, y + 2, tw, ITEM_H - 4, text, size=size, fill="#ffffff", align="left", frm=1, to=1)
    s.text(tx, y + 4, tw, 44, text, size=size, fill="#ffffff", align="left", frm=2, to=2)
    s.text(tx, y + 50, tw, 30, "ON NOW", size=READABLE, fill=LIT, align="left", frm=2, to=2)


def icons(lib):
    """The plain drawing of every device-menu item and start-screen mark
    whose owner drew none."""
    for label, _, _, items, _ in DEVICE_MENU_PAGES:
        for _, _, item_id in items:
            if not lib.has(item_icon(label, item_id)):
                plain_icon(lib, item_icon(label, item_id), item_colour(label, item_id), ICON_KIND[label].lower())
    for label, _, _, _ in BELTS:
        if not lib.has("IconBelt_" + label):
            plain_icon(lib, "IconBelt_" + label, BELT_COLOURS[label], "belt")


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
