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
    return (check.check_references(symbols) +
            check.check_layout(symbols, keydata.KEY_IDS, keydata.EXTRA_KEY_IDS, keydata.key_class,
                               keydata.MENU_PAGES))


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


@unittest.skipUnless(all(shutil.which(t) for t in ("espeak-ng", "lame", "sox")), "espeak-ng, lame and sox are needed")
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
        self.assertEqual([s["name"] for s in manifest["sounds"]],
                         ["ludrinActiveSoundClass", "vantorDriverAuthoriserLoopSoundClass"])
        self.assertEqual(sorted(os.listdir(self.out)), [".sounds-state.json", "manifest.json", "settings.json",
                                                       "sounds"])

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
