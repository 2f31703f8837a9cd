/*
 * Drives the belt screen by taps on a running app and compares the cues, clip labels, record and
 * belt fields that result. The tests follow one cycle: a key is picked and tapped three times to
 * transform, a card is pushed, the lever gives the order, a select may fix the outcome, and the
 * next key tap spends the order or, without one, plays the punishment. Cue checks depend on call
 * order: markNow comes just before the action, since starts() gives times relative to it, and the
 * wait after it must outlast the last cue expected. The parameterised suites run the same steps
 * over tables of keys, cards, seeds and belt states.
 */
#include "belts/OlvatBeltFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

using OlvatBeltTest = OlvatBeltFixture;

TEST_F(OlvatBeltTest, ComesOnScreenWithItsStartCueAndAnEmptyCardCycle) {
    int startCues = 0;
    // The fixture sets its mark after this cue has played, so the count reads the whole trace
    // instead of starts(). The spaces around the name keep a longer cue name from matching.
    for (const std::string& l : trace()) startCues += l.find(" start olvatdriverStartSound ") != std::string::npos;
    EXPECT_EQ(startCues, 1);
    EXPECT_FALSE(belt().isReadyOrder || belt().isOrder);
    // A draw without a selection picks one of these four entries evenly, so a summon has one
    // chance in four.
    EXPECT_THAT(belt().RANDOM_ORDER, ElementsAre("summon", "finish", "finish", "finish"));
    EXPECT_EQ(belt().RANDOM_FINISH.size(), 26u);
    EXPECT_EQ(belt().RANDOM_WEAPON.size(), 5u);
    EXPECT_FALSE(canTap(part("summonCard")));
    EXPECT_FALSE(canTap(part("removeWeapon")));
    // weaponShown() gives "not one child" unless the area holds exactly one clip, so this also
    // checks that the empty weapon is a clip of its own and not a bare area.
    EXPECT_EQ(weaponShown(), "olvatweapon_none");
    EXPECT_EQ(at("areaOlvatWeapon")->childAt(0)->name(), "") << "the layout's placeholder until the first reload";
    EXPECT_EQ(app().findPath("displaySelectWeapon"), nullptr);
    EXPECT_EQ(app().findPath("areaForm"), nullptr);
}

// The label of areaKeyUnder tracks the steps: "display" once picked, "ready" after the second tap,
// "active" after the third. The first tap shows in the lid instead.
TEST_F(OlvatBeltTest, ThreeTapsOpenTheLidLowerTheKeyAndTransform) {
    pickKey("ludrin");
    EXPECT_EQ(at(part("areaKeyUnder"))->currentLabel(), "display");
    markNow();
    tapKey();  // O1: the lid
    EXPECT_TRUE(record().isAuthorize);
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_EQ(at(keyPath("areaLid"))->currentLabel(), "active");
    tapKey();  // O2: ready
    EXPECT_TRUE(record().isReadyHenshin);
    EXPECT_EQ(at(part("areaKeyUnder"))->currentLabel(), "ready");
    // The mark was set before the first tap, so this covers both taps: opening the lid and
    // lowering the key start no cue.
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_FALSE(canTap(part("summonCard")));

    markNow();
    tapKey();  // O3: the transformation, at once
    EXPECT_TRUE(record().itemSelect.indriver);
    EXPECT_TRUE(record().isHenshin);
    EXPECT_TRUE(canTap(part("summonCard")));
    EXPECT_EQ(at(part("areaKeyUnder"))->currentLabel(), "active");
    settle();
    // A cue chained to another starts when that one ends, which is 1000 ms later in these runs.
    // The @1000 and @2000 values in the other tests come from the same chaining.
    EXPECT_THAT(starts(), ElementsAre("olvatdriverOlvatriserSound@0", "ludrinHenshinAddSound@1000"));
}

