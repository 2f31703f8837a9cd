// The invariant checker the fuzzer relies on: each fault planted in a running
// app is named by the invariant it breaks, and the states the rules reach
// pass.
#include "support/AppFixture.h"

#include "Invariants.h"
#include "platform/Chain.h"

#include <functional>

namespace beltsim::test {
namespace {

// One state to plant in an app that stands on the main screen. The kept argument lets a row hand
// over a clip that must outlive the plant call.
struct PlantCase {
    const char* name;
    std::function<void(SimulatorRoot&, HeadlessApp&, std::unique_ptr<Clip>& kept)> plant;
    const char* invariant;  // "" when the state is one the rules reach
    bool walkTree = false;  // the fault shows only to checkAll
};
// GoogleTest prints a failing parameter through this, so the row shows by name instead of as raw
// bytes.
void PrintTo(const PlantCase& row, std::ostream* os) { *os << row.name; }

// A field name the root does not know fails the test here, so that it can't pass for the planted
// fault.
SoundAsset anyCue(SimulatorRoot& root, const char* field) {
    SoundAsset a = root.cue(field);
    EXPECT_FALSE(a.empty()) << field;
    return a;
}

// Many faults stand beside a close but legal state, so the table catches a checker that is too
// strict as well as one that is too lax.
const PlantCase plantCases[] = {
    {"CleanMainScreen", [](SimulatorRoot&, HeadlessApp&, std::unique_ptr<Clip>&) {}, ""},
    {"TwoKeyLoops",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) {
         // Two handles in the list break the rule, while the single one of the next row passes.
         r.soundLoopArray.push_back(anyCue(r, "olvatLoopSound").play(Repeat{999}));
         r.soundLoopArray.push_back(anyCue(r, "morbetActiveLoopSound").play(Repeat{999}));
     },
     "loop list"},
    {"OneKeyLoop",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) { r.soundLoopArray.push_back(anyCue(r, "olvatLoopSound").play(Repeat{999})); },
     ""},
    {"UnknownModeText", [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) { r.textCauldry = "turbo"; }, "record"},
    {"PressCounterPastEveryCycle", [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) { r.numberPressKey = 7; }, "record"},
    {"PressCounterInheritedFromALongerKey",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) {
         // The count is set after the key is picked, as if left over from another key. 6 passes
         // here, where the 7 of the row before is refused.
         r.findInArray("ludrin");
         r.numberPressKey = 6;
     },
     ""},
    {"UnknownBelt", [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) { r.riderMember.henshinBelt = "nowhere"; }, "record"},
    {"BeltIdAndScreenDisagree", [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) { r.riderMember.henshinBelt = "mirel"; }, "record"},
    {"TransformedWithoutAKey", [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) { r.riderMember.isHenshin = true; }, "record"},
    {"MirelZeroFormHasNoKey",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) {
         // The screen has to move along with the belt id, since the id alone is the fault of
         // BeltIdAndScreenDisagree. Being transformed without a key is a fault on the main screen
         // but allowed on this belt.
         r.gotoAndStop("mirel");
         r.riderMember.henshinBelt = "mirel";
         r.riderMember.isHenshin = true;
     },
     ""},
    {"ReadyWithoutAKey", [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) { r.riderMember.itemSelect.ready = true; }, "record"},
    {"CueLeftAfterAClear",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) {
         // The cue set below belongs to the key just picked, so the only thing wrong with it is
         // that it is there after the clear.
         r.findInArray("ludrin");
         r.clearMemberData();
         r.riderMember.itemSelect.finishSound = anyCue(r, "ludrinFinishSound");
     },
     "record"},
    {"WrongTypeForTheKey",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) {
         r.findInArray("ludrin");
         r.riderMember.itemSelect.typeKey = "six";
     },
     "record"},
    {"AnotherKeysCue",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) {
         r.findInArray("ludrin");
         // The cue exists in the library, so what is wrong is whose it is, not that it is missing.
         r.riderMember.itemSelect.activeSound = anyCue(r, "cendleActiveSound");
     },
     "record"},
    {"CauldryPowerFinish",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) {
         r.findInArray("cauldry");
         r.riderMember.itemSelect.finishNameSound = anyCue(r, "cauldryPowerFinishNameSound");
         r.riderMember.itemSelect.finishSound = anyCue(r, "cauldryPowerFinishSound");
     },
     ""},
    {"GaldryWithACauldryFinish",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) {
         // The same two cues pass under cauldry in the row before, so the checker has to judge
         // them by the selected key.
         r.findInArray("galdry");
         r.riderMember.itemSelect.finishNameSound = anyCue(r, "cauldryPowerFinishNameSound");
         r.riderMember.itemSelect.finishSound = anyCue(r, "cauldryPowerFinishSound");
     },
     "record"},
    {"GaldryLifeFinish",
     [](SimulatorRoot& r, HeadlessApp&, std::unique_ptr<Clip>&) {
         r.findInArray("galdry");
         r.customGaldryFinishSound(false);  // "" -> arrow
         r.riderMember.itemSelect.finishNameSound = anyCue(r, "galdryLifeOnSound");
         r.riderMember.itemSelect.finishSound = anyCue(r, "galdryLifeOnEndSound");
     },
     ""},
    {"MissingName", [](SimulatorRoot&, HeadlessApp& h, std::unique_ptr<Clip>&) { h.app().noteMissing("sound nowhereClass"); }, "library"},
    {"CompletionLost",
     [](SimulatorRoot& r, HeadlessApp& h, std::unique_ptr<Clip>&) {
         SoundHandle loop = anyCue(r, "olvatLoopSound").play(Repeat{999});
         // Going round app().sound() leaves the service counting a sound whose end will not be
         // reported.
         h.soundBackend().stop(loop.id());  // the backend forgets it, the service does not
     },
     "completions"},
    {"StrayEvents",
     [](SimulatorRoot&, HeadlessApp& h, std::unique_ptr<Clip>&) {
         // 1e6 ms is far beyond what the test waits, so all eight events are still pending when
         // the checker looks.
         for (int i = 0; i < 8; ++i) h.app().loop().postAfter(1e6, [] {});
     },
     "leaks"},
    {"CancelledEventsSwept",
     [](SimulatorRoot&, HeadlessApp& h, std::unique_ptr<Clip>&) {
         // Each event is cancelled as soon as it is posted. 500 of these pass where eight live
         // ones fail, so the leak rule must not count cancelled events.
         for (int i = 0; i < 500; ++i) h.app().loop().cancel(h.app().loop().postAfter(1e9, [] {}));
     },
     ""},
    {"ClipOffTheTree",
     [](SimulatorRoot&, HeadlessApp& h, std::unique_ptr<Clip>& kept) { kept = h.app().createClip("ludrin"); },
     "leaks", true},
};

// AppFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class InvariantCheckerTest : public AppFixture, public ::testing::WithParamInterface<PlantCase> {
protected:
    // Drops the planted clip while headless_, and with it the app that made the clip, is still
    // alive.
    void TearDown() override { kept.reset(); }
    std::unique_ptr<Clip> kept;
};

TEST_P(InvariantCheckerTest, NamesThePlantedFault) {
    const PlantCase& c = GetParam();
    startOnMainScreen();
    InvariantChecker checker(headless());
    // Without this clean result first, a violation found later could not be put down to the plant.
    ASSERT_FALSE(checker.checkAll()) << "the main screen after start-up breaks nothing";
    c.plant(root(), headless(), kept);
    std::optional<Violation> v = c.walkTree ? checker.checkAll() : checker.check();
    // A row that names no invariant must pass, and the return keeps it away from the assertions
    // below, which need a violation.
    if (!*c.invariant) {
        EXPECT_FALSE(v) << v->invariant << ": " << v->detail;
        return;
    }
    ASSERT_TRUE(v) << "the planted fault went unnoticed";
    EXPECT_EQ(v->invariant, c.invariant) << v->detail;
    // Proves that the row needs walkTree: if check() saw the fault too, the flag would be hiding
    // nothing.
    if (c.walkTree) EXPECT_FALSE(checker.check()) << "only the tree walk sees this one";
}

