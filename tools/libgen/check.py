"""Structural checks of a generated manifest: references, frame ranges, the
fixed parts of the screen layout the code relies on and the size of its
texts. Each check returns a list of problems; an empty list means the library
is sound."""

from naming import card_item_names, menu_item_name

# Fixed frame counts, classes and labels of the layout.
#   symbol: (frames or None, class or None, {label: frame})
FIXED = {
    "SimulatorRoot": (11, "SimulatorRoot", {"vantor": 2, "mirel": 3, "quelm": 4, "olvatdriver": 5, "brennock": 6,
                                            "calvenor": 7, "yorvaneShot": 8, "yorvaneSlash": 9, "dunmarr": 10,
                                            "essavel": 11}),
    "splash": (123, "SplashClip", {}),
    "VantorBelt": (None, "VantorBeltClip", {}),
    "VantorKeyOverSlot": (11, "VantorKeyOverSlotClip", {"none": 1, "show": 2, "authorize": 4, "ready": 7}),
    "VantorKeyUnderSlot": (18, "VantorKeyUnderSlotClip", {"none": 1, "ready": 2, "active": 7, "finish": 13}),
    "VantorKeyPanel": (2, "VantorKeyPanelClip", {"none": 1, "remove": 2}),
    "UnitPanel": (2, "UnitPanelClip", {"none": 1, "remove": 2}),
    "WeaponPanel": (2, "WeaponPanelClip", {"none": 1, "remove": 2}),
    "KeyMenuPanel": (2, "KeyMenuPanelClip", {"none": 1, "active": 2}),
    "KeyMenu": (10, "KeyMenuClip", {"main": 1, "other": 2, "auxilliary": 3, "super": 4, "special": 5, "legend": 6,
                                    "legend2": 7, "ostrel": 8, "quelm": 9, "olvatcard": 10}),
    "WeaponArea": (5, None, {"none": 1, "kestorbrandel": 2, "kestorshotgun": 3, "kestorarrow": 4,
                             "quelmjacker": 5}),
    "DeviceMenu": (4, "DeviceMenuClip", {"none": 1, "unit": 2, "henshinbelt": 3, "weapon": 4}),
    "NoticePanel": (2, "NoticePanelClip", {"none": 1, "active": 2}),
    "BeltMenuButton": (None, "BeltMenuButtonClip", {}),
    # Riser and lever belts: the slots rest on frames 1, 7 and 13, so "ready"
    # and "active" must end there.
    "RiserKeyOverSlot": (None, "RiserKeyOverSlotClip", {"none": 1}),
    "RiserKeyUnderSlot": (13, "RiserKeyUnderSlotClip", {"none": 1, "ready": 2, "active": 8}),
    "LeverRiserKeyUnderSlot": (None, "LeverRiserKeyUnderSlotClip", {"none": 1, "ready": 2, "active": 8}),
    "BrennockHolder": (None, "RiserHolderClip", {"none": 1}),
    "CalvenorHolder": (None, "RiserHolderClip", {"none": 1}),
    "YorvaneShotHolder": (None, "RiserHolderClip", {"none": 1}),
    "YorvaneSlashHolder": (None, "RiserHolderClip", {"none": 1}),
    "DunmarrBelt": (None, "DunmarrBeltClip", {}),
    "EssavelBelt": (None, "EssavelBeltClip", {}),
    "NoticeButton": (None, "NoticeButtonClip", {}),
    "VantorForm": (None, "VantorFormClip", {}),
    "QuelmForm": (None, "QuelmFormClip", {}),
    "LidEject": (None, "LidEjectClip", {}),
    "OlvatBelt": (None, "OlvatBeltClip", {}),
    "OlvatKeyPanel": (2, "OlvatKeyPanelClip", {"none": 1, "remove": 2}),
    "OlvatKeyUnderSlot": (19, "OlvatKeyUnderSlotClip", {"none": 1, "ready": 2, "active": 8, "finish": 13,
                                                        "display": 19}),
    "olvatLever": (40, "OlvatLeverClip", {"none": 1, "active": 2}),
    "olvatSelectFinish": (30, "OlvatFinishSelectClip", {"none": 1, "ready": 2, "active": 21}),
    "olvatSelectWeapon": (30, "OlvatWeaponSelectClip", {"none": 1, "ready": 2, "active": 21}),
    "olvatPaper": (None, None, {"none": 1, "ready": 2}),
    "olvatweapon_hobbart": (47, None, {}),
    "olvatweapon_tandrel": (47, "TandrelSummonClip", {}),
    "olvatweapon_pemmit": (47, "PemmitSummonClip", {}),
    "olvatweapon_wemblybuster": (47, "WemblyBusterSummonClip", {}),
    "olvatweapon_plint": (47, "PlintSummonClip", {}),
    "MirelBelt": (None, "MirelBeltClip", {}),
    "MirelKeyUnderSlot": (24, "MirelKeyUnderSlotClip", {"none": 1, "show": 2, "ready": 7, "active": 13, "finish": 19}),
    "MirelKeyPanel": (3, "MirelKeyPanelClip", {"none": 1, "remove": 2, "mirelzero": 3}),
    "mirelLevelDisplay": (11, None, {}),
    "MirelPanelLeft": (11, "MirelPanelLeftClip", {"none": 1, "active": 2, "unactive": 7}),
    "MirelPanelRight": (11, "MirelPanelRightClip", {"none": 1, "active": 2, "unactive": 7}),
    "QuelmBelt": (None, "QuelmBeltClip", {}),
    "QuelmKeyUnderSlot": (19, "QuelmKeyUnderSlotClip", {"none": 1, "display": 2, "ready": 3, "active": 8,
                                                        "finish": 14}),
    "QuelmKeyPanel": (2, "QuelmKeyPanelClip", {"none": 1, "remove": 2}),
    "QuelmAuthorisePanel": (2, "AuthorisePanelClip", {"none": 1, "remove": 2}),
    "NetworkNotice": (2, None, {"none": 1, "active": 2}),
    "ThessickMetalButton": (None, "ThessickMetalButtonClip", {"none": 1, "active": 2}),
    "unit_fennick": (None, None, {"none": 1, "active": 2}),
    "unit_galdry": (None, None, {"none": 1, "active": 2}),
    "unit_vantor": (None, None, {"none": 1, "active": 2}),
    "unit_vantorred": (None, None, {"none": 1, "active": 2}),
    "unit_holmat": (None, None, {"none": 1, "active": 2}),
    "olvatweapon_none": (1, None, {}),
    "KeyPlaceholder": (1, None, {}),
    "symClick": (None, None, {}),
    "KestorBrandel": (None, "KestorBrandelClip", {}),
    "KestorShotgun": (None, "KestorShotgunClip", {}),
    "KestorArrow": (None, "KestorArrowClip", {}),
    "QuelmJacker": (None, "QuelmJackerClip", {}),
    "WeaponKeySlot": (2, "WeaponKeySlotClip", {"none": 1, "display": 2}),
    "QuelmJackerKeySlot": (2, "QuelmJackerKeySlotClip", {"none": 1, "display": 2}),
}

