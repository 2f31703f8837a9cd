"""The small pictures the menu tiles show for the olvat cards, the hand-held
weapons and the riser and lever belts: one for every id, drawing only (no
text, nothing that takes taps), inside 120 x 120 round the origin, and no two
cards drawn alike."""

import math
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import libgen  # noqa: E402

ASSETS = os.path.join(HERE, "..", "..", "assets")
HALF = 60


def shape_points(shape):
    if shape["kind"] == "polygon":
        return shape["points"]
    x, y, w, h = shape["x"], shape["y"], shape["w"], shape["h"]
    return [(x, y), (x + w, y), (x, y + h), (x + w, y + h)]


def drawn(symbols, name, pose=(0.0, 0.0, 1.0, 0.0)):
    """Every shape of a symbol and its children as (shape, its points on the
    tile); pose is x, y, scale, rotation of the symbol in the tile."""
    ox, oy, k, r = pose
    c, s = math.cos(math.radians(r)), math.sin(math.radians(r))
    out = []
    sym = symbols[name]
    for shape in sym.get("shapes", []):
        pts = [(ox + k * (px * c - py * s), oy + k * (px * s + py * c)) for px, py in shape_points(shape)]
        out.append((shape, pts))
    for child in sym.get("children", []):
        key = child["keys"][0]
        cx, cy = key.get("x", 0), key.get("y", 0)
        child_pose = (ox + k * (cx * c - cy * s), oy + k * (cx * s + cy * c), k * key.get("sx", 1),
                      r + key.get("r", 0))
        out += drawn(symbols, child["symbol"], child_pose)
    return out


class TilePicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        lib, modules = libgen.load_assets(ASSETS)
        cls.symbols = {s["name"]: s for s in lib.to_json()}
        keydata = modules["keydata"]
        cls.cards = [card for _, _, kind, entries in keydata.MENU_PAGES if kind == "card" for card in entries]
        weapons = ["IconWeapon_" + label for label, _, _, _ in keydata.WEAPONS]
        belts = ["IconBelt_" + label for label in ("olvatdriver", "brennock", "calvenor", "yorvaneShot",
                                                   "yorvaneSlash", "dunmarr", "essavel")]
        cls.names = ["IconCard_" + card for card in cls.cards] + weapons + belts

    def test_every_picture_is_drawing_inside_its_tile(self):
        for name in self.names:
            with self.subTest(name):
                self.assertIn(name, self.symbols)
                shapes = drawn(self.symbols, name)
                self.assertTrue(shapes, "draws nothing")
                for shape, pts in shapes:
                    self.assertNotEqual(shape["kind"], "text", "a tile picture is too small to read")
                    self.assertFalse(shape["hit"], "a tile picture takes no taps: the tile does")
                    for x, y in pts:
                        self.assertLessEqual(max(abs(x), abs(y)), HALF + 1, f"{shape['kind']} leaves the tile")

    def test_no_two_cards_are_drawn_alike(self):
        seen = {}
        for card in self.cards:
            look = repr(self.symbols["IconCard_" + card]["shapes"])
            self.assertFalse(look in seen, f"{card} is drawn as {seen.get(look)}")
            seen[look] = card


if __name__ == "__main__":
    unittest.main()