// With this key the third tap inserts only the body. The transformation, and with it the card
// button, waits for the metal button, so transform() would fail its isHenshin assertion here.
TEST_F(OlvatBeltTest, ThessickWaitsForItsMetalButton) {
    pickKey("thessick");
    tapKey();
    tapKey();
    markNow();
    tapKey();  // the body: the first, incomplete insertion
    EXPECT_TRUE(record().metalIndriver);
    EXPECT_FALSE(record().isHenshin);
    // With the 400 ms inside tapKey this makes 1900 ms, enough for the loop that starts at 1000
    // ms.
    wait(1500);
    EXPECT_THAT(starts(), ElementsAre("quelmdriverPressSound@0", "thessickLoopBeforeHenshinSound@1000"));
    EXPECT_THAT(events(), Contains("start thessickLoopBeforeHenshinSound loops=9999"));

    markNow();
    // A plain tap, so that the label is read at once, without the settling wait of tapKey.
    tap(keyPath());  // the body again: the error, then the wait
    EXPECT_EQ(at(part("areaKeyUnder"))->currentLabel(), "finish");
    wait(2500);
    EXPECT_THAT(starts(), ElementsAre("quelmdriverErrorSound@0", "thessickTryagainSound@1000",
                                      "thessickLoopBeforeHenshinSound@2000"));
    EXPECT_FALSE(canTap(part("summonCard")));

    markNow();
    tap(keyPath("metalButton"));
    EXPECT_TRUE(record().isHenshin);
    EXPECT_TRUE(canTap(part("summonCard")));
    settle();
    EXPECT_THAT(starts(), ElementsAre("thessickCloseSound@0", "thessickHenshinAddSound@1000"));
    // The loop is started with 9999 repeats, so it has to be stopped explicitly when the
    // transformation begins.
    EXPECT_THAT(events(), Contains("stop thessickLoopBeforeHenshinSound"));
}

// ---- the punishment finish ---------------------------------------------------

struct PunishmentRow {
    const char* name;
    const char* key;
    std::vector<std::string> starts;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages instead of its raw bytes. It must stay in the namespace of the row type.
void PrintTo(const PunishmentRow& row, std::ostream* os) { *os << row.name; }

// The second key has no finish cue of its own, so the chain must end after the punishment cue
// rather than start an empty one.
const PunishmentRow punishmentRows[] = {
    {"KeysFinishCue", "ludrin", {"olvatdriverJusticePunishmentSound@0", "ludrinFinishSound@1000"}},
    {"KeyWithoutFinishCue", "olvat", {"olvatdriverJusticePunishmentSound@0"}},
};

// The fixture is not itself parameterised, so WithParamInterface is mixed in to give TEST_P its
// GetParam().
class OlvatPunishmentTest : public OlvatBeltFixture, public ::testing::WithParamInterface<PunishmentRow> {};

// transform() has used the three insertion taps, so this fourth tap is the first that can play a
// finish.
TEST_P(OlvatPunishmentTest, AKeyTapWithoutAnOrderPlaysThePunishment) {
    transform(GetParam().key);
    markNow();
    tap(keyPath());
    EXPECT_EQ(at(part("areaKeyUnder"))->currentLabel(), "finish");
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(GetParam().starts));
}