# Instances the code finds by name: (symbol, child path, first frame, last frame).
# A path "a/b" is the child b of the instance a; frames are those of the first part.
INSTANCES = [
    ("SimulatorRoot", "playButton", 1, 1),
    ("SimulatorRoot", "areaNetwork", 1, 11),
    ("SimulatorRoot", "areaVantorDriver", 2, 2),
    ("SimulatorRoot", "areaForm", [(2, 2), (4, 4)]),
    ("SimulatorRoot", "displaySelectLumbrel", [(f, f) for f in range(2, 12)]),
    ("SimulatorRoot", "displaySelectUnit", 2, 2),
    ("SimulatorRoot", "displaySelectWeapon", [(2, 2), (3, 3)]),
    ("SimulatorRoot", "beltMenuButton/activeButton", 2, 11),
    ("SimulatorRoot", "noticeButton/activeButton", 2, 11),
    ("NoticePanel", "buttonClose", 2, 2),
    ("BrennockHolder", "areaKeyOver/areaTembrilkey", None, None),
    ("BrennockHolder", "brennock/activeButtonOver", None, None),
    ("BrennockHolder", "brennock/activeButton", None, None),
    ("BrennockHolder", "brennock/metalKey", None, None),
    ("BrennockHolder", "brennock/areaKeyUnder/areaTembrilkey", None, None),
    ("CalvenorHolder", "areaKeyOver/areaTembrilkey", None, None),
    ("CalvenorHolder", "yorvane/activeButtonOver", None, None),
    ("CalvenorHolder", "yorvane/activeButton", None, None),
    ("CalvenorHolder", "yorvane/metalKey", None, None),
    ("CalvenorHolder", "yorvane/areaKeyUnder/areaTembrilkey", None, None),
    ("YorvaneShotHolder", "areaKeyOver/areaTembrilkey", None, None),
    ("YorvaneShotHolder", "yorvane/activeButtonOver", None, None),
    ("YorvaneShotHolder", "yorvane/activeButton", None, None),
    ("YorvaneShotHolder", "yorvane/metalKey", None, None),
    ("YorvaneShotHolder", "yorvane/areaKeyUnder/areaTembrilkey", None, None),
    ("YorvaneSlashHolder", "areaKeyOver/areaTembrilkey", None, None),
    ("YorvaneSlashHolder", "yorvane/activeButtonOver", None, None),
    ("YorvaneSlashHolder", "yorvane/activeButton", None, None),
    ("YorvaneSlashHolder", "yorvane/metalKey", None, None),
    ("YorvaneSlashHolder", "yorvane/areaKeyUnder/areaTembrilkey", None, None),
    ("DunmarrBelt", "leverButton", None, None),
    ("DunmarrBelt", "rotateButton", None, None),
    ("DunmarrBelt", "metalKey", None, None),
    ("DunmarrBelt", "areaKeyUnder/areaTembrilkey", None, None),
    ("EssavelBelt", "leverButton", None, None),
    ("EssavelBelt", "rotateButton", None, None),
    ("EssavelBelt", "metalKey", None, None),
    ("EssavelBelt", "areaKeyUnder/areaTembrilkey", None, None),
    ("VantorBelt", "lidEject/lidButton", None, None),
    ("VantorForm", "vantor", None, None),
    ("VantorForm", "vantorred", None, None),
    ("VantorForm", "holmat", None, None),
    ("VantorForm", "fennick", None, None),
    ("VantorForm", "galdry", None, None),
    ("QuelmForm", "pradow", None, None),
    ("QuelmForm", "nimbet", None, None),
    ("SimulatorRoot", "areaMirelDriver", 3, 3),
    ("SimulatorRoot", "areaQuelmDriver", 4, 4),
    ("SimulatorRoot", "areaOlvatDriver", 5, 5),
    ("SimulatorRoot", "areaOlvatWeapon", 5, 5),
    ("OlvatBelt", "areaKeyUnder", None, None),
    ("OlvatBelt", "summonCard", None, None),
    ("OlvatBelt", "olvatpaper", None, None),
    ("OlvatBelt", "olvatLeverButton", None, None),
    ("OlvatBelt", "selectFinishButton", None, None),
    ("OlvatBelt", "selectWeaponButton", None, None),
    ("OlvatBelt", "removeWeapon", None, None),
    ("OlvatBelt", "metalKey", None, None),
    ("OlvatKeyUnderSlot", "areaTembrilkey", 1, 19),
    ("olvatSelectFinish", "selectButton", 20, 20),
    ("olvatSelectWeapon", "selectButton", 20, 20),
    # The summoned weapons are there and take taps from the summon on.
    ("olvatweapon_hobbart", "hobbartWeapon", 1, 47),
    ("olvatweapon_tandrel", "tandrellasherWeapon", 1, 47),
    ("olvatweapon_pemmit", "pefectmoskinWeapon", 1, 47),
    ("olvatweapon_pemmit", "ruvexMoskin", 1, 47),
    ("olvatweapon_wemblybuster", "vx5Weapon", 1, 47),
    ("olvatweapon_plint", "pallonSword", 1, 47),
    ("SimulatorRoot", "areaBrennockDriver", 6, 6),
    ("SimulatorRoot", "areaCalvenorDriver", 7, 7),
    ("SimulatorRoot", "areaYorvaneShotDriver", 8, 8),
    ("SimulatorRoot", "areaYorvaneSlashDriver", 9, 9),
    ("SimulatorRoot", "areaDunmarrDriver", 10, 10),
    ("SimulatorRoot", "areaEssavelDriver", 11, 11),
    ("SimulatorRoot", "displaySwitchBrennock", 6, 6),
    ("SimulatorRoot", "displaySwitchYorvane", [(7, 7), (8, 8), (9, 9)]),
    ("SimulatorRoot", "displaySwitchBrennock/activeButton", 6, 6),
    ("SimulatorRoot", "areaWeapon", 2, 11),
    ("SimulatorRoot", "areaNoti", 2, 11),
    ("SimulatorRoot", "areaMenuOther", 2, 11),
    ("SimulatorRoot", "areaMenuList", 2, 11),
    ("SimulatorRoot", "beltArea", 2, 11),
    ("SimulatorRoot", "areaSelectCore", 2, 11),
    ("VantorBelt", "vantorBase", None, None),
    ("VantorBelt", "areaUnit/unitDriver", None, None),
    ("VantorBelt", "animationScan", None, None),
    ("VantorBelt", "animationScan2", None, None),
    ("VantorBelt", "impactButton", None, None),
    ("VantorBelt", "metalKey", None, None),
    ("VantorBelt", "areaKeyUnder", None, None),
    ("VantorBelt", "areaKeyOver", None, None),
    ("SimulatorRoot", "displaySelectLumbrelPradow", 4, 4),
    ("MirelBelt", "areaKeyUnder", None, None),
    ("MirelBelt", "activeButtonOver", None, None),
    ("MirelBelt", "animationFinish", None, None),
    ("MirelBelt", "led", None, None),
    ("MirelBelt", "panelLeft", None, None),
    ("MirelBelt", "panelRight", None, None),
    ("MirelBelt", "metalKey", None, None),
    ("MirelBelt", "levelDisplay", None, None),
    ("MirelKeyPanel", "activeButton", 1, 3),
    ("MirelKeyPanel", "removeButton", 2, 2),
    ("MirelKeyPanel", "outMirelButton", 3, 3),
    ("MirelKeyUnderSlot", "areaTembrilkey", 1, 24),
    ("QuelmBelt", "areaKeyUnder", None, None),
    ("QuelmBelt", "keyAuthorize", None, None),
    ("QuelmBelt", "quelmdoorLeft", None, None),
    ("QuelmBelt", "quelmdoorRight", None, None),
    ("QuelmBelt", "scanButton", None, None),
    ("QuelmBelt", "vantorScan", None, None),
    ("QuelmBelt", "metalKey", None, None),
    ("QuelmKeyUnderSlot", "areaTembrilkey", 1, 19),
    ("QuelmAuthorisePanel", "activeButton", 1, 2),
    ("QuelmAuthorisePanel", "removeButton", 2, 2),
    ("VantorKeyOverSlot", "areaTembrilkey", 1, 11),
    ("VantorKeyUnderSlot", "areaTembrilkey", 1, 18),
    ("WeaponArea", "kestorBrandel", 2, 2),
    ("WeaponArea", "kestorShotgun/shotgun", 3, 3),
    ("WeaponArea", "kestorArrow", 4, 4),
    ("WeaponArea", "areaQuelmJacker", 5, 5),
    ("WeaponKeySlot", "areaTembrilkey", 1, 2),
    ("QuelmJackerKeySlot", "areaTembrilkey", 1, 2),
    ("QuelmJackerKeySlot", "noneClick", 1, 2),
    # The shotgun's nested parts live through every frame of their parents' sequences.
    ("KestorShotgunHolder", "shotgun", 1, 13),
    ("kestorShotgunBarrel", "sightbarButton", 1, 13),
    ("kestorShotgunSightbar", "sightbarChildButton", 1, 1),
    ("kestorShotgunSightChild", "scopeButton", 1, 13),
    ("kestorShotgunScope", "fireButton", 1, 13),
    ("KeyMenuPanel", "areaBuckle", 2, 2),
    ("KeyMenuPanel", "closeAreaBuckle", 2, 2),
    ("unit_fennick", "baseUnit/activeButton", None, None),
    ("unit_fennick", "baseUnit/baseUnitButton", None, None),
    ("unit_galdry", "baseUnit/activeButton", None, None),
    ("unit_galdry", "baseUnit/baseUnitButton", None, None),
]

