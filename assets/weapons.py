"""The hand-held weapons of the weapon area: the three kestor weapons (brandel,
shotgun, arrow), the quelm jacker, and their key slots. Area space: origin at
the area's top-left corner, the weapons drawn within 240 x 320.

Every weapon shares one layout: its moving part and its key on the left
(x 0-144), a column of three controls on the right (centres x 192, y 56, 148,
240, each taking taps over 88 x 88), its name along the bottom."""

import math

from dsl import fit_size, shade
from keydata import WEAPONS
from parts import DIM_TEXT, FRAME_LINE, GLOW, LIT, METAL, PLATE, READABLE, TOUCH, hit_area

# Labels at least 24 stage px (12 CSS px on a phone 360 px high held sideways).
READABLE = max(READABLE, 24)

AREA_W, AREA_H = 240, 320
STEPS = 6                 # frames of an opening or shutting sequence
KEY_SCALE = 0.7           # a key drawn in a weapon's slot: a picture of the key the belt shows

CASE = "#d5dbe3"          # the silver case the three kestor weapons share
CASE_DARK = "#6d7786"
GRIP = "#2b3038"
BLADE = "#e9f1fb"

TRIM = {
    "kestorbrandel": "#d23a3a",
    "kestorshotgun": "#2f7fd0",
    "kestorarrow": "#e0a92a",
    "quelmjacker": "#3caa5a",
}

# The control column and the left part's centre line.
COL_X = 192
ROWS = (56, 148, 240)
LEFT_X = 72
CONTROL = 84              # a control's drawn face; its tap area is TOUCH square


def build(lib):
    shared_parts(lib)
    brandel(lib)
    shotgun(lib)
    arrow(lib)
    jacker(lib)
    weapon_area(lib)
    icons(lib)


# -- helpers -----------------------------------------------------------------

def turn(points, deg, ox=0.0, oy=0.0):
    """The points turned by deg (clockwise on screen) about the origin, then
    moved by (ox, oy)."""
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(ox + x * c - y * s, oy + x * s + y * c) for x, y in points]


def ease(t):
    return t * t * (3 - 2 * t)


def openness(f, steps=STEPS):
    """How far open an open/shut art clip is drawn on frame f: 0 on "none"
    (frame 1), rising over "active" (2 .. steps+1), falling over "unactive"."""
    if f == 1:
        return 0.0
    if f <= 1 + steps:
        return ease((f - 1) / steps)
    return ease(1 - (f - 1 - steps) / steps)


def open_shut_symbol(lib, name, steps=STEPS):
    """Art that rests shut on "none", opens over "active" and shuts over "unactive"."""
    frames = 1 + 2 * steps
    s = lib.symbol(name, frames=frames, labels={"none": 1, "active": 2, "unactive": 2 + steps},
                   stops=[1, 1 + steps, frames])
    return s, frames


def press_symbol(lib, name, steps=STEPS):
    """Art that rests on "none" and plays a press over "active", coming back to
    its resting look on the last frame."""
    frames = 1 + steps
    s = lib.symbol(name, frames=frames, labels={"none": 1, "active": 2}, stops=[1, frames])
    return s, frames


def pressed(f, steps=STEPS):
    """0 at rest, up to 1 in the middle of the press, 0 again on its last frame."""
    return 0.0 if f == 1 else math.sin(math.pi * (f - 1) / steps)


def touch_label(lib, name, text, colour):
    """A control's tap area with its name: the face under it is drawn by the
    part it works (a trigger, a hinge); this symbol draws only the name and
    takes the taps over TOUCH x TOUCH."""
    s = lib.symbol(name)
    s.roundrect(-CONTROL / 2 + 2, TOUCH / 2 - 36, CONTROL - 4, 30, fill=shade(colour, 0.3), radius=8, hit=False)
    s.text(-TOUCH / 2, TOUCH / 2 - 36, TOUCH, 30, text, size=fit_size(text, TOUCH - 8, 24, READABLE),
           fill="#ffffff")
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)
    return s


