// The quelm jacker, driven by taps: arming by lever and by key, its three
// finish chains, the key control, the shield over its key, its start cue.
#include "weapons/QuelmJackerClip.h"
#include "weapons/WeaponFixture.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using Starts = std::vector<std::string>;

// Path of the jacker's clip from the root; part() puts the names of its children behind it.
constexpr const char* jackerPath = "areaWeapon/areaQuelmJacker";

// Serves the table-driven test and the single tests alike. Each begins with the jacker on screen,
// unarmed, its lever up and no key in its slot.
class QuelmJackerFixture : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        showWeapon("quelmjacker");
        // The start cue has to be over before the mark, or it would turn up among the cues of the
        // first gesture.
        wait(1500);  // its start cue
        mark();
    }
    QuelmJackerClip& jacker() {
        auto* clip = dynamic_cast<QuelmJackerClip*>(at(jackerPath));
        EXPECT_NE(clip, nullptr);
        return *clip;
    }
    std::string part(const std::string& name) { return std::string(jackerPath) + "/" + name; }

    // One gesture of a row: "lever", "key" (through the key menu), "unkey", "trigger".
    void gesture(const std::string& g) {
        // The lever and the trigger are tapped through separate "Over" controls, while the labels
        // are read from jackerLever and activeButton.
        if (g == "lever") tap(part("jackerLeverOver"));
        else if (g == "key") giveKey(jackerPath, "ludrin");
        else if (g == "unkey") tap(part("tembrilkeySummon"));
        else if (g == "trigger") tap(part("activeButtonOver"));
        else FAIL() << "unknown gesture " << g;
    }
};

