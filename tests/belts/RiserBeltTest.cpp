// The four riser belts by taps: key steps, authorisation, the trigger's
// transformation, arming by the key's top button, docked and undocked
// finishes, the dock switch and the eject.
#include "belts/RiserLeverFixture.h"
#include "belts/RiserBeltClip.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// One row per belt under test. The belt clip's path is holder plus beltChild, and both are needed:
// three rows share the child "yorvane" and the dock switch "displaySwitchYorvane", so only the
// holder tells those belts apart on screen.
struct Riser {
    const char* name;
    const char* beltId;
    const char* holder;
    const char* beltChild;
    const char* dockSwitch;
    // Expected cue lists write a cue as "{role}", and cuesOf swaps in this belt's name for it, so
    // one list serves all four belts. A role left out here makes cue() throw from at().
    std::map<std::string, std::string> cues;  // by role
};
// Found by argument-dependent lookup, so it has to stay in the namespace of Riser. It makes a
// failing parameter print as its name instead of raw bytes.
void PrintTo(const Riser& r, std::ostream* os) { *os << r.name; }

// All eleven arguments have the same type, so two swapped names still compile and show up only as
// wrong cues in the tests. Keep the order of the rows below in step with this signature.
std::map<std::string, std::string> riserCues(const char* start, const char* insert, const char* waiting,
                                             const char* transformation, const char* trigger, const char* blast,
                                             const char* extra, const char* out, const char* dock, const char* undock,
                                             const char* finishLoop) {
    return {{"start", start},   {"insert", insert}, {"waiting", waiting}, {"transformation", transformation},
            {"trigger", trigger}, {"blast", blast}, {"extra", extra},     {"out", out},
            {"dock", dock},     {"undock", undock}, {"finishLoop", finishLoop}};
}

// The cue names don't follow from the belt's id: Calvenor takes brennockBlastSound, both yorvane
// belts take the brennock dock and undock cues, and YorvaneSlash goes out with calvenorOutSound.
// That is why each row spells out its whole set. The first field also becomes part of the test
// names, so it must be unique and alphanumeric.
const Riser risers[] = {
    {"Brennock", "brennock", "areaBrennockDriver", "brennock", "displaySwitchBrennock",
     riserCues("brennockSound", "brennockInsertSound", "brennockLoopSound", "brennockHenshinSound",
               "brennockFireBSound", "brennockBlastSound", "brennockFeverSound", "brennockOutSound",
               "brennockDockSound", "brennockUndockSound", "brennockLoopFinishSound")},
    {"Calvenor", "calvenor", "areaCalvenorDriver", "yorvane", "displaySwitchYorvane",
     riserCues("calvenorStartupSound", "calvenorInsertSound", "calvenorLoopSound", "calvenorSlashRiseSound",
               "calvenorAttackBSound", "brennockBlastSound", "calvenorRushSound", "calvenorOutSound",
               "calvenorDockSound", "calvenorUndockSound", "brennockLoopFinishSound")},
    {"YorvaneShot", "yorvaneShot", "areaYorvaneShotDriver", "yorvane", "displaySwitchYorvane",
     riserCues("yorvaneShotStartSound", "yorvaneInsertSound", "yorvaneShotLoopSound", "yorvaneShotThinkNetRiseSound",
               "yorvaneShotFireBSound", "yorvaneShotBurstSound", "yorvaneShotCannonSound", "yorvaneOutSound",
               "brennockDockSound", "brennockUndockSound", "yorvaneShotLoopFinishSound")},
    {"YorvaneSlash", "yorvaneSlash", "areaYorvaneSlashDriver", "yorvane", "displaySwitchYorvane",
     riserCues("yorvaneSlashStartSound", "yorvaneInsertSound", "yorvaneSlashLoopSound",
               "yorvaneSlashThinkNetRiseSound", "yorvaneSlashAttackBSound", "yorvaneSlashEnergySound",
               "yorvaneSlashFallSound", "calvenorOutSound", "brennockDockSound", "brennockUndockSound",
               "yorvaneSlashLoopFinishSound")},
};