# (symbol, container path, symbol at index 0): containers whose first child the
# code swaps for another clip must start with one.
INDEX_ZERO = [
    ("VantorKeyOverSlot", "areaTembrilkey", "KeyPlaceholder"),
    ("VantorKeyUnderSlot", "areaTembrilkey", "KeyPlaceholder"),
    ("VantorBelt", "areaUnit", "unit_vantor"),
    ("MirelKeyUnderSlot", "areaTembrilkey", "KeyPlaceholder"),
    ("QuelmKeyUnderSlot", "areaTembrilkey", "KeyPlaceholder"),
    ("SimulatorRoot", "areaOlvatWeapon", "olvatweapon_none"),
    ("OlvatKeyUnderSlot", "areaTembrilkey", "KeyPlaceholder"),
    ("RiserKeyOverSlot", "areaTembrilkey", "KeyPlaceholder"),
    ("RiserKeyUnderSlot", "areaTembrilkey", "KeyPlaceholder"),
    ("LeverRiserKeyUnderSlot", "areaTembrilkey", "KeyPlaceholder"),
    ("WeaponKeySlot", "areaTembrilkey", "KeyPlaceholder"),
    ("QuelmJackerKeySlot", "areaTembrilkey", "KeyPlaceholder"),
]

# Containers showing what the code puts in them as a small picture of it: a
# key in a weapon's slot is the key the belt shows full size, drawn small so
# the weapon keeps its shape. Texts under these are not read there.
PICTURES = [
    ("WeaponKeySlot", "areaTembrilkey"),
    ("QuelmJackerKeySlot", "areaTembrilkey"),
]

