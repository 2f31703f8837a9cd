// The three kestor weapons, driven by taps: the open/shut charge cycle, the
// triggers in every state with and without a key, the key control and the
// key menu routed to the weapon, and the weapon area coming and going.
#include "weapons/KestorWeaponClip.h"
#include "weapons/WeaponFixture.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using State = KestorWeaponClip::State;
using Starts = std::vector<std::string>;

// Puts a weapon on screen from one of three descriptions, brings it to a state with its open/shut
// control, gives it a key where the row asks, then taps and compares the cues started since the
// mark, the art's labels and the state. The control leads from fresh to open, charge and full
// charge, and from there back to charge; a keyless trigger at full charge drops to open. Cues last
// 1000 ms here, so "@2000" is the third of a chain. The row tables and the per-weapon tests share
// the fixture, which remembers the weapon under test.
struct Kestor {
    const char* label;        // the weapon area's label
    const char* path;         // the weapon clip
    const char* openControl;  // the first of its open/shut controls
    // The value that the menu panel's isOtherMenu holds while the key menu is open for this
    // weapon.
    const char* menuValue;
    std::vector<std::string> openArt;  // every part that opens and shuts with it
    std::vector<std::string> stillArt; // drawn parts that do not open with it: triggers, muzzle, the sight bar's rail
    const char* keyedTrigger;          // a trigger whose keyed press plays a chain with the key's own cues
};

const Kestor brandel{"kestorbrandel", "areaWeapon/kestorBrandel", "cricleButton", "kestorbrandelMenu",
                     {"areaWeapon/kestorBrandel/bladeButton"},
                     {"areaWeapon/kestorBrandel/activeButton"}, "activeOverButton"};
// The shotgun sits inside a holder, so its clip is one level deeper than the others and the holder
// itself is among the parts that open. Art paths are therefore given from the top, while the
// controls are relative to the weapon clip.
const Kestor shotgun{"kestorshotgun", "areaWeapon/kestorShotgun/shotgun", "rotateOverButton", "kestorshotgunMenu",
                     {"areaWeapon/kestorShotgun", "areaWeapon/kestorShotgun/shotgun/rotateButton",
                      "areaWeapon/kestorShotgun/shotgun/rotateButton/sightbarButton/sightbarChildButton",
                      "areaWeapon/kestorShotgun/shotgun/rotateButton/sightbarButton/sightbarChildButton/scopeButton"},
                     {"areaWeapon/kestorShotgun/shotgun/activeButton", "areaWeapon/kestorShotgun/shotgun/rotateButton/sightbarButton",
                      "areaWeapon/kestorShotgun/shotgun/rotateButton/sightbarButton/sightbarChildButton/scopeButton/fireButton"},
                     "activeOverButton"};
// Two wings open together, and either can be the control. The keyed trigger is the arrow's,
// because the blade trigger plays a single cue of the weapon's own even with a key in.
const Kestor arrow{"kestorarrow", "areaWeapon/kestorArrow", "wingButton", "kestorarrowMenu",
                   {"areaWeapon/kestorArrow/wingButton", "areaWeapon/kestorArrow/wing2Button"},
                   {"areaWeapon/kestorArrow/activeButton", "areaWeapon/kestorArrow/arrowButton"}, "arrowOverButton"};

// For failure messages. The switch has no default, so a compiler can warn when a state is added
// without a name.
const char* stateName(State s) {
    switch (s) {
        case State::fresh: return "Fresh";
        case State::open: return "Open";
        case State::charge: return "Charge";
        case State::fullCharge: return "FullCharge";
    }
    return "?";
}

// Common ground for the tests below. The helpers that take part names read the path through
// weapon_, so it must be set before they are called.
class KestorFixture : public WeaponFixture {
protected:
    void show(const Kestor& w) {
        weapon_ = &w;
        showWeapon(w.label);
    }
    // Looks the clip up on each call, so after a weapon is removed and shown again the tests read
    // the new clip and not the old one.
    KestorWeaponClip& weapon() {
        auto* clip = dynamic_cast<KestorWeaponClip*>(at(weapon_->path));
        EXPECT_NE(clip, nullptr) << weapon_->path << " is not a kestor weapon";
        return *clip;
    }
    // Takes a name relative to the weapon clip; a nested part is given with slashes.
    std::string part(const std::string& name) { return std::string(weapon_->path) + "/" + name; }
    void tapPart(const std::string& name) {
        tap(part(name));
        // The pause lets the tapped part's animation run before the next step. Tests that must
        // look at the instant of the tap call tap() themselves.
        wait(settleAnimationsMs);
    }
    void openOrShut() { tapPart(weapon_->openControl); }
    // Brings a fresh weapon to the state by its open/shut control.
    void reach(State s) {
        // Counts from fresh: one tap opens, the second shuts to charge, the third reopens to full
        // charge. Called on a weapon that is already open, it would go one state too far.
        int taps = s == State::open ? 1 : s == State::charge ? 2 : s == State::fullCharge ? 3 : 0;
        for (int i = 0; i < taps; ++i) {
            openOrShut();
            // Longer than the 1000 ms rise cue, so the loop that may follow it has begun before
            // the next tap.
            wait(1500);
        }
        ASSERT_EQ(weapon().state(), s);
    }

    // Set by show(), or directly when something other than the test put the weapon on screen, as
    // the galdry finish does.
    const Kestor* weapon_ = nullptr;
};

// ---- triggers ------------------------------------------------------------------

