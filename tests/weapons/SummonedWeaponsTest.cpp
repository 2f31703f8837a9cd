/*
 * Checks the summoned olvat weapons from three sides: how they arrive after an order, which cue
 * chains their controls play, and which labels and flags those controls move. Arrival tests use
 * orderSummon(), which returns at the key tap with the weapon still to come; the others mostly use
 * summon(), which waits until it has arrived and is quiet. Both set the zero of the clock, so
 * expected times count from the key tap in the first case and from the first control tap in the
 * second. The two tables feed parameterised tests, and the single tests cover removal, replacement
 * and sounds that must survive.
 */
#include "weapons/SummonedWeaponFixture.h"

#include "weapons/PemmitPerfectWeaponClip.h"
#include "weapons/WemblyBusterClip.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// ---- arrival ------------------------------------------------------------------

struct ArrivalRow {
    const char* name;
    const char* card;
    // The value weaponShown() gives while this weapon is on screen; "olvatweapon_none" stands for
    // an empty place.
    const char* summonClass;
    // Given relative to the weapon, so weapon() has to put the weapon's own path in front.
    const char* control;    // a control of the weapon, tappable from the summon on
    // Empty for the hobbart, whose arrival has no cue at frame 47.
    const char* startCue;   // "" for none
};
void PrintTo(const ArrivalRow& row, std::ostream* os) { *os << row.name; }

const ArrivalRow arrivalRows[] = {
    {"WemblyBuster", "olvatWemblyFinal", "olvatweapon_wemblybuster", "vx5Weapon/pullButton", "wemblyBusterSound"},
    {"Pemmit", "olvatPemmitFinal", "olvatweapon_pemmit", "ruvexMoskin/ruvexClockup", "pefectmoskinStartSound"},
    {"Tandrel", "olvatTandroFinal", "olvatweapon_tandrel", "tandrellasherWeapon/tandrellasherStampButton",
     "tandrellasherStartSound"},
    {"Plint", "olvatDulcetFinal", "olvatweapon_plint", "pallonSword/oneScan", "plintStartSound"},
    {"Hobbart", "olvatHollinFinal", "olvatweapon_hobbart", "hobbartWeapon/cardButton", ""},
};

// Every row runs through two tests, one that lets the weapon arrive and one that removes it on the
// way.
class SummonArrivalTest : public SummonedWeaponFixture, public ::testing::WithParamInterface<ArrivalRow> {};

// The order cue ends a cue after the key tap: the weapon comes on screen at
// frame 1 then and reaches frame 47 on the 46th tick after, 1533.3 ms later.
TEST_P(SummonArrivalTest, TheWeaponArrivesAndPlaysItsStartCueAtFrame47) {
    const ArrivalRow& row = GetParam();
    orderSummon(row.card);
    // The order cue lasts 1000 ms, so this wait ends at the very moment the weapon is put on
    // screen at frame 1.
    wait(1000);
    EXPECT_EQ(weaponShown(), row.summonClass);
    EXPECT_EQ(at(weapon_)->currentFrame(), 1);
    EXPECT_TRUE(canTap(weapon(row.control))) << "tappable from the summon on";
    EXPECT_TRUE(canTap(part("removeWeapon")));
    // A tick takes 33.3 ms and 45 of them are through after 1533 ms, which gives frame 1 + 45 =
    // 46. One more millisecond brings tick 46 and frame 47.
    wait(1533);  // 1533 ms: tick 46 is due at 1533.3
    EXPECT_EQ(at(weapon_)->currentFrame(), 46);
    wait(1);
    EXPECT_EQ(at(weapon_)->currentFrame(), 47);
    // Almost another second passes, so that an unwanted cue behind the start cue would show up in
    // the list.
    wait(999);
    std::vector<std::string> want = {"olvatdriverJusticeOrderSound@0", "olvatdriverSummonWeaponSound@1000"};
    // Frame 47 is reached at 1000 + 1533.3 ms after the key tap, which appears as 2533 in the
    // list.
    if (*row.startCue) want.push_back(std::string(row.startCue) + "@2533");
    EXPECT_THAT(starts(), ElementsAreArray(want));
    EXPECT_TRUE(canTap(weapon(row.control)));
    // Only the hobbart's arrival, which has no behaviour, plays on past frame 47.
    EXPECT_EQ(at(weapon_)->currentFrame() == 47, *row.startCue != '\0');
}