KEY_CHILDREN = ["baseTembril", "areaLid", "activeButtonOver"]
VARIANT_CHILDREN = {
    "KeyClip": ["activeButton"],
    "LidOnPressKeyClip": ["activeButton"],
    "TaskelKeyClip": ["activeButton", "taskel/activeButton"],
    "TaskelOnlyKeyClip": ["taskel/activeButton"],
    "DialKeyClip": ["activeButton", "rotateButton"],
    "MetalKeyClip": ["activeButton", "metalButton"],
}


def _index(symbols):
    return {s["name"]: s for s in symbols}


def _placement(sym, name):
    for c in sym.get("children", []):
        if c["name"] == name:
            return c
    return None


def check_references(symbols):
    """Every placement names an existing symbol; spans, keys, labels and stops
    lie inside the frames; no symbol is defined twice."""
    problems, seen = [], set()
    index = {}
    for s in symbols:
        if s["name"] in seen:
            problems.append(f"symbol {s['name']} is defined twice")
        seen.add(s["name"])
        index[s["name"]] = s
    for s in symbols:
        n, frames = s["name"], s.get("frames", 1)
        for label, f in s.get("labels", {}).items():
            if not 1 <= f <= frames:
                problems.append(f"{n}: label {label}={f} is outside frames 1-{frames}")
        for f in s.get("stops", []):
            if not 1 <= f <= frames:
                problems.append(f"{n}: stop {f} is outside frames 1-{frames}")
        for c in s.get("children", []):
            cname = c["name"] or "<unnamed>"
            if c["symbol"] not in index:
                problems.append(f"{n}: child {cname} uses the missing symbol {c['symbol']}")
            if not 1 <= c["from"] <= c["to"] <= frames:
                problems.append(f"{n}: child {cname} spans {c['from']}-{c['to']}, outside frames 1-{frames}")
            for k in c.get("keys", []):
                if not c["from"] <= k["f"] <= c["to"]:
                    problems.append(f"{n}: child {cname} has a key on frame {k['f']} outside its span")
        for sh in s.get("shapes", []):
            if not 1 <= sh["from"] <= sh["to"] <= frames:
                problems.append(f"{n}: a {sh['kind']} shape spans {sh['from']}-{sh['to']}, outside 1-{frames}")
    return problems