struct TriggerRow {
    const char* name;
    const Kestor* weapon;
    const char* trigger;  // touch area
    const char* art;      // the trigger's art
    State state;
    const char* key;      // "" keyless
    Starts starts;        // from the tap, one cue = 1000 ms
    // Whether the press silences what is already playing. The keyless attack from open does not,
    // nor do the arrow trigger's keyless presses from fresh and open.
    bool stopsAll;
    // The state after the first press. It differs from the starting state in the keyless full
    // charge rows, which drop to open.
    State after;
};
// Shows a row by name in failure messages.
void PrintTo(const TriggerRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const TriggerRow triggerRows[] = {
    // brandel, keyless
    {"BrandelFresh", &brandel, "activeOverButton", "activeButton", State::fresh, "",
     {"kestorbrandelInstructionsSound@0"}, true, State::fresh},
    {"BrandelOpen", &brandel, "activeOverButton", "activeButton", State::open, "",
     {"kestorbrandelAttackSound@0"}, false, State::open},
    {"BrandelCharge", &brandel, "activeOverButton", "activeButton", State::charge, "",
     {"kestorbrandelChargeSound@0"}, true, State::charge},
    {"BrandelFullCharge", &brandel, "activeOverButton", "activeButton", State::fullCharge, "",
     {"kestorbrandelKabanStlashSound@0"}, true, State::open},
    // brandel, with a key
    {"BrandelFreshKeyed", &brandel, "activeOverButton", "activeButton", State::fresh, "ludrin",
     {"ludrinFinishNameSound@0", "kestorKestorSound@1000", "ludrinFinishWeaponSound@2000"}, true, State::fresh},
    {"BrandelOpenKeyed", &brandel, "activeOverButton", "activeButton", State::open, "ludrin",
     {"ludrinFinishNameSound@0", "kestorbrandelTembrilKabanStlashSound@1000", "ludrinFinishWeaponSound@2000",
      "kestorbrandelTembrilKabanStlashFinishSound@3000"}, true, State::open},
    {"BrandelChargeKeyed", &brandel, "activeOverButton", "activeButton", State::charge, "ludrin",
     {"ludrinFinishNameSound@0", "kestorKestorSound@1000", "ludrinFinishWeaponSound@2000"}, true, State::charge},
    {"BrandelFullChargeKeyed", &brandel, "activeOverButton", "activeButton", State::fullCharge, "ludrin",
     {"ludrinFinishNameSound@0", "kestorbrandelTembrilKabanDynamicSound@1000", "ludrinFinishWeaponSound@2000",
      "kestorbrandelTembrilKabanDynamicFinishSound@3000"}, true, State::fullCharge},
    // shotgun
    {"ShotgunFresh", &shotgun, "activeOverButton", "activeButton", State::fresh, "",
     {"kestorshotgunInstructionsSound@0"}, true, State::fresh},
    {"ShotgunOpen", &shotgun, "activeOverButton", "activeButton", State::open, "",
     {"kestorshotgunAttackSound@0"}, false, State::open},
    {"ShotgunCharge", &shotgun, "activeOverButton", "activeButton", State::charge, "",
     {"kestorshotgunChargeSound@0"}, true, State::charge},
    {"ShotgunFullCharge", &shotgun, "activeOverButton", "activeButton", State::fullCharge, "",
     {"kestorshotgunKabanShotSound@0"}, true, State::open},
    {"ShotgunFreshKeyed", &shotgun, "activeOverButton", "activeButton", State::fresh, "tobbet",
     {"tobbetFinishNameSound@0", "kestorKestorSound@1000", "tobbetFinishWeaponSound@2000"}, true, State::fresh},
    {"ShotgunOpenKeyed", &shotgun, "activeOverButton", "activeButton", State::open, "tobbet",
     {"tobbetFinishNameSound@0", "kestorshotgunTembrilKabanShotSound@1000", "tobbetFinishWeaponSound@2000",
      "kestorshotgunTembrilKabanShotFinishSound@3000"}, true, State::open},
    {"ShotgunChargeKeyed", &shotgun, "activeOverButton", "activeButton", State::charge, "tobbet",
     {"tobbetFinishNameSound@0", "kestorKestorSound@1000", "tobbetFinishWeaponSound@2000"}, true, State::charge},
    {"ShotgunFullChargeKeyed", &shotgun, "activeOverButton", "activeButton", State::fullCharge, "tobbet",
     {"tobbetFinishNameSound@0", "kestorshotgunTembrilKabanBusterSound@1000", "tobbetFinishWeaponSound@2000",
      "kestorshotgunTembrilKabanBusterFinishSound@3000"}, true, State::fullCharge},
    // arrow, blade trigger: single cues of its own with a key
    {"ArrowBladeFresh", &arrow, "activeOverButton", "activeButton", State::fresh, "",
     {"kestorarrowInstructionsSound@0"}, true, State::fresh},
    {"ArrowBladeOpen", &arrow, "activeOverButton", "activeButton", State::open, "",
     {"kestorarrowBladeAttackSound@0"}, false, State::open},
    {"ArrowBladeCharge", &arrow, "activeOverButton", "activeButton", State::charge, "",
     {"kestorarrowBladeChargeSound@0"}, true, State::charge},
    {"ArrowBladeFullCharge", &arrow, "activeOverButton", "activeButton", State::fullCharge, "",
     {"kestorarrowKabanSlashSound@0"}, true, State::open},
    {"ArrowBladeFreshKeyed", &arrow, "activeOverButton", "activeButton", State::fresh, "ludrin",
     {"kestorarrowBladeKabanKestorSound@0"}, true, State::fresh},
    {"ArrowBladeOpenKeyed", &arrow, "activeOverButton", "activeButton", State::open, "ludrin",
     {"kestorarrowTembrilKabanSlashSound@0"}, true, State::open},
    {"ArrowBladeChargeKeyed", &arrow, "activeOverButton", "activeButton", State::charge, "ludrin",
     {"kestorarrowBladeKabanKestorSound@0"}, true, State::charge},
    {"ArrowBladeFullChargeKeyed", &arrow, "activeOverButton", "activeButton", State::fullCharge, "ludrin",
     {"kestorarrowBladeKabanKestorSound@0"}, true, State::fullCharge},
    // arrow, arrow trigger: its instructions cue plays over what runs
    {"ArrowFresh", &arrow, "arrowOverButton", "arrowButton", State::fresh, "",
     {"kestorarrowPullSound@0"}, false, State::fresh},
    {"ArrowOpen", &arrow, "arrowOverButton", "arrowButton", State::open, "",
     {"kestorarrowArrowAttackSound@0"}, false, State::open},
    {"ArrowCharge", &arrow, "arrowOverButton", "arrowButton", State::charge, "",
     {"kestorarrowArrowChargeSound@0"}, true, State::charge},
    {"ArrowFullCharge", &arrow, "arrowOverButton", "arrowButton", State::fullCharge, "",
     {"kestorarrowKabanShootSound@0"}, true, State::open},
    {"ArrowFreshKeyed", &arrow, "arrowOverButton", "arrowButton", State::fresh, "ludrin",
     {"ludrinFinishNameSound@0", "kestorKestorSound@1000", "ludrinFinishWeaponSound@2000"}, true, State::fresh},
    {"ArrowOpenKeyed", &arrow, "arrowOverButton", "arrowButton", State::open, "ludrin",
     {"ludrinFinishNameSound@0", "kestorarrowTembrilKabanShootSound@1000", "ludrinFinishWeaponSound@2000",
      "kestorarrowTembrilKabanShootFinishSound@3000"}, true, State::open},
    {"ArrowChargeKeyed", &arrow, "arrowOverButton", "arrowButton", State::charge, "ludrin",
     {"ludrinFinishNameSound@0", "kestorKestorSound@1000", "ludrinFinishWeaponSound@2000"}, true, State::charge},
    {"ArrowFullChargeKeyed", &arrow, "arrowOverButton", "arrowButton", State::fullCharge, "ludrin",
     {"ludrinFinishNameSound@0", "kestorarrowTembrilKabanStrikeSound@1000", "ludrinFinishWeaponSound@2000",
      "kestorarrowTembrilKabanStrikeFinishSound@3000"}, true, State::fullCharge},
};
// clang-format on

class KestorTriggerTest : public KestorFixture, public ::testing::WithParamInterface<TriggerRow> {};

// BrandelFullCharge, for example, taps the control three times, then the trigger: everything
// stops, the kaban cue starts at 0 and the state becomes open. Its keyed twin plays four cues, at
// 0, 1000, 2000 and 3000, and stays at full charge.
TEST_P(KestorTriggerTest, PlaysTheStatesChainAndMovesOn) {
    const TriggerRow& row = GetParam();
    show(*row.weapon);
    reach(row.state);
    if (*row.key) {
        giveKey(row.weapon->path, row.key);
        // Inserting a key plays its confirmation at 0 and its ability cue at 1000, and an open
        // weapon starts a loop at 2000. After 3000 ms none of these can fall among the starts
        // timed below.
        wait(3000);
        ASSERT_TRUE(weapon().isExistTembril);
    }
    // The art must be at rest here, or the "active" read after the tap would prove nothing.
    EXPECT_EQ(labelOf(part(row.art)), "none");
    // The probe has to be running before the tap, since its being cut off is how the test sees
    // that the press stopped every sound.
    startProbe();
    markNow();
    tap(part(row.trigger));
    // Asked before time moves on, so the answer concerns the tap itself and not a later step of
    // the chain.
    EXPECT_EQ(probeStopped(), row.stopsAll);
    EXPECT_EQ(labelOf(part(row.art)), "active");
    // The longest chain starts its fourth cue at 3000 and ends at 4000; the rest of the wait shows
    // that nothing follows.
    wait(6000);
    EXPECT_THAT(timedStarts(), ElementsAreArray(row.starts));
    EXPECT_EQ(weapon().state(), row.after) << stateName(weapon().state());

    markNow();
    tap(part(row.trigger));  // the same press again plays from the state it left
    wait(6000);
    // Checks just that something plays, because the cue depends on the state left behind: after
    // BrandelFullCharge the weapon is open, so this press plays the attack cue.
    EXPECT_FALSE(timedStarts().empty());
}

INSTANTIATE_TEST_SUITE_P(Weapons, KestorTriggerTest, ::testing::ValuesIn(triggerRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- opening and shutting --------------------------------------------------------

struct OpenShutRow {
    const char* name;
    const Kestor* weapon;
    const char* control;  // the tapped control
    State from;
    // A key changes the loop of an open weapon: the finish loop replaces the full charge loop, and
    // also follows the first opening, which without a key leaves no loop. Shutting gives the
    // charge loop either way.
    bool keyed;
    // The cues from the tap on. A loop is listed once, at its start, since its repeats are not new
    // starts.
    Starts starts;
    const char* loop;     // the cue left looping, "" none
    // False in the rows from fresh and true in the others: the first opening plays over what runs,
    // while shutting and reopening silence it first.
    bool stopsAll;
    State to;
};
// Shows a row by name in failure messages.
void PrintTo(const OpenShutRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const OpenShutRow openShutRows[] = {
    {"BrandelFirstOpening", &brandel, "cricleButton", State::fresh, false,
     {"kestorbrandelBladeriseSound@0"}, "", false, State::open},
    {"BrandelFirstOpeningKeyed", &brandel, "cricleButton", State::fresh, true,
     {"kestorbrandelBladeriseSound@0", "kestorbrandelLoopFinishSound@1000"}, "kestorbrandelLoopFinishSound", false,
     State::open},
    {"BrandelShut", &brandel, "cricleButton", State::open, false,
     {"kestorChargeriseSound@0", "kestorbrandelLoopChargeSound@1000"}, "kestorbrandelLoopChargeSound", true,
     State::charge},
    {"BrandelShutKeyed", &brandel, "cricleButton", State::open, true,
     {"kestorChargeriseSound@0", "kestorbrandelLoopChargeSound@1000"}, "kestorbrandelLoopChargeSound", true,
     State::charge},
    {"BrandelReopen", &brandel, "cricleButton", State::charge, false,
     {"kestorFullChargeSound@0", "kestorbrandelLoopFullChargeSound@1000"}, "kestorbrandelLoopFullChargeSound", true,
     State::fullCharge},
    {"BrandelReopenKeyed", &brandel, "cricleButton", State::charge, true,
     {"kestorFullChargeSound@0", "kestorbrandelLoopFinishSound@1000"}, "kestorbrandelLoopFinishSound", true,
     State::fullCharge},
    {"BrandelShutFromFullCharge", &brandel, "cricleButton", State::fullCharge, false,
     {"kestorChargeriseSound@0", "kestorbrandelLoopChargeSound@1000"}, "kestorbrandelLoopChargeSound", true,
     State::charge},
    {"ShotgunFirstOpening", &shotgun, "rotateOverButton", State::fresh, false,
     {"kestorshotgunShotgunriseSound@0"}, "", false, State::open},
    {"ShotgunFirstOpeningKeyed", &shotgun, "rotateOverButton", State::fresh, true,
     {"kestorshotgunShotgunriseSound@0", "kestorshotgunLoopFinishSound@1000"}, "kestorshotgunLoopFinishSound", false,
     State::open},
    {"ShotgunShut", &shotgun, "rotateOverButton", State::open, false,
     {"kestorChargeriseSound@0", "kestorshotgunLoopChargeSound@1000"}, "kestorshotgunLoopChargeSound", true,
     State::charge},
    {"ShotgunReopen", &shotgun, "rotateOverButton", State::charge, false,
     {"kestorFullChargeSound@0", "kestorshotgunLoopFullChargeSound@1000"}, "kestorshotgunLoopFullChargeSound", true,
     State::fullCharge},
    {"ShotgunReopenKeyed", &shotgun, "rotateOverButton", State::charge, true,
     {"kestorFullChargeSound@0", "kestorshotgunLoopFinishSound@1000"}, "kestorshotgunLoopFinishSound", true,
     State::fullCharge},
    {"ShotgunShutFromFullChargeKeyed", &shotgun, "rotateOverButton", State::fullCharge, true,
     {"kestorChargeriseSound@0", "kestorshotgunLoopChargeSound@1000"}, "kestorshotgunLoopChargeSound", true,
     State::charge},
    // Either wing of the arrow runs the same step.
    {"ArrowFirstOpeningByTheLowerWing", &arrow, "wing2Button", State::fresh, false,
     {"kestorarrowArrowriseSound@0"}, "", false, State::open},
    {"ArrowFirstOpeningKeyed", &arrow, "wingButton", State::fresh, true,
     {"kestorarrowArrowriseSound@0", "kestorarrowLoopFinishSound@1000"}, "kestorarrowLoopFinishSound", false,
     State::open},
    {"ArrowShutByTheLowerWing", &arrow, "wing2Button", State::open, false,
     {"kestorChargeriseSound@0", "kestorarrowLoopChargeSound@1000"}, "kestorarrowLoopChargeSound", true,
     State::charge},
    {"ArrowReopenByTheLowerWing", &arrow, "wing2Button", State::charge, false,
     {"kestorFullChargeSound@0", "kestorarrowLoopFullChargeSound@1000"}, "kestorarrowLoopFullChargeSound", true,
     State::fullCharge},
    {"ArrowReopenKeyed", &arrow, "wingButton", State::charge, true,
     {"kestorFullChargeSound@0", "kestorarrowLoopFinishSound@1000"}, "kestorarrowLoopFinishSound", true,
     State::fullCharge},
    {"ArrowShutFromFullCharge", &arrow, "wing2Button", State::fullCharge, false,
     {"kestorChargeriseSound@0", "kestorarrowLoopChargeSound@1000"}, "kestorarrowLoopChargeSound", true,
     State::charge},
};
// clang-format on

class KestorOpenShutTest : public KestorFixture, public ::testing::WithParamInterface<OpenShutRow> {};

// BrandelShut, for example, starts open: the tap stops everything, plays the rise cue at 0 and
// starts the charge loop at 1000, and the blade goes to "unactive".
TEST_P(KestorOpenShutTest, MovesThroughTheChargeCycle) {
    const OpenShutRow& row = GetParam();
    show(*row.weapon);
    // The key goes in while the weapon is still fresh, so the taps made by reach() already run the
    // keyed steps. Their cues come before the mark and are not counted.
    if (row.keyed) {
        giveKey(row.weapon->path, "ludrin");
        wait(3000);
    }
    reach(row.from);
    wait(1000);
    startProbe();
    markNow();
    // This may be another control than the one reach() used: ArrowShutByTheLowerWing opens with
    // the upper wing and shuts with the lower, which shows that the two share one state.
    tap(part(row.control));
    EXPECT_EQ(probeStopped(), row.stopsAll);
    // Goes well past the loop's start at 1000, so the loop is heard repeating and a further cue
    // would show.
    wait(4000);
    EXPECT_THAT(timedStarts(), ElementsAreArray(row.starts));
    if (*row.loop) {
        EXPECT_THAT(events(), Contains("start " + std::string(row.loop) + " loops=9999"));
        // The event shows that the cue was started as a loop; this shows that it is still running
        // after the wait.
        EXPECT_THAT(playingCues(), Contains(row.loop));
    }
    EXPECT_EQ(weapon().state(), row.to) << stateName(weapon().state());
    // Full charge is an open position as well. The "none" of a weapon that has not yet been opened
    // can no longer occur, since the row's tap has moved the parts at least once.
    const bool open = row.to == State::open || row.to == State::fullCharge;
    for (const std::string& art : row.weapon->openArt)
        EXPECT_EQ(labelOf(art), open ? "active" : "unactive") << art;
}

INSTANTIATE_TEST_SUITE_P(Weapons, KestorOpenShutTest, ::testing::ValuesIn(openShutRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- per weapon -----------------------------------------------------------------

struct WeaponRow {
    const char* name;
    const Kestor* weapon;
};
void PrintTo(const WeaponRow& row, std::ostream* os) { *os << row.name; }
const WeaponRow weaponRows[] = {{"Brandel", &brandel}, {"Shotgun", &shotgun}, {"Arrow", &arrow}};

// Runs its tests once for each of the three weapons.
class KestorEachTest : public KestorFixture, public ::testing::WithParamInterface<WeaponRow> {
protected:
    // Shows the weapon after the base set-up, so a test body starts with it on stage, fresh and
    // without a key.
    void SetUp() override {
        KestorFixture::SetUp();
        show(*GetParam().weapon);
    }
    const Kestor& w() { return *GetParam().weapon; }
};

// The starting point that reach() and the label checks of the other tests count on: state fresh,
// no key, and parts that open as well as parts that do not at "none".
TEST_P(KestorEachTest, ComesOnScreenFreshWithItsArtAtRest) {
    EXPECT_EQ(weapon().state(), State::fresh);
    EXPECT_FALSE(weapon().isExistTembril);
    for (const std::string& art : w().openArt) EXPECT_EQ(labelOf(art), "none") << art;
    for (const std::string& art : w().stillArt) EXPECT_EQ(labelOf(art), "none") << art;
    EXPECT_EQ(labelOf(part("areaKeyUnder")), "none");
    // The area holds only the weapon on its label.
    ASSERT_EQ(at("areaWeapon")->numChildren(), 1u);
}

TEST_P(KestorEachTest, KeyControlOpensTheMenuForThisWeaponAndThePickLeavesTheBeltAlone) {
    pickKey("ludrin");
    transformOnVantor();
    // Kept to compare identity later: a belt key that was drawn again would show the same picture
    // but be another clip.
    Clip* beltKey = at("areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard");

    tap(part("tembrilkeySummon"));
    EXPECT_EQ(labelOf("areaMenuList"), "active");
    EXPECT_EQ(panel()->isOtherMenu, w().menuValue);
    tap(std::string(menu) + "menuSelectSuper");  // the category button remembers its page, as always
    // Taken after the category tap, which itself changes the record; taken before it, the
    // comparison below would blame the pick for that change.
    const std::string before = root().stateLine();
    markNow();
    // Another key than the belt's ludrin, so a pick that went to the wrong slot could not go
    // unnoticed.
    tap(std::string(menu) + "menuItemRuvex");
    EXPECT_EQ(labelOf("areaMenuList"), "none");
    EXPECT_EQ(panel()->isOtherMenu, "");
    EXPECT_EQ(root().stateLine(), before) << "a weapon's key never reaches the record";
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard"), beltKey) << "the belt's key is kept";
    Clip* drawn = at(part("areaKeyUnder/areaTembrilkey/ridecard"));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->symbolName(), "ruvex");
    EXPECT_EQ(labelOf(part("areaKeyUnder")), "display");
    wait(3000);
    // The match is exact, so an extra cue fails it. The wait runs 1000 ms beyond the end of the
    // second cue.
    EXPECT_THAT(timedStarts(), ElementsAreArray({"kestorTembrilkeyConfirmedSound@0", "ruvexAbilitySound@1000"}))
        << "no taskel cue for a weapon";
}

// The key drawn in a weapon has the same parts as one in a belt, where baseTembril is tapped to
// work it. In this slot none of the four may take a tap.
TEST_P(KestorEachTest, KeyInTheSlotIsOnlyShown) {
    giveKey(w().path, "cauldry");
    Clip* key = at(part("areaKeyUnder/areaTembrilkey/ridecard"));
    ASSERT_NE(key, nullptr);
    // A key that was not on stage might refuse taps for that reason alone, so it must be shown for
    // the checks below to mean something.
    ASSERT_TRUE(key->shownOnStage());
    for (const char* button : {"baseTembril", "areaLid", "activeButtonOver", "rotateButton"})
        EXPECT_FALSE(key->child(button)->tappable()) << button;
}

// The same control that opens the menu on a keyless weapon ejects the key when one is in. What
// belongs to the key goes, while the weapon's charge stays.
TEST_P(KestorEachTest, KeyControlTakesTheKeyOutAndKeepsTheState) {
    reach(State::fullCharge);
    giveKey(w().path, "ludrin");
    // Long enough for the finish loop, due 2000 ms after the key at full charge, to be running
    // when the key is taken out.
    wait(3000);
    startProbe();
    markNow();
    tap(part("tembrilkeySummon"));
    EXPECT_TRUE(probeStopped());
    EXPECT_FALSE(weapon().isExistTembril);
    // The key's cues are emptied along with the flag, so no cue of the removed key stays behind
    // for a later press.
    EXPECT_FALSE(weapon().tembrilKey.finishNameSound);
    EXPECT_EQ(labelOf(part("areaKeyUnder")), "none");
    EXPECT_EQ(labelOf("areaMenuList"), "none") << "taking a key out opens no menu";
    EXPECT_EQ(weapon().state(), State::fullCharge);
    wait(1500);
    EXPECT_THAT(timedStarts(), ElementsAreArray({"kestorTembrilkeyOutSound@0"}));

    // Keyless again: the full charge's trigger plays the kaban cue and drops to open.
    markNow();
    tap(part("activeOverButton"));
    wait(1500);
    ASSERT_EQ(timedStarts().size(), 1u);
    EXPECT_THAT(timedStarts()[0], ::testing::HasSubstr("Kaban"));
    // The state settles it: with a key the arrow's blade cue also has "Kaban" in its name, but a
    // keyed press stays at full charge.
    EXPECT_EQ(weapon().state(), State::open);
}

// Two chains overlap, because the first opening stops nothing. The rise cue leads to the loop 1000
// ms after the tap, and the key's confirmation and ability cues lead to it 2000 ms after the pick.
// The weapon was still fresh when the key was picked, so the second chain must look at the state
// when it gets there, not when it begins.
TEST_P(KestorEachTest, OpeningDuringTheKeysConfirmationStartsTheKeyInLoopTwice) {
    giveKey(w().path, "ludrin");
    wait(300);
    tap(part(w().openControl));  // rise plays over the confirmation
    // Covers the ends of both chains; a shorter wait could miss the later loop.
    wait(4000);
    int loops = 0;
    for (const std::string& e : events())
        if (e.find("LoopFinishSound loops=9999") != std::string::npos) ++loops;
    EXPECT_EQ(loops, 2) << "once after the rise cue, once after the ability cue";
}

// Asking for the label already shown must not rebuild the weapon. A rebuilt one would look the
// same but be another clip in the fresh state, so both identity and state are compared.
TEST_P(KestorEachTest, ShowingTheSameLabelAgainKeepsTheWeaponAndItsState) {
    reach(State::charge);
    ClipRef before = at(w().path)->ref();
    showWeapon(w().label);  // as the galdry finish or the weapon page do
    EXPECT_EQ(at(w().path), before.get());
    EXPECT_EQ(weapon().state(), State::charge);
}

// The counterpart of the test above: going through the empty area drops the clip, and with it the
// charge and the key.
TEST_P(KestorEachTest, RemovedWeaponComesBackFresh) {
    reach(State::fullCharge);
    giveKey(w().path, "ludrin");
    // By now the finish loop is running, so the empty list of playing sounds below is the work of
    // the eject and not of cues that had ended by themselves.
    wait(3000);
    tap("displaySelectWeapon/removeButton");
    EXPECT_EQ(labelOf("areaWeapon"), "none");
    EXPECT_TRUE(app().sound().playingHandles().empty()) << "the eject stops every sound";
    showWeapon(w().label);
    EXPECT_EQ(weapon().state(), State::fresh);
    EXPECT_FALSE(weapon().isExistTembril);
    EXPECT_EQ(labelOf(part("areaKeyUnder")), "none");
}

// The weapon leaves while the key menu is open for it: by its eject, or with
// a belt switch, which puts every weapon away.
TEST_P(KestorEachTest, PickForAWeaponThatLeftLoadsNothing) {
    // Both ways run in the same app, one after the other, so the second round starts from what the
    // first left behind.
    for (const char* way : {"eject", "belt switch"}) {
        SCOPED_TRACE(way);
        // The first round ejected the weapon, so it has to be shown again before its key control
        // can be tapped.
        if (std::string(way) == "belt switch") showWeapon(w().label);
        tap(part("tembrilkeySummon"));
        if (std::string(way) == "eject") tap("displaySelectWeapon/removeButton");
        else switchBelt("menuItemMirel");
        // Together with the next check this is the situation under test: the weapon is gone while
        // the menu opened for it is still up.
        ASSERT_EQ(labelOf("areaWeapon"), "none");
        ASSERT_EQ(labelOf("areaMenuList"), "active");
        wait(1500);  // the new belt's start cue
        // Read after the belt switch, which may change the record; from here on the pick must
        // leave it as it is.
        const std::string before = root().stateLine();
        const std::string beltSlot = std::string(way) == "eject" ? "areaVantorDriver/areaKeyOver/areaTembrilkey"
                                                                 : "areaMirelDriver/areaKeyUnder/areaTembrilkey";
        // Null when the slot is not on stage; the check on the drawn key is then skipped.
        Clip* beltKey = app().findPath(beltSlot) ? at(beltSlot)->childAt(0) : nullptr;
        markNow();
        pickFromOpenMenu("ludrin");
        EXPECT_EQ(labelOf("areaMenuList"), "none");
        // The routing value is emptied even though no weapon took the key.
        EXPECT_EQ(panel()->isOtherMenu, "");
        EXPECT_EQ(root().stateLine(), before);
        if (beltKey) EXPECT_EQ(at(beltSlot)->childAt(0), beltKey) << "the belt draws no key";
        wait(3000);
        // Neither the belt nor a weapon may answer the pick, so not even a confirmation cue is
        // allowed.
        EXPECT_THAT(timedStarts(), IsEmpty());
    }
}

// The menu was opened for a clip that is then removed, yet the new clip with the same label
// receives the key. The pick is thus routed by label and not by the clip that opened the menu.
TEST_P(KestorEachTest, PickGoesToTheWeaponShownAnewUnderTheSameLabel) {
    tap(part("tembrilkeySummon"));
    tap("displaySelectWeapon/removeButton");
    showWeapon(w().label);
    markNow();
    pickFromOpenMenu("ludrin");
    EXPECT_TRUE(weapon().isExistTembril);
    wait(2500);
    // The full insertion chain of a fresh weapon, as if the menu had been opened from this clip.
    EXPECT_THAT(timedStarts(), ElementsAreArray({"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000"}));
}

// The keyed trigger on an open weapon plays four cues. The weapon is replaced 500 ms into the
// first, so the other three would start 500, 1500 and 2500 ms after the mark if the chain went on.
TEST_P(KestorEachTest, ReplacedMidChainLetsTheCueEndAndPlaysNothingAfterIt) {
    reach(State::open);
    giveKey(w().path, "ludrin");
    wait(3000);
    tap(part(w().keyedTrigger));
    wait(500);
    const std::vector<std::string> playing = playingCues();
    // The finish loop had been running since the key went in; that it is absent here shows the
    // press stopped it.
    ASSERT_THAT(playing, ElementsAreArray({"ludrinFinishNameSound"})) << "the first cue of a four-cue chain";
    markNow();
    // A different weapon is needed, because showing the same label again would keep the clip and
    // its chain.
    const std::string other = std::string(w().label) == "kestorarrow" ? "kestorbrandel" : "kestorarrow";
    showWeapon(other);
    wait(5000);
    EXPECT_THAT(timedStarts(), ElementsAreArray({other + "StartSound@0"})) << "only the new weapon's start cue";
    EXPECT_THAT(events(), Contains("end ludrinFinishNameSound")) << "the cue that was playing runs to its end";
    // Replacing a weapon cuts no sound off, unlike the remove button, which silences everything.
    EXPECT_THAT(events(), Not(Contains(::testing::StartsWith("stop "))));
}

INSTANTIATE_TEST_SUITE_P(Weapons, KestorEachTest, ::testing::ValuesIn(weaponRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- key insertion in each state ---------------------------------------------------

struct InsertRow {
    const char* name;
    const Kestor* weapon;
    State state;
    // The loop at 2000 appears in the rows for open and full charge; fresh and charge end with the
    // ability cue.
    Starts starts;
};
void PrintTo(const InsertRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const InsertRow insertRows[] = {
    {"BrandelFresh", &brandel, State::fresh, {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000"}},
    {"BrandelOpen", &brandel, State::open,
     {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000", "kestorbrandelLoopFinishSound@2000"}},
    {"BrandelCharge", &brandel, State::charge, {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000"}},
    {"BrandelFullCharge", &brandel, State::fullCharge,
     {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000", "kestorbrandelLoopFinishSound@2000"}},
    {"ShotgunFresh", &shotgun, State::fresh, {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000"}},
    {"ShotgunOpen", &shotgun, State::open,
     {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000", "kestorshotgunLoopFinishSound@2000"}},
    {"ShotgunCharge", &shotgun, State::charge, {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000"}},
    {"ShotgunFullCharge", &shotgun, State::fullCharge,
     {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000", "kestorshotgunLoopFinishSound@2000"}},
    {"ArrowFresh", &arrow, State::fresh, {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000"}},
    {"ArrowOpen", &arrow, State::open,
     {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000", "kestorarrowLoopFinishSound@2000"}},
    {"ArrowCharge", &arrow, State::charge, {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000"}},
    {"ArrowFullCharge", &arrow, State::fullCharge,
     {"kestorTembrilkeyConfirmedSound@0", "ludrinAbilitySound@1000", "kestorarrowLoopFinishSound@2000"}},
};
// clang-format on

class KestorInsertTest : public KestorFixture, public ::testing::WithParamInterface<InsertRow> {};

// The same key goes into each weapon in each of its four states. A pick changes the cues but not
// the state, so inserting a key neither opens nor shuts the weapon.
TEST_P(KestorInsertTest, ConfirmsPlaysTheAbilityAndLoopsOnlyWhenOpen) {
    const InsertRow& row = GetParam();
    show(*row.weapon);
    reach(row.state);
    // Started before the control tap, so the probe covers the opening of the menu as well as the
    // pick; it does not tell which of the two stopped the sounds.
    startProbe();
    tap(part("tembrilkeySummon"));
    // The mark comes after the menu is open, which makes the pick the zero of the times in the
    // rows.
    markNow();
    pickFromOpenMenu("ludrin");
    EXPECT_TRUE(probeStopped());
    EXPECT_TRUE(weapon().isExistTembril);
    wait(4000);
    EXPECT_THAT(timedStarts(), ElementsAreArray(row.starts));
    EXPECT_EQ(weapon().state(), row.state);
}

INSTANTIATE_TEST_SUITE_P(Weapons, KestorInsertTest, ::testing::ValuesIn(insertRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- keys with missing cues ---------------------------------------------------------

struct SparseKeyRow {
    const char* name;
    const char* key;
    Starts insertion;  // into the open brandel
    Starts trigger;    // its keyed trigger, open
};
void PrintTo(const SparseKeyRow& row, std::ostream* os) { *os << row.name; }

// With olvat the missing ability cue also holds back the loop, although the weapon is open, and
// the missing finish weapon cue holds back the weapon's own finish cue after it. With dwimmer the
// insertion runs in full, but the trigger's chain has no first cue and so plays nothing.
const SparseKeyRow sparseKeyRows[] = {
    {"NoAbilityNoFinishWeapon", "olvat", {"kestorTembrilkeyConfirmedSound@0"},
     {"olvatFinishNameSound@0", "kestorbrandelTembrilKabanStlashSound@1000"}},
    {"NoFinishNameNoFinishWeapon", "dwimmer", {"kestorTembrilkeyConfirmedSound@0", "dwimmerAbilitySound@1000",
                                               "kestorbrandelLoopFinishSound@2000"}, {}},
};

class KestorSparseKeyTest : public KestorFixture, public ::testing::WithParamInterface<SparseKeyRow> {};

// The first half checks the insertion into an open brandel, the second its keyed trigger, each
// with its own mark so that the times start from 0 again.
TEST_P(KestorSparseKeyTest, ChainsEndAtTheCueTheKeyLacks) {
    show(brandel);
    reach(State::open);
    tap(part("tembrilkeySummon"));
    markNow();
    pickFromOpenMenu(GetParam().key);
    wait(4000);
    EXPECT_THAT(timedStarts(), ElementsAreArray(GetParam().insertion));

    // For dwimmer this probe is the only sign that the press was taken, as no cue follows it.
    startProbe();
    markNow();
    tap(part("activeOverButton"));
    EXPECT_TRUE(probeStopped()) << "a keyed trigger stops every sound, whatever follows";
    wait(5000);
    EXPECT_THAT(timedStarts(), ElementsAreArray(GetParam().trigger));
}

INSTANTIATE_TEST_SUITE_P(Keys, KestorSparseKeyTest, ::testing::ValuesIn(sparseKeyRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the shotgun's nested parts ------------------------------------------------------

TEST_F(KestorFixture, ShotgunFiresItsMuzzleOnlyOnTheKeylessOpenAttack) {
    show(shotgun);
    const std::string fire = part("rotateButton/sightbarButton/sightbarChildButton/scopeButton/fireButton");
    // Kept from before the weapon is first opened, to show afterwards that the same clip went
    // through the opening and the attack.
    ClipRef fireRef = at(fire)->ref();
    tapPart("activeOverButton");  // fresh: instructions
    EXPECT_EQ(labelOf(fire), "none");
    // The instructions press left the weapon fresh, so the single tap made here does reach open.
    reach(State::open);
    tapPart("activeOverButton");
    EXPECT_EQ(labelOf(fire), "active");
    EXPECT_EQ(at(fire), fireRef.get()) << "the nested parts are never re-created by their parents' sequences";
    EXPECT_EQ(labelOf(part("rotateButton/sightbarButton")), "none") << "the sight bar's rail never moves of its own";
    EXPECT_EQ(weapon().shotgun.get(), at("areaWeapon/kestorShotgun")) << "the shotgun holds its holder";
}

// ---- the galdry finish -----------------------------------------------------------------

struct GaldryRow {
    const char* name;
    const char* belt;       // "vantor" or "mirel"
    // Chooses the key's weapon mode: one press for the arrow, two for the brandel, three for the
    // shotgun, the same on both belts.
    int presses;            // top-button presses after the transformation
    const Kestor* weapon;
    const char* trigger;    // a trigger that plays the key's own cues
};
void PrintTo(const GaldryRow& row, std::ostream* os) { *os << row.name; }

const GaldryRow galdryRows[] = {
    {"VantorArrow", "vantor", 1, &arrow, "arrowOverButton"},
    {"VantorBrandel", "vantor", 2, &brandel, "activeOverButton"},
    {"VantorShotgun", "vantor", 3, &shotgun, "activeOverButton"},
    {"MirelArrow", "mirel", 1, &arrow, "arrowOverButton"},
    {"MirelBrandel", "mirel", 2, &brandel, "activeOverButton"},
    {"MirelShotgun", "mirel", 3, &shotgun, "activeOverButton"},
};

// Gets the weapon on screen by way of a belt instead of showWeapon(), so the weapon under test
// comes from the belt's finish.
class KestorGaldryTest : public KestorFixture, public ::testing::WithParamInterface<GaldryRow> {
protected:
    // The galdry key picked and pushed in on the row's belt, its weapon mode
    // chosen with the top button, then the finish.
    void galdryFinish() {
        // On this belt the key's base serves twice: its first three taps push the key in and
        // transform, and a later one sets off the finish.
        const std::string mirelKey = "areaMirelDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril";
        if (std::string(GetParam().belt) == "mirel") {
            switchBelt("menuItemMirel");
            settle();
            pickKey("galdry");
            for (int i = 0; i < 3; ++i) {
                tap(mirelKey);  // lid, ready, press
                wait(settleAnimationsMs);
            }
            ASSERT_TRUE(record().isHenshin);
            settle();
            for (int i = 0; i < GetParam().presses; ++i) {
                tap("areaMirelDriver/areaKeyUnder/areaTembrilkey/ridecard/activeButtonOver");
                // Leaves time between the presses so that each counts as a step of its own to the
                // next mode.
                wait(2500);
            }
        } else {
            pickKey("galdry");
            transformOnVantor();
            for (int i = 0; i < GetParam().presses; ++i) pressAndListen();
        }
        // If the belt still had the key's plain finish cue here, the presses would not have chosen
        // a mode, and the finish could not be expected to bring the row's weapon.
        ASSERT_NE(record().itemSelect.finishNameSound.cueName(), "galdryFinishNameSound")
            << "the mode changed the belt's cue";
        tap(std::string(GetParam().belt) == "mirel" ? mirelKey : keyPath() + "/baseTembril");
        settle();
    }
};

// The belt's finish cue is changed by the mode, but a weapon given the same key must take the
// key's unchanged cues.
TEST_P(KestorGaldryTest, GaldryFinishShowsTheWeaponWhichTakesTheRostersCues) {
    galdryFinish();
    ASSERT_EQ(labelOf("areaWeapon"), GetParam().weapon->label);
    EXPECT_EQ(labelOf("displaySelectWeapon"), "remove");
    // Set directly, since show() would put the weapon on screen itself and hide a finish that
    // failed to do so.
    weapon_ = GetParam().weapon;
    EXPECT_EQ(weapon().state(), State::fresh);

    // The weapon arrives without a key even though the belt holds this one, so it is given its
    // own.
    giveKey(weapon_->path, "galdry");
    wait(3000);
    markNow();
    tap(part(GetParam().trigger));
    wait(4000);
    // A weapon that has just arrived is fresh, so this is the three-cue chain of the fresh keyed
    // rows, with galdry's cues in the first and last place.
    EXPECT_THAT(timedStarts(), ElementsAreArray({"galdryFinishNameSound@0", "kestorKestorSound@1000",
                                                 "galdryFinishWeaponSound@2000"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, KestorGaldryTest, ::testing::ValuesIn(galdryRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace beltsim::test
