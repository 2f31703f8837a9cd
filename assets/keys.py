"""The key clips: one symbol per key id, each drawn from its data: its colours
from its name, a trim pattern of its menu page and an emblem whose points and
core are chosen per page, so no two keys look alike. `IconKey_<id>` is the same
key drawn small for its menu tile.

Key space, origin at the key's centre. From the top: the top button's tap
area (88 x 88, above the key, where nothing else is), the face with the key's
name and emblem (the body takes taps there), the lid over the lower half (it
takes taps over its whole place, open or shut). Each tap area holds a tap
44 px from its centre, so a finger that lands a little off still reaches it."""

import hashlib
import math

from dsl import fit_size, hsv, ink_on, name_colour, shade
from keydata import EXTRA_KEY_IDS, KEY_IDS, MENU_PAGES, key_class
from parts import GLOW, LIT, METAL, READABLE, TOUCH, hit_area

W = 144                       # the key's width
HALF = W / 2
BODY_TOP, BODY_BOTTOM = -102, 100
FACE = (-64, -100, 128, 92)   # x, y, w, h: the body's tap area
SEAM = -4                     # the body draws above it, the lid's clip below: each clip's
                              # drawing centres on its own tap area, where a tap lands
LID_TOP, LID_H = -4, 96       # the lid's place
LID_X, LID_W = -62, 124
LID_OPEN = 0.14               # the opened lid's height, of the shut one's
LID_FRAMES = 8
CAP_Y = -108                  # the top button, standing on the body's top edge
TOP_HIT_Y = BODY_TOP - TOUCH / 2   # the centre of the top button's tap area
EMBLEM_AT, EMBLEM_R = (0, -40), 24
NAME_BOX = (-66, -100, 132, 32)

# The trim of each menu page: (trim colour, pattern). The patterns tell the
# pages apart on the body's sides and on the lid.
PAGE_TRIM = {
    "main": ("#d7dde6", "bands"),
    "other": ("#7fd1ff", "double"),
    "auxilliary": ("#9be37a", "chevron"),
    "super": ("#ffd84a", "studs"),
    "special": ("#ff7ab8", "diagonal"),
    "legend": ("#f0b24a", "crown"),
    "legend2": ("#c9a0ff", "crown"),
    "ostrel": ("#ff9a4a", "notches"),
}


def _page_of():
    out = {}
    for label, _, kind, ids in MENU_PAGES:
        if kind == "key":
            for i, key_id in enumerate(ids):
                out[key_id] = (label, i)
    return out


PAGE_OF = _page_of()


