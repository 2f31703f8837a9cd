// The device menu by taps: belt switches, the red base, the units, the
// weapons; the belt-menu and notice buttons, the notice panel and the lid eject.
#include "menus/DeviceMenuClip.h"
#include "menus/KeyFlowFixture.h"

#include <algorithm>

namespace beltsim::test {
namespace {

using Lines = std::vector<std::string>;

// Matches whole lines only; a line that merely contains the text does not count.
bool has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class DeviceMenuTest : public KeyFlowFixture {
protected:
    // A plain character pointer, so it has to be joined with a std::string. That is why callers
    // wrap it before adding a literal.
    static constexpr const char* item = "areaMenuOther/";

    std::string labelOf(const std::string& path) { return at(path)->currentLabel(); }
    // The label names the open page: "henshinbelt", "unit" or "weapon", and "none" when the menu
    // is closed.
    std::string menuLabel() { return labelOf("areaMenuOther"); }

    void openBeltPage() { tap("beltMenuButton/activeButton"); }
    // The belt page has to be opened first, because its items can be tapped only while it shows.
    // This works from any belt's screen.
    void chooseBelt(const std::string& menuItem) {
        openBeltPage();
        tap(item + menuItem);
    }
    // A key transformed on the main belt, the key menu left on another page.
    void transformedWithLudrin() {
        pickKey("ludrin");
        transformOnVantor();
        ASSERT_EQ(record().selectMenu, "main");
    }
    // The unit is the first child of its holder. The name is returned by reference into that clip,
    // so use it before the next tap can replace the unit.
    const std::string& unitSymbol() { return at("areaVantorDriver/areaUnit")->childAt(0)->symbolName(); }
    // Joins the names of all visible bodies, so comparing with a single name also proves that no
    // other is showing. Two at once would read like "vantor,vantorred".
    std::string shownBody() {
        Clip* form = at("areaForm");
        std::string shown;
        for (const auto& c : form->children())
            if (c->visible()) shown += (shown.empty() ? "" : ",") + c->name();
        return shown;
    }
    // Covers the state of the key only; belt, unit and red base differ by action and are checked
    // by the callers. The counter is part of it although clearMemberData() leaves the counter
    // alone, so the menu has to reset it separately.
    void expectRecordCleared() {
        EXPECT_EQ(record().itemSelect.name, "");
        EXPECT_FALSE(record().isHenshin);
        EXPECT_FALSE(record().isAuthorize);
        EXPECT_FALSE(record().isReadyHenshin);
        EXPECT_FALSE(record().metalIndriver);
        EXPECT_FALSE(record().itemSelect.indriver);
        EXPECT_EQ(root().numberPressKey, 1);
    }
};

// ---- belt switches ---------------------------------------------------------

struct SwitchCase {
    const char* name;
    const char* menuItem;
    // Serves both as the root's frame label and as the value of henshinBelt in the record.
    const char* beltId;
    const char* area;
    const char* startCue;
    // When false, the panel must be absent from the screen altogether, not merely closed.
    bool hasWeaponPanel;
};

// Cue names follow no common pattern ("quelmdriverSound", "calvenorStartupSound"), so they are
// written out and not built from the belt id. Of these belts only mirel has a weapon panel.
const SwitchCase switchCases[] = {
    {"Mirel", "menuItemMirel", "mirel", "areaMirelDriver", "mirelDriverSound", true},
    {"Quelm", "menuItemQuelm", "quelm", "areaQuelmDriver", "quelmdriverSound", false},
    {"Olvat", "menuItemOlvatdriver", "olvatdriver", "areaOlvatDriver", "olvatdriverStartSound", false},
    {"Brennock", "menuItemBrennock", "brennock", "areaBrennockDriver", "brennockSound", false},
    {"Calvenor", "menuItemCalvenor", "calvenor", "areaCalvenorDriver", "calvenorStartupSound", false},
    {"YorvaneShot", "menuItemYorvaneShot", "yorvaneShot", "areaYorvaneShotDriver", "yorvaneShotStartSound", false},
    {"YorvaneSlash", "menuItemYorvaneSlash", "yorvaneSlash", "areaYorvaneSlashDriver", "yorvaneSlashStartSound",
     false},
    {"Dunmarr", "menuItemDunmarr", "dunmarr", "areaDunmarrDriver", "dunmarrStartSound", false},
    {"Essavel", "menuItemEssavel", "essavel", "areaEssavelDriver", "essavelStartSound", false},
};

class BeltSwitchTest : public DeviceMenuTest, public ::testing::WithParamInterface<SwitchCase> {};

// From a transformed main belt with a red base, a weapon out and the key menu
// remembering the super page, to each belt: everything the switch resets is
// reset, the category stays, and the new belt comes on screen with its start cue.
TEST_P(BeltSwitchTest, ResetsTheRecordAndShowsTheBeltAfresh) {
    const SwitchCase& c = GetParam();
    // Red comes first because choosing it ejects the key; done later, it would undo the pick and
    // the transformation that follow.
    chooseBelt("menuItem01red");
    pickKey("fennick");  // on the super page
    transformOnVantor();
    tap("displaySelectWeapon/activeButton");
    tap(std::string(item) + "menuItemKestorbrandel");
    ASSERT_EQ(labelOf("areaWeapon"), "kestorbrandel");
    // Set away from its resting value of 1, so that the reset becomes visible.
    root().numberPressKey = 3;
    // References taken before the switch turn false only if the old clips are really destroyed,
    // which tells a rebuild from a belt that was merely reset in place.
    ClipRef oldBelt = at("areaVantorDriver")->ref();
    ClipRef oldPanel = at("displaySelectLumbrel")->ref();
    // From here on, events() and cues() report only what the switch itself causes.
    mark();

    chooseBelt(c.menuItem);

    EXPECT_EQ(root().currentLabel(), c.beltId);
    EXPECT_EQ(record().henshinBelt, c.beltId);
    expectRecordCleared();
    EXPECT_EQ(record().unitName, "unit_vantor");
    EXPECT_FALSE(record().isJurnetRed);
    EXPECT_EQ(record().selectMenu, "super") << "the key menu keeps its category";
    EXPECT_EQ(labelOf("areaWeapon"), "none");
    EXPECT_EQ(menuLabel(), "none");
    EXPECT_FALSE(oldBelt) << "the old belt is gone";
    EXPECT_FALSE(oldPanel) << "the old key panel is gone";
    ASSERT_NE(app().findPath(c.area), nullptr);
    EXPECT_EQ(labelOf("displaySelectLumbrel"), "none");
    if (c.hasWeaponPanel) EXPECT_EQ(labelOf("displaySelectWeapon"), "none");
    else EXPECT_EQ(app().findPath("displaySelectWeapon"), nullptr);
    // Anything left from the old belt, its key or its weapon would raise this count.
    EXPECT_EQ(app().sound().playingCount(), 1u) << "only the new belt's start cue plays";
    EXPECT_EQ(cues(), Lines{c.startCue});
    // Shows that none of the names looked up on the way failed to resolve in the library.
    EXPECT_TRUE(app().missingNames().empty()) << ::testing::PrintToString(app().missingNames());
}

// Every switch can be left again: the belt button works on every screen.
TEST_P(BeltSwitchTest, EveryScreenOffersTheWayBack) {
    const SwitchCase& c = GetParam();
    chooseBelt(c.menuItem);
    // In the Mirel row this picks the belt already on screen, and so does the step after it. Both
    // must work as ordinary switches.
    chooseBelt("menuItemMirel");
    EXPECT_EQ(record().henshinBelt, "mirel");
    chooseBelt(c.menuItem);
    EXPECT_EQ(record().henshinBelt, c.beltId);
}

INSTANTIATE_TEST_SUITE_P(Belts, BeltSwitchTest, ::testing::ValuesIn(switchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceMenuTest, PlainItemFromAnotherBeltSwitchesToTheMainBelt) {
    chooseBelt("menuItemMirel");
    pickKey("ludrin");
    // A weapon is put out so that the switch has one to put away; mirel is used because its screen
    // offers the panel.
    tap("displaySelectWeapon/activeButton");
    tap(std::string(item) + "menuItemKestorarrow");
    mark();
    chooseBelt("menuItem01");
    EXPECT_EQ(root().currentLabel(), "vantor");
    EXPECT_EQ(record().henshinBelt, "vantor");
    expectRecordCleared();
    EXPECT_EQ(labelOf("areaWeapon"), "none");
    EXPECT_EQ(labelOf("displaySelectWeapon"), "none");
    EXPECT_EQ(unitSymbol(), "unit_vantor");
    EXPECT_EQ(shownBody(), "vantor");
    EXPECT_EQ(menuLabel(), "none");
    EXPECT_EQ(cues(), Lines{"vantorDriverSound"});
}

// Picking the current belt is a full restart for mirel: new clips and the start cue again. The
// plain main belt is the exception, tested further down.
TEST_F(DeviceMenuTest, ChoosingTheBeltOnScreenRebuildsIt) {
    chooseBelt("menuItemMirel");
    ClipRef before = at("areaMirelDriver")->ref();
    mark();
    chooseBelt("menuItemMirel");
    EXPECT_FALSE(before) << "the belt came afresh";
    EXPECT_EQ(cues(), Lines{"mirelDriverSound"});
}

TEST_F(DeviceMenuTest, AnOpenKeyMenuStaysOpenAcrossASwitch) {
    openKeyMenu();
    ASSERT_EQ(labelOf("areaMenuList"), "active");
    // Calls the switch directly without opening the belt page, so nothing but the switch itself
    // could have closed the key menu.
    dynamic_cast<DeviceMenuClip*>(at("areaMenuOther"))->selectHenshinBelt("quelm");
    EXPECT_EQ(labelOf("areaMenuList"), "active");
    EXPECT_EQ(record().henshinBelt, "quelm");
}

// With the plain base already shown there is nothing to change, so the key survives, nothing plays
// and the menu waits for another choice or its close button.
TEST_F(DeviceMenuTest, PlainItemOnThePlainMainBeltDoesNothing) {
    pickKey("ludrin");
    mark();
    chooseBelt("menuItem01");
    EXPECT_EQ(menuLabel(), "henshinbelt") << "the menu stays open";
    EXPECT_EQ(record().itemSelect.name, "ludrin");
    EXPECT_TRUE(events().empty()) << ::testing::PrintToString(events());
    tap(std::string(item) + "buttonDriverClose");
    EXPECT_EQ(menuLabel(), "none");
}

// The mark is read again after the page is reopened, because it has to follow the record and not
// the item last tapped.
TEST_F(DeviceMenuTest, TheItemOfTheBeltOnScreenIsMarked) {
    openBeltPage();
    EXPECT_EQ(labelOf(std::string(item) + "menuItem01"), "active");
    EXPECT_EQ(labelOf(std::string(item) + "menuItemMirel"), "none");
    tap(std::string(item) + "menuItemMirel");
    openBeltPage();
    EXPECT_EQ(labelOf(std::string(item) + "menuItem01"), "none");
    EXPECT_EQ(labelOf(std::string(item) + "menuItemMirel"), "active");
}

// ---- the red base ----------------------------------------------------------

TEST_F(DeviceMenuTest, RedFromAnotherBeltLandsOnTheRedMainBelt) {
    // Starting from another belt, the red item has two jobs: change the belt, which plays its
    // start cue once, and set the red base, unit and body.
    chooseBelt("menuItemQuelm");
    mark();
    chooseBelt("menuItem01red");
    EXPECT_EQ(record().henshinBelt, "vantor");
    EXPECT_EQ(record().unitName, "unit_vantorred");
    EXPECT_TRUE(record().isJurnetRed);
    EXPECT_EQ(labelOf("areaVantorDriver/vantorBase"), "active");
    EXPECT_EQ(unitSymbol(), "unit_vantorred");
    EXPECT_EQ(shownBody(), "vantorred");
    EXPECT_EQ(menuLabel(), "none");
    EXPECT_EQ(cues(), Lines{"vantorDriverSound"});
}

// Changing the base colour while already on the main belt removes the key without the out cue and
// without a start cue, unlike fitting a unit, which does begin the out cue.
TEST_F(DeviceMenuTest, RedAndBackOnTheMainBeltEjectTheKeySilently) {
    transformedWithLudrin();
    mark();
    chooseBelt("menuItem01red");
    EXPECT_TRUE(record().isJurnetRed);
    EXPECT_EQ(record().unitName, "unit_vantorred");
    EXPECT_EQ(unitSymbol(), "unit_vantorred");
    EXPECT_EQ(labelOf("areaVantorDriver/vantorBase"), "active");
    EXPECT_EQ(shownBody(), "vantorred");
    expectRecordCleared();
    EXPECT_EQ(labelOf("areaVantorDriver/areaKeyUnder"), "none");
    EXPECT_EQ(menuLabel(), "none");
    EXPECT_TRUE(cues().empty()) << "no out cue: " << ::testing::PrintToString(cues());

    // The way back needs a key of its own to eject, since the first change has already removed the
    // old one.
    pickKey("ludrin");
    chooseBelt("menuItem01");
    EXPECT_FALSE(record().isJurnetRed);
    EXPECT_EQ(record().unitName, "unit_vantor");
    EXPECT_EQ(unitSymbol(), "unit_vantor");
    EXPECT_EQ(labelOf("areaVantorDriver/vantorBase"), "none");
    EXPECT_EQ(shownBody(), "vantor");
    EXPECT_EQ(record().itemSelect.name, "");
    EXPECT_EQ(menuLabel(), "none");
}

// ---- units -----------------------------------------------------------------

struct UnitCase {
    const char* name;
    const char* menuItem;
    const char* unitName;
    // The cue played when the unit goes on.
    const char* cue;
    // The one body that must then be visible in areaForm.
    const char* body;
};

// The cue cannot be derived from the unit: fennick uses an insert cue, galdry a start cue and
// holmat a driver cue.
const UnitCase unitCases[] = {
    {"Holmat", "menuItemHolmatUnit", "unit_holmat", "holmatDriverSound", "holmat"},
    {"Fennick", "menuItemFennickUnit", "unit_fennick", "fennickDriverInsertSound", "fennick"},
    {"Galdry", "menuItemGaldryUnit", "unit_galdry", "galdryStartSound", "galdry"},
};

class UnitItemTest : public DeviceMenuTest, public ::testing::WithParamInterface<UnitCase> {};

// The key is ejected (its out cue cut by the stop), then the unit's cue plays.
TEST_P(UnitItemTest, EjectsTheKeyStopsAllThenPlaysTheUnitCue) {
    const UnitCase& c = GetParam();
    transformedWithLudrin();
    tap("displaySelectUnit/activeButton");
    ASSERT_EQ(menuLabel(), "unit");
    mark();
    tap(std::string(item) + c.menuItem);

    Lines ev = events();
    // Returns the index of a line, or the list's length when it is not there. The two comparisons
    // below catch that: if the stop never came, its index would be the length, and no later line
    // could lie beyond it.
    auto pos = [&](const std::string& line) { return std::find(ev.begin(), ev.end(), line) - ev.begin(); };
    ASSERT_TRUE(has(ev, "start vantorDriverOutSound loops=0")) << ::testing::PrintToString(ev);
    EXPECT_LT(pos("start vantorDriverOutSound loops=0"), pos("stop vantorDriverOutSound"));
    EXPECT_LT(pos("stop vantorDriverOutSound"), pos(std::string("start ") + c.cue + " loops=0"));
    // Lists cues by their start, so the out cue appears although it is cut at once.
    EXPECT_EQ(cues(), (Lines{"vantorDriverOutSound", c.cue}));
    EXPECT_EQ(record().unitName, c.unitName);
    EXPECT_EQ(unitSymbol(), c.unitName);
    // The panel now offers removal, which is what the next test taps.
    EXPECT_EQ(labelOf("displaySelectUnit"), "remove");
    EXPECT_EQ(menuLabel(), "none");
    EXPECT_EQ(shownBody(), c.body);
    expectRecordCleared();
}

// Removing the unit puts the plain unit back and plays only its out cue.
TEST_P(UnitItemTest, UnitPanelRemoveGoesBackToThePlainUnit) {
    const UnitCase& c = GetParam();
    tap("displaySelectUnit/activeButton");
    tap(std::string(item) + c.menuItem);
    // Lets the unit's own cue end before the key is picked.
    wait(1500);
    pickKey("ludrin");
    mark();
    tap("displaySelectUnit/removeButton");
    EXPECT_EQ(record().unitName, "unit_vantor");
    EXPECT_EQ(unitSymbol(), "unit_vantor");
    EXPECT_EQ(shownBody(), "vantor");
    EXPECT_EQ(labelOf("displaySelectUnit"), "none");
    // All three units share the fennick out cue. The key picked above is ejected as well, but its
    // own out cue must not be heard.
    EXPECT_EQ(cues(), Lines{"fennickDriverOutSound"});
}

INSTANTIATE_TEST_SUITE_P(Units, UnitItemTest, ::testing::ValuesIn(unitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AuthoriseCase {
    const char* name;
    const char* menuItem;
    const char* button;  // the authorise control's tap area
    // The sound that loops while the authorised belt waits for the next step.
    const char* waitLoop;
};

// fennick and galdry use the same control path and wait loop; holmat has a separate authoriser
// part with a loop of its own.
const AuthoriseCase authoriseCases[] = {
    {"Holmat", "menuItemHolmatUnit", "areaVantorDriver/areaUnit/unitDriver/authoriser/activeButtonOver",
     "vantorDriverAuthoriserLoopSound"},
    {"Fennick", "menuItemFennickUnit", "areaVantorDriver/areaUnit/unitDriver/baseUnit/activeButton",
     "fennickDriverLoopSound"},
    {"Galdry", "menuItemGaldryUnit", "areaVantorDriver/areaUnit/unitDriver/baseUnit/activeButton",
     "fennickDriverLoopSound"},
};

class UnitAuthoriseTest : public DeviceMenuTest, public ::testing::WithParamInterface<AuthoriseCase> {};

// With an add-on unit: the key's first tap opens its lid, the unit's control
// authorises (a second tap does nothing), then ready and press.
TEST_P(UnitAuthoriseTest, TheUnitAuthorisesOnceAndTheBeltNeverScans) {
    const AuthoriseCase& c = GetParam();
    tap("displaySelectUnit/activeButton");
    tap(std::string(item) + c.menuItem);
    wait(1500);
    pickKey("ludrin");
    // On the plain belt this first tap would scan. With a unit fitted it opens the lid instead, so
    // ready turns true while isAuthorize is still false.
    tap(keyPath() + "/baseTembril");
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_FALSE(record().isAuthorize);
    mark();
    tap(c.button);
    EXPECT_TRUE(record().isAuthorize);
    // Long enough for the scan cue and the one after it to finish, so that the wait loop has
    // started and the list holds all three in order.
    wait(2500);
    EXPECT_EQ(cues(), (Lines{"vantorDriverAuthoriserScanSound", "vantorDriverAuthoriserBeforeSound", c.waitLoop}));
    mark();
    // Were it not ignored, a second authorisation would start the three cues over the loop already
    // running.
    tap(c.button);
    wait(1500);
    EXPECT_TRUE(cues().empty()) << "a second authorise tap plays nothing";
    // Lid and authorisation are both done, so the key's next two taps are the last steps: ready,
    // then the transformation.
    tap(keyPath() + "/baseTembril");
    wait(600);
    EXPECT_TRUE(record().isReadyHenshin);
    tap(keyPath() + "/baseTembril");
    EXPECT_TRUE(record().isHenshin);
}

INSTANTIATE_TEST_SUITE_P(Units, UnitAuthoriseTest, ::testing::ValuesIn(authoriseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- weapons ---------------------------------------------------------------

struct WeaponCase {
    const char* name;
    // The entry to tap on the weapon page.
    const char* menuItem;
    // The frame label of areaWeapon while this weapon is out.
    const char* label;
    const char* startCue;  // "" when the weapon plays its own
};

const WeaponCase weaponCases[] = {
    {"Brandel", "menuItemKestorbrandel", "kestorbrandel", "kestorbrandelStartSound"},
    {"Shotgun", "menuItemKestorshotgun", "kestorshotgun", "kestorshotgunStartSound"},
    {"Arrow", "menuItemKestorarrow", "kestorarrow", "kestorarrowStartSound"},
    {"Jacker", "menuItemQuelmjacker", "quelmjacker", ""},
};

class WeaponItemTest : public DeviceMenuTest, public ::testing::WithParamInterface<WeaponCase> {};

// A weapon item stops nothing: the transformation chain plays on under it.
TEST_P(WeaponItemTest, ShowsTheWeaponWithoutStoppingAndThePanelPutsItAway) {
    const WeaponCase& c = GetParam();
    pickKey("ludrin");
    tap(keyPath() + "/baseTembril");  // the scan: its wait loop runs on
    // Time for the scan cues to pass, so that a loop is running when the weapon comes out.
    wait(3500);
    mark();
    tap("displaySelectWeapon/activeButton");
    ASSERT_EQ(menuLabel(), "weapon");
    tap(std::string(item) + c.menuItem);
    EXPECT_EQ(labelOf("areaWeapon"), c.label);
    EXPECT_EQ(labelOf("displaySelectWeapon"), "remove");
    EXPECT_EQ(menuLabel(), "none");
    // Searching backwards from position 0 finds the text only at the very start of the line. A
    // result of 0 therefore means a stop event, and none may appear.
    for (const std::string& e : events()) EXPECT_NE(e.rfind("stop ", 0), 0u) << e;
    if (*c.startCue) EXPECT_TRUE(has(cues(), c.startCue)) << ::testing::PrintToString(cues());

    mark();
    tap("displaySelectWeapon/removeButton");
    EXPECT_EQ(labelOf("areaWeapon"), "none");
    EXPECT_EQ(labelOf("displaySelectWeapon"), "none");
    // Putting the weapon away is not as gentle as taking it out: it silences everything, including
    // the belt's wait loop.
    EXPECT_EQ(app().sound().playingCount(), 0u);
}

// Choosing the same weapon again is no restart of its clip. Only the cue repeats, unlike picking
// the mirel belt twice, which rebuilds the belt.
TEST_P(WeaponItemTest, TheWeaponShownAlreadyStaysAndPlaysItsCueAgain) {
    const WeaponCase& c = GetParam();
    tap("displaySelectWeapon/activeButton");
    tap(std::string(item) + c.menuItem);
    ClipRef weapon = at("areaWeapon")->childAt(0)->ref();
    wait(1500);
    mark();
    tap("displaySelectWeapon/activeButton");
    tap(std::string(item) + c.menuItem);
    EXPECT_TRUE(weapon) << "the weapon is not rebuilt";
    EXPECT_EQ(labelOf("displaySelectWeapon"), "remove");
    // Not checked for the jacker, whose row names no start cue.
    if (*c.startCue) EXPECT_EQ(cues(), Lines{c.startCue});
}

INSTANTIATE_TEST_SUITE_P(Weapons, WeaponItemTest, ::testing::ValuesIn(weaponCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each page has a close button under its own name, so the pairs must match: a name from another
// page would not be found on the open one.
TEST_F(DeviceMenuTest, CloseButtonsCloseTheirPages) {
    for (const auto& [open, close] : {std::pair{"beltMenuButton/activeButton", "buttonDriverClose"},
                                      std::pair{"displaySelectUnit/activeButton", "buttonClose"},
                                      std::pair{"displaySelectWeapon/activeButton", "buttonWeaponClose"}}) {
        tap(open);
        // Without this check, a page that failed to open would pass the one after the close tap.
        EXPECT_NE(menuLabel(), "none") << open;
        tap(std::string(item) + close);
        EXPECT_EQ(menuLabel(), "none") << close;
    }
}

// ---- small panels ----------------------------------------------------------

TEST_F(DeviceMenuTest, NoticePanelOpensByItsButtonAndClosesOnlyByItsOwn) {
    EXPECT_EQ(labelOf("areaNoti"), "none");
    tap("noticeButton/activeButton");
    EXPECT_EQ(labelOf("areaNoti"), "active");
    // Neither a tap elsewhere nor a second tap on the notice button may close the panel; the
    // button opens and does not toggle.
    app().tapAt({5, 715});  // elsewhere on the stage
    // The tap above went straight to the app, so work that is already due is run here by hand.
    app().loop().runDue();
    tap("noticeButton/activeButton");
    EXPECT_EQ(labelOf("areaNoti"), "active");
    tap("areaNoti/buttonClose");
    EXPECT_EQ(labelOf("areaNoti"), "none");
    // The close button exists only while the panel is open, so closing has to take it off the
    // stage.
    EXPECT_EQ(app().findPath("areaNoti/buttonClose"), nullptr);
}

TEST_F(DeviceMenuTest, LidButtonEjectsOnlyAfterTheTransformation) {
    pickKey("ludrin");
    tap(keyPath() + "/baseTembril");
    mark();
    // The key is scanned but not yet transformed, so the button must change neither the record nor
    // the sounds.
    tap("areaVantorDriver/lidEject/lidButton");
    EXPECT_EQ(record().itemSelect.name, "ludrin");
    EXPECT_TRUE(record().isAuthorize);
    EXPECT_TRUE(events().empty()) << ::testing::PrintToString(events());

    wait(3500);
    transformOnVantor();
    mark();
    tap("areaVantorDriver/lidEject/lidButton");
    // The same button now ejects, with the out cue alone, and the key panel closes along with it.
    EXPECT_EQ(cues(), Lines{"vantorDriverOutSound"});
    expectRecordCleared();
    EXPECT_EQ(labelOf("displaySelectLumbrel"), "none");
}

// ---- the thessick metal button's hand-off ----------------------------------

struct MetalCase {
    const char* beltId;
    const char* metalKey;  // the belt's metal key, from the root
};

// Most belts hold the metal key directly, but brennock, calvenor and both yorvane belts nest it
// one clip deeper.
const MetalCase metalCases[] = {
    {"vantor", "areaVantorDriver/metalKey"},
    {"mirel", "areaMirelDriver/metalKey"},
    {"quelm", "areaQuelmDriver/metalKey"},
    {"olvatdriver", "areaOlvatDriver/metalKey"},
    {"brennock", "areaBrennockDriver/brennock/metalKey"},
    {"calvenor", "areaCalvenorDriver/yorvane/metalKey"},
    {"yorvaneShot", "areaYorvaneShotDriver/yorvane/metalKey"},
    {"yorvaneSlash", "areaYorvaneSlashDriver/yorvane/metalKey"},
    {"dunmarr", "areaDunmarrDriver/metalKey"},
    {"essavel", "areaEssavelDriver/metalKey"},
};

class MetalHandOffTest : public DeviceMenuTest, public ::testing::WithParamInterface<MetalCase> {
protected:
    // The thessick key picked on the active belt; its metal button's sequence
    // run to its frame 6.
    void runMetalButton() {
        pickKey("thessick");
        Clip* button = nullptr;
        // Walks the whole clip tree, because the key hangs at a different path on each belt. A
        // button that exists but is not shown is passed over, so the search finds the one on the
        // active belt.
        std::vector<Clip*> stack{&root()};
        while (!stack.empty() && !button) {
            Clip* c = stack.back();
            stack.pop_back();
            if (c->name() == "metalButton" && c->shownOnStage()) button = c;
            for (const auto& k : c->children()) stack.push_back(k.get());
        }
        ASSERT_NE(button, nullptr) << "no thessick key on screen";
        // Started by frame and not by a tap, since on most belts a tap would first need the metal
        // key inserted.
        button->gotoAndPlay("active");
        // 400 ms is 12 frames, enough for the button to get to frame 6 and stop there.
        wait(400);
        EXPECT_EQ(button->currentFrame(), 6) << "the button rests on frame 6";
    }
};

TEST_P(MetalHandOffTest, StartsExactlyTheActiveBeltsMetalKey) {
    const MetalCase& c = GetParam();
    // The switch comes before the lookup below, because it rebuilds the belt and a pointer taken
    // earlier would refer to the old clips.
    dynamic_cast<DeviceMenuClip*>(at("areaMenuOther"))->selectHenshinBelt(c.beltId);
    Clip* metal = app().findPath(c.metalKey);
    ASSERT_NE(metal, nullptr) << c.beltId << " has no metal key on screen";
    runMetalButton();
    // True from the "active" frame onwards. The metal key started before the wait was over and may
    // have moved on, so its exact frame is left open.
    EXPECT_GT(metal->currentFrame(), metal->frameOfLabel("active") - 1);
    EXPECT_NE(metal->currentLabel(), "none");
}

INSTANTIATE_TEST_SUITE_P(Belts, MetalHandOffTest, ::testing::ValuesIn(metalCases),
                         [](const auto& info) { return std::string(info.param.beltId); });

TEST_F(DeviceMenuTest, MetalButtonStartsNothingForABeltOutsideTheTable) {
    pickKey("thessick");
    // Only the record changes; the vantor belt stays on screen with its metal key within reach.
    // That key staying on "none" shows that an unknown id falls back to no belt at all.
    record().henshinBelt = "nowhere";
    Clip* button = at("areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/metalButton");
    button->gotoAndPlay("active");
    wait(400);
    EXPECT_EQ(labelOf("areaVantorDriver/metalKey"), "none");
}

}  // namespace
}  // namespace beltsim::test
