"""The hand-held weapons of the weapon area: the three kestor weapons (brandel,
shotgun, arrow), the quelm jacker, and their key slots. Area space: origin at
the area's top-left corner, the weapons drawn within 260 x 320."""

import math

from dsl import fit_size, shade
from keydata import WEAPONS
from parts import DIM_TEXT, FRAME_LINE, GLOW, LIT, METAL, PLATE, READABLE

AREA_W, AREA_H = 260, 320
STEPS = 6                 # frames of an opening or shutting sequence
KEY_SCALE = 0.42          # a 110 x 150 key drawn in a weapon's slot

CASE = "#d5dbe3"          # the silver case the three kestor weapons share
CASE_DARK = "#6d7786"
GRIP = "#2b3038"
BLADE = "#e9f1fb"
TOUCH = "#e8eef8"         # outline of a touch area

TRIM = {
    "kestorbrandel": "#d23a3a",
    "kestorshotgun": "#2f7fd0",
    "kestorarrow": "#e0a92a",
    "quelmjacker": "#3caa5a",
}


def build(lib):
    shared_parts(lib)
    brandel(lib)
    shotgun(lib)
    arrow(lib)
    jacker(lib)
    weapon_area(lib)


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


def touch_area(lib, name, w, h, round_=False):
    """A touch area centred on its origin: a light outline that takes the taps."""
    s = lib.symbol(name)
    if round_:
        s.ellipse(-w / 2, -h / 2, w, h, stroke=TOUCH, sw=1)
    else:
        s.roundrect(-w / 2, -h / 2, w, h, stroke=TOUCH, sw=1, radius=12)
    return s


def trigger_art(lib, name, colour):
    """A trigger blade that is pulled back and lights up on "active"."""
    s, frames = press_symbol(lib, name)
    for f in range(1, frames + 1):
        p = pressed(f)
        fill = shade(LIT, 0.9) if p > 0.3 else colour
        s.polygon(turn([(-6, -14), (6, -14), (8, 4), (-2, 16), (-10, 12)], -25 * p), fill=fill,
                  stroke="#111111", sw=2, frm=f, to=f, hit=False)
        s.ellipse(-22, -22, 44, 44, stroke=shade(colour, 0.6), sw=3, frm=f, to=f, hit=False)   # guard
    return s


def title(s, text, y=AREA_H - 29, frm=1, to=None):
    s.text(0, y, AREA_W, 28, text, size=fit_size(text, AREA_W - 10, 24, READABLE), fill=DIM_TEXT, frm=frm, to=to)


# -- shared parts --------------------------------------------------------------

def shared_parts(lib):
    holder = lib.symbol("weaponKeyHolder")
    holder.place("", "KeyPlaceholder")

    # The key slot: an empty socket on "none", the key shown on "display".
    for name, cls, shield in (("WeaponKeySlot", "WeaponKeySlotClip", False),
                              ("QuelmJackerKeySlot", "QuelmJackerKeySlotClip", True)):
        s = lib.symbol(name, frames=2, cls=cls, labels={"none": 1, "display": 2}, stops=[1, 2])
        s.roundrect(-30, -40, 60, 80, fill="#11151c", stroke=CASE_DARK, sw=3, radius=8, hit=False)
        s.rect(-18, 30, 36, 4, fill=GLOW, frm=2, to=2, hit=False)   # lit while a key is in
        s.place("areaTembrilkey", "weaponKeyHolder", frm=1, to=2, sx=KEY_SCALE, sy=KEY_SCALE, a=0).key(2, a=1)
        if shield:
            s.place("noneClick", "jackerKeyShield", frm=1, to=2)

    # The jacker's shield over its key: an outline with a small padlock.
    s = lib.symbol("jackerKeyShield")
    s.roundrect(-30, -40, 60, 80, stroke=shade(TRIM["quelmjacker"], 1.3), sw=2, radius=8)
    s.roundrect(14, -38, 14, 11, fill=METAL, stroke="#222222", sw=1, radius=2, hit=False)
    s.ellipse(16, -44, 10, 10, stroke=METAL, sw=2, hit=False)

    # The key control: summons the key menu, or takes the key out.
    s = lib.symbol("weaponKeySummon")
    s.roundrect(-31, -26, 62, 52, fill="#394659", stroke=shade("#394659", 0.55), sw=3, radius=12)
    s.text(-30, -27, 60, 38, "KEY", size=READABLE, fill="#ffffff")
    s.ellipse(-5, 12, 10, 10, fill=GLOW, hit=False)

    touch_area(lib, "weaponTouchTrigger", 56, 52)
    touch_area(lib, "weaponTouchHinge", 56, 56, round_=True)