// A riser belt on screen, and the gestures on it.
class RiserFixture : public RiserLeverFixture {
protected:
    // Sets riser_ first, because every path helper here reads it. The mark goes before the switch
    // so that the start cue counts as @0, and the trace is copied right after the switch, before
    // the wait lets anything later in. Only a pointer to r is kept, so r has to outlive the
    // fixture; the tests pass a reference into their own parameter.
    void showRiser(const Riser& r) {
        riser_ = &r;
        startOnMainScreen();
        markNow();
        switchTo(r.beltId);
        startCueTrace_ = starts();
        wait(1100);
    }
    std::string holder() const { return riser_->holder; }
    std::string belt() const { return holder() + "/" + riser_->beltChild; }
    // Needs showRiser to have run and the belt path to lead to a RiserBeltClip, since the cast
    // result is dereferenced at once.
    RiserBeltClip& beltClip() { return *dynamic_cast<RiserBeltClip*>(at(belt())); }
    // The two places a key can be: the slot over the holder while it is picked and opened, then
    // the slot inside the belt once it is seated. The inherited key helpers depend on this to find
    // the key after it has moved.
    std::vector<std::string> keySlots() override { return {holder() + "/areaKeyOver", belt() + "/areaKeyUnder"}; }
    std::vector<std::string> cuesOf(const std::vector<std::string>& lines) { return expand(lines, riser_->cues); }
    std::string cue(const std::string& role) { return riser_->cues.at(role); }

    void pullTrigger() { tap(belt() + "/activeButtonOver"); }
    // The switch sits outside the holder, so its path doesn't start with holder() as the trigger's
    // does.
    void tapDockSwitch() { tap(std::string(riser_->dockSwitch) + "/activeButton"); }

    // Picks the key and pushes it up to the waiting loop.
    void bringToWaiting(const std::string& keyId) {
        // The three pushes open, seat and insert the key. Nothing is waited for afterwards: the
        // waiting loop starts only 2000 ms after the insertion, so a test that needs it playing
        // has to wait longer, as those with wait(2500) do.
        pickKey(keyId);
        for (int i = 0; i < 3; ++i) push();
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // later expectations still run and may fail as a consequence.
        ASSERT_TRUE(record().itemSelect.indriver);
    }
    void transform(const std::string& keyId) {
        bringToWaiting(keyId);
        pullTrigger();
        // The flag is set by the tap itself, before the transformation cues have run; settle then
        // lets them finish, so callers begin from a quiet belt.
        ASSERT_TRUE(record().isHenshin);
        settle();
    }
    // Transformed and armed: the top button's finish loop runs.
    void arm(const std::string& keyId) {
        transform(keyId);
        pressTopButton();
        ASSERT_TRUE(record().isFinish);
        // The armed cue plays at 0 and the finish loop starts at 1000 ms, so 1500 ms puts the
        // caller in the middle of the loop. Tests that expect the trigger to stop a loop rely on
        // that.
        wait(1500);
    }

    // Null until showRiser has run; the path and cue helpers dereference it without a check.
    const Riser* riser_ = nullptr;
    std::vector<std::string> startCueTrace_;
};

class RiserBeltTest : public RiserFixture, public ::testing::WithParamInterface<Riser> {
protected:
    // The belt is brought on screen anew for each test, so no test depends on the dock or key
    // state another one left.
    void SetUp() override { showRiser(GetParam()); }
};

// A belt that has never been undocked has the holder label "none". After an undock and a dock it
// reads "unactive" instead, so the label alone doesn't say docked; isOpenBrennock does, on all
// four belts despite its name.
TEST_P(RiserBeltTest, ComesOnScreenDockedWithItsStartCue) {
    EXPECT_THAT(startCueTrace_, ElementsAre(cue("start") + "@0"));
    EXPECT_FALSE(beltClip().isOpenBrennock);
    EXPECT_EQ(label(holder()), "none");
    EXPECT_EQ(label(belt() + "/activeButton"), "none");
    EXPECT_EQ(label(belt() + "/metalKey"), "none");
}

