// The key's top button: the press cycles before the transformation, and the
// charges, modes and finish arming after it.
#include "menus/KeyFlowFixture.h"

namespace beltsim::test {
namespace {

using Cues = std::vector<std::string>;
using Lines = std::vector<std::string>;

// Gives the plain cases below their own suite name and serves as base for the parameterised
// suites, which add a table row. They share one pattern: pick a key, call mark(), press, wait,
// then compare what was recorded after the mark.
class KeyActivationTest : public KeyFlowFixture {};

// Press cycles: the cues each press starts, press after press.
struct PressCycleCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    const char* key;
    // One inner list per press, with that press's cues in the order they start. A row that runs
    // one press past the key's last position also proves the wrap back to the first.
    std::vector<Cues> presses;
};
// GoogleTest finds this overload by argument type and prints the row's name in a failure message;
// without it the struct would be dumped as raw bytes.
void PrintTo(const PressCycleCase& row, std::ostream* os) { *os << row.name; }

// The number word in a row's name is the length of the key's cycle. FourFennick lists five
// presses: positions 1 to 4, then position 1 again. Cue names follow no single rule, since fenwary
// goes from Active to Ability2 while pennardr goes from Active to Ability, so each cue is spelled
// out rather than built from the key.
const PressCycleCase pressCycleCases[] = {
    {"TwoAlternatesVoiceAndAbility", "ludrin",
     {{"ludrinActiveSound"}, {"ludrinAbilitySound"}, {"ludrinActiveSound"}, {"ludrinAbilitySound"}}},
    {"TwoWithFamilyAbility", "numbrak", {{"numbrakActiveSound"}, {"ambrowAbilitySound"}, {"numbrakActiveSound"}}},
    {"TwoWithBorrowedAbility", "yarrick", {{"yarrickActiveSound"}, {"orbiskAbilitySound"}}},
    {"ThreeFenwaryHasOwnSecondAndThird", "fenwary",
     {{"fenwaryActiveSound"}, {"fenwaryAbility2Sound"}, {"fenwaryAbility3Sound"}, {"fenwaryActiveSound"}}},
    {"ThreeBolgrimHasOwnSecondAndThird", "bolgrim",
     {{"bolgrimActiveSound"}, {"bolgrimAbility2Sound"}, {"bolgrimAbility3Sound"}, {"bolgrimActiveSound"}}},
    {"ThreeKeplowSpellsAbiliti", "keplow",
     {{"keplowActiveSound"}, {"keplowAbilitySound"}, {"keplowAbiliti2Sound"}, {"keplowActiveSound"}}},
    {"ThreeThessick", "thessick", {{"thessickActiveSound"}, {"thessickAbilitySound"}, {"thessickAbility2Sound"}}},
    {"ThreePildrum", "pildrum", {{"pildrumActiveSound"}, {"pildrumAbilitySound"}, {"pildrumAbility2Sound"}}},
    {"ThreeAndroidFamily", "pennardr",
     {{"pennardrActiveSound"}, {"pennardrAbilitySound"}, {"pennardrAbility2Sound"}, {"pennardrActiveSound"}}},
    {"FourFennick", "fennick",
     {{"fennickActiveSound"},
      {"fennickAbilitySound"},
      {"fennickAbility2Sound"},
      {"fennickAbility3Sound"},
      {"fennickActiveSound"}}},
    {"FiveGaldry", "galdry",
     {{"galdryJumpSound"},
      {"galdryCreateSound"},
      {"galdry03AbilitySound"},
      {"galdryThereAndMirelAbilitySound"},
      {"galdryOutsidersAbilitySound"},
      {"galdryJumpSound"}}},
    {"SixCauldryRotatesFirst", "cauldry",
     {{"cauldryRotateSound", "cauldryActiveSound"},
      {"cauldryRotateSound", "cauldryAbility0GatheringSound"},
      {"cauldryRotateSound", "cauldryAbility0PowerSound"},
      {"cauldryRotateSound", "cauldryAbility2SpeedSound"},
      {"cauldryRotateSound", "cauldryAbility3ElementRiseSound"},
      {"cauldryRotateSound", "cauldryAbility4AllRiseSound"},
      {"cauldryRotateSound", "cauldryActiveSound"}}},
};

class PressCycleTest : public KeyActivationTest, public ::testing::WithParamInterface<PressCycleCase> {};

// The presses run on one key without an eject between them, so each expectation depends on the
// position left by the press before it. A press that failed to advance would shift the rows after
// it.
TEST_P(PressCycleTest, EachPressPlaysItsPositionAndAdvances) {
    const PressCycleCase& c = GetParam();
    pickKey(c.key);
    // Cues are compared as whole lists, so an extra or missing cue fails as well as a wrong one;
    // cauldry needs two entries for each press, the rotation first.
    for (std::size_t i = 0; i < c.presses.size(); ++i)
        EXPECT_EQ(pressAndListen(), c.presses[i]) << "press " << i + 1;
    EXPECT_FALSE(record().isHenshin) << "the top button never transforms";
}

// The lambda names each instance after its row, giving
// Keys/PressCycleTest.EachPressPlaysItsPositionAndAdvances/FourFennick instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Keys, PressCycleTest, ::testing::ValuesIn(pressCycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The four loop keys: the first press's cue hands over to a loop, the second
// press stops it.
struct LoopKeyCase {
    const char* key;
    // Spelled out because the names differ: olvat's loop is olvatLoopSound, while the other three
    // put Active before Loop.
    const char* loop;
    const char* ability;  // "" when the key has no ability cue
};
void PrintTo(const LoopKeyCase& row, std::ostream* os) { *os << row.key; }

const LoopKeyCase loopKeyCases[] = {
    {"olvat", "olvatLoopSound", ""},
    {"morbet", "morbetActiveLoopSound", "morbetAbilitySound"},
    {"kimbrel", "kimbrelActiveLoopSound", "kimbrelAbilitySound"},
    {"jaskel", "jaskelActiveLoopSound", "jaskelAbilitySound"},
};

class LoopKeyTest : public KeyActivationTest, public ::testing::WithParamInterface<LoopKeyCase> {};

// The loop is started by the end of the voice cue, not by the press itself, so the first wait must
// outlast that cue. For morbet the first press gives start and end of morbetActiveSound, then the
// start of morbetActiveLoopSound; the second gives the loop's stop, then morbetAbilitySound from
// start to end.
TEST_P(LoopKeyTest, FirstPressStartsTheLoopSecondStopsIt) {
    const LoopKeyCase& c = GetParam();
    const std::string key = c.key;
    pickKey(key);
    mark();
    pressTopButton();
    wait(2500);
    EXPECT_EQ(events(), (Lines{"start " + key + "ActiveSound loops=0", "end " + key + "ActiveSound",
                               "start " + std::string(c.loop) + " loops=999"}));
    // The array holds an entry for a running loop, and the second press must leave it empty; a
    // stale entry would show here even if the sound itself had stopped.
    EXPECT_EQ(root().soundLoopArray.size(), 1u);

    mark();
    pressTopButton();
    wait(2500);
    // The stop comes first for each key. Only a key with an ability cue adds a start and an end
    // after it, so olvat's expected list is the stop alone.
    Lines second{"stop " + std::string(c.loop)};
    if (*c.ability) second.insert(second.end(), {"start " + std::string(c.ability) + " loops=0", "end " + std::string(c.ability)});
    EXPECT_EQ(events(), second);
    EXPECT_TRUE(root().soundLoopArray.empty());
    // Two presses take the counter from 1 to 2 and back to 1.
    EXPECT_EQ(root().numberPressKey, 1) << "olvat's empty ability still advances the counter";
}

// At 300 ms the first cue is still playing and no loop exists yet, so the second press has nothing
// to stop. It doesn't cancel the pending hand-over either: when the first cue ends the loop starts
// after all, and one entry stays in the array.
TEST_P(LoopKeyTest, SecondPressBeforeTheFirstCueEndsLetsTheLoopStartLater) {
    const LoopKeyCase& c = GetParam();
    pickKey(c.key);
    pressTopButton();
    wait(300);
    pressTopButton();
    // Marked after the second press, so that the cues read below belong to the wait and not to
    // either press.
    mark();
    wait(2500);
    EXPECT_EQ(cues().back(), c.loop);
    EXPECT_EQ(root().soundLoopArray.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Keys, LoopKeyTest, ::testing::ValuesIn(loopKeyCases),
                         [](const auto& info) { return std::string(info.param.key); });

// The end of the voice cue looks up the selected key at that moment instead of remembering the one
// that was pressed. Ludrin has no loop of its own, yet olvat's loop starts although olvat was
// never pressed.
TEST_F(KeyActivationTest, FirstPressCompletionFollowsTheKeySelectedThen) {
    pickKey("ludrin");
    pressTopButton();
    wait(300);
    pickKey("olvat");  // from the menu, without an eject, while ludrin's voice plays
    mark();
    wait(1500);
    EXPECT_EQ(starts(), Lines{"start olvatLoopSound loops=999"});
}

// The counter belongs to the root clip, not to the key. Two presses on fenwary move it from 1 to
// 3, and ludrin knows positions 1 and 2 only. The press at 3 is silent but still wraps the counter
// to 1, so the next two presses play ludrin's voice and ability.
TEST_F(KeyActivationTest, PressPositionCarriesOverToAKeyChosenWithoutEject) {
    pickKey("fenwary");
    pressAndListen();
    pressAndListen();
    ASSERT_EQ(root().numberPressKey, 3);
    pickKey("ludrin");
    EXPECT_EQ(root().numberPressKey, 3);
    EXPECT_EQ(pressAndListen(), Cues{}) << "position 3 has nothing for a key of type two";
    EXPECT_EQ(pressAndListen(), Cues{"ludrinActiveSound"});
    EXPECT_EQ(pressAndListen(), Cues{"ludrinAbilitySound"});
}

// The counterpart of the case above: the same two presses leave the counter at 3, but the remove
// button resets it, so ludrin's first press is heard at once.
TEST_F(KeyActivationTest, EjectStartsTheNextKeyAtItsFirstPosition) {
    pickKey("fenwary");
    pressAndListen();
    pressAndListen();
    tap("displaySelectLumbrel/removeButton");
    pickKey("ludrin");
    EXPECT_EQ(pressAndListen(), Cues{"ludrinActiveSound"});
}

// A press in the cycle stops nothing. The voice began 200 ms earlier and ends while the ability
// cue still plays, so its end falls between the ability's start and end.
TEST_F(KeyActivationTest, PressCycleOverlapsWhatPlays) {
    pickKey("ludrin");
    pressTopButton();
    wait(200);
    mark();
    pressTopButton();
    wait(2000);
    EXPECT_EQ(events(), (Lines{"start ludrinAbilitySound loops=0", "end ludrinActiveSound", "end ludrinAbilitySound"}));
}

// Transformed on the main belt.

TEST_F(KeyActivationTest, OrdinaryKeyTransformedOnTheMainBeltPlaysNothing) {
    pickKey("ludrin");
    transformOnVantor();
    // Read after the transformation, so that the comparison below covers the press alone.
    const int position = root().numberPressKey;
    mark();
    pressTopButton();
    wait(2500);
    EXPECT_EQ(events(), Lines{});
    EXPECT_EQ(root().numberPressKey, position) << "the transformed branch leaves the counter";
    EXPECT_FALSE(record().isFinish);
}

struct ChargeCase {
    const char* key;
    // Ruvex and yembert share this cue and differ only in the loop that follows, so a mix-up
    // between them shows in the loop's name.
    const char* charge;
    const char* loop;
};
void PrintTo(const ChargeCase& row, std::ostream* os) { *os << row.key; }

const ChargeCase chargeCases[] = {
    {"ruvex", "taskelChargeSound", "taskelChargeLoopRuvexSound"},
    {"yembert", "taskelChargeSound", "taskelChargeLoopYembertSound"},
    {"morbet", "morbetChargeSound", "morbetChargeLoopSound"},
    {"gundry", "gundryFinalBulletSound", "gundryFinalBulletLoopSound"},
};

class ChargeTest : public KeyActivationTest, public ::testing::WithParamInterface<ChargeCase> {};

// The charge starts over what plays; its completion stops all and loops.
TEST_P(ChargeTest, ChargeThenStopAllThenLoop) {
    const ChargeCase& c = GetParam();
    const std::string charge = c.charge, loop = c.loop;
    pickKey(c.key);
    transformOnVantor();
    // Kept to show that charging, like the silent press of an ordinary key, leaves the press
    // counter where it was.
    const int position = root().numberPressKey;
    mark();
    pressTopButton();
    wait(1500);
    EXPECT_EQ(events(), (Lines{"start " + charge + " loops=0", "end " + charge, "start " + loop + " loops=999"}));
    // The second press finds the first loop still running. That loop plays on under the new charge
    // and is stopped only once the charge has ended, just before it starts anew. Stopping at the
    // press would put the stop line first in this list.
    mark();
    pressTopButton();
    wait(1500);
    EXPECT_EQ(events(),
              (Lines{"start " + charge + " loops=0", "end " + charge, "stop " + loop, "start " + loop + " loops=999"}));
    EXPECT_FALSE(record().isFinish) << "no finish is armed on the main belt";
    EXPECT_EQ(root().numberPressKey, position);
}

INSTANTIATE_TEST_SUITE_P(Keys, ChargeTest, ::testing::ValuesIn(chargeCases),
                         [](const auto& info) { return std::string(info.param.key); });

// Finish arming on the riser belts. Those belts are not on screen yet: the key
// is transformed on the main belt and the record then names the riser.
struct ArmingCase {
    const char* name;
    const char* key;
    // Written straight into the record's henshinBelt, which the press reads to choose the finish
    // sequence.
    const char* belt;
    // Start lines only, in order and with their loop counts: finish loops ask for 9999 repeats,
    // the charge loop for 999.
    Lines starts;
};
void PrintTo(const ArmingCase& row, std::ostream* os) { *os << row.name; }

// Rows pair a rule with its exception. Corvinade has its own sequence on calvenor and the ordinary
// one on brennock; bolgrim brings its own horn and loop; ruvex and galdry keep the sounds they
// have on the main belt, yet the finish is armed for them too.
const ArmingCase armingCases[] = {
    {"OrdinaryKeyOnBrennock", "ludrin", "brennock",
     {"start ludrinActiveSound loops=0", "start brennockLoopFinishSound loops=9999"}},
    {"CalvenorUsesTheBrennockLoop", "ludrin", "calvenor",
     {"start ludrinActiveSound loops=0", "start brennockLoopFinishSound loops=9999"}},
    {"OrdinaryKeyOnYorvaneShot", "ludrin", "yorvaneShot",
     {"start ludrinActiveSound loops=0", "start yorvaneShotLoopFinishSound loops=9999"}},
    {"OrdinaryKeyOnYorvaneSlash", "cendle", "yorvaneSlash",
     {"start cendleActiveSound loops=0", "start yorvaneSlashLoopFinishSound loops=9999"}},
    {"CorvinadeOnCalvenor", "corvinade", "calvenor",
     {"start calvenorCorvinodeSound loops=0", "start calvenorCorvinodeLoopFinishSound loops=9999"}},
    {"CorvinadeElsewhereIsOrdinary", "corvinade", "brennock",
     {"start corvinadeActiveSound loops=0", "start brennockLoopFinishSound loops=9999"}},
    {"BolgrimOnAnyRiser", "bolgrim", "yorvaneSlash",
     {"start bolgrimMilitaryHornSound loops=0", "start bolgrimLoopFinishSound loops=9999"}},
    {"RuvexArmsWithItsChargeOnly", "ruvex", "brennock",
     {"start taskelChargeSound loops=0", "start taskelChargeLoopRuvexSound loops=999"}},
    {"GaldryArmsWithItsWeaponOnly", "galdry", "calvenor", {"start galdryArrowOnSound loops=0"}},
};

class FinishArmingTest : public KeyActivationTest, public ::testing::WithParamInterface<ArmingCase> {
protected:
    // The belt is set last because the transformation has to run on the main belt; pressing the
    // top button is left to the caller.
    void transformThenMoveTo(const ArmingCase& c) {
        pickKey(c.key);
        transformOnVantor();
        record().henshinBelt = c.belt;
    }
};

TEST_P(FinishArmingTest, ArmsTheFinishAndPlaysItsSequence) {
    const ArmingCase& c = GetParam();
    transformThenMoveTo(c);
    mark();
    pressTopButton();
    // Long enough for the voice cue to end, since the loop in the expected list starts only then.
    wait(1500);
    EXPECT_TRUE(record().isFinish);
    EXPECT_EQ(starts(), c.starts);
}

INSTANTIATE_TEST_SUITE_P(Risers, FinishArmingTest, ::testing::ValuesIn(armingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first press leaves the finish loop running. No time passes between the second press and the
// check, so the stop and the new voice must both happen within the press. This differs from a
// charge, which stops the other sounds when it ends.
TEST_F(KeyActivationTest, ArmingStopsAllBeforeItsSequence) {
    pickKey("ludrin");
    transformOnVantor();
    record().henshinBelt = "brennock";
    pressTopButton();
    wait(1500);
    mark();
    pressTopButton();
    EXPECT_EQ(events(), (Lines{"stop brennockLoopFinishSound", "start ludrinActiveSound loops=0"}));
}

// The belt is read again when the voice ends, about which loop to start. The press is made on
// brennock, the record changes at 500 ms while the voice still plays, and the loop is
// yorvaneSlash's.
TEST_F(KeyActivationTest, ArmingLoopFollowsTheBeltActiveWhenTheVoiceEnds) {
    pickKey("ludrin");
    transformOnVantor();
    record().henshinBelt = "brennock";
    pressTopButton();
    wait(500);
    record().henshinBelt = "yorvaneSlash";
    mark();
    wait(1000);
    EXPECT_EQ(starts(), Lines{"start yorvaneSlashLoopFinishSound loops=9999"});
}

// Cauldry's four modes, then it is stuck at "all".
TEST_F(KeyActivationTest, CauldryStepsPowerSpeedElementAllThenStops) {
    struct Mode {
        const char* text;
        const char* beforeFinish;
        const char* finishName;
        const char* finish;
    };
    // The order of the rows is the order of the modes, as each press moves one row on from the
    // state the last one left.
    const Mode modes[] = {
        {"power", "cauldryPowerBeforeFinishSound", "cauldryPowerFinishNameSound", "cauldryPowerFinishSound"},
        {"speed", "cauldrySpeedBeforeFinishSound", "cauldrySpeedFinishNameSound", "cauldrySpeedFinishSound"},
        {"element", "cauldryElementBeforeFinishSound", "cauldryElementFinishNameSound", "cauldryElementFinishSound"},
        {"all", "cauldryAllBeforeFinishSound", "cauldryAllFinishNameSound", "cauldryAllFinishSound"},
    };
    pickKey("cauldry");
    transformOnVantor();
    // The first mode has no finish loop to stop; each later one stops the loop left by the mode
    // before it, ahead of the rotation cue.
    bool first = true;
    for (const Mode& mode : modes) {
        mark();
        pressTopButton();
        wait(2500);
        Lines expected;
        if (!first) expected.push_back("stop cauldryFinishLoopSound");
        first = false;
        expected.insert(expected.end(), {"start cauldryRotateSound loops=0", "end cauldryRotateSound",
                                         "start " + std::string(mode.beforeFinish) + " loops=0",
                                         "end " + std::string(mode.beforeFinish),
                                         "start cauldryFinishLoopSound loops=999"});
        EXPECT_EQ(events(), expected) << mode.text;
        EXPECT_EQ(root().textCauldry, mode.text);
        // A mode also swaps the finish cues held in the selected item, so a finish played later
        // matches the mode shown in textCauldry.
        EXPECT_EQ(record().itemSelect.finishNameSound.cueName(), mode.finishName);
        EXPECT_EQ(record().itemSelect.finishSound.cueName(), mode.finish);
    }
    // The loop of "all" is still running here, so an empty list also proves that it plays on.
    mark();
    pressTopButton();
    wait(2500);
    EXPECT_EQ(events(), Lines{}) << "a fifth press plays nothing and stops nothing";
    EXPECT_EQ(root().textCauldry, "all");
}

// Four presses bring cauldry to "all". The flag is then cleared by hand, so that finding it true
// must come from the fifth press, which makes no sound.
TEST_F(KeyActivationTest, CauldryStuckOnARiserOnlyRearmsTheFinish) {
    pickKey("cauldry");
    transformOnVantor();
    for (int i = 0; i < 4; ++i) pressAndListen();
    record().henshinBelt = "brennock";
    record().isFinish = false;
    EXPECT_EQ(pressAndListen(), Cues{});
    EXPECT_TRUE(record().isFinish);
}

// The fifth step repeats the first to show that this cycle wraps, unlike cauldry's. The cue that
// announces a weapon is also stored as its finish name, and life alone has a finish sound of its
// own.
TEST_F(KeyActivationTest, GaldryCyclesArrowBladeBulletLife) {
    struct Step {
        const char* cue;
        const char* text;
        const char* finish;
    };
    const Step steps[] = {
        {"galdryArrowOnSound", "03arrow", "galdryWeaponMaterializeSound"},
        {"galdryBladeOnSound", "03blade", "galdryWeaponMaterializeSound"},
        {"galdryBulletOnSound", "03bullet", "galdryWeaponMaterializeSound"},
        {"galdryLifeOnSound", "03life", "galdryLifeOnEndSound"},
        {"galdryArrowOnSound", "03arrow", "galdryWeaponMaterializeSound"},
    };
    pickKey("galdry");
    transformOnVantor();
    for (const Step& step : steps) {
        EXPECT_EQ(pressAndListen(), Cues{step.cue});
        EXPECT_EQ(root().textCauldry, step.text);
        EXPECT_EQ(record().itemSelect.finishNameSound.cueName(), step.cue);
        EXPECT_EQ(record().itemSelect.finishSound.cueName(), step.finish);
    }
}

// Both keys keep their mode in textCauldry. Picking galdry without an eject leaves "power" there,
// which is not one of galdry's steps, so its press plays nothing and changes nothing.
TEST_F(KeyActivationTest, CauldryModeLeftOverBlocksGaldryUntilEject) {
    pickKey("cauldry");
    transformOnVantor();
    pressAndListen();
    ASSERT_EQ(root().textCauldry, "power");
    pickKey("galdry");
    transformOnVantor();
    EXPECT_EQ(pressAndListen(), Cues{});
    EXPECT_EQ(root().textCauldry, "power");

    // The eject clears the left-over mode, and galdry begins at its arrow as on a fresh start.
    tap("displaySelectLumbrel/removeButton");
    pickKey("galdry");
    transformOnVantor();
    EXPECT_EQ(pressAndListen(), Cues{"galdryArrowOnSound"});
}

}  // namespace
}  // namespace beltsim::test
