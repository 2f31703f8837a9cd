"""The drawings of the keys and of the vantor, mirel and quelm belts, read as
a tap would read them: every tappable part takes a tap 44 stage px from its
centre, left, right, up and down; the belts stay in their box; the transformed
belt differs from the belt at rest; no two keys are drawn alike."""

import math
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import libgen  # noqa: E402

ASSETS = os.path.join(HERE, "..", "..", "assets")
REACH = 44            # a fingertip's miss, in stage px
BOX = (384, 306)      # a belt's half width and half height


def pose_at(placement, frame):
    """The placement's pose on a frame of its parent: keys interpolated."""
    keys = placement.get("keys") or [{"f": placement["from"]}]
    def full(k):
        return {f: k.get(f, d) for f, d in (("x", 0), ("y", 0), ("sx", 1), ("sy", 1), ("a", 1))}
    before = [k for k in keys if k["f"] <= frame]
    after = [k for k in keys if k["f"] >= frame]
    if not before:
        return full(after[0])
    if not after:
        return full(before[-1])
    a, b = full(before[-1]), full(after[0])
    if before[-1]["f"] == after[0]["f"]:
        return a
    t = (frame - before[-1]["f"]) / (after[0]["f"] - before[-1]["f"])
    return {f: a[f] + (b[f] - a[f]) * t for f in a}


class Scene:
    """The drawn shapes and the tappable parts of a symbol at chosen frames,
    in its own space and paint order. frames: {symbol: frame} (default 1);
    swaps: {symbol: symbol drawn in its place}, as the code swaps a key for
    its placeholder."""

    def __init__(self, index, root, frames=None, swaps=None):
        self.index, self.frames, self.swaps = index, frames or {}, swaps or {}
        self.shapes = []      # (box, shape)
        self.parts = []       # (path, [hit boxes])
        self.bounds_of = {}   # path: the box of everything the clip and its children draw
        self._walk(root, "", (0, 0, 1, 1))

    def _walk(self, name, path, m):
        name = self.swaps.get(name, name)
        sym = self.index[name]
        frame = self.frames.get(name, 1)
        ox, oy, kx, ky = m
        def box(x0, y0, x1, y1):
            xs, ys = sorted((ox + kx * x0, ox + kx * x1)), sorted((oy + ky * y0, oy + ky * y1))
            return (xs[0], ys[0], xs[1], ys[1])
        hits, boxes = [], []
        for sh in sym.get("shapes", []):
            if not sh["from"] <= frame <= sh["to"]:
                continue
            if sh["kind"] == "polygon":
                xs, ys = [p[0] for p in sh["points"]], [p[1] for p in sh["points"]]
                b = box(min(xs), min(ys), max(xs), max(ys))
            else:
                b = box(sh["x"], sh["y"], sh["x"] + sh["w"], sh["y"] + sh["h"])
            self.shapes.append((b, sh))
            boxes.append(b)
            if sh["hit"] and sh["kind"] != "text":
                hits.append(b)
        if hits:
            self.parts.append((path, hits))
        for c in sym.get("children", []):
            if not c["from"] <= frame <= c["to"]:
                continue
            p = pose_at(c, frame)
            if p["a"] <= 0:
                continue
            child = (ox + kx * p["x"], oy + ky * p["y"], kx * p["sx"], ky * p["sy"])
            inner = self._walk(c["symbol"], f"{path}/{c['name']}" if path else c["name"], child)
            if inner:
                boxes.append(inner)
        if not boxes:
            return None
        whole = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
        self.bounds_of[path] = whole
        return whole

    def target(self, x, y):
        """The path of the topmost part under a point."""
        for path, boxes in reversed(self.parts):
            if any(b[0] <= x <= b[2] and b[1] <= y <= b[3] for b in boxes):
                return path
        return None

    def misses(self):
        """Each part that a tap near its centre does not reach: the centre of
        its tap area, and the centre of all it draws (where the runner and
        the page's locate() tap it)."""
        out = []
        for path, boxes in self.parts:
            x0, y0 = min(b[0] for b in boxes), min(b[1] for b in boxes)
            x1, y1 = max(b[2] for b in boxes), max(b[3] for b in boxes)
            d = self.bounds_of[path]
            for what, cx, cy in (("tap area", (x0 + x1) / 2, (y0 + y1) / 2),
                                 ("drawing", (d[0] + d[2]) / 2, (d[1] + d[3]) / 2)):
                for dx, dy in ((0, 0), (-REACH, 0), (REACH, 0), (0, -REACH), (0, REACH)):
                    got = self.target(cx + dx, cy + dy)
                    if got != path:
                        out.append(f"{path}: a tap at {dx:+}, {dy:+} from its {what}'s centre reaches {got}")
        return out

    def drawn(self):
        return [(b, sh) for b, sh in self.shapes if sh.get("fill") or sh.get("stroke")]

    def bounds(self):
        boxes = [b for b, _ in self.drawn()]
        return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def rgb(c):
    return tuple(int(c.lstrip("#")[i:i + 2], 16) for i in (0, 2, 4))


class ArtTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        lib, modules = libgen.load_assets(ASSETS)
        cls.index = {s["name"]: s for s in lib.to_json()}
        cls.keydata = modules["keydata"]

    # A key of each variant class, and a plain one.
    def sample_keys(self):
        return ["ludrin"] + [ids[0] for ids in self.keydata.VARIANTS.values()]

    def test_every_part_of_a_key_takes_a_tap_near_its_centre(self):
        lid_frames = range(1, self.index["keyLid_ludrin"]["frames"] + 1)
        for key_id in self.sample_keys():
            for lid in lid_frames:
                with self.subTest(key=key_id, lid=lid):
                    scene = Scene(self.index, key_id, frames={f"keyLid_{key_id}": lid})
                    paths = {p for p, _ in scene.parts}
                    self.assertLessEqual({"baseTembril", "areaLid", "activeButtonOver"}, paths)
                    self.assertEqual(scene.misses(), [])

    def test_the_belts_take_taps_near_the_centre_of_each_part(self):
        # At rest with a key shown, and transformed with the key pressed in.
        states = [
            ("VantorBelt", {"VantorKeyOverSlot": 2}, "unit_vantor"),
            ("VantorBelt", {"VantorKeyUnderSlot": 12, "metalKey": 8, "unit_fennick": 9}, "unit_fennick"),
            ("VantorBelt", {"VantorKeyUnderSlot": 12}, "unit_holmat"),
            ("MirelBelt", {"MirelKeyUnderSlot": 2}, None),
            ("MirelBelt", {"MirelKeyUnderSlot": 18, "MirelPanelLeft": 6, "MirelPanelRight": 6, "mirelMetalKey": 8},
             None),
            ("QuelmBelt", {"QuelmKeyUnderSlot": 2, "quelmKeyAuthorize": 2}, None),
            ("QuelmBelt", {"QuelmKeyUnderSlot": 13, "quelmDoor": 7, "quelmMetalKey": 8}, None),
        ]
        for belt, frames, unit in states:
            for key_id in self.sample_keys():
                with self.subTest(belt=belt, frames=frames, unit=unit, key=key_id):
                    swaps = {"KeyPlaceholder": key_id, "unit_vantor": unit or "unit_vantor"}
                    scene = Scene(self.index, belt, frames=frames, swaps=swaps)
                    self.assertEqual(scene.misses(), [])

    def test_the_belts_keep_to_their_box(self):
        for belt, slot, frames in (("VantorBelt", "VantorKeyUnderSlot", 18), ("MirelBelt", "MirelKeyUnderSlot", 24),
                                   ("QuelmBelt", "QuelmKeyUnderSlot", 19)):
            for f, k in ((f, k) for f in range(1, frames + 1) for k in range(1, 25)):
                # Every part and effect on its k-th frame (or its last), the slot on f.
                shown = {n: min(k, s.get("frames", 1)) for n, s in self.index.items()}
                shown[slot] = f
                with self.subTest(belt=belt, slot_frame=f, part_frame=k):
                    x0, y0, x1, y1 = Scene(self.index, belt, frames=shown,
                                           swaps={"KeyPlaceholder": "thessick"}).bounds()
                    self.assertGreaterEqual(x0, -BOX[0])
                    self.assertLessEqual(x1, BOX[0])
                    self.assertGreaterEqual(y0, -BOX[1])
                    self.assertLessEqual(y1, BOX[1])
                    if f == 1 and k == 1:
                        self.assertGreaterEqual(x1 - x0, 740)   # the hero: most of the box's width

    def test_a_transformed_belt_is_lit_over_a_tenth_of_its_box(self):
        # The slot's first transformed frame against its rest before the press.
        for belt, slot, rest, pressed in (("VantorBelt", "VantorKeyUnderSlot", 6, 7),
                                          ("MirelBelt", "MirelKeyUnderSlot", 12, 13),
                                          ("QuelmBelt", "QuelmKeyUnderSlot", 7, 8)):
            with self.subTest(belt=belt):
                before = Scene(self.index, belt, frames={slot: rest}).drawn()
                after = Scene(self.index, belt, frames={slot: pressed}).drawn()
                seen = {(b, repr(sorted(sh.items()))) for b, sh in before}
                lit = [b for b, sh in after if (b, repr(sorted(sh.items()))) not in seen]
                x0, y0, x1, y1 = Scene(self.index, belt).bounds()
                # Boxes of the new shapes, counted once where they overlap on a 4 px grid.
                cells = {(gx, gy) for b in lit for gx in range(int(b[0]) // 4, int(b[2]) // 4)
                         for gy in range(int(b[1]) // 4, int(b[3]) // 4)}
                self.assertGreaterEqual(len(cells) * 16, 0.1 * (x1 - x0) * (y1 - y0))

    def test_no_two_keys_are_drawn_alike(self):
        def art(key_id):
            body = self.index["keyBody_" + key_id]["shapes"]
            star = next(sh for sh in body if sh["kind"] == "polygon" and len(sh["points"]) >= 6)
            trim = body[1].get("fill")
            return rgb(body[0]["fill"]), len(star["points"]), (trim, tuple(sh["kind"] for sh in body))
        keys = [k for k in self.keydata.KEY_IDS if self.keydata.key_class(k) != "DialKeyClip"]
        looks = {k: art(k) for k in keys}
        for i, a in enumerate(keys):
            for b in keys[i + 1:]:
                colour_a, points_a, rest_a = looks[a]
                colour_b, points_b, rest_b = looks[b]
                near = math.dist(colour_a, colour_b) < 60
                with self.subTest(a=a, b=b):
                    self.assertFalse(near and points_a == points_b and rest_a == rest_b)
        icons = {repr(self.index["IconKey_" + k]["shapes"]) for k in self.keydata.KEY_IDS}
        self.assertEqual(len(icons), len(self.keydata.KEY_IDS))

    def test_menu_tile_drawings_are_art_within_a_tile(self):
        names = ([f"IconKey_{k}" for k in self.keydata.KEY_IDS] +
                 [f"IconUnit_{u[0]}" for u in self.keydata.UNITS] +
                 ["IconBelt_vantor", "IconBelt_vantorred", "IconBelt_mirel", "IconBelt_quelm",
                  "IconQuelm_fostrel", "IconQuelm_pelthum"])
        for name in names:
            with self.subTest(icon=name):
                scene = Scene(self.index, name)
                self.assertEqual(scene.parts, [])
                x0, y0, x1, y1 = scene.bounds()
                self.assertLessEqual(max(-x0, x1, -y0, y1), 60)


if __name__ == "__main__":
    unittest.main()