// Walks the key through its steps one push at a time, checking after each that only that step's
// flags have changed and that the next step's are still off.
TEST_P(RiserBeltTest, KeyPushesOpenSeatInsertThenDoNothing) {
    pickKey("ludrin");
    EXPECT_EQ(label(holder() + "/areaKeyOver"), "show");
    markNow();

    push();  // open
    EXPECT_TRUE(record().isAuthorize);
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_EQ(label(holder() + "/areaKeyOver/areaTembrilkey/ridecard/areaLid"), "active");
    EXPECT_FALSE(record().isReadyHenshin);

    push();  // seat
    EXPECT_TRUE(record().isReadyHenshin);
    EXPECT_FALSE(record().metalIndriver);
    // The key has left the upper slot, which goes to frame 1, and from here on keyPath resolves
    // inside the belt.
    EXPECT_EQ(at(holder() + "/areaKeyOver")->currentFrame(), 1);
    EXPECT_EQ(label(belt() + "/areaKeyUnder"), "ready");
    EXPECT_THAT(keyPath(), ::testing::StartsWith(belt() + "/areaKeyUnder/"));
    // The mark was set after the pick, so this covers the opening and seating pushes: both are
    // silent.
    EXPECT_THAT(starts(), IsEmpty());

    // A fresh mark makes the times below count from the insertion.
    markNow();
    push();  // insert
    EXPECT_TRUE(record().itemSelect.indriver);
    EXPECT_TRUE(record().metalIndriver);
    EXPECT_FALSE(record().isHenshin);
    EXPECT_EQ(label(belt() + "/areaKeyUnder"), "active");
    // Long enough to pass the last start of the chain, the waiting loop at 2000 ms.
    wait(2500);
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{insert}@0", "vantorDriverAuthoriserBeforeSound@0",
                                                   "vantorDriverAuthoriserSound@1000", "{waiting}@2000"})));
    EXPECT_THAT(events(), Contains("start " + cue("waiting") + " loops=999"));

    markNow();
    push();  // nothing is left to do
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_THAT(stops(), IsEmpty());
    EXPECT_FALSE(record().isHenshin);
}

// Tries the trigger in three states where it must do no more than sound: no key, key seated but
// not inserted, and transformed but not armed. The exact lists make any further cue a failure.
TEST_P(RiserBeltTest, TriggerBeforeInsertionOrUnarmedPlaysOnlyTheTriggerCue) {
    markNow();
    pullTrigger();  // no key
    EXPECT_EQ(label(belt() + "/activeButton"), "active");
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{trigger}@0"})));
    pickKey("ludrin");
    push();
    push();
    markNow();
    pullTrigger();  // seated, not inserted
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{trigger}@0"})));
    EXPECT_FALSE(record().isHenshin);
    EXPECT_FALSE(record().itemSelect.indriver);

    push();
    pullTrigger();
    settle();
    markNow();
    pullTrigger();  // transformed, not armed: over whatever plays, nothing stopped
    // An armed finish would start its name cue 1000 ms after the tap, so 1500 ms of nothing but
    // the trigger cue shows that no chain was begun.
    wait(1500);
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{trigger}@0"})));
    EXPECT_THAT(stops(), IsEmpty());
    EXPECT_TRUE(record().isHenshin);
    EXPECT_FALSE(record().isFinish);
}

// Orbisk is used because it runs two loops at once, the warning and the waiting loop, and the
// trigger has to silence both.
TEST_P(RiserBeltTest, TransformationStopsTheLoopsAndPlaysTheKeysHenshinCue) {
    bringToWaiting("orbisk");
    // Both loops start 2000 ms after the insertion; without this wait there would be nothing for
    // the trigger to stop.
    wait(2500);
    ASSERT_THAT(playingCues(), Contains("ambrowWarningLoopSound"));
    markNow();
    pullTrigger();
    // Checked before settle, so it sees just what the tap stopped and not what ended later in the
    // chain.
    EXPECT_THAT(stops(), ::testing::UnorderedElementsAre("ambrowWarningLoopSound", cue("waiting")));
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{transformation}@0", "brennockHenshinWaitSound@0",
                                                   "orbiskHenshinSound@1000"})));
    EXPECT_TRUE(record().isHenshin);
}

// Cauldry adds a second cue at each of the two steps, one beside the wait cue at 0 and one beside
// its henshin cue at 1000. Since the list is exact, it also rules out leftovers of the insertion
// chain.
TEST_P(RiserBeltTest, CauldryTransformsWithItsFullCues) {
    bringToWaiting("cauldry");
    markNow();
    pullTrigger();
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{transformation}@0", "brennockHenshinWaitSound@0",
                                                   "cauldryWaitFullSound@0", "cauldryHenshinSound@1000",
                                                   "cauldryFullSound@1000"})));
}

