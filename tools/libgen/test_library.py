"""The asset sources against the layout checks, and the checks against
libraries with the faults they exist to catch."""

import copy
import io
import json
import os
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import check  # noqa: E402
import libgen  # noqa: E402

ASSETS = os.path.join(HERE, "..", "..", "assets")


def layout_problems(symbols, keydata):
    swaps = check.swapped_in(symbols, keydata.KEY_IDS, [u[0] for u in keydata.UNITS])
    return (check.check_references(symbols) +
            check.check_layout(symbols, keydata.KEY_IDS, keydata.EXTRA_KEY_IDS, keydata.key_class,
                               keydata.MENU_PAGES) +
            check.check_text_sizes(symbols, "SimulatorRoot", swaps))


class LibraryLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        lib, modules = libgen.load_assets(ASSETS)
        cls.symbols = lib.to_json()
        cls.keydata = modules["keydata"]

    def mutated(self, name, change):
        symbols = copy.deepcopy(self.symbols)
        change(next(s for s in symbols if s["name"] == name))
        return layout_problems(symbols, self.keydata)

    def test_sources_match_the_layout(self):
        self.assertEqual(layout_problems(self.symbols, self.keydata), [])

    def test_every_key_has_a_symbol(self):
        names = {s["name"] for s in self.symbols}
        self.assertEqual(len(self.keydata.KEY_IDS), 91)
        self.assertEqual(set(self.keydata.KEY_IDS + ["none_base"]) - names, set())

    def test_faults_are_reported(self):
        cases = [
            ("VantorKeyOverSlot", lambda s: s.update(frames=12), "VantorKeyOverSlot has 12 frames"),
            ("VantorKeyUnderSlot", lambda s: s["labels"].update(finish=14), "label finish should be frame 13"),
            ("VantorBelt", lambda s: s["children"][0].update(symbol="nothing"), "missing symbol nothing"),
            ("NoticePanel", lambda s: s["labels"].update(active=3), "label active=3 is outside"),
            ("ludrin", lambda s: s.update({"class": "MetalKeyClip"}), "key ludrin has class MetalKeyClip"),
            ("ruvex", lambda s: s["children"].append(dict(s["children"][0], name="activeButton")),
             "ruvex must not have an activeButton"),
            ("KeyMenu", lambda s: [c.update({"from": 2, "to": 2}) for c in s["children"]
                                   if c["name"] == "menuItemLudrin"], "item menuItemLudrin spans 2-2"),
            ("SimulatorRoot", lambda s: [c.update(to=10) for c in s["children"] if c["name"] == "areaMenuList"],
             "child areaMenuList spans [(2, 10)]"),
            ("VantorKeyOverSlot", lambda s: s["children"][0]["keys"].append({"f": 12}), "key on frame 12"),
            ("VantorKeyPanel", lambda s: [t.update(size=12) for t in s["shapes"] if t["kind"] == "text"],
             "VantorKeyPanel: text"),
            ("keyBody_ludrin", lambda s: [t.update(size=20) for t in s["shapes"] if t["kind"] == "text"],
             'keyBody_ludrin: text "ludrin" is 20 px'),
        ]
        for name, change, expected in cases:
            with self.subTest(symbol=name, expected=expected):
                problems = self.mutated(name, change)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_roster_key_missing_from_the_menu_is_reported(self):
        pages = [(label, button, kind, [i for i in ids if i != "cendle"])
                 for label, button, kind, ids in self.keydata.MENU_PAGES]
        problems = check.check_layout(self.symbols, self.keydata.KEY_IDS, [], self.keydata.key_class, pages)
        self.assertIn("key cendle is on 0 menu pages (none)", problems)


def text_symbol(name, size, children=()):
    return {"name": name, "frames": 1, "children": list(children),
            "shapes": [{"kind": "text", "from": 1, "to": 1, "text": name.upper(), "size": size}]}


def placed(name, symbol, *keys):
    return {"name": name, "symbol": symbol, "from": 1, "to": 1, "keys": list(keys) or [{"f": 1}]}


