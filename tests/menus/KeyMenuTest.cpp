// The key selection menu: pages, sticky categories, picks for the belt and
// for weapons, the special pages and the close button.
#include "menus/KeyFlowFixture.h"
#include "menus/KeyMenuPanelClip.h"

namespace beltsim::test {
namespace {

using Cues = std::vector<std::string>;  // also lists of button names

// Button names relative to the `menu` prefix. highlighted() looks at nothing else, so a category
// button missing from this table could light up unnoticed; a new category needs its entry here.
constexpr const char* categoryButtons[] = {"menuSelectMain",    "menuSelectOther",  "menuSelectAuxilliary",
                                           "menuSelectSuper",   "menuSelectSpecial", "menuSelectLegend",
                                           "menuSelectLegend2", "menuSelectOstrel"};

// Lookups go through at() afresh on each call instead of being stored, because a pick replaces key
// clips and the menu's contents exist only while the panel is open.
class KeyMenuTest : public KeyFlowFixture {
protected:
    KeyMenuPanelClip* panel() { return dynamic_cast<KeyMenuPanelClip*>(at("areaMenuList")); }
    // The open page is the current timeline label of areaBuckle. That clip is absent while the
    // panel stands on "none", so call this only with the menu open.
    std::string page() { return at("areaMenuList/areaBuckle")->currentLabel(); }
    // The highlighted category buttons.
    std::vector<std::string> highlighted() {
        // The result follows the table's order and holds each active button, so comparing it with
        // a one-element list proves both that the right button is lit and that the other listed
        // ones are not.
        std::vector<std::string> out;
        for (const char* b : categoryButtons)
            if (at(std::string(menu) + b)->currentLabel() == "active") out.emplace_back(b);
        return out;
    }
    // Takes the loaded key by position, not by name, so a test can check the name itself. Each
    // slot has its own clip.
    Clip* keyIn(const char* slot) { return at(std::string("areaVantorDriver/") + slot + "/areaTembrilkey")->childAt(0); }
};

TEST_F(KeyMenuTest, HiddenUntilTheKeyPanelOpensIt) {
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");
    EXPECT_EQ(app().findPath("areaMenuList/areaBuckle"), nullptr);
    openKeyMenu();
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "active");
    EXPECT_EQ(page(), "main");
    EXPECT_EQ(highlighted(), Cues{"menuSelectMain"});
}

// Leaves the menu in two ways, by the close button and by a pick followed by an eject, and expects
// the same remembered page after both.
TEST_F(KeyMenuTest, CategoryIsRememberedAcrossClosingAndEject) {
    openKeyMenu();
    tap(std::string(menu) + "menuSelectLegend2");
    EXPECT_EQ(page(), "legend2");
    EXPECT_EQ(highlighted(), Cues{"menuSelectLegend2"});
    EXPECT_EQ(record().selectMenu, "legend2");
    tap("areaMenuList/closeAreaBuckle");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");

    openKeyMenu();
    EXPECT_EQ(page(), "legend2");
    // The pick closes the menu by itself, so the next openKeyMenu() is a real reopening and not a
    // tap on an open panel.
    tap(std::string(menu) + "menuItemSefrin");
    tap("displaySelectLumbrel/removeButton");
    openKeyMenu();
    EXPECT_EQ(page(), "legend2");
    EXPECT_EQ(highlighted(), Cues{"menuSelectLegend2"});
}

TEST_F(KeyMenuTest, EveryCategoryButtonTurnsToItsPage) {
    openKeyMenu();
    for (const KeyMenuClip::Page& p : KeyMenuClip::pages()) {
        // A page with an empty button name has no category button to tap; it is reached through
        // record().selectMenu instead.
        if (p.button.empty()) continue;
        tap(std::string(menu) + std::string(p.button));
        EXPECT_EQ(page(), p.label);
        // Only the newly tapped button may be lit, so this also shows that the previous page's
        // button has gone dark.
        EXPECT_EQ(highlighted(), Cues{std::string(p.button)});
        // The page shows its own items.
        EXPECT_NE(app().findPath(std::string(menu) + KeyMenuClip::itemName(p.kind, 0, p.entries.back())), nullptr);
    }
}

TEST_F(KeyMenuTest, UnknownRememberedPageOpensMain) {
    // Written before opening because the page is chosen from the record when the menu opens. A
    // name that matches no page falls back to main, highlight included.
    record().selectMenu = "nowhere";
    openKeyMenu();
    EXPECT_EQ(page(), "main");
    EXPECT_EQ(highlighted(), Cues{"menuSelectMain"});
}

// One pick fills both slots, but only the upper one is shown. The lower clip waits behind the
// label "none", so the key a person can tap is the one above the belt.
TEST_F(KeyMenuTest, PickLoadsTheKeyIntoBothSlotsAndOffersTheEject) {
    pickKey("hollin");
    EXPECT_EQ(record().itemSelect.name, "hollin");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");
    EXPECT_EQ(panel()->isOtherMenu, "");
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "remove");
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver")->currentLabel(), "show");
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder")->currentLabel(), "none");
    for (const char* slot : {"areaKeyOver", "areaKeyUnder"}) {
        ASSERT_NE(keyIn(slot), nullptr);
        EXPECT_EQ(keyIn(slot)->symbolName(), "hollin") << slot;
        EXPECT_EQ(keyIn(slot)->name(), "ridecard") << slot;
    }
    EXPECT_TRUE(at("areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril")->tappable());
}