// The switch only adds its own cue over what is playing; the waiting loop must be running
// beforehand for that to mean anything. The second tap comes one settleAnimationsMs after the
// first, which is why the dock cue is expected at 600.
TEST_P(RiserBeltTest, DockSwitchUndocksAndDocksWithoutStoppingAnything) {
    bringToWaiting("ludrin");
    wait(2500);
    markNow();
    tapDockSwitch();
    wait(settleAnimationsMs);
    EXPECT_TRUE(beltClip().isOpenBrennock);
    EXPECT_EQ(label(holder()), "active");
    tapDockSwitch();
    wait(settleAnimationsMs);
    EXPECT_FALSE(beltClip().isOpenBrennock);
    EXPECT_EQ(label(holder()), "unactive");
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{undock}@0", "{dock}@600"})));
    EXPECT_THAT(stops(), IsEmpty());
    EXPECT_THAT(playingCues(), Contains(cue("waiting")));
}

// Undocks first, then ejects, because the eject must reset the key's state and leave the dock's
// alone.
TEST_P(RiserBeltTest, EjectPlaysTheOutCueClearsTheKeyAndKeepsTheDockState) {
    bringToWaiting("ludrin");
    wait(2500);
    tapDockSwitch();
    markNow();
    tap("displaySelectLumbrel/removeButton");
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{out}@0"})));
    // Contains and not an exact match: the waiting loop has to be among the stopped cues, whatever
    // else the eject silences.
    EXPECT_THAT(stops(), Contains(cue("waiting")));
    EXPECT_EQ(at(holder() + "/areaKeyOver")->currentFrame(), 1);
    EXPECT_EQ(label(belt() + "/areaKeyUnder"), "none");
    EXPECT_EQ(label(belt() + "/metalKey"), "none");
    EXPECT_EQ(label("displaySelectLumbrel"), "none");
    EXPECT_TRUE(record().itemSelect.name.empty());
    EXPECT_FALSE(record().isAuthorize || record().itemSelect.indriver || record().metalIndriver);
    EXPECT_TRUE(beltClip().isOpenBrennock) << "an undocked riser stays undocked";

    // Checks the kept dock state by its effect. With a new key in place the switch plays the dock
    // cue; had the eject docked the belt, the same tap would play the undock cue.
    pickKey("cendle");
    markNow();
    tapDockSwitch();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{dock}@0"})));
    EXPECT_FALSE(beltClip().isOpenBrennock);
}

// The key is seated but not inserted, so the eject clears it in silence. The out cue belongs to an
// inserted key only.
TEST_P(RiserBeltTest, EjectBeforeInsertionPlaysNoOutCue) {
    pickKey("ludrin");
    push();
    push();
    markNow();
    tap("displaySelectLumbrel/removeButton");
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_EQ(label(belt() + "/areaKeyUnder"), "none");
    EXPECT_TRUE(record().itemSelect.name.empty());
}

// The power mode swaps the key's finish cues, and the finish must undo the swap: power cues play
// at 1000 and 4000, after which the mode text is empty and the selected key holds its plain cues
// again. Otherwise the next finish would still be the power one.
TEST_P(RiserBeltTest, CauldryFinishRestoresThePlainCauldryFinish) {
    arm("cauldry");  // the top button's first mode step: power
    ASSERT_EQ(root().textCauldry, "power");
    markNow();
    pullTrigger();
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{trigger}@0", "cauldryPowerFinishNameSound@1000", "{blast}@2000",
                                                   "brennockFeverWaitSound@3000", "{extra}@3000",
                                                   "cauldryPowerFinishSound@4000"})));
    EXPECT_EQ(root().textCauldry, "");
    EXPECT_EQ(record().itemSelect.finishNameSound.cueName(), "cauldryFinishNameSound");
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryFinishSound");
}

