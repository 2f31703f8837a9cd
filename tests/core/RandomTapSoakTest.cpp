// A restless player: thousands of taps on whatever control is on screen, with
// random pauses. Nothing may crash (the sanitizer build watches every access),
// every name the code asks for must exist, and an eject must always bring the
// record back to its empty state.
#include "belts/LeverBeltClip.h"
#include "belts/MirelBeltClip.h"
#include "belts/OlvatBeltClip.h"
#include "belts/QuelmBeltClip.h"
#include "belts/RiserBeltClip.h"
#include "support/AppFixture.h"

#include <set>
#include <string>

namespace beltsim::test {
namespace {

// Every clip on screen that a person could tap and that reacts to a tap,
// leaving out the subtree of `skip` when one is given.
void collectControls(Clip& clip, std::vector<ClipRef>& out, const Clip* skip = nullptr) {
    // Returning here drops the skipped clip together with everything beneath it.
    if (&clip == skip) return;
    if (clip.hasTapHandlers() && clip.tappable()) out.push_back(clip.ref());
    for (const auto& c : clip.children()) collectControls(*c, out, skip);
}

// The parameter seeds the random source, so a failing session can be replayed by its seed.
class RandomTapSoakTest : public AppFixture, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(RandomTapSoakTest, SurvivesAndStaysConsistent) {
    startOnMainScreen();
    Random random(GetParam());
    bool selected = false, transformed = false;
    for (int i = 0; i < 6000; ++i) {
        // About seven turns in ten tap; the rest let up to 1.5 seconds pass, so taps land both
        // during and after running sounds and animations.
        if (random.next() < 0.7) {
            // Gathered afresh for each tap, because the tap before may have changed the screen.
            std::vector<ClipRef> controls;
            collectControls(root(), controls);
            ASSERT_FALSE(controls.empty());
            // Scales the random number to an index and cuts off the fraction: with 8 controls, 0.5
            // gives index 4.
            Clip* target = controls[static_cast<std::size_t>(random.next() * controls.size())].get();
            app().tapClip(*target);
            // Work that is due at once runs before the checks below, so they see the tap's full
            // effect.
            app().loop().runDue();
        } else {
            wait(random.next() * 1500);
        }
        // Both flags stay set once true. They guard against a session that passes only because it
        // never got as far as a key or a transformation.
        selected = selected || !record().itemSelect.name.empty();
        transformed = transformed || record().isHenshin;
        // The screen shown is always the active belt's.
        ASSERT_EQ(root().currentLabel(), record().henshinBelt);
    }
    EXPECT_TRUE(selected) << "the session never picked a key";
    EXPECT_TRUE(transformed) << "the session never transformed";
    EXPECT_TRUE(app().missingNames().empty()) << ::testing::PrintToString(app().missingNames());