INSTANTIATE_TEST_SUITE_P(Keys, OlvatPunishmentTest, ::testing::ValuesIn(punishmentRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The mode replaces the key's finish cue in the record. The belt reads that cue when the
// punishment ends, and then puts the default cues back and clears the mode text. A reset at the
// tap would lose the power cue before it could play.
TEST_F(OlvatBeltTest, CauldryModeFinishIsReadAtTheEndOfThePunishmentThenReset) {
    transform("cauldry");
    tap(keyPath("activeButtonOver"));  // the first mode: power
    settle();
    ASSERT_EQ(record().itemSelect.finishSound.cueName(), "cauldryPowerFinishSound");
    markNow();
    tapKey();
    // 400 ms in tapKey plus these 500 make 900 ms, just short of the punishment's end at 1000 ms.
    wait(500);
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryPowerFinishSound") << "not before the cue ends";
    settle();
    EXPECT_THAT(starts(), ElementsAre("olvatdriverJusticePunishmentSound@0", "cauldryPowerFinishSound@1000"));
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryFinishSound");
    EXPECT_EQ(record().itemSelect.finishNameSound.cueName(), "cauldryFinishNameSound");
    EXPECT_EQ(root().textCauldry, "");
}

// The reset belongs to the end of the punishment cue, so a cue that is cut off must not trigger
// it.
TEST_F(OlvatBeltTest, AStopAllBeforeThePunishmentEndsKeepsTheCauldryMode) {
    transform("cauldry");
    tap(keyPath("activeButtonOver"));
    settle();
    tapKey();
    wait(500);
    tapKey();  // a second finish cuts the first; only its own end resets the cues
    // This is 1800 ms after the first finish tap but only 900 ms after the second. Had the first
    // cue's end still counted, it would have reset the mode at 1000 ms.
    wait(500);
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryPowerFinishSound");
    settle();
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryFinishSound");
}

// ---- cards and orders ----------------------------------------------------------

TEST_F(OlvatBeltTest, TheCardButtonOpensTheCardPageAndACardPickPushesIt) {
    // The card button is tappable only once the key is in, so the card tests transform first.
    transform("ludrin");
    tap(part("summonCard"));
    EXPECT_EQ(record().selectMenu, "olvatcard");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "active");
    EXPECT_EQ(at("areaMenuList/areaBuckle")->currentLabel(), "olvatcard");
    for (const char* button : {"menuSelectMain", "menuSelectSuper"})
        EXPECT_EQ(at(std::string("areaMenuList/areaBuckle/") + button)->currentLabel(), "none") << button;
    markNow();
    // The item's name is written out here instead of going through pushCard, so that the page can
    // be checked between the two taps.
    tap("areaMenuList/areaBuckle/menuItemOlvatCosbel");
    EXPECT_EQ(record().selectMenu, "main");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");
    EXPECT_TRUE(belt().isReadyOrder);
    EXPECT_FALSE(belt().isOrder);
    EXPECT_EQ(belt().olvatCardname, "olvatCosbelFinal");
    EXPECT_EQ(at(part("olvatpaper"))->currentLabel(), "ready");
    // The paper halts on "ready" after the push. It moves on to "active" when the lever reaches
    // its frame 31.
    EXPECT_FALSE(at(part("olvatpaper"))->isPlaying());
    settle();
    EXPECT_THAT(starts(), ElementsAre("olvatdriverPushCardSound@0"));
    EXPECT_EQ(record().itemSelect.name, "ludrin") << "a card pick leaves the key as it is";
}

// The second pick still closes the card page and returns the menu to "main"; the card name, the
// paper and the cues stay untouched.
TEST_F(OlvatBeltTest, ASecondCardWhileOneIsPushedIsIgnored) {
    transform("ludrin");
    pushCard("olvatCosbelFinal");
    settle();
    markNow();
    pushCard("olvatWemblyFinal");
    EXPECT_EQ(belt().olvatCardname, "olvatCosbelFinal");
    EXPECT_EQ(at(part("olvatpaper"))->currentLabel(), "ready");
    EXPECT_EQ(record().selectMenu, "main");
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
}

// An item's name can't be derived from the card id alone: some cards lose "Final", some keep it,
// and one loses "Olvat" instead. The literals check cardItem(), which pushCard depends on to find
// its tap target.
TEST_F(OlvatBeltTest, TheCardItemsFollowTheMenuNamingRule) {
    EXPECT_EQ(cardItem("olvatDelmorFinal"), "menuItemOlvatDelmor");
    EXPECT_EQ(cardItem("olvatFardelFinal"), "menuItemOlvatFardel");
    EXPECT_EQ(cardItem("olvatGromwelFinal"), "menuItemOlvatGromwelFinal");
    EXPECT_EQ(cardItem("olvatWemblyFinal"), "menuItemWemblyFinal");
    EXPECT_EQ(cardItem("olvatDimension"), "menuItemOlvatDimension");
}

// The lever: the order loop at once, the paper on lever frame 31, and the
// select clips on their frame 20 for a weapon card only.
struct LeverRow {
    const char* name;
    const char* card;
    // When true the selects leave for "ready" at once and stop on frame 20; when false they stay
    // on "none" at frame 1.
    bool selectsRise;
};
void PrintTo(const LeverRow& row, std::ostream* os) { *os << row.name; }

const LeverRow leverRows[] = {
    {"WeaponCard", "olvatTandroFinal", true},
    {"CardWithoutWeapon", "olvatOrmishFinal", false},
};

class OlvatLeverTest : public OlvatBeltFixture, public ::testing::WithParamInterface<LeverRow> {};

TEST_P(OlvatLeverTest, TheLeverGivesTheOrder) {
    transform("ludrin");
    pushCard(GetParam().card);
    settle();
    // A tick is a thirtieth of a second, so 100 ms is three whole ticks. The checks below have a
    // margin of 1 ms and need the lever tap to fall on a tick.
    wait(100);  // on the tick grid
    markNow();
    tap(part("olvatLeverButton"));
    EXPECT_TRUE(belt().isOrder);
    EXPECT_EQ(at(part("olvatLeverButton"))->currentLabel(), "active");
    const char* rest = GetParam().selectsRise ? "ready" : "none";
    for (const char* select : {"selectFinishButton", "selectWeaponButton"})
        EXPECT_EQ(at(part(select))->currentLabel(), rest) << select;

    // The clips are already on "ready" but their buttons take no tap until frame 20, so the label
    // alone does not show that a select can be used.
    wait(599);  // frame 20 is due 18 ticks after the lever: 600 ms
    EXPECT_FALSE(canTap(part("selectWeaponButton/selectButton")));
    wait(1);
    for (const char* select : {"selectFinishButton", "selectWeaponButton"}) {
        EXPECT_EQ(canTap(part(std::string(select) + "/selectButton")), GetParam().selectsRise) << select;
        EXPECT_EQ(at(part(select))->currentFrame(), GetParam().selectsRise ? 20 : 1) << select;
    }

    // 599 + 1 + 366 is 966 ms, just before the frame is due; the next millisecond crosses it.
    wait(366);  // lever frame 31 is due 29 ticks after the lever: 966.7 ms
    EXPECT_EQ(at(part("olvatpaper"))->currentLabel(), "ready");
    wait(1);
    EXPECT_EQ(at(part("olvatpaper"))->currentLabel(), "active");
    // Brings the time since the lever to 2167 ms, well past the loop's start at 1000 ms.
    wait(1200);
    EXPECT_THAT(starts(), ElementsAre("olvatdriverShikkouSound@0", "olvatdriverShikkouLoopSound@1000"));
    EXPECT_THAT(events(), Contains("start olvatdriverShikkouLoopSound loops=9999"));

    markNow();
    tap(part("olvatLeverButton"));  // the order is given: nothing more
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cards, OlvatLeverTest, ::testing::ValuesIn(leverRows),
                         [](const auto& info) { return std::string(info.param.name); });

// After the key is in, the lever still takes the tap, but without a pushed card it neither moves
// nor sets isOrder.
TEST_F(OlvatBeltTest, TheLeverDoesNothingWithoutACard) {
    transform("ludrin");
    markNow();
    tap(part("olvatLeverButton"));
    wait(1500);
    EXPECT_FALSE(belt().isOrder);
    EXPECT_EQ(at(part("olvatLeverButton"))->currentFrame(), 1);
    EXPECT_THAT(starts(), IsEmpty());
}

// A pushed card and a given order are separate states: isReadyOrder alone does not change what the
// key tap plays, and the punishment does not use up the card. Only when the lever has also set
// isOrder does the tap spend both.
TEST_F(OlvatBeltTest, APushedCardWithoutTheLeverStaysThroughAPunishment) {
    transform("ludrin");
    pushCard("olvatOrmishFinal");
    settle();
    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), ElementsAre("olvatdriverJusticePunishmentSound@0", "ludrinFinishSound@1000"));
    EXPECT_TRUE(belt().isReadyOrder);
    EXPECT_EQ(belt().olvatCardname, "olvatOrmishFinal");

    tap(part("olvatLeverButton"));
    settle(1500);
    markNow();
    tapKey();
    settle();
    // No seed is set, because a card without a weapon ends in an attack whichever outcome is
    // drawn. The check counts on this card having a single attack cue.
    EXPECT_THAT(starts(), ElementsAre("olvatdriverJusticeOrderSound@0", "olvatdriverDravelOrmishFinishSound@1000"));
    EXPECT_FALSE(belt().isReadyOrder || belt().isOrder);
    EXPECT_EQ(belt().olvatCardname, "");

    markNow();
    tapKey();  // the order is spent: the punishment again
    settle();
    EXPECT_THAT(starts(), ElementsAre("olvatdriverJusticePunishmentSound@0", "ludrinFinishSound@1000"));
}