def _resolve(index, sym_name, path):
    """The placement at the end of a child path, or None."""
    sym = index.get(sym_name)
    p = None
    for part in path.split("/"):
        if sym is None:
            return None
        p = _placement(sym, part)
        if p is None:
            return None
        sym = index.get(p["symbol"])
    return p


def check_layout(symbols, key_ids, extra_key_ids, key_class, menu_pages):
    """The fixed frame counts, classes, labels and instance names."""
    problems = []
    index = _index(symbols)
    for name, (frames, cls, labels) in FIXED.items():
        s = index.get(name)
        if s is None:
            problems.append(f"the layout's symbol {name} is missing")
            continue
        if frames is not None and s.get("frames", 1) != frames:
            problems.append(f"{name} has {s.get('frames', 1)} frames, the layout fixes {frames}")
        if cls is not None and s.get("class") != cls:
            problems.append(f"{name} has class {s.get('class')}, the layout fixes {cls}")
        for label, f in labels.items():
            if s.get("labels", {}).get(label) != f:
                problems.append(f"{name}: label {label} should be frame {f}")
    for sym, path, *span in INSTANCES:
        p = _resolve(index, sym, path)
        if p is None:
            problems.append(f"{sym}: missing child {path}")
            continue
        # One span (first, last), or a list of spans: one placement of that name each.
        spans = span[0] if len(span) == 1 else ([tuple(span)] if span[0] is not None else None)
        if spans is None:
            continue
        top = path.split("/")[0]
        found = [(c["from"], c["to"]) for c in index[sym].get("children", []) if c["name"] == top]
        if sorted(found) != sorted(spans):
            problems.append(f"{sym}: child {top} spans {found}, the layout fixes {spans}")
    for sym, path, child in INDEX_ZERO:
        p = _resolve(index, sym, path)
        inner = index.get(p["symbol"]) if p else None
        kids = inner.get("children", []) if inner else []
        if not kids or kids[0]["symbol"] != child:
            problems.append(f"{sym}: {path} must hold a {child} at index 0")

    # Keys: one symbol per id with its variant's class and children.
    for key_id in key_ids + extra_key_ids:
        s = index.get(key_id)
        if s is None:
            problems.append(f"key symbol {key_id} is missing")
            continue
        cls = key_class(key_id)
        if s.get("class") != cls:
            problems.append(f"key {key_id} has class {s.get('class')}, its variant is {cls}")
        for path in KEY_CHILDREN + VARIANT_CHILDREN[cls]:
            if _resolve(index, key_id, path) is None:
                problems.append(f"key {key_id}: missing child {path}")
        if cls == "TaskelOnlyKeyClip" and _placement(s, "activeButton"):
            problems.append(f"key {key_id} must not have an activeButton of its own")
        lid = _resolve(index, key_id, "areaLid")
        if lid and index.get(lid["symbol"], {}).get("labels", {}).get("active") != 2:
            problems.append(f"key {key_id}: its areaLid has no active sequence at frame 2")
        if lid and "unactive" not in index.get(lid["symbol"], {}).get("labels", {}):
            problems.append(f"key {key_id}: its areaLid has no unactive sequence (the lever belts close it)")

    # Menu pages: every roster key on exactly one category page, items on their page's frame.
    menu = index.get("KeyMenu")
    listed = {}
    for frame, (label, button, kind, ids) in enumerate(menu_pages, start=1):
        if len(ids) > 26:
            problems.append(f"menu page {label} holds {len(ids)} items, more than fit")
        names = card_item_names(ids) if kind == "card" else [menu_item_name(i) for i in ids]
        for item_id, name in zip(ids, names):
            if kind == "key":
                listed.setdefault(item_id, []).append(label)
            p = _placement(menu, name) if menu else None
            if p is None:
                problems.append(f"KeyMenu: missing item {name}")
            elif (p["from"], p["to"]) != (frame, frame):
                problems.append(f"KeyMenu: item {name} spans {p['from']}-{p['to']}, its page is frame {frame}")
        if button and menu and _placement(menu, button) is None:
            problems.append(f"KeyMenu: missing category button {button}")
    for key_id in key_ids:
        pages = listed.get(key_id, [])
        if len(pages) != 1:
            problems.append(f"key {key_id} is on {len(pages)} menu pages ({', '.join(pages) or 'none'})")
    for key_id in set(listed) - set(key_ids):
        problems.append(f"menu item {key_id} is not a roster key")
    return problems


