"""What every cue is for, and how it is made: one table of roles (each with
its recipe kind, caption and spoken phrase) and the ordered rules that give a
cue its role from its name. The first rule whose pattern matches wins; a cue
no rule matches has no role, which the generator refuses."""

import hashlib
import re

from naming import split_words


class RoleError(Exception):
    pass


# Each belt's motif: root frequency (Hz), timbre (a sox synth wave) and tempo
# (beats a minute; every tempo here is a whole number of samples a beat at
# 22.05 kHz). Its standby loops, charge loops and transformation stinger all
# use it, so a belt's sounds share a key and a colour.
MOTIFS = {
    "vantor": (110.0, "square", 120),
    "mirel": (123.47, "sawtooth", 126),
    "quelm": (98.0, "square", 140),
    "olvat": (130.81, "triangle", 105),
    "brennock": (82.41, "sawtooth", 150),
    "calvenor": (146.83, "triangle", 120),
    "yorvane": (116.54, "square", 126),
    "dunmarr": (87.31, "sawtooth", 100),
    "essavel": (138.59, "square", 140),
    "taskel": (103.83, "sawtooth", 120),
}
# Cue owners (a cue name's first word) that belong to a belt's motif; any other
# owner (a key) sounds on the main belt.
MOTIF_OF_OWNER = {
    "vantordriver": "vantor", "fennick": "vantor", "olvatdriver": "olvat", "quelmdriver": "quelm",
    "quelmjacker": "quelm", "yorvane": "yorvane", "ambrow": "dunmarr", "ostrel": "vantor",
    "cauldry": "essavel", "morbet": "taskel", "gundry": "taskel", "kimbrel": "mirel", "jaskel": "mirel",
}

# Owners whose lines are spoken in the weapons' voice: hand-held and summoned
# weapons, units and their cards.
WEAPON_OWNERS = {"kestor", "kestorarrow", "kestorbrandel", "kestorshotgun", "plint", "quelmjacker", "tandrellasher",
                 "pefectmoskin", "wembly", "hobbart", "vx5"}

# role: (recipe kind, caption). A caption with {say} shows the spoken words;
# the others describe the effect in brackets, as subtitles do.
ROLES = {
    "keyName":        ("voice",     "{say}"),
    "beltName":       ("voice",     "{say}"),
    "callout":        ("voice",     "{say}"),
    "ability":        ("sparkle",   "[sparkling chime]"),
    "press":          ("click",     "[click]"),
    "lever":          ("click",     "[heavy click]"),
    "insert":         ("insert",    "[key slots in]"),
    "eject":          ("eject",     "[key pops out]"),
    "authorize":      ("voice",     "{say}"),
    "scan":           ("scan",      "[scanner beeps]"),
    "scanName":       ("voice",     "{say}"),
    "transformation": ("stinger",   "[fanfare] {say}"),
    "armour":         ("armour",    "[armour clanks on]"),
    "startup":        ("startup",   "[power-up chime]"),
    "standbyLoop":    ("loop",      "[standby music]"),
    "chargeLoop":     ("chargeLoop", "[pulsing charge hum]"),
    "finishLoop":     ("chargeLoop", "[throbbing hum]"),
    "alertLoop":      ("alertLoop", "[steady beeping]"),
    "tension":        ("whine",     "[rising whine]"),
    "finishName":     ("voice",     "{say}"),
    "finish":         ("impact",    "[explosion]"),
    "finishWeapon":   ("impact",    "[energy blast]"),
    "slash":          ("slash",     "[blade swishes]"),
    "shot":           ("shot",      "[gunshot]"),
    "blast":          ("blast",     "[blaster fires]"),
    "arrow":          ("arrow",     "[arrow whooshes]"),
    "strike":         ("blast",     "[heavy blow]"),
    "mode":           ("voice",     "{say}"),
    "level":          ("voice",     "{say}"),
    "count":          ("voice",     "{say}"),
    "error":          ("voice",     "[buzz] {say}"),
    "tryAgain":       ("voice",     "{say}"),
    "card":           ("card",      "[card slides in]"),
    "summon":         ("summon",    "[shimmering whoosh]"),
    "unitLine":       ("voice",     "{say}"),
    "cardFinish":     ("voice",     "{say}"),
}