// The mark is set 500 ms after the trigger, so each time is 500 less than in an ordinary docked
// finish: the name cue at 1000 shows as 500 and the finish cue at 4000 as 3500. The last two
// checks make sure the cauldry reset didn't write over ludrin's cues.
TEST_P(RiserBeltTest, KeyPickedDuringTheFinishKeepsItsOwnCues) {
    arm("cauldry");
    pullTrigger();
    wait(500);
    pickKey("ludrin");  // during the trigger cue: the rest of the chain plays ludrin's cues
    markNow();
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"ludrinFinishNameSound@500", "{blast}@1500",
                                                   "brennockFeverWaitSound@2500", "{extra}@2500",
                                                   "ludrinFinishSound@3500"})));
    EXPECT_EQ(record().itemSelect.finishNameSound.cueName(), "ludrinFinishNameSound");
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "ludrinFinishSound");
}

// The reset follows the key selected when the finish cue starts, not the key
// at the tap: a galdry weapon left in the mode text is cleared once cauldry,
// picked during the chain, gets its finish.
TEST_P(RiserBeltTest, CauldryPickedDuringTheFinishIsResetWhenItsFinishCueStarts) {
    arm("galdry");  // the galdry weapon cycle: arrow
    ASSERT_EQ(root().textCauldry, "03arrow");
    pullTrigger();
    wait(500);
    pickKey("cauldry");  // the pick keeps the mode text
    // Confirms that the pick itself didn't clear the text, so the empty text at the end can only
    // come from the finish chain.
    ASSERT_EQ(root().textCauldry, "03arrow");
    markNow();
    settle();
    EXPECT_THAT(starts(), Contains("cauldryFinishSound@3500"));
    EXPECT_EQ(root().textCauldry, "");
    EXPECT_EQ(record().itemSelect.finishNameSound.cueName(), "cauldryFinishNameSound");
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryFinishSound");
}

// Contrast with the test of cauldry and ludrin above: there both name and finish cue follow the
// new key, while here the name does and the finish cue does not.
TEST_P(RiserBeltTest, BolgrimsFinishCueIsChosenAtTheTap) {
    arm("bolgrim");
    pullTrigger();
    wait(500);
    pickKey("ludrin");  // the finish name is read when it starts, bolgrim's finish row stays
    markNow();
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"ludrinFinishNameSound@500", "{blast}@1500",
                                                   "brennockFeverWaitSound@2500", "{extra}@2500",
                                                   "bolgrimShotriseFinishSound@3500"})));
}

// On calvenor, corvinade replaces the blast with calvenorRainSound. The swapped key can't undo
// that choice, made at the tap, but the name and finish cues are still read late and so are
// ludrin's. The other belts play their ordinary blast.
TEST_P(RiserBeltTest, CorvinadeBranchIsChosenAtTheTap) {
    arm("corvinade");
    pullTrigger();
    wait(500);
    pickKey("ludrin");
    markNow();
    settle();
    bool onCalvenor = std::string(GetParam().beltId) == "calvenor";
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"ludrinFinishNameSound@500",
                                                   onCalvenor ? "calvenorRainSound@1500" : "{blast}@1500",
                                                   "brennockFeverWaitSound@2500", "{extra}@2500",
                                                   "ludrinFinishSound@3500"})));
}

// The first tap has already spent isFinish, so the second falls back to the bare trigger cue. It
// neither restarts nor delays the running chain: the name stays at 1000 and the blast at 2000,
// with the extra trigger between them at 1500.
TEST_P(RiserBeltTest, SecondTriggerDuringTheFinishPlaysTheTriggerCueOverIt) {
    arm("ludrin");
    markNow();
    pullTrigger();
    wait(1500);
    pullTrigger();
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{trigger}@0", "ludrinFinishNameSound@1000", "{trigger}@1500",
                                                   "{blast}@2000", "brennockFeverWaitSound@3000", "{extra}@3000",
                                                   "ludrinFinishSound@4000"})));
    EXPECT_FALSE(record().isFinish);
}

TEST_P(RiserBeltTest, ThessickMetalButtonStartsTheMetalKeyOnceTheKeyIsIn) {
    pickKey("thessick");
    push();
    push();
    // keyPath is asked again for every tap because the key changes slots as it is pushed; a stored
    // path would go stale.
    tap(keyPath("metalButton"));  // seated, not in: nothing
    wait(settleAnimationsMs);
    EXPECT_EQ(label(belt() + "/metalKey"), "none");
    push();
    markNow();
    tap(keyPath("metalButton"));
    wait(settleAnimationsMs);
    EXPECT_EQ(label(belt() + "/metalKey"), "active");
    EXPECT_FALSE(record().isHenshin) << "the push it makes has no step left";
    // The waiting loop isn't cut by the metal button.
    EXPECT_THAT(stops(), IsEmpty());
}

