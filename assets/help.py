"""What the "?" panel says on each belt: the belt's gestures in the order a
first play takes them, in at most HELP_WORDS words. The page shows the text
of the belt on screen; libgen writes it into the manifest under "help"."""

HELP_WORDS = 60

_RISER = ("KEY opens the key menu: pick a key. Tap its lid, tap the key to seat it, then tap it in the belt "
          "below to insert it. Tap TRIGGER: you transform. Tap the key's top button to arm the finish, then "
          "TRIGGER again to finish. DOCK / UNDOCK moves the riser. BELTS changes the belt.")

_LEVER = ("KEY opens the key menu: pick a key. Tap the key to seat it, then again to push it in. PULL the "
          "lever: you transform. PULL it again to arm the finish and once more to finish; every later pair "
          "of pulls finishes again. EJECT takes the key out, BELTS changes the belt.")

HELP = {
    "vantor": ("KEY opens the key menu: pick a key. Tap the key to scan it, tap its lid, then tap the key to "
               "seat it and again to press it in: you transform. Tap the key once more to finish; IMPACT "
               "first picks a stronger finish. UNIT fits a unit, WEAPON brings a weapon, BELTS changes the belt."),
    "mirel": ("KEY opens the key menu: pick a key. Tap its lid, then tap the key to seat it and again to press "
              "it in: you transform. Tap the key again to finish; TOP first picks a level. Without a key, TOP "
              "gives the keyless form. R ejects the key, BELTS changes the belt."),
    "quelm": ("KEY opens the key menu: pick a key; AUTH adds an authorise key that opens the doors. Tap the "
              "key's lid, then SCAN, then tap the key to seat it and again to press it in: you transform. Tap "
              "the key again to finish. EJECT takes a key out, BELTS changes the belt."),
    "olvatdriver": ("KEY opens the key menu: pick a key. Tap its lid, then tap the key to seat it and again to "
                    "press it in: you transform. Tap the key again to finish. For an order: tap CARD and "
                    "choose a card, tap LEVER, pick a finish or a WEAPON, then tap the key. BELTS changes the belt."),
    "brennock": _RISER,
    "calvenor": _RISER,
    "yorvaneShot": _RISER,
    "yorvaneSlash": _RISER,
    "dunmarr": _LEVER,
    "essavel": _LEVER,
}