# -- kestor brandel ------------------------------------------------------------

def brandel(lib):
    trim = TRIM["kestorbrandel"]

    # The blade rises out of the case on "active" and sinks back on "unactive".
    s, frames = open_shut_symbol(lib, "kestorBrandelBlade")
    for f in range(1, frames + 1):
        t = openness(f)
        length = 36 + 104 * t
        s.polygon([(-15, 0), (15, 0), (15, -length + 22), (0, -length), (-15, -length + 22)], fill=BLADE,
                  stroke="#5b6b80", sw=2, frm=f, to=f, hit=False)
        s.rect(-2, -length + 20, 4, length - 24, fill=shade(trim, 1.2) if t > 0.5 else "#a7b4c4", frm=f, to=f,
               hit=False)
        if t > 0.95:
            s.polygon([(-19, 2), (-19, -length + 20), (0, -length - 6), (19, -length + 20), (19, 2)],
                      stroke=GLOW, sw=3, frm=f, to=f, hit=False)

    trigger_art(lib, "kestorBrandelTrigger", trim)

    w = lib.symbol("KestorBrandel", cls="KestorBrandelClip")
    w.place("bladeButton", "kestorBrandelBlade", x=125, y=150)
    # The case: the hinge of the blade on top, the key slot and key control on its face.
    w.roundrect(45, 150, 160, 100, fill=CASE, stroke=CASE_DARK, sw=3, radius=14, hit=False)
    w.rect(45, 158, 160, 10, fill=trim, hit=False)
    w.roundrect(105, 248, 40, 44, fill=GRIP, stroke="#111111", sw=2, radius=8, hit=False)
    w.ellipse(107, 132, 36, 36, fill=trim, stroke="#111111", sw=2, hit=False)   # the hinge
    title(w, "KESTOR BRANDEL")
    w.place("areaKeyUnder", "WeaponKeySlot", x=95, y=205)
    w.place("tembrilkeySummon", "weaponKeySummon", x=168, y=205)
    w.place("activeButton", "kestorBrandelTrigger", x=84, y=270)
    w.place("activeOverButton", "weaponTouchTrigger", x=84, y=270)
    w.place("cricleButton", "weaponTouchHinge", x=125, y=150)


# -- kestor shotgun ------------------------------------------------------------

SHOTGUN_HINGE = (45, -35)     # where the barrel turns, in the shotgun's space
SIGHT_ON_BARREL = (34, -10)   # where the sight bar sits on the barrel, barrel space
SIGHT_POST = 22               # the flip-up sight's length


def barrel_angle(t):
    """Folded back over the case (-180) when shut, pointing ahead (0) when open."""
    return -180 * (1 - t)