class TextSizeTest(unittest.TestCase):
    """Texts against the smallest size a phone held sideways reads, through
    the scales of the placements above them."""

    def problems(self, *symbols, swaps=None, pictures=()):
        return check.check_text_sizes(list(symbols), "root", swaps or {}, pictures=pictures)

    def test_sizes_through_the_placements(self):
        cases = [
            ("a fitting label", 1, 25, []),
            ("a label just at the limit", 1, 24, []),
            ("a label too small", 1, 23, ['label: text "LABEL" is 23 px high']),
            ("a scaled-down placement", 0.5, 40, ['label: text "LABEL" is 20 px high']),
            ("a scaled-up placement", 2, 12, []),
            ("a flipped placement", -1, 24, []),
            ("a flipped, scaled-down placement", -0.5, 40, ['label: text "LABEL" is 20 px high']),
        ]
        for what, scale, size, expected in cases:
            with self.subTest(what):
                got = self.problems(text_symbol("root", 30, [placed("l", "label", {"f": 1, "sx": scale, "sy": abs(scale)})]),
                                    text_symbol("label", size))
                self.assertEqual(len(got), len(expected), got)
                for p, e in zip(got, expected):
                    self.assertIn(e, p)

    def test_the_smallest_path_counts(self):
        # Reached straight and through a half-size holder: the holder's path is reported.
        got = self.problems(
            {"name": "root", "frames": 1, "children": [placed("big", "label"), placed("half", "holder")]},
            {"name": "holder", "frames": 1, "children": [placed("inner", "label", {"f": 1, "sx": 0.5, "sy": 0.5})]},
            text_symbol("label", 30))
        self.assertEqual(len(got), 1, got)
        self.assertIn('"LABEL" is 15 px high', got[0])
        self.assertIn("by root/half/inner", got[0])

    def test_keyframes_and_run_time_clips(self):
        shrinking = placed("l", "label", {"f": 1}, {"f": 5, "sx": 0.5, "sy": 0.5})
        hidden_small = placed("l", "label", {"f": 1, "sx": 0.5, "sy": 0.5, "a": 0}, {"f": 5})
        slot = {"name": "slot", "frames": 1, "children": [placed("", "standIn", {"f": 1, "sx": 3, "sy": 3})]}
        cases = [
            ("a keyframe that shrinks it", [text_symbol("root", 30, [shrinking]), text_symbol("label", 30)],
             {}, (), ['"LABEL" is 15 px high']),
            ("small only while transparent", [text_symbol("root", 30, [hidden_small]), text_symbol("label", 30)],
             {}, (), []),
            # The code's clip replaces the stand-in with no pose of its own: the
            # stand-in's scale does not carry over to it.
            ("a clip the code puts in a slot",
             [{"name": "root", "frames": 1, "children": [placed("s", "slot", {"f": 1, "sx": 0.8, "sy": 0.8})]},
              slot, text_symbol("standIn", 30), text_symbol("key", 25)],
             {"standIn": ["key"]}, (), ['key: text "KEY" is 20 px high']),
            ("a slot that shows its clip as a picture",
             [{"name": "root", "frames": 1, "children": [placed("s", "slot", {"f": 1, "sx": 0.8, "sy": 0.8})]},
              slot, text_symbol("standIn", 30), text_symbol("key", 25)],
             {"standIn": ["key"]}, [("slot", "")], []),
            ("a symbol no path reaches", [text_symbol("root", 30), text_symbol("label", 5)], {}, (), []),
        ]
        for what, symbols, swaps, pictures, expected in cases:
            with self.subTest(what):
                got = self.problems(*symbols, swaps=swaps, pictures=pictures)
                self.assertEqual(len(got), len(expected), got)
                for p, e in zip(got, expected):
                    self.assertIn(e, p)


class HelpTextTest(unittest.TestCase):
    """The "?" panel's texts: one per belt of the root, each short enough."""

    @classmethod
    def setUpClass(cls):
        lib, modules = libgen.load_assets(ASSETS)
        cls.symbols = lib.to_json()
        cls.help = modules["help"]

    def problems(self, texts):
        return check.check_help(texts, self.symbols, self.help.HELP_WORDS)

    def test_sources_have_a_text_for_every_belt(self):
        self.assertEqual(self.problems(self.help.HELP), [])

    def test_faults_are_reported(self):
        long_text = " ".join(["tap"] * (self.help.HELP_WORDS + 1))
        cases = [
            (lambda t: t.pop("dunmarr"), "no text for the belt dunmarr"),
            (lambda t: t.update(quelm=long_text), f"quelm has {self.help.HELP_WORDS + 1} words"),
            (lambda t: t.update(mirel="  "), "mirel has 0 words"),
            (lambda t: t.update(vantorred="Tap."), "vantorred is not a belt of the root"),
        ]
        for change, expected in cases:
            texts = dict(self.help.HELP)
            change(texts)
            with self.subTest(expected=expected):
                self.assertTrue(any(expected in p for p in self.problems(texts)), self.problems(texts))