def check_sounds(entries, cues, exists):
    problems = []
    names = {e["name"]: e for e in entries}
    for cue in cues:
        e = names.get(cue + "Class")
        if e is None:
            problems.append(f"cue {cue} has no sound")
        elif not e.get("durationMs", 0) > 0:
            problems.append(f"sound {e['name']} has no duration")
        elif not exists(e["file"]):
            problems.append(f"sound {e['name']}: {e['file']} is missing")
        elif not all(isinstance(e.get(k), str) and e[k] for k in ("role", "caption")):
            problems.append(f"sound {e['name']} has no role or caption")
    return problems


# Texts at least this high on the stage: 12 CSS px on a phone held sideways,
# which shows the 720 px high stage 360 CSS px high (740 x 360).
READABLE = 24


def swapped_in(symbols, key_ids, unit_names):
    """The clips the code creates by name and puts in place of a container's
    first child: {stand-in symbol drawn in the library: symbols taking its place}."""
    return {"KeyPlaceholder": list(key_ids), "unit_vantor": list(unit_names),
            "olvatweapon_none": [s["name"] for s in symbols if s["name"].startswith("olvatweapon_")]}


def _shown_scale(placement):
    """The smallest scale a placement shows its symbol at, over its keyframes
    that are not fully transparent; None when it never shows."""
    scales = [min(abs(k.get("sx", 1)), abs(k.get("sy", 1))) for k in placement.get("keys") or [{}]
              if k.get("a", 1) > 0]
    return min(scales) if scales else None