def trigger_art(lib, name, colour):
    """A trigger on a round pad, pulled back and lit on "active"."""
    s, frames = press_symbol(lib, name)
    for f in range(1, frames + 1):
        p = pressed(f)
        lit = p > 0.3
        s.roundrect(-CONTROL / 2, -CONTROL / 2, CONTROL, CONTROL, fill=shade(LIT, 0.8) if lit else shade(colour, 0.55),
                    stroke=shade(colour, 0.3), sw=3, radius=20, frm=f, to=f, hit=False)
        s.polygon(turn([(-8, -24), (8, -24), (10, 0), (-2, 10), (-12, 6)], -25 * p, 0, -6), fill=METAL if lit else
                  shade(colour, 1.4), stroke="#111111", sw=2, frm=f, to=f, hit=False)
        s.ellipse(-22, -30, 44, 44, stroke="#111111", sw=3, frm=f, to=f, hit=False)   # guard
    return s


def title(s, text, y=AREA_H - 30, frm=1, to=None):
    s.text(0, y, AREA_W, 30, text, size=fit_size(text, AREA_W - 10, 26, READABLE), fill=DIM_TEXT, frm=frm, to=to)


def socket_back(s, colour, y):
    """The case's face round the key socket on the left."""
    s.roundrect(8, y - 66, 128, 132, fill=CASE, stroke=CASE_DARK, sw=3, radius=16, hit=False)
    s.rect(8, y - 56, 128, 8, fill=colour, hit=False)


# -- shared parts --------------------------------------------------------------

def shared_parts(lib):
    holder = lib.symbol("weaponKeyHolder")
    holder.place("", "KeyPlaceholder")

    # The key slot: an empty socket on "none", the key shown on "display".
    for name, cls, shield in (("WeaponKeySlot", "WeaponKeySlotClip", False),
                              ("QuelmJackerKeySlot", "QuelmJackerKeySlotClip", True)):
        s = lib.symbol(name, frames=2, cls=cls, labels={"none": 1, "display": 2}, stops=[1, 2])
        s.roundrect(-50, -58, 100, 116, fill="#11151c", stroke=CASE_DARK, sw=3, radius=10, hit=False)
        s.circle(0, -8, 12, fill="#2a3140", frm=1, to=1, hit=False)          # the keyhole
        s.rect(-5, 0, 10, 26, fill="#2a3140", frm=1, to=1, hit=False)
        s.rect(-30, 50, 60, 5, fill=GLOW, frm=2, to=2, hit=False)   # lit while a key is in
        s.place("areaTembrilkey", "weaponKeyHolder", frm=1, to=2, sx=KEY_SCALE, sy=KEY_SCALE, a=0).key(2, a=1)
        if shield:
            s.place("noneClick", "jackerKeyShield", frm=1, to=2)

    # The jacker's shield over its key: a tinted pane with a padlock, taking
    # the taps on the key.
    s = lib.symbol("jackerKeyShield")
    s.roundrect(-50, -58, 100, 116, stroke=shade(TRIM["quelmjacker"], 1.3), sw=3, radius=10)
    s.roundrect(28, -54, 18, 14, fill=METAL, stroke="#222222", sw=1, radius=2, hit=False)
    s.ellipse(31, -62, 12, 12, stroke=METAL, sw=2, hit=False)

    # The key control: summons the key menu, or takes the key out.
    s = lib.symbol("weaponKeySummon")
    s.roundrect(-CONTROL / 2, -CONTROL / 2, CONTROL, CONTROL, fill="#394659", stroke=shade("#394659", 0.55), sw=3,
                radius=20)
    s.roundrect(-12, -30, 24, 34, fill=METAL, stroke="#222222", sw=2, radius=6, hit=False)   # a small key
    s.circle(0, -22, 5, fill="#394659", hit=False)
    s.text(-CONTROL / 2, 6, CONTROL, 30, "KEY", size=READABLE + 1, fill="#ffffff")
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)