class TileDrawingTest(unittest.TestCase):
    """Menu items show the small drawings other modules define, copied into
    their own shapes; a stand-in is drawn for any drawing nobody defined."""

    def test_a_drawing_is_copied_moved_scaled_and_takes_no_taps(self):
        sys.path.insert(0, ASSETS)
        try:
            import dsl
            from parts import draw_icon
        finally:
            sys.path.remove(ASSETS)
        lib = dsl.Library()
        icon = lib.symbol("IconThing")
        icon.rect(-10, -10, 20, 20, fill="#ff0000", stroke="#000000", sw=4)
        icon.polygon([(0, 0), (10, 0), (0, 10)], fill="#00ff00")
        lib.symbol("IconDot").circle(0, 0, 5, fill="#0000ff")
        icon.place("", "IconDot", x=20, sx=2, sy=2)
        item = lib.symbol("item", frames=2)
        draw_icon(lib, item, "IconThing", 100, 50, 0.5)
        got = [(d["kind"], d.get("x"), d.get("y"), d.get("w"), d.get("h"), d.get("points"), d.get("strokeWidth"),
                d["hit"], d["from"], d["to"]) for d in item.shapes]
        self.assertEqual(got, [
            ("rect", 95, 45, 10, 10, None, 2, False, 1, 2),
            ("polygon", None, None, None, None, [[100, 50], [105, 50], [100, 55]], None, False, 1, 2),
            ("ellipse", 105, 45, 10, 10, None, None, False, 1, 2),
        ])

    def test_every_item_shows_its_owners_drawing(self):
        lib, _ = libgen.load_assets(ASSETS)
        fills = lambda name: [d.get("fill") for d in lib.get(name).shapes]
        for item, icon in [("menuItemLudrin", "IconKey_ludrin"), ("menuItemCendle", "IconKey_cendle"),
                           ("DeviceMenuItemMirel", "IconBelt_mirel"), ("splashBeltMirel", "IconBelt_mirel"),
                           ("DeviceMenuItemBrennock", "IconBelt_brennock"),
                           ("DeviceMenuItemHolmatUnit", "IconUnit_unit_holmat"),
                           ("DeviceMenuItemKestorarrow", "IconWeapon_kestorarrow"),
                           ("menuItemFostrel", "IconQuelm_fostrel"), ("menuItemOlvatDelmor", "IconCard_olvatDelmorFinal")]:
            with self.subTest(item):
                drawn = [d.get("fill") for d in lib.get(icon).shapes]
                self.assertTrue(drawn)
                self.assertTrue(set(drawn) <= set(fills(item)))
                # Only a menu item's own plate takes its taps; a start-screen mark takes none.
                self.assertEqual(sum(d["hit"] for d in lib.get(item).shapes), 0 if item.startswith("splash") else 1)

    def test_a_stand_in_is_drawn_for_a_tile_nobody_drew(self):
        sys.path.insert(0, ASSETS)
        try:
            import dsl
            import menu
        finally:
            sys.path.remove(ASSETS)
        lib = dsl.Library()
        lib.symbol("IconKey_ludrin").rect(-50, -50, 100, 100, fill="#123456", hit=False)
        menu.icons(lib)
        self.assertEqual([d.get("fill") for d in lib.get("IconKey_ludrin").shapes], ["#123456"], "an owner's is kept")
        for icon in ["IconKey_cendle", "IconQuelm_fostrel", "IconCard_olvatDelmorFinal"]:
            with self.subTest(icon):
                shapes = lib.get(icon).shapes
                self.assertTrue(shapes)
                self.assertFalse(any(d["hit"] for d in shapes))