TEST_F(KeyMenuTest, PickingTheSameKeyAgainResetsTheTransformationButKeepsTheAuthorisation) {
    pickKey("ludrin");
    transformOnVantor();
    // A weak reference rather than a pointer: the new clip has the same symbol and name, so only
    // the old clip's destruction tells a replacement from a reuse.
    ClipRef before = keyIn("areaKeyUnder")->ref();
    pickKey("ludrin");
    EXPECT_FALSE(record().isHenshin);
    EXPECT_FALSE(record().isFinish);
    EXPECT_FALSE(record().isReadyHenshin);
    EXPECT_FALSE(record().itemSelect.ready);
    EXPECT_FALSE(record().itemSelect.indriver);
    // The one flag here that outlives the new pick; the transformation flags and the key's own
    // state are all cleared.
    EXPECT_TRUE(record().isAuthorize);
    EXPECT_FALSE(before) << "a fresh key clip replaces the old one";
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder")->currentLabel(), "none");
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver")->currentLabel(), "show");
}

struct TaskelCase {
    const char* key;
    bool announces;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the key in messages, so
// it has to stay in the same namespace as the struct.
void PrintTo(const TaskelCase& row, std::ostream* os) { *os << row.key; }

// The last row is the counter-case: wistrel is picked in the same way but must leave the cue list
// empty.
const TaskelCase taskelCases[] = {{"ruvex", true}, {"yembert", true}, {"gundry", true}, {"wistrel", false}};

class TaskelPickTest : public KeyMenuTest, public ::testing::WithParamInterface<TaskelCase> {};

// The last mark is the one in SetUp, so the list covers the whole pick. Opening the menu and
// turning the page must therefore start no cue either.
TEST_P(TaskelPickTest, TaskelKeysAnnounceTheAddOn) {
    pickKey(GetParam().key);
    EXPECT_EQ(cues(), GetParam().announces ? Cues{"taskelInsertSound"} : Cues{});
}

INSTANTIATE_TEST_SUITE_P(Keys, TaskelPickTest, ::testing::ValuesIn(taskelCases),
                         [](const auto& info) { return std::string(info.param.key); });

// A menu opened for a weapon sends the pick to the weapon's slot and leaves
// the belt and the record alone. The weapons are not on screen here, so only
// the closing steps run.
class WeaponPickTest : public KeyMenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WeaponPickTest, PickForAWeaponLeavesTheBeltAlone) {
    // Loads the belt first, so that there is a key which a misdirected pick would overwrite.
    pickKey("ludrin");
    openKeyMenu();
    panel()->isOtherMenu = GetParam();  // as the weapon's key control sets it
    // Drops whatever the ludrin pick started, leaving only cues from the weapon pick.
    mark();
    // Tapped by hand because pickKey() would open the menu again. Ruvex is chosen since it does
    // announce itself when picked for the belt, as in taskelCases, so silence here shows that the
    // weapon path was taken.
    tap(std::string(menu) + "menuSelectSuper");
    tap(std::string(menu) + "menuItemRuvex");
    EXPECT_EQ(cues(), Cues{}) << "no taskel cue for a weapon";
    EXPECT_EQ(record().itemSelect.name, "ludrin");
    EXPECT_EQ(keyIn("areaKeyOver")->symbolName(), "ludrin");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");
    EXPECT_EQ(panel()->isOtherMenu, "");
}