def look(key_id):
    """What a key's art is generated from: its colours, its trim and its
    emblem. Within a menu page every key has its own emblem (points x core);
    across pages the trim differs; the colours come from the name."""
    digest = hashlib.sha1(key_id.encode()).digest()
    page, index = PAGE_OF.get(key_id, ("main", 0))
    trim, pattern = PAGE_TRIM[page]
    primary = name_colour(key_id)
    hue = int.from_bytes(digest[:2], "big") / 65536.0
    accent = hsv(hue + 0.38 + digest[8] / 255.0 * 0.24, 0.75, 0.95)
    return {
        "primary": primary,
        "accent": accent,
        "trim": trim,
        "pattern": pattern,
        "points": 3 + index % 6,
        "core": ("circle", "diamond", "ring")[index // 6 % 3],
        "inner": 0.42 + digest[5] / 255.0 * 0.3,
        "turn": digest[6] / 255.0,
    }


def _star(cx, cy, r, points, inner, turn):
    out = []
    for i in range(2 * points):
        a = math.pi * i / points + turn * 2 * math.pi / points - math.pi / 2
        rr = r if i % 2 == 0 else r * inner
        out.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return out


def emblem(s, lk, cx, cy, r):
    """The key's emblem: a star of its points on a dark disc, its core on top."""
    s.circle(cx, cy, r + 4, fill=shade(lk["primary"], 0.35), stroke=lk["trim"], sw=2, hit=False)
    s.polygon(_star(cx, cy, r, lk["points"], lk["inner"], lk["turn"]), fill=lk["accent"], hit=False)
    c = r * 0.34
    if lk["core"] == "circle":
        s.circle(cx, cy, c, fill=lk["trim"], hit=False)
    elif lk["core"] == "diamond":
        s.polygon([(cx, cy - c * 1.3), (cx + c, cy), (cx, cy + c * 1.3), (cx - c, cy)], fill=lk["trim"], hit=False)
    else:
        s.circle(cx, cy, c, stroke=lk["trim"], sw=3, hit=False)


def trim(s, lk, x0, y0, w, h):
    """The page's pattern on the body's sides, in a box x0, y0, w, h per side."""
    t, pattern = lk["trim"], lk["pattern"]
    for side in (-1, 1):
        x = x0 if side < 0 else -x0 - w
        if pattern == "bands":
            s.rect(x, y0, w, h, fill=shade(t, 0.8), hit=False)
        elif pattern == "double":
            s.rect(x, y0, w / 3, h, fill=t, hit=False)
            s.rect(x + 2 * w / 3, y0, w / 3, h, fill=t, hit=False)
        elif pattern == "chevron":
            for k in range(2):
                y = y0 + h * (0.25 + 0.4 * k)
                s.polygon([(x, y), (x + w / 2, y + h * 0.1), (x + w, y), (x + w, y + h * 0.08),
                           (x + w / 2, y + h * 0.18), (x, y + h * 0.08)], fill=t, hit=False)
        elif pattern == "studs":
            for k in range(3):
                s.circle(x + w / 2, y0 + h * (0.15 + 0.35 * k), w / 2.4, fill=t, hit=False)
        elif pattern == "diagonal":
            s.polygon([(x, y0 + h), (x + w, y0), (x + w, y0 + h * 0.3), (x, y0 + h * 1.0 - 0.01)], fill=t,
                      hit=False)
            s.polygon([(x, y0 + h * 0.5), (x + w, y0 + h * 0.1), (x + w, y0 + h * 0.25), (x, y0 + h * 0.65)],
                      fill=shade(t, 0.75), hit=False)
        elif pattern == "crown":
            s.polygon([(x, y0), (x + w / 2, y0 + h * 0.12), (x + w, y0), (x + w, y0 + h), (x, y0 + h)],
                      fill=shade(t, 0.85), hit=False)
        else:   # notches
            for k in range(3):
                s.rect(x, y0 + h * (0.1 + 0.35 * k), w, h * 0.1, fill=t, hit=False)


def build(lib):
    shared_parts(lib)
    for key_id in KEY_IDS + EXTRA_KEY_IDS:
        key(lib, key_id)
    for key_id in KEY_IDS:
        icon(lib, key_id)


def shared_parts(lib):
    # The top button picture: plain at 1, lit and pressed 2-6, back to 1.
    s = lib.symbol("keyTopButton", frames=6, labels={"none": 1, "active": 2}, stops=[1])
    s.roundrect(-30, -8, 60, 16, fill=METAL, stroke="#3a4250", sw=2, radius=6, frm=1, to=1, hit=False)
    s.rect(-18, -4, 36, 3, fill="#e8eef8", frm=1, to=1, hit=False)
    for f in range(2, 7):
        press = 3 if f <= 4 else 1
        s.roundrect(-36, -12 + press, 72, 24, fill=shade(LIT, 0.75), radius=10, frm=f, to=f, hit=False)
        s.roundrect(-30, -8 + press, 60, 16, fill=LIT, stroke="#8a6a00", sw=2, radius=6, frm=f, to=f, hit=False)
    # Its tap area: the space above the key, where nothing else is.
    s = lib.symbol("keyTopButtonOver")
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)

    # The taskel add-on clipped over the lid's left edge: a box with a button of its own.
    s = lib.symbol("keyTaskel")
    s.roundrect(-14, -36, 28, 76, fill="#30343c", stroke="#c9a227", sw=3, radius=8, hit=False)
    for k in range(3):
        s.rect(-8, -18 + k * 18, 16, 6, fill="#c9a227", hit=False)
    s.place("activeButton", "keyTopButton", y=-38, sx=0.42, sy=0.9)
    # ruvex wears the add-on on top, in place of a top button of its own.
    s = lib.symbol("keyTaskelTop")
    s.roundrect(-56, -10, 112, 20, fill="#30343c", stroke="#c9a227", sw=3, radius=8, hit=False)
    for k in range(4):
        s.rect(-44 + k * 24, -4, 16, 8, fill="#c9a227", hit=False)
    s.place("activeButton", "keyTopButton", y=-14, sx=0.9, sy=0.8)

    # cauldry's dial on the face: the pointer turns once on "active".
    s = lib.symbol("keyDial", frames=8, labels={"none": 1, "active": 2}, stops=[1])
    for f in range(1, 9):
        angle = 0 if f == 1 else (f - 1) / 7 * 2 * math.pi
        s.circle(0, 0, 26, fill="#1f2430", stroke=LIT if f > 1 else METAL, sw=3, frm=f, to=f, hit=False)
        for k in range(8):
            a = k * math.pi / 4
            s.rect(math.sin(a) * 20 - 2, -math.cos(a) * 20 - 2, 4, 4, fill=METAL, frm=f, to=f, hit=False)
        tip = (math.sin(angle) * 18, -math.cos(angle) * 18)
        side = (math.cos(angle) * 5, math.sin(angle) * 5)
        s.polygon([(tip[0], tip[1]), (side[0], side[1]), (-side[0], -side[1])], fill=LIT, frm=f, to=f, hit=False)

    # thessick's metal button, standing on the key's top right beside the top button.
    s = lib.symbol("ThessickMetalButton", frames=8, cls="ThessickMetalButtonClip",
                   labels={"none": 1, "active": 2}, stops=[1, 6])
    for f in range(1, 9):
        lit = 2 <= f <= 6
        fill = "#dfe6ee" if lit else METAL
        push = 4 if 2 <= f <= 4 else 0
        if lit:
            s.roundrect(-24, -26 + push, 48, 64, fill=shade(GLOW, 0.7), radius=10, frm=f, to=f, hit=False)
        s.roundrect(-18, -20 + push, 36, 56, fill=fill, stroke="#4b5463", sw=3, radius=6, frm=f, to=f, hit=False)
        for k in range(3):
            s.rect(-10, -10 + push + k * 14, 20, 4, fill="#4b5463", frm=f, to=f, hit=False)
    hit_area(s, -TOUCH / 2, -TOUCH / 2, TOUCH, TOUCH)


