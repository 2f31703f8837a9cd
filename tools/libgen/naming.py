"""Names shared by the code and the library: cue words, sound exports and
key-menu item names."""

import re

# A word is a run of capitals followed by lower case letters ("Driver"), a run
# of capitals not followed by lower case ("HTTP" in "HTTPServer"), a run of
# lower case letters, or a run of digits.
_WORD = re.compile(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|[0-9]+")


def split_words(name):
    """'vantorDriverPressSound' -> ['vantor', 'Driver', 'Press', 'Sound']."""
    return _WORD.findall(name)


def cue_words(cue):
    """The words a voice cue speaks: the camel-case parts of its name in
    lower case, digit runs kept whole, without the trailing 'Sound'."""
    words = split_words(cue)
    if len(words) > 1 and words[-1] == "Sound":
        words = words[:-1]
    return " ".join(w.lower() for w in words)


def is_loop_cue(cue):
    """Cues played with huge repeat counts: standby loops, not speech."""
    return "Loop" in cue


def sound_export(cue):
    return cue + "Class"


def menu_item_name(item_id):
    """Key-menu item instance name: 'ludrin' -> 'menuItemLudrin'."""
    return "menuItem" + item_id[:1].upper() + item_id[1:]


# The first cards of the card page are named without their trailing "Final".
CARDS_WITHOUT_FINAL = 17


def card_item_names(card_ids):
    """Item names of the card page, in page order."""
    names = []
    for i, card in enumerate(card_ids):
        if card == "olvatWemblyFinal":
            names.append("menuItemWemblyFinal")
        elif i < CARDS_WITHOUT_FINAL and card.endswith("Final"):
            names.append(menu_item_name(card[: -len("Final")]))
        else:
            names.append(menu_item_name(card))
    return names
