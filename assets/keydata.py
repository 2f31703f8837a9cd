"""Ids of the library: keys, variants, menu pages, cards, belts and units."""

# The key roster, in roster order; every id is also a key clip's symbol name.
KEY_IDS = """
ludrin cendle wirrum tobbet mavish gastrel orbisk fenwary bolgrim holmat sandrow olvat pilvet
tressil numbly gaskin wilmot frestel dabbin kolpin murrow tenzil asgrom wexley brundle solvin
perrik gubble hostrel venmer orrin spennet dwimmer keplow numbrak sorvak ubrin tassick hurlet
bradwin milvane teplow crandel ebbrin yarrick ilverm marlo quibbet tabnor eskel worbin pennard
pennardr delmor wyndle cosbel trunnel hollin ardsey pemmit wickam obrest lunmeth sefrin ennick
rabbard ciltin hempel dorsk nesbin fardel gromwel sunnet aldrek wistrel ruvex orpeth yembert
gundry thessick fennick galdry morbet corvinade bastrel kimbrel lorvish ostwin jaskel pildrum
cauldry
""".split()

# The key clip with the plain template that no slot creates by name.
EXTRA_KEY_IDS = ["none_base"]

# Key clip variants: class and the keys that use it; every other key is plain.
PLAIN_CLASS = "KeyClip"
VARIANTS = {
    "LidOnPressKeyClip": "fenwary bolgrim holmat sandrow olvat fennick galdry kimbrel lorvish ostwin jaskel pildrum".split(),
    "TaskelKeyClip": ["yembert", "gundry"],
    "TaskelOnlyKeyClip": ["ruvex"],
    "DialKeyClip": ["cauldry"],
    "MetalKeyClip": ["thessick"],
}


def key_class(key_id):
    for cls, ids in VARIANTS.items():
        if key_id in ids:
            return cls
    return PLAIN_CLASS


# Key-menu pages in frame order: (label, category button or None, item kind, entries).
MENU_PAGES = [
    ("main", "menuSelectMain", "key",
     "ludrin cendle wirrum tobbet mavish spennet fenwary bolgrim holmat sandrow olvat corvinade orbisk crandel".split()),
    ("other", "menuSelectOther", "key",
     "pilvet tressil numbly gaskin wilmot frestel dabbin kolpin murrow tenzil asgrom wexley brundle solvin".split()),
    ("auxilliary", "menuSelectAuxilliary", "key", "perrik gubble hostrel venmer orrin dwimmer".split()),
    ("super", "menuSelectSuper", "key",
     "wistrel ruvex yembert bastrel orpeth thessick fennick galdry morbet cauldry kimbrel lorvish ostwin jaskel".split()),
    ("special", "menuSelectSpecial", "key",
     "pildrum gundry keplow gastrel numbrak sorvak ubrin tassick hurlet bradwin milvane teplow ebbrin yarrick".split()),
    ("legend", "menuSelectLegend", "key",
     "delmor wyndle cosbel trunnel hollin ardsey pemmit wickam obrest lunmeth".split()),
    ("legend2", "menuSelectLegend2", "key",
     "sefrin ennick rabbard ciltin hempel dorsk nesbin fardel gromwel sunnet aldrek".split()),
    ("ostrel", "menuSelectOstrel", "key", "ilverm marlo quibbet tabnor eskel worbin pennard pennardr".split()),
    ("quelm", None, "quelm", ["fostrel", "pelthum"]),
    ("olvatcard", None, "card", """
     olvatDelmorFinal olvatWyndleFinal olvatCosbelFinal olvatTrunnelFinal olvatHollinFinal olvatArdseyFinal
     olvatPemmitFinal olvatWickamFinal olvatObrestFinal olvatLunmethFinal olvatSefrinFinal olvatRabbardFinal
     olvatCiltinFinal olvatHempelFinal olvatDorskFinal olvatNesbinFinal olvatFardelFinal olvatGromwelFinal
     olvatSunnetFinal olvatAldrekFinal olvatVantorFinal olvatDulcetFinal olvatTandroFinal olvatOrmishFinal
     olvatWemblyFinal olvatDimension""".split()),
]

# Texts of the eight category buttons.
CATEGORY_TEXT = {
    "menuSelectMain": "MAIN", "menuSelectOther": "OTHER", "menuSelectAuxilliary": "AUX",
    "menuSelectSuper": "SUPER", "menuSelectSpecial": "SPECIAL", "menuSelectLegend": "LEGEND",
    "menuSelectLegend2": "LEGEND 2", "menuSelectOstrel": "OSTREL",
}