def check_text_sizes(symbols, root, swaps, smallest=READABLE, pictures=PICTURES):
    """Every text reachable from the root is at least `smallest` stage px
    high: its size times the scales of the placements down from the root, on
    the path that shows its symbol smallest. swaps: {stand-in: symbols the code
    puts in its place}; those are added with no pose of their own, so they
    show at their container's scale."""
    index = _index(symbols)
    skip = set(pictures)
    # Smallest scale each symbol is reached at, and the path that gives it.
    scale, via = {root: 1.0}, {root: root}
    todo = [root]
    while todo:
        name = todo.pop()
        s, here = scale[name], via[name]
        for c in index.get(name, {}).get("children", []):
            if (name, c["name"]) in skip:
                continue
            k = _shown_scale(c)
            if k is None:
                continue
            reached = [(c["symbol"], s * k, f"{here}/{c['name'] or '<unnamed>'}")]
            reached += [(other, s, f"{here}/{c['name'] or '<unnamed>'}({other})")
                        for other in swaps.get(c["symbol"], [])]
            for sym, v, path in reached:
                # A scale that keeps shrinking round a loop of placements ends here:
                # its texts are reported all the same.
                if sym in index and (sym not in scale or v < scale[sym] - 1e-9) and v > 1e-3:
                    scale[sym], via[sym] = v, path
                    todo.append(sym)
    problems, seen = [], set()
    for name in sorted(scale):
        for sh in index.get(name, {}).get("shapes", []):
            if sh["kind"] != "text" or not sh.get("text", "").strip():
                continue
            size = sh.get("size", 16) * scale[name]
            if size < smallest - 1e-6 and (name, sh["text"], size) not in seen:
                seen.add((name, sh["text"], size))
                problems.append(f"{name}: text \"{sh['text']}\" is {size:.3g} px high on the stage, under "
                                f"{smallest} (shown at scale {scale[name]:.3g} by {via[name]})")
    return problems


def check_help(help_texts, symbols, max_words, root="SimulatorRoot"):
    """The "?" panel's texts: one for each belt (each label of the root past
    the start screen), none for a belt the root lacks, each of at most
    max_words words. No texts at all is not a fault: the panel is then empty."""
    if not help_texts:
        return []
    labels = next((s.get("labels", {}) for s in symbols if s["name"] == root), {})
    belts = {label for label, frame in labels.items() if frame >= 2}
    problems = [f"help: no text for the belt {b}" for b in sorted(belts - help_texts.keys())]
    problems += [f"help: {b} is not a belt of the root" for b in sorted(help_texts.keys() - belts)]
    for belt, text in sorted(help_texts.items()):
        words = len(str(text).split())
        if not words or words > max_words:
            problems.append(f"help: the text for {belt} has {words} words, not 1 to {max_words}")
    return problems