NUMBERS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]
LEVELS = {"Bit": "bit", "Byte": "byte", "Kilo": "kilo", "Mega": "mega", "Giga": "giga", "Tera": "tera"}
# The finish names called out for a key, picked by its name so keys differ.
FINISH_NAMES = ["final strike", "full break", "maximum drive", "finishing blow"]
SECOND_FINISH_NAMES = ["final break", "double strike"]


def _title(words):
    return " ".join(w[:1].upper() + w[1:].lower() for w in words)


def _pick(options, name):
    return options[hashlib.sha256(name.encode()).digest()[0] % len(options)]


def _name_after_owner(cue, drop=()):
    """The proper-name words of a cue after its owner, without 'Sound' and the
    given structural words: 'pefectmoskinMaximumRuvexCycloneSound' ->
    'Maximum Ruvex Cyclone'."""
    words = [w for w in split_words(cue)[1:] if w != "Sound" and w not in drop and not w.isdigit()]
    return _title(words)


# Phrase builders: (cue, owner, match) -> words spoken.
def _say_key(cue, owner, m):
    return _title([owner]) + "!"


def _say_belt(cue, owner, m):
    return _title([re.sub(r"driver$", "", owner)]) + ", ready!"


def _say_form(cue, owner, m):
    name = m.groupdict().get("form") or owner
    return _title(split_words(name)) + "!"


def _say_finish_name(cue, owner, m):
    first = _title([owner])
    if m.groupdict().get("kind"):
        return f"{m.group('kind')} finish!"
    if m.groupdict().get("second"):
        return f"{first}, {_pick(SECOND_FINISH_NAMES, cue)}!"
    return f"{first}, {_pick(FINISH_NAMES, owner)}!"


def _say_number(cue, owner, m):
    return NUMBERS[int(m.group("n"))].capitalize() + "!"


def _say_level(cue, owner, m):
    return LEVELS[m.group("level")].capitalize() + "!"


def _say_words(cue, owner, m):
    return (m.groupdict().get("say") or _name_after_owner(cue)) + "!"


def _say_named(cue, owner, m):
    return _name_after_owner(cue, drop=("Scan", "Driver", "Tembril", "Kaban")) + "!"


def _say_mode(cue, owner, m):
    return f"{m.group('mode').capitalize()} mode!"


def _say_card_finish(cue, owner, m):
    names = _title(split_words(m.group("card")))
    n = int(m.group("n") or 1)
    return f"{names}, final attack!" if n == 1 else f"{names}, final attack {NUMBERS[n]}!"


def _fixed(text):
    return lambda cue, owner, m: text


