"""A small vocabulary for writing the clip library in Python.

The asset modules in assets/ build symbols with it:

    s = lib.symbol("impactButton", frames=8, labels={"none": 1, "active": 2}, stops=[1])
    s.roundrect(-60, -24, 120, 48, fill="#446688", radius=10)
    s.text(-60, -24, 120, 48, "IMPACT", size=22)
    s.place("glow", "impactGlow", frm=2, to=8).key(2, a=0).key(5, a=1).key(8, a=0)

and the generator turns the whole library into manifest.json. Frames count
from 1; `to=None` means "to the last frame of the symbol".
"""

import colorsys
import hashlib


class LayoutError(Exception):
    """A mistake in the asset sources (a duplicate symbol, a bad span)."""


def _num(v):
    """Whole numbers as int so the manifest stays short and readable."""
    if isinstance(v, float):
        r = round(v, 2)
        return int(r) if r == int(r) else r
    return v


POSE_DEFAULTS = {"x": 0, "y": 0, "sx": 1, "sy": 1, "r": 0, "a": 1}


class Placement:
    def __init__(self, owner, name, symbol, frm, to, visible, pose):
        self.owner = owner
        self.name = name
        self.symbol = symbol
        self.frm = frm
        self.to = to
        self.visible = visible
        self.keys = [dict(f=frm, **pose)]

    def key(self, f, **pose):
        """Adds (or amends) a keyframe; unspecified pose fields hold the
        previous key's values, so a move only names what changes."""
        unknown = set(pose) - set(POSE_DEFAULTS)
        if unknown:
            raise LayoutError(f"{self.owner.name}/{self.name}: unknown pose fields {sorted(unknown)}")
        for k in self.keys:
            if k["f"] == f:
                k.update(pose)
                return self
        prev = max((k for k in self.keys if k["f"] < f), key=lambda k: k["f"], default=self.keys[0])
        new = dict(prev)
        new.update(pose)
        new["f"] = f
        self.keys.append(new)
        self.keys.sort(key=lambda k: k["f"])
        return self

    def to_json(self):
        out = {"name": self.name, "symbol": self.symbol, "from": self.frm, "to": self.to}
        if not self.visible:
            out["visible"] = False
        keys = []
        for k in self.keys:
            kj = {"f": k["f"]}
            for field, default in POSE_DEFAULTS.items():
                v = k.get(field, default)
                if v != default:
                    kj[field] = _num(v)
            keys.append(kj)
        out["keys"] = keys
        return out


class Symbol:
    def __init__(self, name, frames=1, cls=None, labels=None, stops=None):
        self.name = name
        self.frames = frames
        self.cls = cls
        self.labels = dict(labels or {})
        self.stops = sorted(set(stops or []))
        self.children = []
        self.shapes = []

    # -- timeline ---------------------------------------------------------
    def _span(self, frm, to):
        to = self.frames if to is None else to
        return frm, to

    def place(self, name, symbol, frm=1, to=None, visible=True, **pose):
        frm, to = self._span(frm, to)
        p = Placement(self, name, symbol, frm, to, visible, {**POSE_DEFAULTS, **pose})
        self.children.append(p)
        return p

    def child(self, name):
        for p in self.children:
            if p.name == name:
                return p
        raise LayoutError(f"{self.name}: no child {name}")

    # -- drawing ----------------------------------------------------------
    def _shape(self, kind, frm, to, hit, **fields):
        frm, to = self._span(frm, to)
        shape = {"kind": kind, "from": frm, "to": to}
        for k, v in fields.items():
            if v is None:
                continue
            if k == "points":
                v = [[_num(px), _num(py)] for px, py in v]
            else:
                v = _num(v)
            shape[k] = v
        shape["hit"] = hit
        self.shapes.append(shape)
        return shape

    def rect(self, x, y, w, h, fill=None, stroke=None, sw=None, frm=1, to=None, hit=True):
        return self._shape("rect", frm, to, hit, x=x, y=y, w=w, h=h, fill=fill, stroke=stroke,
                           strokeWidth=sw if stroke else None)

    def roundrect(self, x, y, w, h, fill=None, stroke=None, sw=None, radius=10, frm=1, to=None, hit=True):
        return self._shape("roundrect", frm, to, hit, x=x, y=y, w=w, h=h, radius=radius, fill=fill,
                           stroke=stroke, strokeWidth=sw if stroke else None)

    def ellipse(self, x, y, w, h, fill=None, stroke=None, sw=None, frm=1, to=None, hit=True):
        return self._shape("ellipse", frm, to, hit, x=x, y=y, w=w, h=h, fill=fill, stroke=stroke,
                           strokeWidth=sw if stroke else None)

    def circle(self, cx, cy, r, **kw):
        return self.ellipse(cx - r, cy - r, 2 * r, 2 * r, **kw)

    def polygon(self, points, fill=None, stroke=None, sw=None, frm=1, to=None, hit=True):
        return self._shape("polygon", frm, to, hit, points=points, fill=fill, stroke=stroke,
                           strokeWidth=sw if stroke else None)

    def text(self, x, y, w, h, text, size=16, fill="#ffffff", align="center", frm=1, to=None, hit=False):
        return self._shape("text", frm, to, hit, x=x, y=y, w=w, h=h, text=text, size=size, fill=fill,
                           align=None if align == "center" else align)

    def to_json(self):
        out = {"name": self.name}
        if self.cls:
            out["class"] = self.cls
        out["frames"] = self.frames
        if self.labels:
            out["labels"] = self.labels
        if self.stops:
            out["stops"] = self.stops
        if self.children:
            out["children"] = [c.to_json() for c in self.children]
        if self.shapes:
            out["shapes"] = self.shapes
        return out


