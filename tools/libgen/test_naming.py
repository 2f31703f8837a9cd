import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
sys.dont_write_bytecode = True

from naming import card_item_names, cue_words, is_loop_cue, menu_item_name


class CueWordsTest(unittest.TestCase):
    CASES = [
        ("vantorDriverPressSound", "vantor driver press"),
        ("galdry03AbilitySound", "galdry 03 ability"),
        ("cauldryAbility0GatheringSound", "cauldry ability 0 gathering"),
        ("ostrelAuthorizerSound", "ostrel authorizer"),
        ("ludrinActiveSound", "ludrin active"),
        ("impactSoundLevel2", "impact sound level 2"),    # only a trailing "Sound" goes
        ("Sound", "sound"),                                # a name that is only "Sound" keeps it
        ("mirelZeroHenshinSound", "mirel zero henshin"),
        ("pennardrHenshinSound", "pennardr henshin"),
        ("kestorHTTPProbeSound", "kestor http probe"),    # capital runs stay one word
        ("fenwary12Sound", "fenwary 12"),
    ]

    def test_cases(self):
        for cue, words in self.CASES:
            with self.subTest(cue=cue):
                self.assertEqual(cue_words(cue), words)

    def test_loop_cues(self):
        self.assertTrue(is_loop_cue("vantorDriverAuthoriserLoopSound"))
        self.assertTrue(is_loop_cue("bolgrimLoopFinishSound"))
        self.assertFalse(is_loop_cue("olvatLeverSound"))


class ItemNamesTest(unittest.TestCase):
    def test_key_items(self):
        self.assertEqual(menu_item_name("ludrin"), "menuItemLudrin")
        self.assertEqual(menu_item_name("pennardr"), "menuItemPennardr")
        self.assertEqual(menu_item_name("fostrel"), "menuItemFostrel")

    def test_card_items(self):
        from keydata import MENU_PAGES
        cards = next(ids for label, _, _, ids in MENU_PAGES if label == "olvatcard")
        names = card_item_names(cards)
        self.assertEqual(len(names), 26)
        self.assertEqual(len(set(names)), 26)
        self.assertEqual(names[0], "menuItemOlvatDelmor")
        self.assertEqual(names[16], "menuItemOlvatFardel")          # the seventeenth drops "Final"
        self.assertEqual(names[17], "menuItemOlvatGromwelFinal")    # the eighteenth keeps it
        self.assertEqual(names[cards.index("olvatWemblyFinal")], "menuItemWemblyFinal")
        self.assertEqual(names[-1], "menuItemOlvatDimension")
        for card, name in zip(cards[:17], names[:17]):
            self.assertFalse(name.endswith("Final"), card)


if __name__ == "__main__":
    unittest.main()