def body(lib, key_id, lk):
    """The key's upper half: its face with the name and the emblem."""
    colour = lk["primary"]
    s = lib.symbol("keyBody_" + key_id)
    dark = shade(colour, 0.45)
    s.roundrect(-HALF, BODY_TOP, W, SEAM - BODY_TOP, fill=colour, stroke=dark, sw=3, radius=16, hit=False)
    s.rect(-HALF, SEAM - 26, W, 26, fill=colour, hit=False)   # square where the lower half goes on
    trim(s, lk, -HALF + 1, BODY_TOP + 12, 6, SEAM - BODY_TOP - 20)
    # The face: the body's tap area, a plate in a lighter shade.
    fx, fy, fw, fh = FACE
    face = shade(colour, 1.18)
    s.roundrect(fx, fy, fw, fh, fill=face, stroke=dark, sw=2, radius=12)
    ink = ink_on(face)
    nx, ny, nw, nh = NAME_BOX
    s.text(nx, ny, nw, nh, key_id, size=fit_size(key_id, nw - 4, 28, READABLE + 1), fill=ink)
    if key_class(key_id) != "DialKeyClip":
        emblem(s, lk, EMBLEM_AT[0], EMBLEM_AT[1], EMBLEM_R)
    return s


def lower_body(s, lk):
    """The key's lower half, drawn under the lid: the body round the lid's
    place and the core the open lid shows."""
    colour = lk["primary"]
    s.roundrect(-HALF, SEAM - 3, W, BODY_BOTTOM - SEAM + 3, fill=colour, stroke=shade(colour, 0.45), sw=3,
                radius=16, hit=False)
    s.rect(-HALF, SEAM - 3, W, 24, fill=colour, hit=False)   # square where the upper half joins
    trim(s, lk, -HALF + 1, SEAM + 4, 6, BODY_BOTTOM - SEAM - 16)
    s.roundrect(LID_X + 4, LID_TOP + 4, LID_W - 8, LID_H - 8, fill=shade(colour, 0.3), radius=8, hit=False)
    s.circle(0, LID_TOP + LID_H / 2 + 6, 30, fill=shade(lk["accent"], 0.6), hit=False)
    s.circle(0, LID_TOP + LID_H / 2 + 6, 20, fill=lk["accent"], stroke="#ffffff", sw=2, hit=False)