class Library:
    """The symbols of the library, in definition order."""

    def __init__(self):
        self.symbols = {}
        self._later = []

    def later(self, fn):
        """Runs fn(lib) once every module is built, in the order asked: for art
        that draws what other modules define (or stands in for it)."""
        self._later.append(fn)

    def finish(self):
        for fn in self._later:
            fn(self)
        self._later = []

    def symbol(self, name, frames=1, cls=None, labels=None, stops=None):
        if name in self.symbols:
            raise LayoutError(f"symbol {name} is defined twice")
        s = Symbol(name, frames, cls, labels, stops)
        self.symbols[name] = s
        return s

    def has(self, name):
        return name in self.symbols

    def get(self, name):
        return self.symbols[name]

    def to_json(self):
        return [s.to_json() for s in self.symbols.values()]


# -- colours ----------------------------------------------------------------

def hsv(h, s, v):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, max(0, min(1, s)), max(0, min(1, v)))
    return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))


def name_colour(name):
    """A stable colour of its own for a key or unit: the hue comes from a
    hash of the name, saturation and brightness vary a little with it."""
    d = hashlib.sha1(name.encode()).digest()
    hue = int.from_bytes(d[:2], "big") / 65536.0
    sat = 0.55 + d[2] / 255.0 * 0.35
    val = 0.70 + d[3] / 255.0 * 0.25
    return hsv(hue, sat, val)


def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def shade(c, factor):
    """Darker (factor < 1) or lighter (factor > 1, towards white) variant."""
    r, g, b = _rgb(c)
    if factor <= 1:
        return "#%02x%02x%02x" % tuple(round(v * factor) for v in (r, g, b))
    t = min(1.0, factor - 1)
    return "#%02x%02x%02x" % tuple(round(v + (255 - v) * t) for v in (r, g, b))


def ink_on(c):
    """Black or white, whichever reads better on the colour c."""
    r, g, b = _rgb(c)
    lum = 0.299 * r + 0.587 * g + 0.114 * b
    return "#111111" if lum > 150 else "#ffffff"


def text_width(text, size):
    """Rough width of bold sans text: capitals are wider than small letters."""
    em = 0.0
    for ch in text:
        if ch.isupper():
            em += 0.82
        elif ch.isdigit():
            em += 0.66
        elif ch == " ":
            em += 0.34
        elif ch in "ijlt.,:;'!|":
            em += 0.36
        elif ch in "mw":
            em += 0.95
        else:
            em += 0.68
    return em * size


def fit_size(text, width, largest, smallest=10):
    """The largest font size (up to `largest`) at which `text` fits `width`."""
    if not text:
        return largest
    return max(smallest, min(largest, int(0.95 * width / text_width(text, 1.0))))