# Belt screens of the root: (label, frame, area instance name, shown name).
BELTS = [
    ("vantor", 2, "areaVantorDriver", "VANTOR"),
    ("mirel", 3, "areaMirelDriver", "MIREL"),
    ("quelm", 4, "areaQuelmDriver", "QUELM"),
    ("olvatdriver", 5, "areaOlvatDriver", "OLVAT"),
    ("brennock", 6, "areaBrennockDriver", "BRENNOCK"),
    ("calvenor", 7, "areaCalvenorDriver", "CALVENOR"),
    ("yorvaneShot", 8, "areaYorvaneShotDriver", "YORVANE SHOT"),
    ("yorvaneSlash", 9, "areaYorvaneSlashDriver", "YORVANE SLASH"),
    ("dunmarr", 10, "areaDunmarrDriver", "DUNMARR"),
    ("essavel", 11, "areaEssavelDriver", "ESSAVEL"),
]

# Units of the vantor belt: (name, shown name, frames, has a base with an authorise button).
UNITS = [
    ("unit_vantor", "VANTOR", 8, False),
    ("unit_vantorred", "VANTOR RED", 8, False),
    ("unit_holmat", "HOLMAT", 8, False),
    ("unit_fennick", "FENNICK", 9, True),
    ("unit_galdry", "GALDRY", 9, True),
]

# Hand-held weapons of the weapon area: (label, frame, instance name, shown name).
WEAPONS = [
    ("kestorbrandel", 2, "kestorBrandel", "KESTOR BRANDEL"),
    ("kestorshotgun", 3, "kestorShotgun", "KESTOR SHOTGUN"),
    ("kestorarrow", 4, "kestorArrow", "KESTOR ARROW"),
    ("quelmjacker", 5, "areaQuelmJacker", "QUELM JACKER"),
]

# The library symbol of each belt screen's belt clip (or riser holder), and the
# prefix of its key panel's symbol ("<prefix>KeyPanel", class "<prefix>KeyPanelClip").
BELT_SYMBOLS = {
    "vantor": "VantorBelt", "mirel": "MirelBelt", "quelm": "QuelmBelt", "olvatdriver": "OlvatBelt",
    "brennock": "BrennockHolder", "calvenor": "CalvenorHolder", "yorvaneShot": "YorvaneShotHolder",
    "yorvaneSlash": "YorvaneSlashHolder", "dunmarr": "DunmarrBelt", "essavel": "EssavelBelt",
}
KEY_PANEL_PREFIX = {
    "vantor": "Vantor", "mirel": "Mirel", "quelm": "Quelm", "olvatdriver": "Olvat", "brennock": "Brennock",
    "calvenor": "Calvenor", "yorvaneShot": "YorvaneShot", "yorvaneSlash": "YorvaneSlash", "dunmarr": "Dunmarr",
    "essavel": "Essavel",
}

# Device menu pages: (label, frame, title, [(item instance, shown name, belt or unit or weapon id)], close button).
DEVICE_MENU_PAGES = [
    ("unit", 2, "UNITS", [("menuItemHolmatUnit", "HOLMAT", "unit_holmat"),
                          ("menuItemFennickUnit", "FENNICK", "unit_fennick"),
                          ("menuItemGaldryUnit", "GALDRY", "unit_galdry")], "buttonClose"),
    ("henshinbelt", 3, "BELTS", [("menuItem01", "VANTOR", "vantor"),
                                 ("menuItem01red", "VANTOR RED", "vantorred"),
                                 ("menuItemMirel", "MIREL", "mirel"),
                                 ("menuItemQuelm", "QUELM", "quelm"),
                                 ("menuItemOlvatdriver", "OLVAT", "olvatdriver"),
                                 ("menuItemBrennock", "BRENNOCK", "brennock"),
                                 ("menuItemCalvenor", "CALVENOR", "calvenor"),
                                 ("menuItemYorvaneShot", "YORVANE SHOT", "yorvaneShot"),
                                 ("menuItemYorvaneSlash", "YORVANE SLASH", "yorvaneSlash"),
                                 ("menuItemDunmarr", "DUNMARR", "dunmarr"),
                                 ("menuItemEssavel", "ESSAVEL", "essavel")], "buttonDriverClose"),
    ("weapon", 4, "WEAPONS", [("menuItemKestorbrandel", "KESTOR BRANDEL", "kestorbrandel"),
                              ("menuItemKestorshotgun", "KESTOR SHOTGUN", "kestorshotgun"),
                              ("menuItemKestorarrow", "KESTOR ARROW", "kestorarrow"),
                              ("menuItemQuelmjacker", "QUELM JACKER", "quelmjacker")], "buttonWeaponClose"),
]