struct JackerRow {
    const char* name;
    // These bring the jacker into the state under test; their own cues are not compared.
    std::vector<std::string> before;  // gestures, 4 s apart
    std::string last;                 // the gesture whose cues are checked
    // Every cue started after the last gesture, as cue@ms from that tap. An empty list demands
    // that the gesture starts nothing.
    Starts starts;
    const char* loop;                 // left looping, "" none
    // Whether the last gesture stops sounds that are not the jacker's own, measured with the
    // probe.
    bool stopsAll;
    // The state 4 s after the last gesture. LeverThenKeyFinish shows the rule: the finish clears
    // isOpenJacker and isFinish but leaves isExistTembril true, because the key stays in.
    bool isOpenJacker, isExistTembril, isFinish;
};
void PrintTo(const JackerRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const JackerRow jackerRows[] = {
    {"UnarmedTriggerAttacksOverWhatPlays", {}, "trigger",
     {"quelmjackerAttackSound@0"}, "", false, false, false, false},
    {"LeverArms", {}, "lever",
     {"quelmjackerJackriseSound@0", "quelmjackerLoopSound@1000"}, "quelmjackerLoopSound", true, true, false, true},
    {"LeverFinish", {"lever"}, "trigger",
     {"quelmjackerJackingBreakSound@0", "quelmjackerNIMBETEnterpriseSound@1000"}, "", true, false, false, false},
    {"KeyArms", {}, "key",
     {"quelmjackerTembrilkeyConfirmedSound@0", "quelmjackerLoopSound@1000"}, "quelmjackerLoopSound", true,
     false, true, true},
    {"KeyFinish", {"key"}, "trigger",
     {"quelmjackerHackingBreakSound@0", "quelmjackerNIMBETEnterpriseSound@1000"}, "", true, false, true, false},
    {"SecondPressAfterAKeyFinishIsAPlainAttack", {"key", "trigger"}, "trigger",
     {"quelmjackerAttackSound@0"}, "", false, false, true, false},
    {"LeverAfterTheKeyOnlyMoves", {"key"}, "lever",
     {}, "quelmjackerLoopSound", false, true, true, true},
    {"KeyThenLeverFinish", {"key", "lever"}, "trigger",
     {"quelmjackerBreakSound@0", "quelmjackerNIMBETEnterprise2Sound@1000"}, "", true, false, true, false},
    {"KeyAfterTheLeverReplacesItsLoop", {"lever"}, "key",
     {"quelmjackerTembrilkeyConfirmedSound@0", "quelmjackerLoopSound@1000"}, "quelmjackerLoopSound", true,
     true, true, true},
    {"LeverThenKeyFinish", {"lever", "key"}, "trigger",
     {"quelmjackerBreakSound@0", "quelmjackerNIMBETEnterprise2Sound@1000"}, "", true, false, true, false},
    {"KeyOutDisarms", {"lever", "key"}, "unkey",
     {"quelmdriverOutSound@0"}, "", true, true, false, false},
    {"TriggerAfterKeyOutIsAPlainAttack", {"lever", "key", "unkey"}, "trigger",
     {"quelmjackerAttackSound@0"}, "", false, true, false, false},
    {"PulledLeverIgnoresTaps", {"lever", "key", "unkey"}, "lever",
     {}, "", false, true, false, false},
    {"LeverRearmsAfterAFinishWithTheKeyIn", {"key", "trigger"}, "lever",
     {"quelmjackerQuelmriseSound@0", "quelmjackerQuelmBeforeLoopSound@1000", "quelmjackerQuelmLoopSound@2000"},
     "quelmjackerQuelmLoopSound", true, true, true, true},
};
// clang-format on

class QuelmJackerTest : public QuelmJackerFixture, public ::testing::WithParamInterface<JackerRow> {};

TEST_P(QuelmJackerTest, ArmsAndFinishesByLeverAndKey) {
    const JackerRow& row = GetParam();
    for (const std::string& g : row.before) {
        gesture(g);
        // The longest chain in the table has its last start at 2000 ms, so 4 s brings every chain
        // to its loop or its end before the next gesture.
        wait(4000);
    }
    // The probe starts after the preparing gestures, since one of them could already have stopped
    // it, and before markNow(), which keeps it apart from the cues compared below.
    startProbe();
    markNow();
    gesture(row.last);
    // Read straight after the tap, before time passes, so that a probe running out by itself
    // cannot be taken for a stopped one.
    EXPECT_EQ(probeStopped(), row.stopsAll);
    wait(4000);
    EXPECT_THAT(timedStarts(), ElementsAreArray(row.starts));
    // Contains and not an exact match, because a gesture that stops nothing leaves other sounds
    // playing beside the loop.
    if (*row.loop) EXPECT_THAT(playingCues(), Contains(row.loop));
    EXPECT_EQ(jacker().isOpenJacker, row.isOpenJacker);
    EXPECT_EQ(jacker().isExistTembril, row.isExistTembril);
    EXPECT_EQ(jacker().isFinish, row.isFinish);
    // The labels must follow the flags: a lever shown down with isOpenJacker false would make the
    // picture disagree with what the trigger does.
    EXPECT_EQ(labelOf(part("jackerLever")), row.isOpenJacker ? "active" : "none");
    EXPECT_EQ(labelOf(part("areaKeyUnder")), row.isExistTembril ? "display" : "none");
    if (row.last == "trigger") EXPECT_EQ(labelOf(part("activeButton")), "active");
}

INSTANTIATE_TEST_SUITE_P(Gestures, QuelmJackerTest, ::testing::ValuesIn(jackerRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuelmJackerFixture, PlaysItsStartCueEachTimeItComesOnScreen) {
    // Pulling the lever first gives the jacker a state to lose, so the checks after it is shown
    // again prove that it starts over.
    gesture("lever");
    tap("displaySelectWeapon/removeButton");
    markNow();
    showWeapon("quelmjacker");
    EXPECT_FALSE(jacker().isOpenJacker || jacker().isExistTembril || jacker().isFinish);
    EXPECT_EQ(labelOf(part("jackerLever")), "none");
    wait(1500);
    EXPECT_THAT(timedStarts(), ElementsAreArray({"quelmjackerStartSound@0"}));
    EXPECT_THAT(events(), Contains("start quelmjackerStartSound loops=0"));
}

TEST_F(QuelmJackerFixture, KeyControlOpensTheMenuForTheJackerAndThePickLeavesTheBeltAlone) {
    pickKey("tobbet");
    // The jacker's slot is empty here, so the control opens the menu. isOtherMenu then names the
    // jacker as the receiver of the pick.
    tap(part("tembrilkeySummon"));
    EXPECT_EQ(labelOf("areaMenuList"), "active");
    EXPECT_EQ(panel()->isOtherMenu, "quelmjacker");
    const std::string before = root().stateLine();
    tap(std::string(menu) + "menuItemLudrin");
    // An unchanged state line shows that the pick went to the jacker only. The two ridecards below
    // confirm it: ludrin in the jacker, tobbet still in the belt.
    EXPECT_EQ(root().stateLine(), before);
    EXPECT_EQ(labelOf("areaMenuList"), "none");
    EXPECT_EQ(panel()->isOtherMenu, "");
    EXPECT_EQ(at(part("areaKeyUnder/areaTembrilkey/ridecard"))->symbolName(), "ludrin");
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard")->symbolName(), "tobbet");
}

TEST_F(QuelmJackerFixture, ShieldOverTheKeyWritesLockOnEveryFrameOfTheSlot) {
    // The first pass taps the shield over an empty slot, the second over a slot holding a key,
    // since the slot shows a different frame in each case.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) giveKey(jackerPath, "cauldry");
        EXPECT_EQ(labelOf(part("areaKeyUnder")), pass == 0 ? "none" : "display");
        const std::string before = root().stateLine();
        mark();
        tap(part("areaKeyUnder/noneClick"));
        // The whole event list is compared, so the tap may write its one log line and must not
        // start or stop any sound.
        EXPECT_EQ(events(), std::vector<std::string>{"log lock"});
        EXPECT_EQ(root().stateLine(), before);
    }
    Clip* key = at(part("areaKeyUnder/areaTembrilkey/ridecard"));
    // The key clip has buttons of its own; under the shield none of them may take a tap.
    for (const char* button : {"baseTembril", "areaLid", "activeButtonOver", "rotateButton"})
        EXPECT_FALSE(key->child(button)->tappable()) << button;
    EXPECT_FALSE(jacker().isOpenJacker);
}

TEST_F(QuelmJackerFixture, ReplacedMidFinishLetsTheCueEndAndPlaysNothingAfterIt) {
    gesture("lever");
    wait(3000);
    gesture("trigger");
    // The finish plays a second cue 1000 ms after the trigger. The weapon is replaced halfway, so
    // that cue would fall due 500 ms after the mark and must not appear.
    wait(500);
    markNow();
    showWeapon("kestorbrandel");
    wait(4000);
    EXPECT_THAT(timedStarts(), ElementsAreArray({"kestorbrandelStartSound@0"}));
    // An "end" event means that the cue ran its full length, so taking the jacker away did not
    // stop it.
    EXPECT_THAT(events(), Contains("end quelmjackerJackingBreakSound"));
}

}  // namespace
}  // namespace beltsim::test