// The belts are told apart by beltId and not by beltChild, since calvenor's child is also
// "yorvane" and would be counted with the wrong group.
TEST_P(RiserBeltTest, ThessickMetalButtonAfterTheTransformation) {
    transform("thessick");
    tap(keyPath("metalButton"));
    wait(settleAnimationsMs);
    // The brennock and calvenor risers let the metal button play on after the
    // transformation; the yorvane risers ignore it then.
    bool playsOn = std::string(GetParam().beltId) == "brennock" || std::string(GetParam().beltId) == "calvenor";
    EXPECT_EQ(label(belt() + "/metalKey"), playsOn ? "active" : "none");
}

INSTANTIATE_TEST_SUITE_P(Risers, RiserBeltTest, ::testing::ValuesIn(risers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- authorisation by key ----------------------------------------------------

struct AuthoriseCase {
    const char* name;
    const char* key;
    // Cues expected after the insertion push, in order, with "{role}" for those that differ by
    // belt.
    std::vector<std::string> starts;
};
void PrintTo(const AuthoriseCase& c, std::ostream* os) { *os << c.name; }

// The rows differ in two places: which cue plays at 1000, the shared authoriser or one tied to the
// key, and whether the warning loop joins the waiting loop at 2000. Bolgrim sounds fenwary's cue.
const AuthoriseCase authoriseCases[] = {
    {"DefaultCue", "ludrin",
     {"{insert}@0", "vantorDriverAuthoriserBeforeSound@0", "vantorDriverAuthoriserSound@1000", "{waiting}@2000"}},
    {"OwnCue", "fenwary",
     {"{insert}@0", "vantorDriverAuthoriserBeforeSound@0", "fenwaryAuthorizeSound@1000", "{waiting}@2000"}},
    {"BorrowedCue", "bolgrim",
     {"{insert}@0", "vantorDriverAuthoriserBeforeSound@0", "fenwaryAuthorizeSound@1000", "{waiting}@2000"}},
    {"Cauldry", "cauldry",
     {"{insert}@0", "vantorDriverAuthoriserBeforeSound@0", "cauldryAuthorizeSound@1000", "{waiting}@2000"}},
    {"OrbiskWarns", "orbisk",
     {"{insert}@0", "vantorDriverAuthoriserBeforeSound@0", "vantorDriverAuthoriserSound@1000",
      "ambrowWarningLoopSound@2000", "{waiting}@2000"}},
    {"KeplowWarns", "keplow",
     {"{insert}@0", "vantorDriverAuthoriserBeforeSound@0", "vantorDriverAuthoriserSound@1000",
      "ambrowWarningLoopSound@2000", "{waiting}@2000"}},
};

// Runs every key row on every belt, 4 times 6 tests.
class RiserAuthoriseTest : public RiserFixture,
                           public ::testing::WithParamInterface<std::tuple<Riser, AuthoriseCase>> {
protected:
    void SetUp() override { showRiser(std::get<0>(GetParam())); }
};

TEST_P(RiserAuthoriseTest, InsertPlaysTheKeysAuthoriseChainThenTheLoops) {
    const AuthoriseCase& c = std::get<1>(GetParam());
    pickKey(c.key);
    push();
    push();
    // Set after the opening and seating pushes, so the times count from the insertion.
    markNow();
    push();
    wait(3000);
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf(c.starts)));
    // Each start line naming a loop must carry the count 999; one-shot cues are passed over
    // because their names lack "Loop". A new loop cue without that word in its name would escape
    // this check.
    for (const std::string& e : events())
        if (e.rfind("start ", 0) == 0 && e.find("Loop") != std::string::npos) EXPECT_THAT(e, ::testing::EndsWith("loops=999"));
}