def shotgun(lib):
    trim = TRIM["kestorshotgun"]

    # The muzzle light at the scope's front: a lens at rest, a flash and a
    # beam on "active".
    s, frames = press_symbol(lib, "kestorShotgunFire")
    for f in range(1, frames + 1):
        p = pressed(f)
        s.ellipse(-4, -4, 8, 8, fill="#ff5a4a", frm=f, to=f, hit=False)
        if p > 0:
            r = 6 + 14 * p
            s.ellipse(-r, -r, 2 * r, 2 * r, fill=shade(LIT, 1.2), stroke="#ff8a3d", sw=3, frm=f, to=f, hit=False)
            s.rect(r - 2, -2, 40 * p, 4, fill="#ff8a3d", frm=f, to=f, hit=False)

    # The scope slides out to its full length on "active".
    s, frames = open_shut_symbol(lib, "kestorShotgunScope")
    for f in range(1, frames + 1):
        t = openness(f)
        length = 18 + 16 * t
        s.roundrect(-8, -7, length + 8, 14, fill="#20262f", stroke=trim, sw=2, radius=5, frm=f, to=f, hit=False)
        s.rect(-4, -3, 6, 6, fill=GLOW, frm=f, to=f, hit=False)
    fire = s.place("fireButton", "kestorShotgunFire", x=18)
    for f in range(2, frames + 1):
        fire.key(f, x=18 + 16 * openness(f))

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

    # The barrel block: turns about the hinge from folded to pointing ahead,
    # carrying the sight bar with it.
    s, frames = open_shut_symbol(lib, "kestorShotgunBarrel")
    poses = []
    for f in range(1, frames + 1):
        a = barrel_angle(openness(f))
        s.polygon(turn([(0, -10), (92, -10), (92, 10), (0, 10)], a), fill="#46505e", stroke="#111111", sw=2,
                  frm=f, to=f, hit=False)
        s.polygon(turn([(84, -8), (96, -8), (96, 8), (84, 8)], a), fill=trim, frm=f, to=f, hit=False)
        (x, y), = turn([SIGHT_ON_BARREL], a)
        poses.append((x, y, a))
    bar = s.place("sightbarButton", "kestorShotgunSightbar", x=poses[0][0], y=poses[0][1], r=poses[0][2])
    for f in range(2, frames + 1):
        x, y, a = poses[f - 1]
        bar.key(f, x=x, y=y, r=a)

    trigger_art(lib, "kestorShotgunTrigger", trim)

    g = lib.symbol("KestorShotgun", cls="KestorShotgunClip")
    g.polygon([(-62, 40), (-30, 40), (-38, 108), (-72, 104)], fill=GRIP, stroke="#111111", sw=2, hit=False)
    g.roundrect(-75, -35, 120, 80, fill=CASE, stroke=CASE_DARK, sw=3, radius=12, hit=False)
    g.rect(-75, -27, 120, 8, fill=trim, hit=False)
    g.ellipse(SHOTGUN_HINGE[0] - 9, SHOTGUN_HINGE[1] - 9, 18, 18, fill=trim, stroke="#111111", sw=2, hit=False)
    g.place("rotateButton", "kestorShotgunBarrel", x=SHOTGUN_HINGE[0], y=SHOTGUN_HINGE[1])
    g.place("areaKeyUnder", "WeaponKeySlot", x=-38, y=6)
    g.place("tembrilkeySummon", "weaponKeySummon", x=16, y=10)
    g.place("activeButton", "kestorShotgunTrigger", x=-20, y=62)
    g.place("activeOverButton", "weaponTouchTrigger", x=-20, y=62)
    g.place("rotateOverButton", "weaponTouchHinge", x=SHOTGUN_HINGE[0] - 6, y=SHOTGUN_HINGE[1] - 22)

    # The holder turns the whole gun up into its aim on "active", back on "unactive".
    h, frames = open_shut_symbol(lib, "KestorShotgunHolder")
    title(h, "KESTOR SHOTGUN")
    gun = h.place("shotgun", "KestorShotgun", x=106, y=150, sx=1.15, sy=1.15)
    for f in range(2, frames + 1):
        t = openness(f)
        gun.key(f, r=-14 * t, y=150 + 12 * t)


# -- kestor arrow --------------------------------------------------------------

ARROW_WING_X, ARROW_WING_Y, ARROW_WING2_Y = 112, 100, 216   # the wings' roots on the case
ARROW_NOCK = (78, 110)                                      # where the string holds the arrow