# -- kestor brandel ------------------------------------------------------------

BRANDEL_HINGE = (LEFT_X, 124)


def brandel(lib):
    trim = TRIM["kestorbrandel"]

    # The blade rises out of the case on "active" and sinks back on "unactive".
    s, frames = open_shut_symbol(lib, "kestorBrandelBlade")
    for f in range(1, frames + 1):
        t = openness(f)
        length = 30 + 84 * t
        s.polygon([(-18, 0), (18, 0), (18, -length + 22), (0, -length), (-18, -length + 22)], fill=BLADE,
                  stroke="#5b6b80", sw=2, frm=f, to=f, hit=False)
        s.rect(-3, -length + 20, 6, length - 24, fill=shade(trim, 1.2) if t > 0.5 else "#a7b4c4", frm=f, to=f,
               hit=False)
        if t > 0.95:
            s.polygon([(-24, 2), (-24, -length + 20), (0, -length - 8), (24, -length + 20), (24, 2)],
                      stroke=GLOW, sw=4, frm=f, to=f, hit=False)
    trigger_art(lib, "kestorBrandelTrigger", trim)
    touch_label(lib, "kestorBrandelTouchTrigger", "SLASH", trim)
    s = lib.symbol("kestorBrandelTouchHinge")
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)

    w = lib.symbol("KestorBrandel", cls="KestorBrandelClip")
    w.roundrect(0, 0, AREA_W, AREA_H, fill=shade(trim, 0.22), radius=16, hit=False)
    w.place("bladeButton", "kestorBrandelBlade", x=BRANDEL_HINGE[0], y=BRANDEL_HINGE[1])
    socket_back(w, trim, 210)
    w.ellipse(BRANDEL_HINGE[0] - 22, BRANDEL_HINGE[1] - 16, 44, 32, fill=trim, stroke="#111111", sw=2, hit=False)
    title(w, "KESTOR BRANDEL")
    w.place("areaKeyUnder", "WeaponKeySlot", x=LEFT_X, y=210)
    w.place("tembrilkeySummon", "weaponKeySummon", x=COL_X, y=ROWS[1])
    w.place("activeButton", "kestorBrandelTrigger", x=COL_X, y=ROWS[2])
    w.place("activeOverButton", "kestorBrandelTouchTrigger", x=COL_X, y=ROWS[2])
    w.place("cricleButton", "kestorBrandelTouchHinge", x=LEFT_X, y=72)
    w.circle(COL_X, ROWS[0], 30, fill=shade(trim, 0.5), stroke=trim, sw=4, hit=False)   # the charge lamp
    w.circle(COL_X, ROWS[0], 14, fill=shade(trim, 1.3), hit=False)


# -- kestor shotgun ------------------------------------------------------------

SHOTGUN_HINGE = (56, 112)     # where the barrel turns, in the shotgun's space
SIGHT_ON_BARREL = (40, -12)   # where the sight bar sits on the barrel, barrel space
SIGHT_POST = 22               # the flip-up sight's length
BARREL = 84


def barrel_angle(t):
    """Lying along the top of the case when shut, raised to point ahead when open."""
    return -62 * t