INSTANTIATE_TEST_SUITE_P(Risers, RiserAuthoriseTest,
                         ::testing::Combine(::testing::ValuesIn(risers), ::testing::ValuesIn(authoriseCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// ---- arming and finishes -----------------------------------------------------

struct ArmCase {
    const char* name;
    const char* key;
    std::vector<std::string> starts;          // after the top-button press
    // Left empty, it means calvenor plays the same cues as the others.
    std::vector<std::string> calvenorStarts;  // on calvenor, when it differs
};
void PrintTo(const ArmCase& c, std::ostream* os) { *os << c.name; }

// Bolgrim brings its own finish loop in place of the belt's, corvinade does so on calvenor only,
// and ruvex starts a charge loop but still arms the finish.
const ArmCase armCases[] = {
    {"OrdinaryKey", "ludrin", {"ludrinActiveSound@0", "{finishLoop}@1000"}, {}},
    {"Bolgrim", "bolgrim", {"bolgrimMilitaryHornSound@0", "bolgrimLoopFinishSound@1000"}, {}},
    {"Corvinade", "corvinade", {"corvinadeActiveSound@0", "{finishLoop}@1000"},
     {"calvenorCorvinodeSound@0", "calvenorCorvinodeLoopFinishSound@1000"}},
    {"RuvexChargesInstead", "ruvex", {"taskelChargeSound@0", "taskelChargeLoopRuvexSound@1000"}, {}},
};

class RiserArmTest : public RiserFixture, public ::testing::WithParamInterface<std::tuple<Riser, ArmCase>> {
protected:
    void SetUp() override { showRiser(std::get<0>(GetParam())); }
};

TEST_P(RiserArmTest, TopButtonArmsTheFinishWithItsLoop) {
    const ArmCase& c = std::get<1>(GetParam());
    bool onCalvenor = std::string(std::get<0>(GetParam()).beltId) == "calvenor";
    // Uses transform and not arm, because the mark has to fall between the transformation and the
    // button press.
    transform(c.key);
    markNow();
    pressTopButton();
    EXPECT_TRUE(record().isFinish);
    wait(2500);
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf(onCalvenor && !c.calvenorStarts.empty() ? c.calvenorStarts : c.starts)));
    // Finish loops run with a count of 9999, while ruvex's charge loop has the 999 of the waiting
    // loops.
    EXPECT_THAT(events(), Contains(::testing::AllOf(::testing::HasSubstr("Loop"), ::testing::EndsWith(
                                                        std::string(c.key) == std::string("ruvex") ? "loops=999"
                                                                                                   : "loops=9999"))));
}

INSTANTIATE_TEST_SUITE_P(Risers, RiserArmTest,
                         ::testing::Combine(::testing::ValuesIn(risers), ::testing::ValuesIn(armCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

struct FinishCase {
    const char* name;
    const char* key;
    double undockAtMs;  // the dock switch tapped this long after the trigger (< 0: before it; 0: never)
    std::vector<std::string> starts;
    std::vector<std::string> calvenorStarts;  // on calvenor, when it differs
    // Doesn't apply where calvenorStarts is in use: there the undock cue is left to play.
    bool cutsTheUndockCue;                    // the stop before the finish name silences the undock cue
};
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

// The dock state is read late. Docked, the wait and extra cues come at 3000 and the finish at
// 4000; undocked, that pair is skipped and the finish moves up to 3000. Undocking at 1500 still
// takes the short way, at 2500 it is too late, so the choice falls between the two. Dwimmer has no
// chain after the trigger cue.
const FinishCase finishCases[] = {
    {"Docked", "ludrin", 0,
     {"{trigger}@0", "ludrinFinishNameSound@1000", "{blast}@2000", "brennockFeverWaitSound@3000", "{extra}@3000",
      "ludrinFinishSound@4000"},
     {}, false},
    {"Undocked", "ludrin", -1,
     {"{trigger}@0", "ludrinFinishNameSound@1000", "{blast}@2000", "ludrinFinishSound@3000"}, {}, false},
    {"BolgrimDocked", "bolgrim", 0,
     {"{trigger}@0", "bolgrimFinishNameSound@1000", "{blast}@2000", "brennockFeverWaitSound@3000", "{extra}@3000",
      "bolgrimShotriseFinishSound@4000"},
     {}, false},
    {"BolgrimUndocked", "bolgrim", -1,
     {"{trigger}@0", "bolgrimFinishNameSound@1000", "{blast}@2000", "bolgrimShotriseFinishSound@3000"}, {}, false},
    {"CorvinadeDocked", "corvinade", 0,
     {"{trigger}@0", "corvinadeFinishNameSound@1000", "{blast}@2000", "brennockFeverWaitSound@3000", "{extra}@3000",
      "corvinadeFinishSound@4000"},
     {"calvenorAttackBSound@0", "corvinadeFinishNameSound@1000", "calvenorRainSound@2000",
      "brennockFeverWaitSound@3000", "calvenorRushSound@3000", "corvinadeFinishSound@4000"},
     false},
    {"CorvinadeUndockedDuringTheTrigger", "corvinade", 500,
     {"{trigger}@0", "{undock}@500", "corvinadeFinishNameSound@1000", "{blast}@2000", "corvinadeFinishSound@3000"},
     {"calvenorAttackBSound@0", "{undock}@500", "corvinadeFinishNameSound@1000", "calvenorRainSound@2000",
      "corvinadeFinishSound@3000"},
     true},
    {"UndockedDuringTheTrigger", "ludrin", 500,
     {"{trigger}@0", "{undock}@500", "ludrinFinishNameSound@1000", "{blast}@2000", "ludrinFinishSound@3000"}, {},
     true},
    {"UndockedDuringTheFinishName", "ludrin", 1500,
     {"{trigger}@0", "ludrinFinishNameSound@1000", "{undock}@1500", "{blast}@2000", "ludrinFinishSound@3000"}, {},
     false},
    {"UndockedTooLateForTheBranch", "ludrin", 2500,
     {"{trigger}@0", "ludrinFinishNameSound@1000", "{blast}@2000", "{undock}@2500", "brennockFeverWaitSound@3000",
      "{extra}@3000", "ludrinFinishSound@4000"},
     {}, false},
    {"WithoutFinishName", "dwimmer", 0, {"{trigger}@0"}, {}, false},
};

class RiserFinishTest : public RiserFixture, public ::testing::WithParamInterface<std::tuple<Riser, FinishCase>> {
protected:
    void SetUp() override { showRiser(std::get<0>(GetParam())); }
};

TEST_P(RiserFinishTest, TriggerPlaysTheArmedFinish) {
    const FinishCase& c = std::get<1>(GetParam());
    bool onCalvenor = std::string(std::get<0>(GetParam()).beltId) == "calvenor";
    arm(c.key);
    // Done before the mark, so the undock cue stays out of the expected list.
    if (c.undockAtMs < 0) tapDockSwitch();
    markNow();
    pullTrigger();
    // Checked before any time passes: the flag is cleared by the tap, not at the end of the chain.
    EXPECT_FALSE(record().isFinish) << "the finish is spent at the tap";
    EXPECT_THAT(stops(), Contains(::testing::HasSubstr("Loop")));
    if (c.undockAtMs > 0) {
        wait(c.undockAtMs);
        tapDockSwitch();
    }
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf(onCalvenor && !c.calvenorStarts.empty() ? c.calvenorStarts
                                                                                           : c.starts)));
    // Corvinade undocked at 500 shows both outcomes: on brennock the flag holds and the cue is
    // cut, on calvenor its own branch leaves the cue alone.
    bool cut = c.cutsTheUndockCue && !(onCalvenor && !c.calvenorStarts.empty());
    // Only the rows that undock at 500 have the undock cue started before the stop that comes
    // ahead of the finish name at 1000; for the others there is nothing to check.
    if (c.undockAtMs == 500) {
        if (cut) EXPECT_THAT(stops(), Contains(cue("undock")));
        else EXPECT_THAT(stops(), Not(Contains(cue("undock"))));
    }
    // The finish ends but the transformation stays.
    EXPECT_TRUE(record().isHenshin);
    EXPECT_FALSE(record().isFinish);
}

INSTANTIATE_TEST_SUITE_P(Risers, RiserFinishTest,
                         ::testing::Combine(::testing::ValuesIn(risers), ::testing::ValuesIn(finishCases)),
                         [](const auto& info) {
                             // Joins belt and case into names such as BrennockDocked, so every
                             // pair has to give a distinct alphanumeric result.
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace beltsim::test
