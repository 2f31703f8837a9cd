import os
import re
import sys
import unittest

sys.dont_write_bytecode = True
import roles  # noqa: E402
import sounds  # noqa: E402
from naming import cue_words, is_loop_cue  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def code_cues():
    """The code's cue list (beltsim-cues' output): BELTSIM_CUES, else the one
    a build folder holds, else None."""
    candidates = [os.environ.get("BELTSIM_CUES")] + [os.path.join(ROOT, "build", p, "cues.txt")
                                                     for p in ("release", "debug", "asan")]
    for path in candidates:
        if path and os.path.exists(path):
            with open(path) as f:
                return [line.strip() for line in f if line.strip()]
    return None


CUES = code_cues()


@unittest.skipUnless(CUES, "no cue list: build beltsim-cues or set BELTSIM_CUES")
class EveryCueTest(unittest.TestCase):
    def test_every_cue_has_a_role_a_caption_and_a_recipe(self):
        missing = []
        for cue in CUES:
            try:
                c = roles.classify(cue)
                sounds.recipe(cue)
            except (roles.RoleError, sounds.SoundError) as e:
                missing.append(str(e))
                continue
            with self.subTest(cue=cue):
                self.assertIn(c["role"], roles.ROLES)
                self.assertTrue(c["caption"])
        self.assertEqual(missing, [])

    def test_spoken_lines_are_words_not_identifiers(self):
        for cue in CUES:
            c = roles.classify(cue)
            if not c["say"]:
                continue
            with self.subTest(cue=cue, say=c["say"]):
                # A one-word cue ("brennockSound") is a name and may be said.
                if " " in cue_words(cue):
                    self.assertNotIn(cue_words(cue), c["say"].lower())
                self.assertNotRegex(c["say"], r"[a-z][A-Z]|Sound|\d")
                self.assertIn(c["say"], c["caption"])

    def test_effect_captions_are_bracketed_descriptions(self):
        for cue in CUES:
            c = roles.classify(cue)
            if not c["say"]:
                with self.subTest(cue=cue):
                    self.assertRegex(c["caption"], r"^\[[a-z][a-z -]+\]$")

    def test_cues_played_on_repeat_are_loops(self):
        for cue in CUES:
            with self.subTest(cue=cue):
                self.assertEqual(sounds.recipe(cue)["kind"] in sounds.LOOP_KINDS, is_loop_cue(cue))


class RoleRulesTest(unittest.TestCase):
    CASES = [
        # cue, role, caption
        ("ludrinActiveSound", "keyName", "Ludrin!"),
        ("ludrinHenshinSound", "transformation", "[fanfare] Ludrin!"),
        ("ludrinHenshinAddSound", "transformation", "[fanfare] Ludrin!"),
        ("ludrinFinishSound", "finish", "[explosion]"),
        ("vantorDriverPressSound", "press", "[click]"),
        ("dunmarrLeverSound", "lever", "[heavy click]"),
        ("fenwaryAuthorizeSound", "authorize", "Authorize!"),
        ("vantorDriverAuthoriserScanSound", "scan", "[scanner beeps]"),
        ("vantordriverKiloSound", "level", "Kilo!"),
        ("plintScanSlash3Sound", "count", "Three!"),
        ("mirelDriverFinish10NameSound", "finishName", "Finish ten!"),
        ("cauldryPowerFinishNameSound", "finishName", "Power finish!"),
        ("cauldryPowerFinishSound", "finish", "[explosion]"),
        ("cauldryPowerBeforeFinishSound", "tension", "[rising whine]"),
        ("thessickTryagainSound", "tryAgain", "Try again!"),
        ("quelmdriverErrorSound", "error", "[buzz] Error!"),
        ("vx5GunModeSound", "mode", "Gun mode!"),
        ("olvatdriverDelmorDravelFinish2Sound", "cardFinish", "Delmor Dravel, final attack two!"),
        ("kestorshotgunStartSound", "startup", "[power-up chime]"),
        ("kestorTembrilkeyOutSound", "eject", "[key pops out]"),
        ("galdryWeaponMaterializeSound", "summon", "[shimmering whoosh]"),
        ("brennockLoopSound", "standbyLoop", "[standby music]"),
        ("morbetChargeLoopSound", "chargeLoop", "[pulsing charge hum]"),
        ("bolgrimLoopFinishSound", "finishLoop", "[throbbing hum]"),
        ("vantorDriverAuthoriserLoopSound", "alertLoop", "[steady beeping]"),
    ]

    def test_rules_give_each_kind_of_cue_its_role(self):
        for cue, role, caption in self.CASES:
            with self.subTest(cue=cue):
                c = roles.classify(cue)
                self.assertEqual((c["role"], c["caption"]), (role, caption))

    def test_a_cue_no_rule_matches_is_refused_by_name(self):
        with self.assertRaisesRegex(roles.RoleError, "zzzWobble: no role"):
            roles.classify("zzzWobble")
        with self.assertRaisesRegex(sounds.SoundError, "zzzWobble"):
            sounds.build_sounds(["ludrinActiveSound", "zzzWobble"], "/nonexistent/out", "/nonexistent/cache")

    def test_weapons_speak_in_their_own_voice(self):
        self.assertEqual(roles.classify("vx5GunModeSound")["voice"], "weapon")
        self.assertEqual(roles.classify("pefectmoskinWollunSound")["voice"], "weapon")
        self.assertEqual(roles.classify("ludrinActiveSound")["voice"], "belt")

    def test_a_belts_loops_and_stinger_share_its_motif(self):
        for loop, stinger in [("brennockLoopSound", "brennockHenshinSound"), ("dunmarrLoopSound", "dunmarrDystopiaSound"),
                              ("yorvaneShotLoopSound", "yorvaneShotLoopFinishSound"),
                              ("quelmdriverLoopSound", "quelmjackerQuelmLoopSound")]:
            with self.subTest(loop=loop):
                self.assertEqual(sounds.recipe(loop)["motif"], sounds.recipe(stinger)["motif"])
        self.assertNotEqual(sounds.recipe("brennockLoopSound")["motif"], sounds.recipe("dunmarrLoopSound")["motif"])

    def test_every_motif_tempo_is_whole_samples_a_beat(self):
        for name, (_, _, bpm) in roles.MOTIFS.items():
            with self.subTest(motif=name):
                self.assertEqual(sounds.RATE * 60 % bpm, 0)


if __name__ == "__main__":
    unittest.main()