def shotgun(lib):
    trim = TRIM["kestorshotgun"]

    # The muzzle light at the scope's front: a lens at rest, a flash on "active".
    s, frames = press_symbol(lib, "kestorShotgunFire")
    for f in range(1, frames + 1):
        p = pressed(f)
        s.ellipse(-5, -5, 10, 10, fill="#ff5a4a", frm=f, to=f, hit=False)
        if p > 0:
            r = 6 + 12 * p
            s.ellipse(-r, -r, 2 * r, 2 * r, fill=shade(LIT, 1.2), stroke="#ff8a3d", sw=3, frm=f, to=f, hit=False)

    # The scope slides out to its full length on "active".
    s, frames = open_shut_symbol(lib, "kestorShotgunScope")
    for f in range(1, frames + 1):
        t = openness(f)
        length = 18 + 12 * t
        s.roundrect(-8, -7, length + 8, 14, fill="#20262f", stroke=trim, sw=2, radius=5, frm=f, to=f, hit=False)
        s.rect(-4, -3, 6, 6, fill=GLOW, frm=f, to=f, hit=False)
    fire = s.place("fireButton", "kestorShotgunFire", x=18)
    for f in range(2, frames + 1):
        fire.key(f, x=18 + 12 * openness(f))

    # The flip-up sight: lies along the bar when shut, stands up when open,
    # with the scope on its tip.
    s, frames = open_shut_symbol(lib, "kestorShotgunSightChild")
    tips = []
    for f in range(1, frames + 1):
        a = -90 * openness(f)          # 0 lying ahead, -90 standing up
        s.polygon(turn([(0, -3), (SIGHT_POST, -3), (SIGHT_POST, 3), (0, 3)], a), fill=METAL, stroke="#333333",
                  sw=1, frm=f, to=f, hit=False)
        s.ellipse(-5, -5, 10, 10, fill=trim, frm=f, to=f, hit=False)
        tips.append(turn([(SIGHT_POST, 0)], a)[0])
    scope = s.place("scopeButton", "kestorShotgunScope", x=tips[0][0], y=tips[0][1] - 8)
    for f in range(2, frames + 1):
        scope.key(f, x=tips[f - 1][0], y=tips[f - 1][1] - 8)

    # The sight bar's rail: it never moves of its own, so it rests on "none".
    s = lib.symbol("kestorShotgunSightbar", labels={"none": 1}, stops=[1])
    s.rect(-16, -3, 32, 6, fill="#20262f", hit=False)
    s.place("sightbarChildButton", "kestorShotgunSightChild", x=-12, y=-3)

    # The barrel block: turns about the hinge from lying on the case to raised,
    # carrying the sight bar with it.
    s, frames = open_shut_symbol(lib, "kestorShotgunBarrel")
    poses = []
    for f in range(1, frames + 1):
        a = barrel_angle(openness(f))
        s.polygon(turn([(0, -12), (BARREL, -12), (BARREL, 12), (0, 12)], a), fill="#46505e", stroke="#111111",
                  sw=2, frm=f, to=f, hit=False)
        s.polygon(turn([(BARREL - 12, -10), (BARREL + 2, -10), (BARREL + 2, 10), (BARREL - 12, 10)], a), fill=trim,
                  frm=f, to=f, hit=False)
        (x, y), = turn([SIGHT_ON_BARREL], a)
        poses.append((x, y, a))
    bar = s.place("sightbarButton", "kestorShotgunSightbar", x=poses[0][0], y=poses[0][1], r=poses[0][2])
    for f in range(2, frames + 1):
        x, y, a = poses[f - 1]
        bar.key(f, x=x, y=y, r=a)

    trigger_art(lib, "kestorShotgunTrigger", trim)
    touch_label(lib, "kestorShotgunTouchTrigger", "FIRE", trim)
    s = lib.symbol("kestorShotgunTouchHinge")
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)

    g = lib.symbol("KestorShotgun", cls="KestorShotgunClip")
    socket_back(g, trim, 214)
    g.ellipse(SHOTGUN_HINGE[0] - 12, SHOTGUN_HINGE[1] - 12, 24, 24, fill=trim, stroke="#111111", sw=2, hit=False)
    g.place("rotateButton", "kestorShotgunBarrel", x=SHOTGUN_HINGE[0], y=SHOTGUN_HINGE[1])
    g.place("areaKeyUnder", "WeaponKeySlot", x=LEFT_X, y=214)
    g.place("tembrilkeySummon", "weaponKeySummon", x=COL_X, y=ROWS[1])
    g.place("activeButton", "kestorShotgunTrigger", x=COL_X, y=ROWS[2])
    g.place("activeOverButton", "kestorShotgunTouchTrigger", x=COL_X, y=ROWS[2])
    g.place("rotateOverButton", "kestorShotgunTouchHinge", x=LEFT_X, y=76)
    for i in range(3):                                                            # the shells
        g.roundrect(COL_X - 30 + i * 22, ROWS[0] - 24, 16, 48, fill=shade(trim, 1.2), stroke="#111111", sw=2,
                    radius=5, hit=False)

    # The holder lifts the gun a little into its aim on "active", back on "unactive".
    h, frames = open_shut_symbol(lib, "KestorShotgunHolder")
    h.roundrect(0, 0, AREA_W, AREA_H, fill=shade(trim, 0.22), radius=16, hit=False)
    title(h, "KESTOR SHOTGUN")
    gun = h.place("shotgun", "KestorShotgun", y=4)
    for f in range(2, frames + 1):
        gun.key(f, y=4 - 4 * openness(f))