    // The session can stop in any state, so an open menu is closed first if its button can be
    // tapped.
    if (Clip* close = app().findPath("areaMenuList/closeAreaBuckle"); close && close->tappable())
        tap("areaMenuList/closeAreaBuckle");
    // The eject is checked only if the button can be reached at the end; a session that ends
    // without a reachable one skips these checks.
    if (Clip* remove = app().findPath("displaySelectLumbrel/removeButton"); remove && remove->tappable()) {
        tap("displaySelectLumbrel/removeButton");
        EXPECT_TRUE(record().itemSelect.name.empty());
        EXPECT_FALSE(record().isHenshin || record().isAuthorize || record().itemSelect.indriver);
        EXPECT_EQ(root().numberPressKey, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTapSoakTest, ::testing::Values(1u, 2u, 3u, 4u));

// The same player kept on one belt: the belt menu button is left alone.
struct BeltSoakRow {
    const char* name;
    const char* beltItem;  // the device menu's item of the belt
    // Expected both in the record's henshinBelt and as the label of the root clip.
    const char* beltId;
    std::uint64_t seed;
};
void PrintTo(const BeltSoakRow& row, std::ostream* os) { *os << row.name; }

// What must hold after every tap on the belt.
void expectBeltConsistent(SimulatorRoot& root, const std::string& beltId) {
    // Each block applies only if its clip is found and has the expected type, so one function
    // serves all belts. A failed ASSERT leaves this function alone, which is why callers wrap it
    // in ASSERT_NO_FATAL_FAILURE.
    const RiderMember& m = root.riderMember;
    if (auto* mirel = dynamic_cast<MirelBeltClip*>(root.findChild("areaMirelDriver")); mirel && beltId == "mirel") {
        ASSERT_GE(mirel->numberFinish, 0);
        ASSERT_LE(mirel->numberFinish, 10);
        // The counter's full range is 0 to 10, but transformed without a key in the belt it may
        // reach 2 at most.
        if (m.isHenshin && !m.itemSelect.indriver) ASSERT_LE(mirel->numberFinish, 2) << "the keyless attack counter";
    }
    if (auto* quelm = dynamic_cast<QuelmBeltClip*>(root.findChild("areaQuelmDriver")); quelm && beltId == "quelm") {
        // Both doors must agree with the one flag, so a door left behind by the other fails here.
        for (const char* door : {"quelmdoorLeft", "quelmdoorRight"})
            ASSERT_EQ(quelm->child(door)->currentLabel() == "active", quelm->isOpenDoor) << door;
        if (quelm->isExistKeyAuthorize) ASSERT_NE(quelm->child("keyAuthorize")->currentLabel(), "none");
    }
    if (auto* olvat = dynamic_cast<OlvatBeltClip*>(root.findChild("areaOlvatDriver")); olvat && beltId == "olvatdriver") {
        if (olvat->isOrder) {
            ASSERT_TRUE(olvat->isReadyOrder) << "an order needs a pushed card";
        }
        // Holds in both directions: a card name without readiness is as wrong as readiness without
        // a card name.
        ASSERT_EQ(olvat->isReadyOrder, !olvat->olvatCardname.empty());
        // The area is never empty: with no weapon summoned it holds the placeholder
        // olvatweapon_none, and a summoned weapon takes its place.
        Clip* area = root.findChild("areaOlvatWeapon");
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->numChildren(), 1u) << "the weapon area holds one clip";
        ASSERT_EQ(olvat->child("removeWeapon")->visible(), area->childAt(0)->symbolName() != "olvatweapon_none")
            << "the remove control shows exactly while a weapon stands there";
    }
    // The riser's holder and the lever are drawn out exactly while the belt's own flag says so.
    if (auto* riser = dynamic_cast<RiserBeltClip*>(root.beltClipFor(beltId))) {
        ASSERT_EQ(riser->parent()->currentLabel() == "active", riser->isOpenBrennock) << "the holder's dock state";
    }
    if (auto* lever = dynamic_cast<LeverBeltClip*>(root.beltClipFor(beltId))) {
        // Lever and turning part are separate clips driven by one flag, so each is compared with
        // it.
        ASSERT_EQ(lever->child("leverButton")->currentLabel() == "active", lever->isOpenForce) << "the lever";
        ASSERT_EQ(lever->child("rotateButton")->currentLabel() == "active", lever->isOpenForce) << "the turning part";
    }
}

class RandomTapBeltSoakTest : public AppFixture, public ::testing::WithParamInterface<BeltSoakRow> {};

TEST_P(RandomTapBeltSoakTest, SurvivesAndStaysConsistentOnTheBelt) {
    const BeltSoakRow& row = GetParam();
    startOnMainScreen();
    // The belt is chosen through the menu as a player would do it, not by writing to the record,
    // so its screen is really shown.
    tap("beltMenuButton/activeButton");
    tap(std::string("areaMenuOther/") + row.beltItem);
    ASSERT_EQ(record().henshinBelt, row.beltId);
    Random random(row.seed);
    bool transformed = false;
    for (int i = 0; i < 4000; ++i) {
        if (random.next() < 0.7) {
            std::vector<ClipRef> controls;
            // Leaving out the menu button keeps the session on this belt, which the asserts on
            // henshinBelt and the label below rely on.
            collectControls(root(), controls, app().findPath("beltMenuButton"));
            ASSERT_FALSE(controls.empty());
            Clip* target = controls[static_cast<std::size_t>(random.next() * controls.size())].get();
            app().tapClip(*target);
            app().loop().runDue();
        } else {
            wait(random.next() * 1500);
        }
        // Stricter than in the test above: a transformation counts only with the key in the belt,
        // since a belt can also transform without one.
        transformed = transformed || (record().isHenshin && record().itemSelect.indriver);
        ASSERT_EQ(record().henshinBelt, row.beltId);
        ASSERT_EQ(root().currentLabel(), row.beltId);
        ASSERT_NO_FATAL_FAILURE(expectBeltConsistent(root(), row.beltId));
    }
    EXPECT_TRUE(transformed) << "the session never transformed with a key";
    EXPECT_TRUE(app().missingNames().empty()) << ::testing::PrintToString(app().missingNames());

    if (Clip* close = app().findPath("areaMenuList/closeAreaBuckle"); close && close->tappable())
        tap("areaMenuList/closeAreaBuckle");
    if (Clip* remove = app().findPath("displaySelectLumbrel/removeButton"); remove && remove->tappable()) {
        tap("displaySelectLumbrel/removeButton");
        EXPECT_TRUE(record().itemSelect.name.empty());
        EXPECT_FALSE(record().isHenshin || record().isAuthorize || record().itemSelect.indriver);
        EXPECT_EQ(root().numberPressKey, 1);
        // Ejecting must also reset the lever's own flags; on a belt of another type the cast gives
        // null and nothing is checked.
        if (auto* lever = dynamic_cast<LeverBeltClip*>(root().beltClipFor(row.beltId)))
            EXPECT_FALSE(lever->isOpenForce || lever->isDystopia || lever->dunmarrTembrilKey) << "the lever is reset";
    }
}

// Each belt gets two seeds, and the digit in the name is the seed, so Quelm2 replays the second
// session on quelm.
const BeltSoakRow beltSoakRows[] = {
    {"Mirel1", "menuItemMirel", "mirel", 1},  {"Mirel2", "menuItemMirel", "mirel", 2},
    {"Quelm1", "menuItemQuelm", "quelm", 1},  {"Quelm2", "menuItemQuelm", "quelm", 2},
    {"Brennock1", "menuItemBrennock", "brennock", 1},  {"Brennock2", "menuItemBrennock", "brennock", 2},
    {"Calvenor1", "menuItemCalvenor", "calvenor", 1},  {"Calvenor2", "menuItemCalvenor", "calvenor", 2},
    {"YorvaneShot1", "menuItemYorvaneShot", "yorvaneShot", 1},
    {"YorvaneShot2", "menuItemYorvaneShot", "yorvaneShot", 2},
    {"YorvaneSlash1", "menuItemYorvaneSlash", "yorvaneSlash", 1},
    {"YorvaneSlash2", "menuItemYorvaneSlash", "yorvaneSlash", 2},
    {"Dunmarr1", "menuItemDunmarr", "dunmarr", 1},  {"Dunmarr2", "menuItemDunmarr", "dunmarr", 2},
    {"Essavel1", "menuItemEssavel", "essavel", 1},  {"Essavel2", "menuItemEssavel", "essavel", 2},
    {"Olvat1", "menuItemOlvatdriver", "olvatdriver", 1}, {"Olvat2", "menuItemOlvatdriver", "olvatdriver", 2},
};

INSTANTIATE_TEST_SUITE_P(Belts, RandomTapBeltSoakTest, ::testing::ValuesIn(beltSoakRows),
                         [](const auto& info) { return std::string(info.param.name); });

// On the olvat screen most taps go to the belt, its key and the weapon, so
// that orders are given and weapons summoned and played; the belt's
// consistency holds after every tap.
class OlvatWeaponSoakTest : public AppFixture, public ::testing::WithParamInterface<std::uint64_t> {};

// Weapons need a longer chain of taps than a transformation, hence more turns and a bias towards
// the belt and weapon areas.
TEST_P(OlvatWeaponSoakTest, SummonsAndPlaysWeaponsAndStaysConsistent) {
    startOnMainScreen();
    tap("beltMenuButton/activeButton");
    tap("areaMenuOther/menuItemOlvatdriver");
    ASSERT_EQ(record().henshinBelt, "olvatdriver");
    Random random(GetParam());
    bool ordered = false;
    std::set<std::string> weapons;
    for (int i = 0; i < 20000; ++i) {
        if (random.next() < 0.75) {
            std::vector<ClipRef> controls;
            // Six taps in ten are limited to the two areas, which makes 0.75 x 0.6 = 0.45 of all
            // turns. The others choose from the whole screen, so keys can still be picked.
            if (random.next() < 0.6) {
                for (const char* area : {"areaOlvatDriver", "areaOlvatWeapon"})
                    collectControls(*app().findPath(area), controls);
            }
            // Used for the unbiased taps, and also when neither area offers a control at the
            // moment.
            if (controls.empty()) collectControls(root(), controls, app().findPath("beltMenuButton"));
            ASSERT_FALSE(controls.empty());
            Clip* target = controls[static_cast<std::size_t>(random.next() * controls.size())].get();
            app().tapClip(*target);
            app().loop().runDue();
        } else {
            wait(random.next() * 1500);
        }
        ASSERT_EQ(root().currentLabel(), "olvatdriver");
        ASSERT_NO_FATAL_FAILURE(expectBeltConsistent(root(), "olvatdriver")) << "after tap " << i;
        // Taking the first child relies on the check just above, which has asserted that the area
        // holds exactly one clip.
        const std::string shown = app().findPath("areaOlvatWeapon")->childAt(0)->symbolName();
        if (shown != "olvatweapon_none") weapons.insert(shown);
        // A lever past its first frame counts as pulled. It is sampled after each turn, as the
        // lever may have returned by the end.
        if (app().findPath("areaOlvatDriver/olvatLeverButton")->currentFrame() > 1) ordered = true;
    }
    // Without these two checks a session that never reached an order or a weapon would pass
    // without having tested them.
    EXPECT_TRUE(ordered) << "the session never pulled the lever";
    EXPECT_FALSE(weapons.empty()) << "the session never summoned a weapon";
    EXPECT_TRUE(app().missingNames().empty()) << ::testing::PrintToString(app().missingNames());
}

INSTANTIATE_TEST_SUITE_P(Seeds, OlvatWeaponSoakTest, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace beltsim::test
