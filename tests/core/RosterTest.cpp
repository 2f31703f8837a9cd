/*
 * Checks the key roster on the root clip and the root methods that select, clear and display a
 * key. RosterRowTest compares single rows with a literal table, while RosterTest goes on to the
 * main screen and calls the root's methods directly. The state tests write flags through record()
 * and the root's own fields, call one method, then check both what it reset and what it left
 * alone. The clip tests hold weak references or child counts across a call to tell a replaced clip
 * from a kept one.
 */
#include "support/AppFixture.h"

namespace beltsim::test {
namespace {

// The order here is the order of RowCase::cues, because the row test walks this array and compares
// the names it collects as one list. A column added here needs an entry in each row below, or the
// list lengths differ and every row fails.
SoundAsset LumbrelRow::* const columns[] = {
    &LumbrelRow::activeSound,  &LumbrelRow::abilitySound,    &LumbrelRow::henshinSound,
    &LumbrelRow::henshinAddSound, &LumbrelRow::finishSound,  &LumbrelRow::finishNameSound,
    &LumbrelRow::finishWeaponSound, &LumbrelRow::authorizeSound,
};

// One row's eight cue columns, in column order; "" for an empty column.
struct RowCase {
    // Also becomes the suffix of the test name, so it has to be unique among the rows and made of
    // letters and digits.
    const char* key;
    const char* typeKey;
    std::vector<std::string> cues;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RowCase.
// Failure output then shows the key rather than a dump of the struct.
void PrintTo(const RowCase& row, std::ostream* os) { *os << row.key; }

// Expectations are spelled out instead of built from the key, since rows borrow cues: hurlet takes
// its ability and finish cues from ambrow, and bolgrim authorises with fenwaryAuthorizeSound. The
// 15 rows are a sample of the roster that covers each of its five type keys.
const RowCase rows[] = {
    {"ludrin", "two",
     {"ludrinActiveSound", "ludrinAbilitySound", "ludrinHenshinSound", "ludrinHenshinAddSound", "ludrinFinishSound",
      "ludrinFinishNameSound", "ludrinFinishWeaponSound", ""}},
    {"bolgrim", "three",
     {"bolgrimActiveSound", "bolgrimAbilitySound", "bolgrimHenshinSound", "bolgrimHenshinAddSound",
      "bolgrimFinishSound", "bolgrimFinishNameSound", "bolgrimFinishWeaponSound", "fenwaryAuthorizeSound"}},
    {"olvat", "two", {"olvatActiveSound", "", "olvatHenshinSound", "olvatHenshinAddSound", "", "olvatFinishNameSound", "", ""}},
    {"spennet", "two",
     {"spennetActiveSound", "spennetAbilitySound", "spennetHenshinSound", "spennetHenshinAddSound",
      "spennetSlashFinishSound", "spennetFinishNameSound", "spennetFinishWeaponSound", ""}},
    {"hurlet", "two",
     {"hurletActiveSound", "ambrowAbilitySound", "hurletHenshinSound", "hurletHenshinAddSound", "ambrowFinishSound",
      "ambrowFinishNameSound", "ambrowFinishWeaponSound", "ambrowAuthorizeSound"}},
    {"yarrick", "two",
     {"yarrickActiveSound", "orbiskAbilitySound", "yarrickHenshinSound", "yarrickHenshinAddSound",
      "yarrickFinishSound", "orbiskFinishNameSound", "yarrickFinishWeaponSound", ""}},
    {"pennardr", "three",
     {"pennardrActiveSound", "pennardrAbilitySound", "pennardrHenshinSound", "pennardrHenshinAddSound",
      "ostrelFinishSound", "ostrelFinishNameSound", "ostrelFinishWeaponSound", "ostrelAuthorizerSound"}},
    {"gundry", "two",
     {"gundryActiveSound", "gundryAbilitySound", "gundryHenshinSound", "gundryHenshinAddSound", "gundryFinishSound",
      "gundryFinishNameSound", "gundryFinishWeaponSound", "taskelAuthorizeSound"}},
    {"galdry", "five",
     {"galdryJumpSound", "galdryCreateSound", "galdryHenshinSound", "galdryHenshinAddSound", "galdryFinishSound",
      "galdryFinishNameSound", "galdryFinishWeaponSound", ""}},
    {"jaskel", "two",
     {"jaskelActiveSound", "jaskelAbilitySound", "jaskelHenshinSound", "jaskelHenshinAddSound", "jaskelFinishSound",
      "jaskelFinishNameSound", "jaskelFinishWeaponSound", "kimbrelAuthorizeSound"}},
    {"cauldry", "six",
     {"cauldryRotateSound", "cauldryAbility0GatheringSound", "cauldryHenshinSound", "cauldryHenshinAddSound",
      "cauldryFinishSound", "cauldryFinishNameSound", "cauldryFinishWeaponSound", "cauldryAuthorizeSound"}},
    {"fenwary", "three",
     {"fenwaryActiveSound", "fenwaryAbilitySound", "fenwaryHenshinSound", "fenwaryHenshinAddSound",
      "fenwaryFinishSound", "fenwaryFinishNameSound", "fenwaryFinishWeaponSound", "fenwaryAuthorizeSound"}},
    {"fennick", "four",
     {"fennickActiveSound", "fennickAbilitySound", "fennickHenshinSound", "fennickHenshinAddSound",
      "fennickFinishSound", "fennickFinishNameSound", "fennickFinishWeaponSound", ""}},
    {"bastrel", "two",
     {"bastrelActiveSound", "bastrelAbilitySound", "bastrelHenshinSound", "bastrelHenshinAddSound",
      "bastrelFinishSound", "bastrelNameSound", "bastrelFinishWeaponSound", ""}},
    {"hempel", "two", {"hempelActiveSound", "hempelAbilitySound", "hempelHenshinSound", "hempelHenshinAddSound", "", "", "", ""}},
};

// WithParamInterface is added beside AppFixture because the fixture already brings in the
// GoogleTest base class; TestWithParam would bring in a second one.
class RosterRowTest : public AppFixture, public ::testing::WithParamInterface<RowCase> {
protected:
    // The roster is filled during start-up, so these tests have no need of the main screen.
    void SetUp() override { startApp(); }
};

TEST_P(RosterRowTest, HoldsTheKeysCues) {
    const LumbrelRow* row = root().findRow(GetParam().key);
    // Fatal, because the row is dereferenced in the checks that follow.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->typeKey, GetParam().typeKey);
    std::vector<std::string> got;
    for (auto column : columns) got.push_back((row->*column).cueName());
    // Comparing the whole list makes one failure show all eight columns, including which neighbour
    // a misplaced cue slid into.
    EXPECT_EQ(got, GetParam().cues);
}

INSTANTIATE_TEST_SUITE_P(Rows, RosterRowTest, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.key); });

class RosterTest : public AppFixture {
protected:
    // The main screen is needed for the late cues, such as olvatLoopSound, which do not exist
    // while the root is still on frame 1.
    void SetUp() override { startOnMainScreen(); }
};

// Uniqueness comes from comparing the set of names with the roster size: a repeated name would be
// counted once in the set and leave it smaller.
TEST_F(RosterTest, HasEveryKeyOnceWithItsType) {
    std::map<std::string, int> types;
    std::set<std::string> ids;
    for (const LumbrelRow& row : root().LUMBREL) {
        ids.insert(row.name);
        ++types[row.typeKey];
        // Only these two columns are demanded of every row. Others may be empty, as with the
        // finish cues of hempel or the ability cue of olvat.
        EXPECT_TRUE(row.activeSound) << row.name << " has a voice";
        EXPECT_TRUE(row.henshinAddSound) << row.name;
    }
    EXPECT_EQ(ids.size(), root().LUMBREL.size());
    EXPECT_EQ(root().LUMBREL.front().name, "ludrin");
    EXPECT_EQ(root().LUMBREL.back().name, "cauldry");
    // The counts add up to 75 + 13 + 1 + 1 + 1 = 91 rows. The map is compared exactly, so a row
    // moved to another type, or a new type, fails even when the total stays the same.
    EXPECT_EQ(types, (std::map<std::string, int>{{"two", 75}, {"three", 13}, {"four", 1}, {"five", 1}, {"six", 1}}));
}

// Selecting a key resets the progress of the transformation but keeps isAuthorize, metalIndriver,
// the press counter and the cauldry text. clearMemberData() is the call that drops the
// authorisation, the metal flag and the text as well.
TEST_F(RosterTest, FindInArraySelectsAndResetsProgressButKeepsAuthorisation) {
    RiderMember& m = record();
    ASSERT_TRUE(root().findInArray("bolgrim"));
    m.isHenshin = m.isFinish = m.isReadyHenshin = m.isAuthorize = m.metalIndriver = true;
    m.itemSelect.ready = m.itemSelect.indriver = true;
    root().numberPressKey = 3;
    root().textCauldry = "power";
    // Reselecting must run the full reset. An early return for an unchanged key would leave
    // isHenshin and the other flags set above at true.
    ASSERT_TRUE(root().findInArray("bolgrim"));  // the same key again
    EXPECT_FALSE(m.isHenshin || m.isFinish || m.isReadyHenshin || m.itemSelect.ready || m.itemSelect.indriver);
    EXPECT_TRUE(m.isAuthorize);
    EXPECT_TRUE(m.metalIndriver);
    EXPECT_EQ(root().numberPressKey, 3);
    EXPECT_EQ(root().textCauldry, "power");
    EXPECT_EQ(m.itemSelect.name, "bolgrim");
    EXPECT_EQ(m.itemSelect.typeKey, "three");
    // The cue belongs to another key, so it must have come from the bolgrim row and cannot have
    // been formed from the key's name.
    EXPECT_EQ(m.itemSelect.authorizeSound.cueName(), "fenwaryAuthorizeSound");
}

// The lookup has to succeed before anything is reset. isHenshin is set by hand so that a reset
// made ahead of a failed lookup would show, and an empty id counts as unknown too.
TEST_F(RosterTest, FindInArrayWithAnUnknownIdChangesNothing) {
    ASSERT_TRUE(root().findInArray("ludrin"));
    record().isHenshin = true;
    EXPECT_FALSE(root().findInArray("fostrel"));
    EXPECT_FALSE(root().findInArray(""));
    EXPECT_TRUE(record().isHenshin);
    EXPECT_EQ(record().itemSelect.name, "ludrin");
}

// The values that must survive are set to something distinctive first, so a field that was kept
// can be told from one put back to its default. Belt, menu page, unit, red base and counter
// describe the device, not the key, and stay.
TEST_F(RosterTest, ClearMemberDataResetsTheKeyButNotTheBeltOrCounter) {
    RiderMember& m = record();
    ASSERT_TRUE(root().findInArray("cauldry"));
    m.henshinBelt = "mirel";
    m.selectMenu = "super";
    m.unitName = "unit_fennick";
    m.isJurnetRed = true;
    m.isHenshin = m.isFinish = m.isAuthorize = m.isReadyHenshin = m.metalIndriver = true;
    m.itemSelect.ready = m.itemSelect.indriver = true;
    root().numberPressKey = 4;
    root().textCauldry = "speed";
    root().clearMemberData();
    EXPECT_FALSE(m.isHenshin || m.isFinish || m.isAuthorize || m.isReadyHenshin || m.metalIndriver);
    EXPECT_FALSE(m.itemSelect.ready || m.itemSelect.indriver);
    EXPECT_TRUE(m.itemSelect.name.empty());
    EXPECT_TRUE(m.itemSelect.typeKey.empty());
    EXPECT_TRUE(m.itemSelect.activeSound.empty() && m.itemSelect.finishSound.empty() &&
                m.itemSelect.authorizeSound.empty());
    EXPECT_EQ(root().textCauldry, "");
    EXPECT_EQ(m.henshinBelt, "mirel");
    EXPECT_EQ(m.selectMenu, "super");
    EXPECT_EQ(m.unitName, "unit_fennick");
    EXPECT_TRUE(m.isJurnetRed);
    EXPECT_EQ(root().numberPressKey, 4);
}

// Covers both kinds of replacement: the first call swaps out a placeholder, the second swaps out a
// key that an earlier call put there.
TEST_F(RosterTest, ReloadTembrilKeyLeavesOneFreshKeyAtIndexZero) {
    auto container = app().createClip("KeyPlaceholder", "areaTembrilkey");
    ASSERT_TRUE(container);
    // A container with a placeholder at index 0 and another drawing above it.
    container->addChildAt(app().createClip("KeyPlaceholder", "placeholder"), 0);
    // Added on top, so it sits at index 1 and shows whether the new key goes in at the bottom or
    // at the end.
    container->addChild(app().createClip("KeyPlaceholder", "decoration"));
    root().reloadTembrilKey(container.get(), "ludrin");
    // A ClipRef does not keep its clip alive; it turns false once the clip is gone, which a raw
    // pointer could not tell.
    ClipRef first = container->childAt(0)->ref();
    root().reloadTembrilKey(container.get(), "ludrin");
    // Each call takes one child out and puts one in, so the count stays at 2. Calls that only
    // added would leave the old clips behind and a higher count.
    ASSERT_EQ(container->numChildren(), 2u);
    EXPECT_EQ(container->childAt(0)->name(), "ridecard");
    EXPECT_EQ(container->childAt(0)->symbolName(), "ludrin");
    EXPECT_FALSE(first) << "the first key clip was removed, not kept";
    EXPECT_EQ(container->childAt(1)->name(), "decoration");
}

// Three inputs must leave things as they are: a container with nothing to replace, a clip name
// that cannot be created, and a null container.
TEST_F(RosterTest, ReloadTembrilKeyWithoutPlaceholderOrClipChangesNothing) {
    auto empty = app().createClip("KeyPlaceholder");
    std::size_t before = empty->numChildren();
    root().reloadTembrilKey(empty.get(), "ludrin");
    EXPECT_EQ(empty->numChildren(), before);
    auto container = app().createClip("KeyPlaceholder");
    container->addChildAt(app().createClip("KeyPlaceholder", "placeholder"), 0);
    // The placeholder may go only once the new clip exists; removing it first would leave the
    // container empty for an unknown name.
    root().reloadTembrilKey(container.get(), "fostrel");
    EXPECT_EQ(container->childAt(0)->name(), "placeholder");
    // Has no expectation of its own: the test passes if the call returns.
    root().reloadTembrilKey(nullptr, "ludrin");
}

TEST_F(RosterTest, ReloadOlvatWeaponNeedsItsHolderOnScreen) {
    // The holder lives on the olvat screen; on the vantor screen nothing happens.
    root().reloadOlvatWeapon("olvatweapon_none");
    EXPECT_EQ(app().findPath("areaOlvatWeapon"), nullptr);
    root().gotoAndStop("olvatdriver");
    Clip* holder = at("areaOlvatWeapon");
    ASSERT_NE(holder, nullptr);
    // Taken before two reloads in a row, so the equal count afterwards shows that weapons replace
    // each other and do not pile up.
    std::size_t before = holder->numChildren();
    root().reloadOlvatWeapon("olvatweapon_none");
    root().reloadOlvatWeapon("olvatweapon_none");
    EXPECT_EQ(holder->numChildren(), before);
    EXPECT_EQ(holder->childAt(0)->name(), "ridecard");
    EXPECT_EQ(holder->childAt(0)->symbolName(), "olvatweapon_none");
    // An unknown symbol keeps the weapon already shown, the same rule as for keys.
    root().reloadOlvatWeapon("noSuchWeapon");
    EXPECT_EQ(holder->childAt(0)->symbolName(), "olvatweapon_none");
}

TEST_F(RosterTest, StopAllLoopSoundStopsTheListAndEmptiesIt) {
    // Stopping an empty list must be harmless, since this can run before any loop was started.
    root().stopAllLoopSound();
    EXPECT_TRUE(root().soundLoopArray.empty());
    SoundHandle loop = root().cue("olvatLoopSound").play(Repeat{999});
    // Deliberately not put on the list: stopAllLoopSound() goes by soundLoopArray, not by what is
    // playing.
    SoundHandle other = root().cue("kimbrelActiveLoopSound").play(Repeat{999});
    root().soundLoopArray.push_back(loop);
    root().stopAllLoopSound();
    EXPECT_FALSE(loop.playing());
    EXPECT_TRUE(other.playing()) << "only listed loops stop";
    EXPECT_TRUE(root().soundLoopArray.empty());
}

// Unknown cue names give an empty result instead of an error, so callers can pass a name without
// looking it up first.
TEST_F(RosterTest, CommonSoundMakesANewAssetOrEmpty) {
    EXPECT_TRUE(root().commonSound("vantorDriverSound"));
    EXPECT_TRUE(root().commonSound("noSuchCueSound").empty());
    EXPECT_TRUE(root().playSound("noSuchCueSound").empty());
}

}  // namespace
}  // namespace beltsim::test