# -- kestor arrow --------------------------------------------------------------

ARROW_WING_Y, ARROW_WING2_Y = 46, 240   # the wings' tap centres; their roots at the case's ends
ARROW_CASE_Y = 143                      # the case (with the key) between them


def arrow(lib):
    trim = TRIM["kestorarrow"]

    # A wing of the bow, turning about its root on the case: tucked in along
    # the case when shut, spread out when open. The lower wing is its mirror.
    for name, flip in (("kestorArrowWing", 1), ("kestorArrowWing2", -1)):
        s, frames = open_shut_symbol(lib, name)
        root = (0, 40 * flip)
        for f in range(1, frames + 1):
            t = openness(f)
            a = flip * (20 - 60 * t)
            limb = [(-10, 0), (10, 0), (14, -36 * flip), (6, -72 * flip), (-4, -76 * flip), (-8, -40 * flip)]
            s.polygon(turn(limb, a, *root), fill=CASE if t < 0.5 else shade(trim, 1.1), stroke=CASE_DARK, sw=3,
                      frm=f, to=f, hit=False)
            (tx, ty), = turn([(0, -74 * flip)], a, *root)
            s.ellipse(tx - 7, ty - 7, 14, 14, fill=trim, stroke="#111111", sw=1, frm=f, to=f, hit=False)
        hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)

    # The arrow: nocked at rest, flies off and is nocked again on "active".
    s, frames = press_symbol(lib, "kestorArrowShaft")
    for f in range(1, frames + 1):
        p = pressed(f)
        dx = 30 * p
        s.rect(-56 + dx, -3, 90, 6, fill="#e8e0c8", frm=f, to=f, hit=False)
        s.polygon([(34 + dx, -10), (52 + dx, 0), (34 + dx, 10)], fill=trim, stroke="#111111", sw=1, frm=f, to=f,
                  hit=False)
        s.polygon([(-56 + dx, -3), (-66 + dx, -11), (-62 + dx, 0), (-66 + dx, 11), (-56 + dx, 3)], fill=GLOW,
                  frm=f, to=f, hit=False)
        if p > 0.3:
            s.rect(-56, -1, dx, 2, fill=shade(GLOW, 0.7), frm=f, to=f, hit=False)   # the streak behind it

    # The blade edge along the front of the case, lit on "active".
    s, frames = press_symbol(lib, "kestorArrowBladeEdge")
    for f in range(1, frames + 1):
        p = pressed(f)
        s.polygon([(0, -56), (12, -40), (12, 40), (0, 56)], fill=shade(BLADE, 1.0 - 0.2 * p) if p < 0.3 else LIT,
                  stroke="#5b6b80", sw=2, frm=f, to=f, hit=False)
    trigger_art(lib, "kestorArrowBladePad", trim)
    touch_label(lib, "kestorArrowTouchBlade", "BLADE", trim)
    touch_label(lib, "kestorArrowTouchShoot", "SHOOT", trim)

    a = lib.symbol("KestorArrow", cls="KestorArrowClip")
    a.roundrect(0, 0, AREA_W, AREA_H, fill=shade(trim, 0.22), radius=16, hit=False)
    # The string, from wing tip to wing tip through the nock.
    a.polygon([(LEFT_X - 40, 14), (LEFT_X - 37, 14), (LEFT_X - 53, ARROW_CASE_Y), (LEFT_X - 56, ARROW_CASE_Y)],
              fill="#f4f0e0", hit=False)
    a.polygon([(LEFT_X - 40, 270), (LEFT_X - 37, 270), (LEFT_X - 53, ARROW_CASE_Y), (LEFT_X - 56, ARROW_CASE_Y)],
              fill="#f4f0e0", hit=False)
    a.place("wingButton", "kestorArrowWing", x=LEFT_X, y=ARROW_WING_Y)
    a.place("wing2Button", "kestorArrowWing2", x=LEFT_X, y=ARROW_WING2_Y)
    a.roundrect(LEFT_X - 46, ARROW_CASE_Y - 50, 92, 100, fill=CASE, stroke=CASE_DARK, sw=3, radius=14, hit=False)
    a.place("activeButton", "kestorArrowBladeEdge", x=LEFT_X + 52, y=ARROW_CASE_Y)
    a.place("areaKeyUnder", "WeaponKeySlot", x=LEFT_X, y=ARROW_CASE_Y, sx=0.9, sy=0.9)
    a.place("arrowButton", "kestorArrowShaft", x=LEFT_X, y=ARROW_CASE_Y - 58)
    title(a, "KESTOR ARROW")
    a.place("tembrilkeySummon", "weaponKeySummon", x=COL_X, y=ROWS[0])
    a.place("", "kestorArrowBladePad", x=COL_X, y=ROWS[1])
    a.place("activeOverButton", "kestorArrowTouchBlade", x=COL_X, y=ROWS[1])
    a.place("", "kestorArrowBladePad", x=COL_X, y=ROWS[2])
    a.place("arrowOverButton", "kestorArrowTouchShoot", x=COL_X, y=ROWS[2])