def lid(lib, key_id, lk):
    """The lid over the key's lower half; "active" folds it up to a strip,
    "unactive" (the lever belts close it) folds it back down. It takes taps
    over its whole place in every frame."""
    colour = lk["primary"]
    lid_colour, edge = shade(colour, 0.62), shade(colour, 0.3)
    frames = 2 * LID_FRAMES - 1
    s = lib.symbol("keyLid_" + key_id, frames=frames, labels={"none": 1, "active": 2, "unactive": LID_FRAMES + 1},
                   stops=[1, LID_FRAMES, frames])
    lower_body(s, lk)
    hit_area(s, LID_X, LID_TOP, LID_W, LID_H)
    # The fold in four steps; frames on the same step share their shapes.
    def step(f):
        opened = (f - 1 if f <= LID_FRAMES else frames - f) / (LID_FRAMES - 1)
        return round(opened * 3)
    f = 1
    while f <= frames:
        last = f
        while last < frames and step(last + 1) == step(f):
            last += 1
        h = LID_H * (1 - (1 - LID_OPEN) * step(f) / 3)
        s.roundrect(LID_X, LID_TOP, LID_W, h, fill=lid_colour, stroke=edge, sw=3, radius=10, frm=f, to=last, hit=False)
        s.rect(LID_X + 6, LID_TOP + h - 12, LID_W - 12, 5, fill=lk["trim"], frm=f, to=last, hit=False)
        if step(f) == 0:   # ridges on the shut lid
            for i in range(3):
                s.rect(LID_X + 14, LID_TOP + LID_H * (0.22 + 0.2 * i), LID_W - 28, 6, fill=shade(colour, 0.85),
                       frm=f, to=last, hit=False)
        f = last + 1


def key(lib, key_id):
    cls = key_class(key_id)
    lk = look(key_id)
    body(lib, key_id, lk)
    lid(lib, key_id, lk)
    s = lib.symbol(key_id, cls=cls)
    s.place("baseTembril", "keyBody_" + key_id)
    s.place("areaLid", "keyLid_" + key_id)
    top_x = -TOUCH / 2 - 4 if cls == "MetalKeyClip" else 0   # the metal button stands beside it
    if cls != "TaskelOnlyKeyClip":
        s.place("activeButton", "keyTopButton", x=top_x * 0.75, y=CAP_Y)
    s.place("activeButtonOver", "keyTopButtonOver", x=top_x, y=TOP_HIT_Y)
    if cls == "TaskelKeyClip":
        s.place("taskel", "keyTaskel", x=-HALF + 14, y=LID_TOP + LID_H / 2 + 6)
    elif cls == "TaskelOnlyKeyClip":
        s.place("taskel", "keyTaskelTop", y=CAP_Y - 4)
    elif cls == "DialKeyClip":
        s.place("rotateButton", "keyDial", x=EMBLEM_AT[0], y=EMBLEM_AT[1])
    elif cls == "MetalKeyClip":
        s.place("metalButton", "ThessickMetalButton", x=TOUCH / 2 + 4, y=TOP_HIT_Y)


def icon(lib, key_id):
    """The key drawn small for its menu tile: within 120 x 120, art only."""
    lk = look(key_id)
    colour = lk["primary"]
    s = lib.symbol("IconKey_" + key_id)
    k = 0.5   # the key's own proportions, at half size
    s.roundrect(-16, -58, 32, 8, fill=METAL, radius=3, hit=False)
    s.roundrect(-HALF * k, -52, W * k, 104, fill=colour, stroke=shade(colour, 0.45), sw=2, radius=9, hit=False)
    s.roundrect(-30, -50, 60, 50, fill=shade(colour, 1.18), radius=7, hit=False)
    emblem(s, lk, 0, -25, 18)
    s.roundrect(-28, 4, 56, 44, fill=shade(colour, 0.62), stroke=shade(colour, 0.3), sw=2, radius=6, hit=False)
    s.rect(-24, 40, 48, 4, fill=lk["trim"], hit=False)