TEST_P(SummonArrivalTest, RemovingBeforeFrame47CancelsTheStartCue) {
    orderSummon(GetParam().card);
    // Half a second after the weapon came on screen, about fifteen ticks in and far from frame 47.
    wait(1500);
    tap(part("removeWeapon"));
    EXPECT_EQ(weaponShown(), "olvatweapon_none");
    // This runs well past 2533 ms, when the start cue would have been due. The two order cues
    // remain in the list because they had already started.
    wait(3000);
    EXPECT_THAT(starts(), ElementsAreArray({"olvatdriverJusticeOrderSound@0", "olvatdriverSummonWeaponSound@1000"}));
}

INSTANTIATE_TEST_SUITE_P(Summons, SummonArrivalTest, ::testing::ValuesIn(arrivalRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummonedWeaponFixture, AStopAllBeforeFrame47LeavesTheStartCue) {
    orderSummon("olvatWemblyFinal");
    wait(1500);
    // The start cue hangs on the arrival reaching its frame and not on a playing sound, so
    // stopping all sounds at 1500 ms does not take it away.
    tap(keyPath());  // the punishment finish stops every sound
    wait(1100);
    // Contains is used because the key tap adds cues of its own to the list.
    EXPECT_THAT(starts(), Contains("wemblyBusterSound@2533"));
}

TEST_F(SummonedWeaponFixture, ASecondSummonBringsAFreshWeapon) {
    summon("olvatHollinFinal");
    // Arms the card on the first hobbart. An attack on that same clip would now play
    // hobbartFinishSound, so the plain attack heard later proves that the second summon built a
    // new clip.
    tap(weapon("hobbartWeapon/cardButton"));
    summon("olvatHollinFinal");
    tap(weapon("hobbartWeapon/attackButton"));
    wait(1100);
    EXPECT_THAT(starts(), ElementsAreArray({"hobbartAttackSound@0"})) << "the armed card did not survive";
}

TEST_F(SummonedWeaponFixture, RemovingAWeaponCancelsItsPendingStepsAndLetsItsSoundsPlayOn) {
    summon("olvatTandroFinal");
    tap(weapon("tandrellasherWeapon/tandrellasherStampButton"));
    // The stamp cue is half through. Its chain would start tandrellasherLoopSound at 1000 ms, a
    // step that has to go with the weapon.
    wait(500);
    tap(part("removeWeapon"));
    wait(2000);
    EXPECT_THAT(timeline(), ElementsAreArray({"0 start tandrellasherStampSound loops=0"}));
    // Together with the missing stop line in the timeline this shows that the stamp cue played to
    // its end after the weapon had gone.
    EXPECT_THAT(events(), Contains("end tandrellasherStampSound"));
}

TEST_F(SummonedWeaponFixture, TheEjectMidChainCancelsTheWeaponsSteps) {
    summon("olvatPemmitFinal");
    tap(weapon("ruvexMoskin/ruvexClockup"));
    // The clock-up loop has been running for 500 ms when the eject comes, so there is a sound to
    // stop as well as steps to cancel.
    wait(1500);
    tap("displaySelectLumbrel/removeButton");
    // Left alone, the chain would go on to its end loop at 7000 ms and its last cue at 10000 ms.
    // Waiting until 13500 ms shows that neither comes.
    wait(12000);
    EXPECT_THAT(timeline(), ElementsAreArray({"0 start ruvexClockupSound loops=0",
                                              "1000 start ruvexClockupLoopSound loops=6",
                                              "1500 stop ruvexClockupLoopSound", "1500 start quelmdriverOutSound loops=0"}));
    EXPECT_EQ(weaponShown(), "olvatweapon_none");
}

// ---- the controls, as timelines ---------------------------------------------------

struct ControlRow {
    const char* name;
    const char* card;
    // Each wait follows its tap and puts the next tap that much later. A wait of 0 puts the next
    // tap at the same instant, which is how the Pemmit rows press several modes at once.
    std::vector<WeaponStep> steps;
    // All start and stop lines of the session, with times counted from the first tap. In
    // RuvexClockUpCountsSixThenThree the clock-up tap comes at 500, its loop at 1500, six rounds
    // of 1000 ms lead to 7500 and three more to 10500.
    std::vector<std::string> timeline;
};
void PrintTo(const ControlRow& row, std::ostream* os) { *os << row.name; }

// Prefixes of the control paths below the weapon, one for each clip. The Pemmit weapon carries
// two, pem for the weapon itself and ruv for the separate lever and clock-up part.
constexpr const char* hob = "hobbartWeapon/";
constexpr const char* tan = "tandrellasherWeapon/";
constexpr const char* pem = "pefectmoskinWeapon/";
constexpr const char* ruv = "ruvexMoskin/";
constexpr const char* vx5 = "vx5Weapon/";

// Joins a prefix and a control name for the table. Inside the tests the fixture's own at(), which
// returns a clip, hides this function.
std::string at(const char* weapon, const char* control) { return std::string(weapon) + control; }

// The Pemmit rows fix what the trigger plays: with one mode chosen its finish, with two the plain
// attack, with all four the maximum. The typhoon or the cyclone is settled when that cue starts
// and not at the trigger: in PemmitMaximumFollowsASwitchDuringTheConfirm the trigger comes at
// 2100, the switch to gun at 2600, and 3100 brings the cyclone. The Wembly rows show that a charge
// arms the finish only once its loop begins at 1000 ms, so a trigger at 500 cuts the charge and
// the next press is still plain.
const ControlRow controlRows[] = {
    {"HobbartPlainAttack", "olvatHollinFinal", {{at(hob, "attackButton"), 1100}}, {"0 start hobbartAttackSound loops=0"}},
    {"HobbartCardArmsTheNextAttackOnly", "olvatHollinFinal",
     {{at(hob, "cardButton"), 500}, {at(hob, "attackButton"), 500}, {at(hob, "attackButton"), 1100}},
     {"0 start hobbartPushCardSound loops=0", "500 start hobbartFinishSound loops=0",
      "1000 start hobbartAttackSound loops=0"}},
    {"TandrelPlainAttackStopsNothing", "olvatTandroFinal",
     {{at(tan, "tandrellasherAttackButton"), 300}, {at(tan, "tandrellasherAttackButton"), 1100}},
     {"0 start tandrellasherAttackSound loops=0", "300 start tandrellasherAttackSound loops=0"}},
    {"TandrelStampArmsTheSlash", "olvatTandroFinal",
     {{at(tan, "tandrellasherStampButton"), 1500},
      {at(tan, "tandrellasherAttackButton"), 1100},
      {at(tan, "tandrellasherAttackButton"), 1100}},
     {"0 start tandrellasherStampSound loops=0", "1000 start tandrellasherLoopSound loops=9999",
      "1500 stop tandrellasherLoopSound", "1500 start tandrellasherTandrixSlashSound loops=0",
      "2600 start tandrellasherAttackSound loops=0"}},
    {"PemmitOneModeSwordFinish", "olvatPemmitFinal",
     {{at(pem, "pefectMoskinPemmit"), 2100}, {at(pem, "pefectMoskinButton"), 1100}},
     {"0 start pefectmoskinPemmitSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "2100 start pefectmoskinPemmitFinishSound loops=0"}},
    {"PemmitSameModeTwiceCountsOnce", "olvatPemmitFinal",
     {{at(pem, "pefectMoskinBee"), 200}, {at(pem, "pefectMoskinBee"), 2000}, {at(pem, "pefectMoskinButton"), 1100}},
     {"0 start pefectmoskinHessockSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "2200 start pefectmoskinHessockFinishSound loops=0"}},
    {"PemmitTwoModesPlainAttack", "olvatPemmitFinal",
     {{at(pem, "pefectMoskinPemmit"), 0}, {at(pem, "pefectMoskinWollun"), 2100}, {at(pem, "pefectMoskinButton"), 1100}},
     {"0 start pefectmoskinPemmitSound loops=0", "0 start pefectmoskinWollunSound loops=0",
      "1000 start pefectmoskinPowerSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "2100 start pefectmoskinAttackSound loops=0"}},
    {"PemmitAllFourCombineOnceThenTheMaximum", "olvatPemmitFinal",
     {{at(pem, "pefectMoskinPemmit"), 0},
      {at(pem, "pefectMoskinWollun"), 0},
      {at(pem, "pefectMoskinTrimble"), 0},
      {at(pem, "pefectMoskinBee"), 2100},
      {at(pem, "pefectMoskinButton"), 3100}},
     {"0 start pefectmoskinPemmitSound loops=0", "0 start pefectmoskinWollunSound loops=0",
      "0 start pefectmoskinTrimbleSound loops=0", "0 start pefectmoskinHessockSound loops=0",
      "1000 start pefectmoskinPowerSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "1000 start pefectmoskinPowerSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "2000 start pefectmoskinAllMoskinCombineSound loops=0", "2100 start pefectmoskinConfirmSound loops=0",
      "3100 start pefectmoskinMaximumRuvexTyphoonSound loops=0", "4100 start pefectmoskinFinishSound loops=0"}},
    {"PemmitTriggerBeforeTheCombineStopsIt", "olvatPemmitFinal",
     {{at(pem, "pefectMoskinPemmit"), 0},
      {at(pem, "pefectMoskinWollun"), 0},
      {at(pem, "pefectMoskinTrimble"), 0},
      {at(pem, "pefectMoskinBee"), 500},
      {at(pem, "pefectMoskinButton"), 2100}},
     {"0 start pefectmoskinPemmitSound loops=0", "0 start pefectmoskinWollunSound loops=0",
      "0 start pefectmoskinTrimbleSound loops=0", "0 start pefectmoskinHessockSound loops=0",
      "500 start pefectmoskinConfirmSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "1000 start pefectmoskinPowerSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "1000 start pefectmoskinPowerSound loops=0", "1500 start pefectmoskinMaximumRuvexTyphoonSound loops=0",
      "2500 start pefectmoskinFinishSound loops=0"}},
    {"PemmitMaximumFollowsASwitchDuringTheConfirm", "olvatPemmitFinal",
     {{at(pem, "pefectMoskinPemmit"), 0},
      {at(pem, "pefectMoskinWollun"), 0},
      {at(pem, "pefectMoskinTrimble"), 0},
      {at(pem, "pefectMoskinBee"), 2100},
      {at(pem, "pefectMoskinButton"), 500},
      {at(pem, "pefectChangeMode"), 2600}},
     {"0 start pefectmoskinPemmitSound loops=0", "0 start pefectmoskinWollunSound loops=0",
      "0 start pefectmoskinTrimbleSound loops=0", "0 start pefectmoskinHessockSound loops=0",
      "1000 start pefectmoskinPowerSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "1000 start pefectmoskinPowerSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "2000 start pefectmoskinAllMoskinCombineSound loops=0", "2100 start pefectmoskinConfirmSound loops=0",
      "2600 start pefectmoskinGunmodeSound loops=0", "3100 start pefectmoskinMaximumRuvexCycloneSound loops=0",
      "4100 start pefectmoskinFinishSound loops=0"}},
    {"PemmitGunModeFinish", "olvatPemmitFinal",
     {{at(pem, "pefectChangeMode"), 1100}, {at(pem, "pefectMoskinTrimble"), 2100}, {at(pem, "pefectMoskinButton"), 1100}},
     {"0 start pefectmoskinGunmodeSound loops=0", "1100 start pefectmoskinTrimbleSound loops=0",
      "2100 start pefectmoskinPowerSound loops=0", "3200 start pefectmoskinTrimbleGunFinishSound loops=0"}},
    {"PemmitGunMaximumIsTheCyclone", "olvatPemmitFinal",
     {{at(pem, "pefectChangeMode"), 1100},
      {at(pem, "pefectMoskinPemmit"), 0},
      {at(pem, "pefectMoskinWollun"), 0},
      {at(pem, "pefectMoskinTrimble"), 0},
      {at(pem, "pefectMoskinBee"), 2100},
      {at(pem, "pefectMoskinButton"), 3100}},
     {"0 start pefectmoskinGunmodeSound loops=0", "1100 start pefectmoskinPemmitSound loops=0",
      "1100 start pefectmoskinWollunSound loops=0", "1100 start pefectmoskinTrimbleSound loops=0",
      "1100 start pefectmoskinHessockSound loops=0", "2100 start pefectmoskinPowerSound loops=0",
      "2100 start pefectmoskinPowerSound loops=0", "2100 start pefectmoskinPowerSound loops=0",
      "2100 start pefectmoskinPowerSound loops=0", "3100 start pefectmoskinAllMoskinCombineSound loops=0",
      "3200 start pefectmoskinConfirmSound loops=0", "4200 start pefectmoskinMaximumRuvexCycloneSound loops=0",
      "5200 start pefectmoskinFinishSound loops=0"}},
    {"PemmitSwitchEmptiesTheSetAndSwitchesBack", "olvatPemmitFinal",
     {{at(pem, "pefectMoskinPemmit"), 100},
      {at(pem, "pefectChangeMode"), 100},
      {at(pem, "pefectChangeMode"), 2100},
      {at(pem, "pefectMoskinButton"), 1100}},
     {"0 start pefectmoskinPemmitSound loops=0", "100 start pefectmoskinGunmodeSound loops=0",
      "200 start pefectmoskinSwordmodeSound loops=0", "1000 start pefectmoskinPowerSound loops=0",
      "2300 start pefectmoskinAttackSound loops=0"}},
    {"RuvexLever", "olvatPemmitFinal", {{at(ruv, "moskinLever"), 2100}},
     {"0 start ruvexMoskinLeverSound loops=0", "1000 start ruvexMaximumRiderPowerSound loops=0"}},
    {"RuvexClockUpCountsSixThenThree", "olvatPemmitFinal",
     {{at(ruv, "moskinLever"), 500}, {at(ruv, "ruvexClockup"), 11000}},
     {"0 start ruvexMoskinLeverSound loops=0", "500 stop ruvexMoskinLeverSound",
      "500 start ruvexClockupSound loops=0", "1500 start ruvexClockupLoopSound loops=6",
      "7500 start ruvexClockupEndLoopSound loops=3", "10500 start ruvexClockoverSound loops=0"}},
    {"WemblyGunAttack", "olvatWemblyFinal", {{at(vx5, "activeButtonOver"), 1100}},
     {"0 start vx5GunAttackSound loops=0"}},
    {"WemblyChargedGunFinishThenPlain", "olvatWemblyFinal",
     {{at(vx5, "pullButton"), 1500}, {at(vx5, "activeButtonOver"), 1100}, {at(vx5, "activeButtonOver"), 1100}},
     {"0 start vx5BoostChargeSound loops=0", "1000 start vx5BoostChargeLoopSound loops=9999",
      "1500 stop vx5BoostChargeLoopSound", "1500 start vx5BoostTacticalVictorySound loops=0",
      "2600 start vx5GunAttackSound loops=0"}},
    {"WemblyTriggerDuringTheChargeArmsNothing", "olvatWemblyFinal",
     {{at(vx5, "pullButton"), 500}, {at(vx5, "activeButtonOver"), 1500}, {at(vx5, "activeButtonOver"), 1100}},
     {"0 start vx5BoostChargeSound loops=0", "500 stop vx5BoostChargeSound", "500 start vx5GunAttackSound loops=0",
      "2000 start vx5GunAttackSound loops=0"}},
    {"WemblySwitchDuringTheLoopDisarmsAndKeepsIt", "olvatWemblyFinal",
     {{at(vx5, "pullButton"), 1500}, {at(vx5, "viewfinder"), 500}, {at(vx5, "activeButtonOver"), 1100}},
     {"0 start vx5BoostChargeSound loops=0", "1000 start vx5BoostChargeLoopSound loops=9999",
      "1500 start vx5BladeModeSound loops=0", "2000 stop vx5BoostChargeLoopSound", "2000 stop vx5BladeModeSound",
      "2000 start vx5BladeAttackSound loops=0"}},
    {"WemblyChargedBladeFinish", "olvatWemblyFinal",
     {{at(vx5, "viewfinder"), 1100}, {at(vx5, "pullButton"), 1500}, {at(vx5, "activeButtonOver"), 1100}},
     {"0 start vx5BladeModeSound loops=0", "1100 start vx5BoostChargeSound loops=0",
      "2100 start vx5BoostChargeLoopSound loops=9999", "2600 stop vx5BoostChargeLoopSound",
      "2600 start vx5BladeBoostTacticalVictorySound loops=0"}},
};

class WeaponControlTest : public SummonedWeaponFixture, public ::testing::WithParamInterface<ControlRow> {};

// Runs one scripted session for each row on a newly summoned weapon, so no row depends on what
// another has armed.
TEST_P(WeaponControlTest, PlaysItsChains) {
    summon(GetParam().card);
    // run() reads only the mark set by summon(), so nothing may move the clock between these two
    // calls or every expected time would shift.
    run(GetParam().steps);
    // An exact match in order: a stop line too many fails a row just as a missing cue does.
    // TandrelPlainAttackStopsNothing depends on that.
    EXPECT_THAT(timeline(), ElementsAreArray(GetParam().timeline));
}

INSTANTIATE_TEST_SUITE_P(Weapons, WeaponControlTest, ::testing::ValuesIn(controlRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the controls move ------------------------------------------------------------

TEST_F(SummonedWeaponFixture, HobbartAttackAlwaysPutsTheCardAnimationDown) {
    summon("olvatHollinFinal");
    const std::string card = weapon("hobbartWeapon/animtionPushCard");
    EXPECT_EQ(at(card)->currentLabel(), "none");
    // Without the card tap the label would be "none" before and after the attack, and the test
    // would show no change.
    tap(weapon("hobbartWeapon/cardButton"));
    EXPECT_EQ(at(card)->currentLabel(), "active");
    tap(weapon("hobbartWeapon/attackButton"));
    EXPECT_EQ(at(card)->currentLabel(), "none");
    // The clip must rest on its "none" frame, since a clip still playing would move on from it on
    // the next tick.
    EXPECT_FALSE(at(card)->isPlaying());
}

TEST_F(SummonedWeaponFixture, PemmitLightsAndBodyFollowTheModes) {
    summon("olvatPemmitFinal");
    auto* pemmit = dynamic_cast<PemmitPerfectWeaponClip*>(at(weapon("pefectmoskinWeapon")));
    // The pointer is used further down, so a path that leads to another kind of clip ends the test
    // here.
    ASSERT_NE(pemmit, nullptr);
    EXPECT_EQ(at(weapon("pefectmoskinWeapon/pefectMoskinBase"))->currentLabel(), "sword");
    // Only the light of the tapped mode may come on; the Pemmit light is read as a counterexample.
    tap(weapon("pefectmoskinWeapon/pefectMoskinWollun"));
    EXPECT_EQ(at(weapon("pefectmoskinWeapon/ledWollun"))->currentLabel(), "active");
    EXPECT_EQ(at(weapon("pefectmoskinWeapon/ledPemmit"))->currentLabel(), "none");
    EXPECT_EQ(pemmit->COMMONMOSKIN, std::vector<std::string>{"wollun"}) << "appended at the tap";
    // One tap changes four things together: the light goes out, the body shows the gun, isGunMode
    // turns true and the set is emptied. Lights and set have to agree, because the trigger chooses
    // its finish by the set.
    tap(weapon("pefectmoskinWeapon/pefectChangeMode"));
    EXPECT_EQ(at(weapon("pefectmoskinWeapon/ledWollun"))->currentLabel(), "none");
    EXPECT_EQ(at(weapon("pefectmoskinWeapon/pefectMoskinBase"))->currentLabel(), "gun");
    EXPECT_TRUE(pemmit->isGunMode);
    EXPECT_TRUE(pemmit->COMMONMOSKIN.empty());
    // The body lies among the mode controls and must not take taps of its own.
    EXPECT_FALSE(canTap(weapon("pefectmoskinWeapon/pefectMoskinBase")));
}

TEST_F(SummonedWeaponFixture, WemblyPartsFollowTheMode) {
    summon("olvatWemblyFinal");
    auto* buster = dynamic_cast<WemblyBusterClip*>(at(weapon("vx5Weapon")));
    ASSERT_NE(buster, nullptr);
    EXPECT_EQ(at(weapon("vx5Weapon/effectGun"))->currentLabel(), "none");
    EXPECT_FALSE(canTap(weapon("vx5Weapon/activeButton"))) << "the trigger's art takes no taps";
    // The viewfinder is the mode switch: the first tap leaves gun mode and the second returns to
    // it. The charge below must follow the second tap, because it is the gun finish that is
    // checked.
    tap(weapon("vx5Weapon/viewfinder"));
    EXPECT_EQ(at(weapon("vx5Weapon/viewfinder"))->currentLabel(), "active");
    EXPECT_FALSE(buster->isVX5GunMode);
    tap(weapon("vx5Weapon/viewfinder"));
    EXPECT_EQ(at(weapon("vx5Weapon/viewfinder"))->currentLabel(), "none");
    tap(weapon("vx5Weapon/pullButton"));
    EXPECT_EQ(at(weapon("vx5Weapon/pullButton"))->currentLabel(), "active");
    // The charge cue takes 1000 ms and isVX5GunFinish is expected once it is over, so a shorter
    // wait would find the finish unarmed.
    wait(1100);
    EXPECT_TRUE(buster->isVX5GunFinish);
    // The armed trigger uses up the charge: it shows the gun effect and clears the flag, so a
    // further press would be a plain attack.
    tap(weapon("vx5Weapon/activeButtonOver"));
    EXPECT_EQ(at(weapon("vx5Weapon/effectGun"))->currentLabel(), "active");
    EXPECT_EQ(at(weapon("vx5Weapon/activeButton"))->currentLabel(), "active");
    EXPECT_FALSE(buster->isVX5GunFinish);
    // The trigger emptied the list of the charge's sounds before it added its own finish cue,
    // which is the one handle left. The order matters, as stopping after adding would cut the new
    // cue as well.
    EXPECT_EQ(buster->stopAllSoundArr().handles().size(), 1u) << "its own stop emptied the list";
}

TEST_F(SummonedWeaponFixture, WemblyOwnStopLeavesEveryOtherSound) {
    orderSummon("olvatWemblyFinal");
    // At 1500 ms the summon cue, started at 1000, is still playing, so the first trigger has a
    // foreign sound that it could wrongly stop.
    wait(1500);  // the summon cue plays
    tap(weapon("vx5Weapon/activeButtonOver"));
    // This brings the clock to 2600 ms, just after the start cue began at 2533, so the second
    // trigger falls into that cue.
    wait(1100);  // frame 47: the start cue
    tap(weapon("vx5Weapon/activeButtonOver"));
    wait(1100);
    // Neither trigger may stop a cue that the weapon's controls did not start. Only the clip's own
    // list is stopped, unlike a key tap on the belt, which stops every sound.
    EXPECT_THAT(events(), Not(Contains("stop olvatdriverSummonWeaponSound")));
    EXPECT_THAT(events(), Not(Contains("stop wemblyBusterSound")));
    // The missing stop alone would also fit a cue that never played; the end event proves that it
    // started and ran out.
    EXPECT_THAT(events(), Contains("end wemblyBusterSound"));
}

}  // namespace
}  // namespace beltsim::test