// The selection outlives its order and is cleared by the next card push. Without that clearing, an
// old choice would decide the following order.
TEST_F(OlvatBeltTest, TheKeyTapPutsTheSelectClipsDownAndEndsTheOrderLoop) {
    transform("ludrin");
    giveOrder("olvatTandroFinal");
    ASSERT_EQ(at(part("selectFinishButton"))->currentFrame(), 20);
    tap(part("selectFinishButton/selectButton"));
    // giveOrder has waited 700 ms, so this reaches 1100 ms, past the loop's start at 1000 ms.
    // Earlier there would be no loop to stop.
    wait(400);  // the order loop has begun
    markNow();
    tapKey();
    for (const char* select : {"selectFinishButton", "selectWeaponButton"})
        EXPECT_EQ(at(part(select))->currentLabel(), "none") << select;
    EXPECT_THAT(events(), Contains("stop olvatdriverShikkouLoopSound"));
    EXPECT_EQ(belt().olvatFinishSelect, "finish") << "kept until the next card push";
    settle();
    pushCard("olvatTandroFinal");
    EXPECT_EQ(belt().olvatFinishSelect, "");
}

// ---- the select clips ------------------------------------------------------------

struct SelectRow {
    const char* name;
    const char* tapped;
    const char* other;
    // The value expected in olvatFinishSelect. The weapon select stores "summon", the same word
    // that RANDOM_ORDER uses.
    const char* outcome;
};
void PrintTo(const SelectRow& row, std::ostream* os) { *os << row.name; }