# -- quelm jacker --------------------------------------------------------------

def jacker(lib):
    trim = TRIM["quelmjacker"]

    # The pull lever: lies along the body at rest, pulled back and up on "active".
    s, frames = press_symbol(lib, "quelmJackerLever", steps=8)
    for f in range(1, frames + 1):
        t = 0.0 if f == 1 else ease((f - 1) / (frames - 1))
        a = -60 * t
        s.polygon(turn([(0, -7), (70, -9), (70, 9), (0, 7)], a), fill=METAL, stroke="#222222", sw=2, frm=f, to=f,
                  hit=False)
        (hx, hy), = turn([(74, 0)], a)
        s.roundrect(hx - 16, hy - 16, 32, 32, fill=trim if t > 0.5 else "#2a2f36", stroke="#111111", sw=2,
                    radius=8, frm=f, to=f, hit=False)
        s.ellipse(-11, -11, 22, 22, fill="#2a2f36", stroke="#111111", sw=2, frm=f, to=f, hit=False)
    # The last frame keeps the lever pulled: it stays on "active" until a
    # finish moves it back to "none".

    trigger_art(lib, "quelmJackerTrigger", trim)
    touch_label(lib, "quelmJackerTouchTrigger", "BREAK", trim)
    s = lib.symbol("quelmJackerTouchLever")
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)

    j = lib.symbol("QuelmJacker", cls="QuelmJackerClip")
    j.roundrect(0, 0, AREA_W, AREA_H, fill=shade(trim, 0.2), radius=16, hit=False)
    # The body: a jack with a breaking edge at the top right, round the key.
    j.polygon([(8, 140), (120, 132), (144, 150), (144, 282), (8, 282)], fill="#23272e", stroke=trim, sw=4,
              hit=False)
    title(j, "QUELM JACKER")
    j.place("jackerLever", "quelmJackerLever", x=24, y=110)
    j.place("jackerLeverOver", "quelmJackerTouchLever", x=LEFT_X, y=84)
    j.place("areaKeyUnder", "QuelmJackerKeySlot", x=LEFT_X, y=212)
    j.place("activeButton", "quelmJackerTrigger", x=COL_X, y=ROWS[2])
    j.place("activeButtonOver", "quelmJackerTouchTrigger", x=COL_X, y=ROWS[2])
    j.place("tembrilkeySummon", "weaponKeySummon", x=COL_X, y=ROWS[1])
    j.polygon([(COL_X - 34, ROWS[0] + 30), (COL_X + 34, ROWS[0] + 30), (COL_X, ROWS[0] - 34)],
              fill=shade(trim, 1.2), stroke="#111111", sw=3, hit=False)          # the jack's point