@unittest.skipUnless(all(shutil.which(t) for t in libgen.sounds.REQUIRED_TOOLS), "festival, flite, lame and sox are needed")
class GenerateTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.cues = os.path.join(self.tmp, "cues.txt")
        with open(self.cues, "w") as f:
            f.write("ludrinActiveSound\nvantorDriverAuthoriserLoopSound\n\nludrinActiveSound\n")
        self.out = os.path.join(self.tmp, "library")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_main(self):
        err = io.StringIO()
        with redirect_stdout(io.StringIO()), redirect_stderr(err):
            rc = libgen.main(["--assets", ASSETS, "--cues", self.cues, "--out", self.out,
                              "--cache", os.path.join(self.tmp, "cache")])
        return rc, err.getvalue()

    def test_writes_a_complete_library(self):
        rc, err = self.run_main()
        self.assertEqual(rc, 0, err)
        with open(os.path.join(self.out, "manifest.json")) as f:
            manifest = json.load(f)
        with open(os.path.join(self.out, "settings.json")) as f:
            settings = json.load(f)
        self.assertEqual(settings, {"bannerUnitId": "beltsim-demo-banner", "probeUrl": "http://127.0.0.1:8080/probe"})
        self.assertEqual((manifest["frameRate"], manifest["root"]), (30, "SimulatorRoot"))
        self.assertEqual([(s["name"], s["role"], s["caption"]) for s in manifest["sounds"]],
                         [("ludrinActiveSoundClass", "keyName", "Ludrin!"),
                          ("vantorDriverAuthoriserLoopSoundClass", "alertLoop", "[steady beeping]")])
        with open(os.path.join(self.out, "core.json")) as f:
            self.assertEqual(json.load(f)["sounds"], manifest["sounds"])
        self.assertEqual(sorted(os.listdir(self.out)), [".sounds-state.json", "core.json", "manifest.json",
                                                       "settings.json", "sounds"])
        # The help texts go to the page's manifest, not to the program's core.
        with open(os.path.join(self.out, "core.json")) as f:
            self.assertNotIn("help", json.load(f))
        self.assertIn("Tap TRIGGER", manifest["help"]["brennock"])

    def test_a_layout_fault_fails_and_keeps_the_old_manifest(self):
        self.assertEqual(self.run_main()[0], 0)
        before = os.path.getmtime(os.path.join(self.out, "manifest.json"))
        with mock.patch.object(libgen.check, "check_layout", return_value=["SimulatorRoot: missing child playButton"]):
            rc, err = self.run_main()
        self.assertEqual(rc, 1)
        self.assertIn("missing child playButton", err)
        self.assertEqual(os.path.getmtime(os.path.join(self.out, "manifest.json")), before)

    def test_a_bad_cue_name_is_refused(self):
        with open(self.cues, "w") as f:
            f.write("ludrin Active Sound\n")
        rc, err = self.run_main()
        self.assertEqual(rc, 1)
        self.assertIn("is not a cue name", err)


class SoundEntriesTest(unittest.TestCase):
    GOOD = {"name": "xSoundClass", "file": "sounds/xSound.mp3", "durationMs": 120, "role": "press", "caption": "[click]"}

    def test_each_fault_is_named(self):
        cases = [
            ({}, []),
            ({"durationMs": 0}, ["sound xSoundClass has no duration"]),
            ({"file": "sounds/gone.mp3"}, ["sound xSoundClass: sounds/gone.mp3 is missing"]),
            ({"caption": ""}, ["sound xSoundClass has no role or caption"]),
            ({"role": None}, ["sound xSoundClass has no role or caption"]),
        ]
        for change, expected in cases:
            with self.subTest(change=change):
                entry = {**self.GOOD, **change}
                got = check.check_sounds([entry], ["xSound", "ySound"], lambda f: f == self.GOOD["file"])
                self.assertEqual(sorted(got), sorted(expected + ["cue ySound has no sound"]))


class SettingsTest(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as d:
            if text is not None:
                with open(os.path.join(d, "settings.json"), "w") as f:
                    f.write(text)
            return libgen.read_settings(d)

    def test_missing_keys_are_empty(self):
        self.assertEqual(self.read('{"probeUrl": "http://127.0.0.1:1/probe"}'),
                         {"bannerUnitId": "", "probeUrl": "http://127.0.0.1:1/probe"})

    def test_bad_settings_are_refused_by_name(self):
        cases = [
            (None, "settings.json"),
            ("{ nope", "settings.json"),
            ("[1, 2]", "is not a JSON object"),
            ('{"probeUrl": 8080}', "probeUrl must be text"),
            ('{"secretKey": "x"}', "unknown settings secretKey"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(libgen.GenError) as caught:
                    self.read(text)
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