const SelectRow selectRows[] = {
    {"Finish", "selectFinishButton", "selectWeaponButton", "finish"},
    {"Weapon", "selectWeaponButton", "selectFinishButton", "summon"},
};

class OlvatSelectTest : public OlvatBeltFixture, public ::testing::WithParamInterface<SelectRow> {};

// The choice is final for the order: after one tap neither select can be tapped, so the player
// can't switch.
TEST_P(OlvatSelectTest, ATapFixesTheOutcomeAndPutsTheOtherSelectDown) {
    transform("ludrin");
    // The card must have a weapon, otherwise the selects would not rise and there would be nothing
    // to tap.
    giveOrder("olvatPemmitFinal");
    markNow();
    tap(part(std::string(GetParam().tapped) + "/selectButton"));
    EXPECT_EQ(belt().olvatFinishSelect, GetParam().outcome);
    EXPECT_EQ(at(part(GetParam().tapped))->currentLabel(), "active");
    EXPECT_EQ(at(part(GetParam().other))->currentLabel(), "none");
    EXPECT_THAT(starts(), IsEmpty());
    for (const char* select : {GetParam().tapped, GetParam().other})
        EXPECT_FALSE(canTap(part(std::string(select) + "/selectButton"))) << select;
}

INSTANTIATE_TEST_SUITE_P(Selects, OlvatSelectTest, ::testing::ValuesIn(selectRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the draws --------------------------------------------------------------------

// One row: a card, the select tapped before the key ("" for none), a seed.
// The expected outcome comes from the same splitmix64 draws in the order the
// belt takes them: the order's u, then the weapon's or the attack's.
struct DrawRow {
    const char* name;
    const char* card;
    const char* select;  // "", "selectFinishButton" or "selectWeaponButton"
    // Applied just before the key tap, so draws taken earlier in the run do not shift the outcome.
    std::uint64_t seed;
};
void PrintTo(const DrawRow& row, std::ostream* os) { *os << row.name; }

// The rows cover a weapon card and a card without one under both outcomes, a summon that falls
// back to an attack, selections that override the draw, and cards whose single attack cue takes no
// second draw.
const DrawRow drawRows[] = {
    // Seeds 3 and 10 draw "summon" first, the others "finish".
    {"CosbelSeed1", "olvatCosbelFinal", "", 1},
    {"CosbelSummonFallsBackSeed3", "olvatCosbelFinal", "", 3},
    {"CosbelSeed7", "olvatCosbelFinal", "", 7},
    {"PemmitSummonSeed3", "olvatPemmitFinal", "", 3},
    {"PemmitFinishSeed6", "olvatPemmitFinal", "", 6},
    {"TandroFinishSeed1", "olvatTandroFinal", "", 1},
    {"TandroSummonSeed3", "olvatTandroFinal", "", 3},
    {"TandroFinishSeed4", "olvatTandroFinal", "", 4},
    {"TandroSummonSeed10", "olvatTandroFinal", "", 10},
    {"TandroWeaponSelect", "olvatTandroFinal", "selectWeaponButton", 1},
    {"TandroFinishSelect", "olvatTandroFinal", "selectFinishButton", 1},
    {"WemblyFinishSelect", "olvatWemblyFinal", "selectFinishButton", 6},
    {"CiltinSingleCue", "olvatCiltinFinal", "", 2},
    {"DimensionSingleCue", "olvatDimension", "", 8},
};

// Maps a draw u, at least 0 and below 1, to an index below n: with n = 4, u = 0.2 gives 0 and u =
// 0.8 gives 3. It consumes one draw even when n is 1, which the count at the end of the test
// relies on.
std::size_t pick(Random& random, std::size_t n) {
    return static_cast<std::size_t>(std::floor(random.next() * static_cast<double>(n)));
}

class OlvatDrawTest : public OlvatBeltFixture, public ::testing::WithParamInterface<DrawRow> {};

// A second generator with the same seed replays the belt's draws in step. If the belt changes the
// number or order of its draws, this mirror has to change with it.
TEST_P(OlvatDrawTest, TheOrderPlaysTheDrawnOutcome) {
    const DrawRow& row = GetParam();
    transform("ludrin");
    giveOrder(row.card);
    if (*row.select) tap(part(std::string(row.select) + "/selectButton"));
    const std::vector<SoundAsset> attacks = belt().RANDOM_FINISH.at(row.card);
    const bool hasWeapon = belt().RANDOM_WEAPON.contains(row.card);

    Random expected(row.seed);
    std::vector<std::string> orders = {"summon", "finish", "finish", "finish"};
    // A selection shortens the list to one entry but does not skip the draw, so the later draws
    // stay aligned with the case without a selection.
    if (*row.select) orders = {std::string_view(row.select) == "selectWeaponButton" ? "summon" : "finish"};
    std::string outcome = orders[pick(expected, orders.size())];
    std::vector<std::string> want = {"olvatdriverJusticeOrderSound@0"};
    if (outcome == "summon" && hasWeapon) {
        // The result is dropped because the weapon is the front of its list, but the belt takes a
        // draw for it all the same.
        pick(expected, 1);
        want.push_back("olvatdriverSummonWeaponSound@1000");
    } else {
        // Unlike the weapon, a single attack cue takes no draw. An order therefore uses two draws
        // for a weapon or for several attacks, and one for a single attack.
        std::size_t index = attacks.size() == 1 ? 0 : pick(expected, attacks.size());
        want.push_back(attacks[index].cueName() + "@1000");
    }

    app().random().reseed(row.seed);
    markNow();
    tapKey();
    // With the wait in tapKey this is 1500 ms after the tap, so the second cue at 1000 ms has
    // started and the weapon is in place.
    wait(1100);
    EXPECT_THAT(starts(), ElementsAreArray(want));
    EXPECT_EQ(weaponShown(), outcome == "summon" && hasWeapon ? belt().RANDOM_WEAPON.at(row.card).front()
                                                              : "olvatweapon_none");
    EXPECT_EQ(canTap(part("removeWeapon")), outcome == "summon" && hasWeapon);
    // Equal next values show that both generators have advanced by the same number of steps.
    EXPECT_EQ(app().random().next(), expected.next()) << "the order took one draw too many or too few";
}

INSTANTIATE_TEST_SUITE_P(Seeds, OlvatDrawTest, ::testing::ValuesIn(drawRows),
                         [](const auto& info) { return std::string(info.param.name); });

// At one in four, 40 orders should give about 10 summons. The bounds accept 4 to 19, wide enough
// for chance but too narrow for a belt that never summons or does so half the time.
TEST_F(OlvatBeltTest, WithoutASelectionAboutOneOrderInFourSummons) {
    transform("ludrin");
    int summons = 0;
    for (int i = 0; i < 40; ++i) {
        giveOrder("olvatTandroFinal");
        tapKey();
        settle();
        summons += weaponShown() == "olvatweapon_tandrel";
        // The weapon stays shown after its order, so it has to go before the next round; otherwise
        // a later finish would be counted as a summon.
        if (canTap(part("removeWeapon"))) tap(part("removeWeapon"));
    }
    EXPECT_GT(summons, 3);
    EXPECT_LT(summons, 20);
}

// ---- the weapon area, the remove control and the eject -------------------------------

TEST_F(OlvatBeltTest, RemoveWeaponEmptiesTheAreaAndHidesItself) {
    transform("ludrin");
    giveOrder("olvatHollinFinal");
    tap(part("selectWeaponButton/selectButton"));
    tapKey();
    settle();
    ASSERT_EQ(weaponShown(), "olvatweapon_hobbart");
    ASSERT_EQ(at("areaOlvatWeapon")->childAt(0)->name(), "ridecard");
    tap(part("removeWeapon"));
    EXPECT_EQ(weaponShown(), "olvatweapon_none");
    EXPECT_EQ(at("areaOlvatWeapon")->childAt(0)->name(), "ridecard");
    EXPECT_FALSE(canTap(part("removeWeapon")));
    EXPECT_NE(app().findPath(part("removeWeapon")), nullptr) << "hidden, not removed";
}

// Sets up two things at once, a weapon left by a spent order and a second order still pending with
// its loop running, because the eject has to clear both.
TEST_F(OlvatBeltTest, TheEjectClearsCardOrderAndWeapon) {
    transform("ludrin");
    giveOrder("olvatWemblyFinal");
    tap(part("selectWeaponButton/selectButton"));
    tapKey();
    settle(1500);
    ASSERT_EQ(weaponShown(), "olvatweapon_wemblybuster");
    giveOrder("olvatTandroFinal");
    wait(400);  // the order loop has begun
    markNow();
    tap("displaySelectLumbrel/removeButton");
    EXPECT_THAT(starts(), ElementsAre("quelmdriverOutSound@0"));
    EXPECT_THAT(events(), Contains("stop olvatdriverShikkouLoopSound"));
    EXPECT_FALSE(belt().isReadyOrder || belt().isOrder);
    EXPECT_EQ(belt().olvatCardname, "");
    EXPECT_EQ(belt().olvatFinishSelect, "");
    EXPECT_FALSE(canTap(part("summonCard")));
    EXPECT_FALSE(canTap(part("removeWeapon")));
    EXPECT_EQ(at(part("olvatpaper"))->currentLabel(), "none");
    for (const char* p : {"selectFinishButton", "selectWeaponButton", "metalKey", "areaKeyUnder"})
        EXPECT_EQ(at(part(p))->currentLabel(), "none") << p;
    EXPECT_EQ(weaponShown(), "olvatweapon_none");
    EXPECT_TRUE(record().itemSelect.name.empty());
}

// The key is picked but never pushed in, so the eject has no out cue to play. The reload shows
// only in the child's name, which goes from the layout's "" to "ridecard" while the symbol stays
// the same.
TEST_F(OlvatBeltTest, AnEjectBeforeAnyWeaponStillReloadsTheEmptyWeapon) {
    markNow();
    tap("displaySelectLumbrel/activeButton");
    tap("areaMenuList/areaBuckle/menuItemLudrin");
    tap("displaySelectLumbrel/removeButton");
    EXPECT_THAT(starts(), IsEmpty()) << "no key was in the belt";
    EXPECT_EQ(weaponShown(), "olvatweapon_none");
    EXPECT_EQ(at("areaOlvatWeapon")->childAt(0)->name(), "ridecard");
}

// The eject clears the card cycle, but a change of key does not. The card button even stays
// tappable although the new key has not been pushed in yet.
TEST_F(OlvatBeltTest, AnotherKeyLeavesTheCardCycleAndTheWeapon) {
    transform("ludrin");
    giveOrder("olvatHollinFinal");
    tap(part("selectWeaponButton/selectButton"));
    tapKey();
    settle();
    pushCard("olvatCosbelFinal");
    pickKey("cendle");
    EXPECT_TRUE(belt().isReadyOrder);
    EXPECT_EQ(belt().olvatCardname, "olvatCosbelFinal");
    EXPECT_TRUE(canTap(part("summonCard")));
    EXPECT_EQ(weaponShown(), "olvatweapon_hobbart");
}

// For this key the metal key spends an order as a key tap does, with the same cues, but it leaves
// the select clips where they are.
TEST_F(OlvatBeltTest, MetalKeyPlaysTheFinishForThessickOnly) {
    pickKey("thessick");
    tapKey();
    tapKey();
    tapKey();
    tap(keyPath("metalButton"));
    settle();
    giveOrder("olvatTandroFinal");
    // Fixes the outcome, so the expected cues don't depend on a draw.
    tap(part("selectWeaponButton/selectButton"));
    markNow();
    tap(part("metalKey"));
    EXPECT_EQ(at(part("metalKey"))->currentLabel(), "finish");
    EXPECT_EQ(at(part("selectWeaponButton"))->currentLabel(), "active") << "the metal key leaves the selects";
    settle(1500);
    EXPECT_THAT(starts(), ElementsAre("olvatdriverJusticeOrderSound@0", "olvatdriverSummonWeaponSound@1000"));

    transform("ludrin");
    markNow();
    tap(part("metalKey"));
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
}

// A state of the belt reached by taps: a key walked through some of its steps
// (the thessick key waits for its metal button after three), or ejected.
struct BeltStateRow {
    const char* name;
    const char* key;  // "" for none
    // Taps after the pick: 0 leaves the key chosen, 2 makes it ready, 3 pushes it in.
    int keyTaps;
    bool ejected;
};
void PrintTo(const BeltStateRow& row, std::ostream* os) { *os << row.name; }

const BeltStateRow beltStateRows[] = {
    {"Empty", "", 0, false},
    {"KeyChosen", "ludrin", 0, false},
    {"Ready", "ludrin", 2, false},
    {"Transformed", "ludrin", 3, false},
    {"ThessickWaiting", "thessick", 3, false},
    {"Ejected", "ludrin", 3, true},
};

class OlvatTapAreaTest : public OlvatBeltFixture, public ::testing::WithParamInterface<BeltStateRow> {};

// Both controls keep their tap area in each of these states, including those where a tap has no
// effect; the belt ignores the tap rather than closing the control.
TEST_P(OlvatTapAreaTest, MetalKeyAndLeverTakeTaps) {
    const BeltStateRow& row = GetParam();
    if (*row.key) pickKey(row.key);
    for (int i = 0; i < row.keyTaps; ++i) tapKey();
    if (row.ejected) tap("displaySelectLumbrel/removeButton");
    settle();
    for (const char* p : {"metalKey", "olvatLeverButton"}) EXPECT_TRUE(canTap(part(p))) << p;
}

INSTANTIATE_TEST_SUITE_P(States, OlvatTapAreaTest, ::testing::ValuesIn(beltStateRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The button changes selectMenu, but an open menu keeps the page it was built with, so the two
// disagree. A key picked from that page is taken as usual and leaves selectMenu on "olvatcard".
TEST_F(OlvatBeltTest, TheCardButtonWhileTheMenuIsOpenKeepsThePage) {
    transform("ludrin");
    tap("displaySelectLumbrel/activeButton");
    ASSERT_EQ(at("areaMenuList/areaBuckle")->currentLabel(), "main");
    tap(part("summonCard"));
    EXPECT_EQ(record().selectMenu, "olvatcard");
    EXPECT_EQ(at("areaMenuList/areaBuckle")->currentLabel(), "main") << "the open menu is not rebuilt";
    tap("areaMenuList/areaBuckle/menuItemCendle");
    EXPECT_EQ(record().selectMenu, "olvatcard");
    EXPECT_EQ(record().itemSelect.name, "cendle");
}

TEST_F(OlvatBeltTest, ACardPickOnAnotherBeltOnlyResetsTheMenu) {
    tap("beltMenuButton/activeButton");
    tap("areaMenuOther/menuItem01");
    record().selectMenu = "olvatcard";  // left over from an olvat screen
    // Opening the menu builds the page named by selectMenu, so the leftover value brings up the
    // cards on a belt that has no use for them.
    tap("displaySelectLumbrel/activeButton");
    ASSERT_EQ(at("areaMenuList/areaBuckle")->currentLabel(), "olvatcard");
    markNow();
    tap("areaMenuList/areaBuckle/menuItemOlvatDelmor");
    // The pick must still put selectMenu back to "main", or the next opening would show the card
    // page again.
    EXPECT_EQ(record().selectMenu, "main");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");
    EXPECT_THAT(starts(), IsEmpty());
}

}  // namespace
}  // namespace beltsim::test