# -- the area ------------------------------------------------------------------

def weapon_area(lib):
    """One frame per weapon label; each holds exactly that weapon."""
    labels = {"none": 1}
    labels.update({label: frame for label, frame, _, _ in WEAPONS})
    symbols = {"kestorBrandel": "KestorBrandel", "kestorShotgun": "KestorShotgunHolder",
               "kestorArrow": "KestorArrow", "areaQuelmJacker": "QuelmJacker"}
    s = lib.symbol("WeaponArea", frames=5, labels=labels, stops=range(1, 6))
    s.roundrect(0, 0, AREA_W, AREA_H, fill=PLATE, stroke=FRAME_LINE, sw=2, radius=16, frm=2, to=5, hit=False)
    for label, frame, inst, _ in WEAPONS:
        s.place(inst, symbols[inst], frm=frame, to=frame)


# -- menu tile pictures ----------------------------------------------------------

def icons(lib):
    """IconWeapon_<label>: each weapon's silhouette in its trim, within 120 x 120."""
    for label, _, _, _ in WEAPONS:
        trim = TRIM[label]
        s = lib.symbol("IconWeapon_" + label)
        s.roundrect(-58, -58, 116, 116, fill=shade(trim, 0.25), stroke=trim, sw=3, radius=18, hit=False)
        if label == "kestorbrandel":
            s.polygon([(-12, 10), (12, 10), (12, -36), (0, -52), (-12, -36)], fill=BLADE, stroke="#5b6b80", sw=2,
                      hit=False)
            s.roundrect(-34, 8, 68, 40, fill=CASE, stroke=CASE_DARK, sw=3, radius=8, hit=False)
            s.rect(-34, 14, 68, 6, fill=trim, hit=False)
        elif label == "kestorshotgun":
            s.polygon(turn([(0, -8), (70, -8), (70, 8), (0, 8)], -30, -36, 0), fill="#46505e", stroke="#111111",
                      sw=2, hit=False)
            s.roundrect(-42, -4, 70, 40, fill=CASE, stroke=CASE_DARK, sw=3, radius=8, hit=False)
            s.polygon([(-30, 36), (-10, 36), (-16, 52), (-36, 52)], fill=GRIP, hit=False)
        elif label == "kestorarrow":
            s.polygon([(-6, -50), (6, -50), (20, 0), (6, 50), (-6, 50), (8, 0)], fill=shade(trim, 1.1),
                      stroke=CASE_DARK, sw=2, hit=False)
            s.rect(-44, -3, 84, 6, fill="#e8e0c8", hit=False)
            s.polygon([(40, -10), (54, 0), (40, 10)], fill=trim, hit=False)
            s.rect(-40, -1, 2, 2, fill="#f4f0e0", hit=False)
        else:
            s.polygon([(-44, -6), (30, -12), (48, 4), (30, 30), (-44, 30)], fill="#23272e", stroke=trim, sw=4,
                      hit=False)
            s.polygon(turn([(0, -5), (52, -6), (52, 6), (0, 5)], -40, -34, -10), fill=METAL, stroke="#222222",
                      sw=2, hit=False)
            s.roundrect(-10, 0, 28, 26, fill=trim, radius=6, hit=False)