// The values double as test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Weapons, WeaponPickTest,
                         ::testing::Values("quelmjacker", "kestorbrandelMenu", "kestorshotgunMenu", "kestorarrowMenu"),
                         [](const auto& info) { return std::string(info.param); });

// The special pages open only through the remembered page and are one-shot.
struct SpecialItemCase {
    // The suffix of the test's name; page is the label to remember and item the button to tap on
    // it.
    const char* name;
    const char* page;
    const char* item;
};
void PrintTo(const SpecialItemCase& row, std::ostream* os) { *os << row.name; }

const SpecialItemCase specialItemCases[] = {
    {"QuelmFostrel", "quelm", "menuItemFostrel"},
    {"QuelmPelthum", "quelm", "menuItemPelthum"},
    {"FirstCardDropsFinal", "olvatcard", "menuItemOlvatDelmor"},
    {"SeventeenthCardDropsFinal", "olvatcard", "menuItemOlvatFardel"},
    {"EighteenthCardKeepsFinal", "olvatcard", "menuItemOlvatGromwelFinal"},
    {"WemblyCard", "olvatcard", "menuItemWemblyFinal"},
    {"DimensionCard", "olvatcard", "menuItemOlvatDimension"},
};

class SpecialItemTest : public KeyMenuTest, public ::testing::WithParamInterface<SpecialItemCase> {};

TEST_P(SpecialItemTest, PickGoesBackToTheMainPage) {
    const SpecialItemCase& c = GetParam();
    record().selectMenu = c.page;  // as the quelm or olvat belt's control sets it
    openKeyMenu();
    EXPECT_EQ(page(), c.page);
    // A special page belongs to no category, so no button may be lit.
    EXPECT_EQ(highlighted(), Cues{});
    tap(std::string(menu) + c.item);
    // Resetting the remembered page is what makes the visit one-shot: the next opening shows main
    // instead of the special page.
    EXPECT_EQ(record().selectMenu, "main");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");
    EXPECT_EQ(record().itemSelect.name, "") << "no key is selected by a special pick";
}

INSTANTIATE_TEST_SUITE_P(Pages, SpecialItemTest, ::testing::ValuesIn(specialItemCases),
                         [](const auto& info) { return std::string(info.param.name); });

// before and after are the values of record().selectMenu around the tap on the close button.
struct CloseCase {
    const char* name;
    const char* before;
    const char* after;
};
void PrintTo(const CloseCase& row, std::ostream* os) { *os << row.name; }

// Closing resets the two special pages to main but leaves a category alone: "ostrel" goes in and
// "ostrel" comes out.
const CloseCase closeCases[] = {
    {"QuelmPageIsOneShot", "quelm", "main"},
    {"CardPageIsOneShot", "olvatcard", "main"},
    {"CategoryStays", "ostrel", "ostrel"},
};

class CloseButtonTest : public KeyMenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseButtonTest, ClosesAndForgetsTheWeapon) {
    record().selectMenu = GetParam().before;
    openKeyMenu();
    panel()->isOtherMenu = "kestorshotgunMenu";
    tap("areaMenuList/closeAreaBuckle");
    EXPECT_EQ(record().selectMenu, GetParam().after);
    // If the weapon's name outlived the closing, the next key meant for the belt would be taken as
    // a pick for that weapon.
    EXPECT_EQ(panel()->isOtherMenu, "");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");
}

INSTANTIATE_TEST_SUITE_P(Pages, CloseButtonTest, ::testing::ValuesIn(closeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace beltsim::test