// GoogleTest builds test names from these, so row names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, InvariantCheckerTest, ::testing::ValuesIn(plantCases),
                         [](const auto& info) { return std::string(info.param.name); });

class InvariantCheckerWatchers : public AppFixture {};

TEST_F(InvariantCheckerWatchers, AChainStepOfAClipOffTheTreeIsNamed) {
    startOnMainScreen();
    // The checker is made before the chain starts but asked only after it has ended, so the
    // chain's step has to be noticed while it runs.
    InvariantChecker checker(headless());
    // Alive but never placed on the tree: its chain resumes off the tree.
    std::unique_ptr<Clip> loose = app().createClip("ludrin");
    ASSERT_TRUE(loose);
    bool ran = false;
    chain(loose.get()).play(root().cue("ludrinActiveSound")).then([&] { ran = true; });
    // The cue lasts cueMs, 1000 ms, so the step after it has run by 1500.
    wait(1500);
    EXPECT_TRUE(ran);
    auto v = checker.check();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->invariant, "chain owners") << v->detail;
}

TEST_F(InvariantCheckerWatchers, ChainsOfClipsOnTheTreePass) {
    startOnMainScreen();
    InvariantChecker checker(headless());
    bool ran = false;
    chain(&root()).play(root().cue("ludrinActiveSound")).play(root().cue("ludrinAbilitySound")).then([&] { ran = true; });
    // Two cues of 1000 ms each end at 2000, which leaves 500 ms to spare.
    wait(2500);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(checker.checkAll());
}

// One way for the network to answer, how long the answer takes, and when the test looks at the
// notice. Both times are in virtual milliseconds.
struct ProbeCase {
    const char* name;
    HeadlessHttp::Mode mode;
    double delayMs;
    double waitMs;
    const char* notice;  // what the notice shows by then
};
void PrintTo(const ProbeCase& row, std::ostream* os) { *os << row.name; }

// The times fit a probe sent at 5000 and again every 5000 ms. A delay of 4999 brings the error at
// 9999, just before the next probe, and it counts. A delay of 5000 brings it at 10000, together
// with that probe, and it is dropped. A delay of 3000 brings it at 8000, after the look at 7000.
const ProbeCase probeCases[] = {
    {"ErrorShowsTheNotice", HeadlessHttp::Mode::error, 0, 5000, "active"},
    {"ErrorWithinTheWindow", HeadlessHttp::Mode::error, 4999, 9999, "active"},
    {"ErrorAtTheNextTickIsDropped", HeadlessHttp::Mode::error, 5000, 30000, "none"},
    {"HangChangesNothing", HeadlessHttp::Mode::hang, 0, 30000, "none"},
    {"ErrorBeforeItArrives", HeadlessHttp::Mode::error, 3000, 7000, "none"},
};

class ProbeModelTest : public AppFixture, public ::testing::WithParamInterface<ProbeCase> {};

// The checker's model of the probe agrees with the app on the paths the
// rules fix, and a notice moved by anything else is named.
TEST_P(ProbeModelTest, FollowsTheNotice) {
    const ProbeCase& c = GetParam();
    startApp();
    InvariantChecker checker(headless());
    headless().http().setMode(c.mode, c.delayMs);
    // The checker keeps its own model of the probe, so it has to be told the same mode and delay
    // as the backend, before time moves on.
    checker.networkModeSet(c.mode, c.delayMs);
    wait(c.waitMs);
    Clip* notice = app().findPath("areaNetwork");
    ASSERT_TRUE(notice);
    std::string shown = notice->currentLabel();
    // An empty label counts as "none", so the rows need not tell the two apart.
    EXPECT_EQ(shown == "" ? std::string("none") : shown, c.notice);
    EXPECT_FALSE(checker.checkProbe());
    // Moves the notice to the state it is not in, so the model must disagree whatever the row led
    // to.
    notice->gotoAndStop(shown == "active" ? "none" : "active");
    auto v = checker.checkProbe();
    ASSERT_TRUE(v) << "a notice the probes did not move went unnoticed";
    EXPECT_EQ(v->invariant, "probe");
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ProbeModelTest, ::testing::ValuesIn(probeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace beltsim::test