# Ordered rules: (pattern searched in the cue name, role, phrase builder or
# None for an effect). Loops first: anything played on repeat is a loop.
RULES = [
    (r"(Charge|FullCharge|FinalBullet|Clockup)\w*Loop|Loop(Charge|FullCharge)", "chargeLoop", None),
    (r"Loop\w*Finish|FinishLoop|ShikkouLoop", "finishLoop", None),
    (r"(Warning|Authoriser|Scan)Loop", "alertLoop", None),
    (r"Loop", "standbyLoop", None),
    (r"Tryagain", "tryAgain", _fixed("Try again!")),
    (r"Error", "error", _fixed("Error!")),
    (r"Finish(?P<n2>\d+)NameSound$", "finishName", lambda c, o, m: f"Finish {NUMBERS[int(m.group('n2'))]}!"),
    (r"^cauldry(?P<kind>Power|Speed|Element|All)FinishName", "finishName", _say_finish_name),
    (r"FinishName(?P<second>2)?Sound$|NameSound$", "finishName", _say_finish_name),
    # The key's own transformation cue on the belts that press it in (it
    # follows their press cue), as its henshin cue is on the riser belts.
    (r"HenshinAdd", "transformation", _say_form),
    (r"HenshinWait|WaitHenshin", "tension", None),
    (r"Henshin(?P<form>[A-Z][a-z]+)Sound$", "transformation", _say_form),
    (r"Henshin", "transformation", _say_form),
    (r"(Dystopia|Utopia|TheEnd|Spark|Perfect|Destruction|ExtinctionEvolution|Olvatriser|Fever)Sound$",
     "transformation", lambda c, o, m: _name_after_owner(c, drop=("Rise",)) + "!"),
    (r"AuthoriserScan|ScanScanned|Scan(Emblem)?Slide", "scan", None),
    (r"AuthoriserBefore", "tension", None),
    (r"Authori[sz]|Confirm", "authorize", _fixed("Authorize!")),
    (r"^plintScanX(?P<x>\d)Read", "scanName", lambda c, o, m: f"X {NUMBERS[int(m.group('x'))]}, read!"),
    (r"^plintScanKingFinishingRead", "scanName", _fixed("King, finishing read!")),
    (r"^plintScanSlash(?P<n>\d+)Sound$", "count", _say_number),
    (r"^plintScan(?P<x>X\d)Finish(End)?Sound$", "finish", None),
    (r"^plintScanSlashSound$", "slash", None),
    (r"^plintScan[A-Z][a-z]+Sound$", "scanName", _say_named),
    (r"^olvatdriver(?P<card>[A-Z]\w*?)Finish(?P<n>\d*)Sound$", "cardFinish", _say_card_finish),
    (r"(?P<level>Bit|Byte|Kilo|Mega|Giga|Tera)Sound$", "level", _say_level),
    (r"Finish(?P<n>\d+)Sound$|Type(?P<t>\d)Sound$", "count",
     lambda c, o, m: NUMBERS[int(m.group("n") or m.group("t"))].capitalize() + "!"),
    (r"(?P<mode>Gun|Sword|Blade)[mM]ode", "mode", _say_mode),
    (r"Start(up)?Sound$|Instructions", "startup", None),
    (r"Victory", "finish", None),
    (r"Wait|Before|Charge|Boost|Clockup|Clockover|[Rr]ise|Energy", "tension", None),
    (r"FinishWeapon|Gun(Finish)?Sound$", "finishWeapon", None),
    (r"Finish|Destruct|Punishment|Order", "finish", None),
    (r"Power|Full", "tension", None),
    (r"Summon|Materialize|On(End)?Sound$|Combine|Create|Horn", "summon", None),
    (r"PushCard|Card", "card", None),
    (r"Slash|Stlash|Blade|Dynamic", "slash", None),
    (r"Blast|Shockware", "blast", None),
    (r"Shot|Shoot|Bullet|Buster|Burst|Cannon|Fire|Rain", "shot", None),
    (r"Arrow", "arrow", None),
    (r"Kick|Punch|Strike|Rush|Stamp|Fall|Impact|Attack", "strike", None),
    (r"Out(Sound)?$|OutSound$|Undock", "eject", None),
    (r"Insert|Dock(er)?Sound$|Tembril|Plovish|Pull", "insert", None),
    (r"Lever|Jump|Rotate|Close", "lever", None),
    (r"Press", "press", None),
    (r"ActiveSound$", "keyName", _say_key),
    (r"Abilit", "ability", None),
    (r"^(vx5|hobbart|pefectmoskin|wembly|kestor|quelmjacker)[A-Z]\w*Sound$", "unitLine", _say_named),
    (r"^[a-z0-9]+(Driver)?Sound$", "beltName", _say_belt),
    (r"^[a-z0-9]+[A-Z][a-z]+Sound$", "callout", _say_named),
]
_COMPILED = [(re.compile(p), role, say) for p, role, say in RULES]


def owner_of(cue):
    words = split_words(cue)
    return words[0].lower() if words else ""


def motif_of(cue):
    """(name, root Hz, timbre, tempo) of the motif a cue sounds in."""
    owner = owner_of(cue)
    name = MOTIF_OF_OWNER.get(owner) or next((m for m in MOTIFS if owner.startswith(m)), "vantor")
    return (name, *MOTIFS[name])


def classify(cue):
    """{'role', 'kind', 'say' (words spoken or None), 'caption', 'voice'} of a
    cue, or RoleError when no rule gives it a role."""
    owner = owner_of(cue)
    for pattern, role, say in _COMPILED:
        m = pattern.search(cue)
        if not m:
            continue
        kind, caption = ROLES[role]
        words = say(cue, owner, m) if say else None
        if "{say}" in caption and not words:
            raise RoleError(f"{cue}: role {role} speaks, but its phrase is empty")
        voice = "weapon" if owner in WEAPON_OWNERS or role in ("mode", "unitLine") else "belt"
        return {"role": role, "kind": kind, "say": words, "caption": caption.format(say=words), "voice": voice}
    raise RoleError(f"{cue}: no role (add a rule to tools/libgen/roles.py)")
