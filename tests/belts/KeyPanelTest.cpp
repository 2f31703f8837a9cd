// The eject controls beside the main belt: the key panel, the unit panel and
// the weapon panel.
#include "belts/KeyPanelClip.h"
#include "belts/VantorBeltClip.h"
#include "menus/KeyFlowFixture.h"

#include <algorithm>

namespace beltsim::test {
namespace {

using Lines = std::vector<std::string>;

// Adds separate checks for cleared belt parts and a cleared record, because the silent eject
// clears the record but leaves the unit alone.
class KeyPanelTest : public KeyFlowFixture {
protected:
    Clip* panel() { return at("displaySelectLumbrel"); }
    std::string labelOf(const std::string& path) { return at(path)->currentLabel(); }

    void expectBeltPartsCleared() {
        for (const char* part : {"areaVantorDriver/areaKeyOver", "areaVantorDriver/areaKeyUnder",
                                 "areaVantorDriver/metalKey", "areaVantorDriver/animationScan2"})
            EXPECT_EQ(labelOf(part), "none") << part;
        EXPECT_EQ(at("areaVantorDriver/areaUnit")->childAt(0)->currentLabel(), "none") << "the unit";
    }
    // Covers the key, its authorisation and transformation, and both inserted flags;
    // numberPressKey goes back to 1, not 0.
    void expectRecordCleared() {
        EXPECT_EQ(record().itemSelect.name, "");
        EXPECT_FALSE(record().isAuthorize);
        EXPECT_FALSE(record().isHenshin);
        EXPECT_FALSE(record().metalIndriver);
        EXPECT_FALSE(record().itemSelect.indriver);
        EXPECT_EQ(root().numberPressKey, 1);
        EXPECT_EQ(root().textCauldry, "");
    }
};

// The remove button is not merely hidden at first: findChild gives null, so it does not exist
// while the panel is on none. After the pick both buttons can be tapped.
TEST_F(KeyPanelTest, StartsEmptyAndOffersEjectOnceAKeyIsLoaded) {
    EXPECT_EQ(panel()->currentLabel(), "none");
    EXPECT_EQ(panel()->findChild("removeButton"), nullptr);
    pickKey("ludrin");
    EXPECT_EQ(panel()->currentLabel(), "remove");
    EXPECT_TRUE(at("displaySelectLumbrel/removeButton")->tappable());
    EXPECT_TRUE(at("displaySelectLumbrel/activeButton")->tappable());
}

// The second key is picked without an eject in between; the record takes the new name and the
// panel stays on remove.
TEST_F(KeyPanelTest, ActiveButtonInRemoveStateChoosesAnotherKeyOverTheFirst) {
    pickKey("ludrin");
    openKeyMenu();
    EXPECT_EQ(labelOf("areaMenuList"), "active");
    tap(std::string(menu) + "menuItemCendle");
    EXPECT_EQ(record().itemSelect.name, "cendle");
    EXPECT_EQ(panel()->currentLabel(), "remove") << "another key over the first keeps the eject";
}

TEST_F(KeyPanelTest, EjectBeforeTheKeyIsInPlaysNoOutCueButResetsEverything) {
    pickKey("fenwary");
    pressAndListen();
    tap(keyPath() + "/baseTembril");  // authorise: the scan, then its waiting loop
    // Waits until the scan has ended, so that only the waiting loop is left for the eject to stop.
    wait(3500);
    mark();
    tap("displaySelectLumbrel/removeButton");
    // Gives an out cue time to appear in the log before its absence is checked.
    wait(1500);
    EXPECT_EQ(events(), Lines{"stop vantorDriverAuthoriserLoopSound"}) << "stop all, and no out cue";
    expectBeltPartsCleared();
    expectRecordCleared();
    EXPECT_EQ(panel()->currentLabel(), "none");
}

TEST_F(KeyPanelTest, EjectOfAKeyInTheBeltStopsAllAndPlaysTheOutCue) {
    pickKey("cauldry");
    transformOnVantor();
    pressAndListen();  // a mode and its loop
    // Makes sure there is a mode to clear, since expectRecordCleared would also pass on a
    // textCauldry that was empty from the start.
    ASSERT_EQ(root().textCauldry, "power");
    mark();
    tap("displaySelectLumbrel/removeButton");
    EXPECT_EQ(events(), (Lines{"stop cauldryFinishLoopSound", "start vantorDriverOutSound loops=0"}));
    expectBeltPartsCleared();
    expectRecordCleared();
    EXPECT_EQ(panel()->currentLabel(), "none");
}

// A thessick key waiting for its metal button is in the belt; a key chosen
// over it is not seated yet, so the flag survives and the eject still plays
// the out cue.
TEST_F(KeyPanelTest, EjectAfterAHalfInsertedThessickPlaysTheOutCue) {
    pickKey("thessick");
    // Taps until the flag is set, at most four times with 600 ms after each, so the test does not
    // depend on the exact number of taps and still ends if the flag never comes.
    for (int i = 0; i < 4 && !record().metalIndriver; ++i) {
        tap(keyPath() + "/baseTembril");
        wait(600);
    }
    // The two flags differ here, which is the point: metalIndriver alone must be enough for the
    // out cue.
    ASSERT_TRUE(record().metalIndriver);
    ASSERT_FALSE(record().itemSelect.indriver);
    pickKey("ludrin");
    mark();
    tap("displaySelectLumbrel/removeButton");
    EXPECT_EQ(cues(), Lines{"vantorDriverOutSound"});
}

TEST_F(KeyPanelTest, RemoveButtonActsOnlyWhileTheMainBeltIsActive) {
    pickKey("ludrin");
    // Written straight into the record, without changing belts on screen, so the button is still
    // there to be tapped and only the record's belt can hold it back.
    record().henshinBelt = "mirel";
    tap("displaySelectLumbrel/removeButton");
    EXPECT_EQ(record().itemSelect.name, "ludrin");
    EXPECT_EQ(panel()->currentLabel(), "remove");
}

TEST_F(KeyPanelTest, SilentEjectSkipsTheOutCueAndTheUnit) {
    pickKey("ludrin");
    transformOnVantor();
    Clip* unit = at("areaVantorDriver/areaUnit")->childAt(0);
    // Put on active by hand: an ordinary eject would leave the unit on none, so the label check
    // below can tell the two ejects apart.
    unit->gotoAndStop("active");
    mark();
    auto* keyPanel = dynamic_cast<KeyPanelClip*>(panel());
    ASSERT_NE(keyPanel, nullptr);
    keyPanel->clearTembrilKeyNosound();
    // Stops are allowed; rfind with position 0 only tests whether the line begins with the word
    // start.
    for (const std::string& e : events()) EXPECT_EQ(e.rfind("start ", 0), std::string::npos) << e;
    EXPECT_EQ(unit->currentLabel(), "active") << "the silent eject leaves the unit";
    EXPECT_EQ(labelOf("areaVantorDriver/areaKeyUnder"), "none");
    expectRecordCleared();
    EXPECT_EQ(panel()->currentLabel(), "none");
}

// The fennick-family units keep their own authorisation, which the eject resets.
class FennickFamilyEjectTest : public KeyPanelTest, public ::testing::WithParamInterface<const char*> {};

// The unit's activeButton, not the key, sets isAuthorize here. That tap also sets isOpen in
// UnitBaseClip, without which clearDataUnit would leave the button's label alone.
TEST_P(FennickFamilyEjectTest, EjectResetsTheUnitsAuthorisation) {
    auto* belt = dynamic_cast<VantorBeltClip*>(at("areaVantorDriver"));
    ASSERT_NE(belt, nullptr);
    belt->changeUnitDriver(GetParam());  // as the device menu's unit page does
    record().unitName = GetParam();
    pickKey("ludrin");
    tap(keyPath() + "/baseTembril");  // the lid only: the unit authorises
    tap("areaVantorDriver/areaUnit/unitDriver/baseUnit/activeButton");
    ASSERT_TRUE(record().isAuthorize);
    tap("displaySelectLumbrel/removeButton");
    EXPECT_EQ(labelOf("areaVantorDriver/areaUnit/unitDriver/baseUnit/activeButton"), "unactive");
    EXPECT_FALSE(record().isAuthorize);
}

INSTANTIATE_TEST_SUITE_P(Units, FennickFamilyEjectTest, ::testing::Values("unit_fennick", "unit_galdry"),
                         [](const auto& info) { return std::string(info.param); });

// The unit panel.

TEST_F(KeyPanelTest, UnitPanelOpensTheDeviceMenuOnItsUnitPage) {
    tap("displaySelectUnit/activeButton");
    EXPECT_EQ(labelOf("areaMenuOther"), "unit");
}

// isJurnetRed is the record's flag before the removal, and unit is the name expected after it.
struct UnitRemovalCase {
    const char* name;
    bool isJurnetRed;
    const char* unit;
};
void PrintTo(const UnitRemovalCase& row, std::ostream* os) { *os << row.name; }

const UnitRemovalCase unitRemovalCases[] = {
    {"BackToThePlainUnit", false, "unit_vantor"},
    {"BackToTheRedUnit", true, "unit_vantorred"},
};

class UnitRemovalTest : public KeyPanelTest, public ::testing::WithParamInterface<UnitRemovalCase> {};

// The key is ejected with the belt's out cue, which is cut at once: only the
// unit's out cue is heard.
TEST_P(UnitRemovalTest, EjectsTheKeyAndOnlyTheUnitOutCueIsHeard) {
    const UnitRemovalCase& c = GetParam();
    pickKey("ludrin");
    // The key must be in the belt, or the eject would start no out cue and the first two expected
    // events would be missing.
    transformOnVantor();
    record().isJurnetRed = c.isJurnetRed;
    record().unitName = "unit_holmat";
    at("displaySelectUnit")->gotoAndStop("remove");  // as the device menu leaves it after a unit pick
    mark();
    tap("displaySelectUnit/removeButton");
    EXPECT_EQ(events(), (Lines{"start vantorDriverOutSound loops=0", "stop vantorDriverOutSound",
                               "start fennickDriverOutSound loops=0"}));
    EXPECT_EQ(record().unitName, c.unit);
    EXPECT_EQ(at("areaVantorDriver/areaUnit")->childAt(0)->symbolName(), c.unit);
    // One child means that the new unit replaced the old one instead of being added beside it.
    EXPECT_EQ(at("areaVantorDriver/areaUnit")->numChildren(), 1u);
    EXPECT_EQ(record().itemSelect.name, "");
    EXPECT_EQ(labelOf("displaySelectUnit"), "none");
    EXPECT_EQ(labelOf("displaySelectLumbrel"), "none");
}

INSTANTIATE_TEST_SUITE_P(Units, UnitRemovalTest, ::testing::ValuesIn(unitRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The weapon panel.

TEST_F(KeyPanelTest, WeaponPanelOpensTheDeviceMenuOnItsWeaponPage) {
    tap("displaySelectWeapon/activeButton");
    EXPECT_EQ(labelOf("areaMenuOther"), "weapon");
}

TEST_F(KeyPanelTest, WeaponRemovalStopsAllAndPutsTheWeaponAway) {
    pickKey("ludrin");
    pressTopButton();  // a voice that the removal cuts
    at("areaWeapon")->gotoAndStop("kestorarrow");
    at("displaySelectWeapon")->gotoAndStop("remove");  // as the device menu leaves them
    mark();
    tap("displaySelectWeapon/removeButton");
    // Exactly one stop and no start: unlike the unit, a weapon is put away without an out cue.
    EXPECT_EQ(events(), Lines{"stop ludrinActiveSound"});
    EXPECT_EQ(labelOf("areaWeapon"), "none");
    EXPECT_EQ(labelOf("displaySelectWeapon"), "none");
    EXPECT_EQ(record().itemSelect.name, "ludrin") << "the weapon removal leaves the key";
}

}  // namespace
}  // namespace beltsim::test