def arrow(lib):
    trim = TRIM["kestorarrow"]

    # A wing of the bow, turning about its root on the case: tucked in along
    # the case when shut, spread out when open. The lower wing is its mirror.
    for name, flip in (("kestorArrowWing", 1), ("kestorArrowWing2", -1)):
        s, frames = open_shut_symbol(lib, name)
        for f in range(1, frames + 1):
            t = openness(f)
            a = flip * (-10 + 48 * t)
            (tx, ty), = turn([(0, -76 * flip)], a)
            # Half of the string, from the wing's tip to the arrow's nock.
            nx, ny = ARROW_NOCK[0] - ARROW_WING_X, ARROW_NOCK[1] - (ARROW_WING_Y if flip == 1 else ARROW_WING2_Y)
            s.polygon([(tx - 1.5, ty), (tx + 1.5, ty), (nx + 1.5, ny), (nx - 1.5, ny)], fill="#f4f0e0",
                      stroke="#f4f0e0", sw=1, frm=f, to=f, hit=False)
            limb = [(-10, 0), (10, 0), (14, -36 * flip), (6, -74 * flip), (-4, -78 * flip), (-8, -40 * flip)]
            s.polygon(turn(limb, a), fill=CASE if t < 0.5 else shade(trim, 1.1), stroke=CASE_DARK, sw=3,
                      frm=f, to=f)
            s.ellipse(tx - 6, ty - 6, 12, 12, fill=trim, stroke="#111111", sw=1, frm=f, to=f, hit=False)

    # The arrow: nocked at rest, flies off and is nocked again on "active".
    s, frames = press_symbol(lib, "kestorArrowShaft")
    for f in range(1, frames + 1):
        p = pressed(f)
        dx = 70 * p
        s.rect(-60 + dx, -2, 96, 4, fill="#e8e0c8", frm=f, to=f, hit=False)
        s.polygon([(36 + dx, -9), (54 + dx, 0), (36 + dx, 9)], fill=trim, stroke="#111111", sw=1, frm=f, to=f,
                  hit=False)
        s.polygon([(-60 + dx, -2), (-72 + dx, -10), (-66 + dx, 0), (-72 + dx, 10), (-60 + dx, 2)], fill=GLOW,
                  frm=f, to=f, hit=False)
        if p > 0.3:
            s.rect(-60, -1, dx, 2, fill=shade(GLOW, 0.7), frm=f, to=f, hit=False)   # the streak behind it

    # The blade edge along the front of the case, lit on "active".
    s, frames = press_symbol(lib, "kestorArrowBladeEdge")
    for f in range(1, frames + 1):
        p = pressed(f)
        s.polygon([(0, -70), (14, -50), (14, 50), (0, 70)], fill=shade(BLADE, 1.0 - 0.2 * p) if p < 0.3 else LIT,
                  stroke="#5b6b80", sw=2, frm=f, to=f, hit=False)

    a = lib.symbol("KestorArrow", cls="KestorArrowClip")
    a.place("wingButton", "kestorArrowWing", x=ARROW_WING_X, y=ARROW_WING_Y)
    a.place("wing2Button", "kestorArrowWing2", x=ARROW_WING_X, y=ARROW_WING2_Y)
    a.roundrect(82, 90, 60, 136, fill=CASE, stroke=CASE_DARK, sw=3, radius=14, hit=False)
    a.rect(82, 100, 60, 8, fill=trim, hit=False)
    a.rect(82, 208, 60, 8, fill=trim, hit=False)
    a.place("activeButton", "kestorArrowBladeEdge", x=142, y=158)
    a.place("areaKeyUnder", "WeaponKeySlot", x=112, y=160)
    a.place("arrowButton", "kestorArrowShaft", x=ARROW_NOCK[0] + 60, y=ARROW_NOCK[1])
    title(a, "KESTOR ARROW")
    a.place("tembrilkeySummon", "weaponKeySummon", x=40, y=180)
    a.place("activeOverButton", "weaponTouchTrigger", x=182, y=166)
    a.place("arrowOverButton", "weaponTouchTrigger", x=214, y=ARROW_NOCK[1] - 6)


# -- quelm jacker --------------------------------------------------------------

def jacker(lib):
    trim = TRIM["quelmjacker"]

    # The pull lever: lies along the body at rest, pulled back and up on "active".
    s, frames = press_symbol(lib, "quelmJackerLever", steps=8)
    for f in range(1, frames + 1):
        t = 0.0 if f == 1 else ease((f - 1) / (frames - 1))
        a = -68 * t
        s.polygon(turn([(0, -5), (70, -7), (70, 7), (0, 5)], a), fill=METAL, stroke="#222222", sw=2, frm=f, to=f,
                  hit=False)
        (hx, hy), = turn([(74, 0)], a)
        s.roundrect(hx - 12, hy - 12, 24, 24, fill=trim if t > 0.5 else "#2a2f36", stroke="#111111", sw=2,
                    radius=6, frm=f, to=f, hit=False)
        s.ellipse(-9, -9, 18, 18, fill="#2a2f36", stroke="#111111", sw=2, frm=f, to=f, hit=False)
    # The last frame keeps the lever pulled: it stays on "active" until a
    # finish moves it back to "none".

    trigger_art(lib, "quelmJackerTrigger", trim)

    j = lib.symbol("QuelmJacker", cls="QuelmJackerClip")
    # The body: a jack with a breaking edge at the front and a grip below.
    j.polygon([(14, 120), (210, 110), (248, 132), (210, 190), (14, 190)], fill="#23272e", stroke=trim, sw=4,
              hit=False)
    j.polygon([(210, 110), (248, 132), (210, 190), (226, 150)], fill=shade(trim, 1.2), hit=False)
    j.rect(14, 176, 196, 6, fill=trim, hit=False)
    j.polygon([(140, 190), (184, 190), (176, 282), (138, 276)], fill=GRIP, stroke="#111111", sw=2, hit=False)
    j.text(142, 126, 74, 32, "JACK", size=READABLE, fill=shade(trim, 1.3))
    title(j, "QUELM JACKER")
    j.place("jackerLever", "quelmJackerLever", x=40, y=118)
    j.place("jackerLeverOver", "weaponTouchHinge", x=96, y=84)
    j.place("areaKeyUnder", "QuelmJackerKeySlot", x=84, y=155)
    j.place("activeButton", "quelmJackerTrigger", x=122, y=212)
    j.place("activeButtonOver", "weaponTouchTrigger", x=122, y=212)
    j.place("tembrilkeySummon", "weaponKeySummon", x=218, y=228)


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
