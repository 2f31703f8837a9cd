// The two lever belts by taps: seating and inserting the key, the lever's
// transformation per key, arming, the alternating endings and the reset of
// the lever's state by the eject and by a belt switch.
#include "belts/RiserLeverFixture.h"
#include "belts/LeverBeltClip.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// What differs between the two belts. The tests speak of roles, and each row turns those into the
// belt's own cue names and times.
struct Lever {
    const char* name;
    const char* beltId;
    const char* area;
    // Cues last 1000 ms here. Essavel has one more cue before its loop, so its loop starts at 2000
    // where Dunmarr's starts at 1000.
    std::vector<std::string> insertStarts;  // after the insert push
    // The tests write a role in braces, which cuesOf replaces: "{leverOut}@0" becomes
    // "dunmarrLeverSound@0" on one belt and "essavelLeverOutSound@0" on the other.
    std::map<std::string, std::string> cues;  // by role
};
void PrintTo(const Lever& l, std::ostream* os) { *os << l.name; }

// Some cues serve twice: Dunmarr uses one cue for both lever directions, and both belts share the
// cue that waits after an ending.
const Lever levers[] = {
    {"Dunmarr", "dunmarr", "areaDunmarrDriver", {"dunmarrInsertSound@0", "dunmarrLoopSound@1000"},
     {{"start", "dunmarrStartSound"}, {"waiting", "dunmarrLoopSound"}, {"leverIn", "dunmarrLeverSound"},
      {"leverOut", "dunmarrLeverSound"}, {"rise", "dunmarrForceRiseSound"}, {"wait", "dunmarrWaitHenshinSound"},
      {"loopFinish", "dunmarrLoopFinishSound"}, {"first", "dunmarrDystopiaSound"}, {"second", "dunmarrUtopiaSound"},
      {"endingWait", "dunmarrDystopiaWaitSound"}, {"out", "dunmarrOutSound"}}},
    {"Essavel", "essavel", "areaEssavelDriver",
     {"essavelInsertSound@0", "essavelBeforeLoopSound@1000", "essavelLoopSound@2000"},
     {{"start", "essavelStartSound"}, {"waiting", "essavelLoopSound"}, {"leverIn", "essavelLeverInSound"},
      {"leverOut", "essavelLeverOutSound"}, {"rise", "essavelCycloneRiseSound"}, {"wait", "essavelWaitHenshinSound"},
      {"loopFinish", "essavelLoopFinishSound"}, {"first", "essavelSparkSound"}, {"second", "essavelTheEndSound"},
      {"endingWait", "dunmarrDystopiaWaitSound"}, {"out", "essavelOutSound"}}},
};

// Gestures shared by the lever tests. showLever has to run first, since the paths and cue names
// are read through lever_.
class LeverFixture : public RiserLeverFixture {
protected:
    void showLever(const Lever& l) {
        // Keeps a pointer to the row, so the row must outlive the test. The callers pass a part of
        // GetParam(), which does.
        lever_ = &l;
        startOnMainScreen();
        markNow();
        switchTo(l.beltId);
        // Read before the wait, so it holds what the belt started at the moment of the switch. The
        // wait of 1100 then lets the start cue of 1000 ms run out.
        startCueTrace_ = starts();
        wait(1100);
    }
    std::string area() const { return lever_->area; }
    // Looks the clip up on each call instead of keeping a pointer, so it also finds the right clip
    // after a belt switch.
    LeverBeltClip& belt() { return *dynamic_cast<LeverBeltClip*>(at(area())); }
    std::vector<std::string> keySlots() override { return {area() + "/areaKeyUnder"}; }
    std::vector<std::string> cuesOf(const std::vector<std::string>& lines) { return expand(lines, lever_->cues); }
    // Throws on an unknown role, so a misspelt role stops the test instead of comparing with an
    // empty name.
    std::string cue(const std::string& role) { return lever_->cues.at(role); }

    void pullLever() {
        tap(area() + "/leverButton");
        wait(settleAnimationsMs);
    }
    // The first push seats the key and the second inserts it. A failed ASSERT leaves this helper
    // but not the calling test, which goes on with the next line.
    void bringToWaiting(const std::string& keyId) {
        pickKey(keyId);
        push();
        push();
        ASSERT_TRUE(record().itemSelect.indriver);
    }
    // Expects the lever closed: the one pull opens it and transforms. It ends with the lever open
    // and the cue chain played out, which is the state armAndFinish starts from.
    void transform(const std::string& keyId) {
        bringToWaiting(keyId);
        pullLever();
        ASSERT_TRUE(record().isHenshin);
        settle();
    }
    // Closes the lever (arming) and opens it again (the finish); the cues of
    // the finish, from the opening tap on.
    std::vector<std::string> armAndFinish() {
        // The lever must be open at this point, otherwise the pull opens it instead of arming. An
        // EXPECT is used since ASSERT cannot return from a function that gives back a value.
        pullLever();
        EXPECT_TRUE(record().isFinish);
        // Outlasts the lever cue of 1000 ms, so the finish loop is already running when the
        // opening tap comes.
        wait(1500);
        markNow();
        tap(area() + "/leverButton");
        settle();
        return starts();
    }

    // Null until showLever has run.
    const Lever* lever_ = nullptr;
    std::vector<std::string> startCueTrace_;
};

class LeverBeltTest : public LeverFixture, public ::testing::WithParamInterface<Lever> {
protected:
    void SetUp() override { showLever(GetParam()); }
};

TEST_P(LeverBeltTest, ComesOnScreenWithTheLeverClosed) {
    EXPECT_THAT(startCueTrace_, ElementsAre(cue("start") + "@0"));
    EXPECT_FALSE(belt().isOpenForce);
    EXPECT_FALSE(belt().isDystopia);
    EXPECT_FALSE(belt().dunmarrTembrilKey);
    for (const char* part : {"leverButton", "rotateButton", "metalKey"}) EXPECT_EQ(label(area() + "/" + part), "none");
}

// Follows the three kinds of push. The seat is silent and sets the ready flags, the insert sets
// indriver and starts the loop, and a further push touches just the lid.
TEST_P(LeverBeltTest, PushesSeatThenInsertThenOnlyCloseTheLid) {
    pickKey("ludrin");
    EXPECT_EQ(label(area() + "/areaKeyUnder"), "display");
    markNow();
    push();  // seat
    EXPECT_TRUE(record().isAuthorize);
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_TRUE(record().isReadyHenshin);
    EXPECT_FALSE(record().itemSelect.indriver);
    EXPECT_EQ(label(area() + "/areaKeyUnder"), "ready");
    // The belt remembers the lid of the seated key, which lets the lever move that lid later.
    EXPECT_EQ(belt().dunmarrTembrilKey.get(), at(keyPath("areaLid")));
    EXPECT_THAT(starts(), IsEmpty());

    markNow();
    push();  // insert
    EXPECT_TRUE(record().itemSelect.indriver);
    EXPECT_TRUE(record().metalIndriver);
    EXPECT_EQ(label(area() + "/areaKeyUnder"), "active");
    // Long enough for Essavel's last insert cue at 2000.
    wait(2500);
    EXPECT_THAT(starts(), ElementsAreArray(lever_->insertStarts));
    // With 9999 loops the waiting cue does not run out during a test, so it ends when something
    // stops it.
    EXPECT_THAT(events(), Contains("start " + cue("waiting") + " loops=9999"));

    markNow();
    push();  // the lid stays closed, nothing else
    EXPECT_EQ(label(keyPath("areaLid")), "none");
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_THAT(stops(), IsEmpty());
    EXPECT_FALSE(record().isHenshin);
}

// Two pulls are tried, one with no key at all and one with a key that is seated but not inserted.
// Neither may move the lever, or it would be out of step with the key once that is in.
TEST_P(LeverBeltTest, LeverDoesNothingBeforeTheKeyIsIn) {
    markNow();
    pullLever();
    pickKey("ludrin");
    push();
    pullLever();
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_EQ(label(area() + "/leverButton"), "none");
    EXPECT_FALSE(belt().isOpenForce);
}

TEST_P(LeverBeltTest, LeverOpensTheKeyAndTransforms) {
    bringToWaiting("ludrin");
    // On Essavel the waiting loop starts 2000 ms after the insert. An earlier pull would find no
    // loop to stop, and the check on stops() would fail.
    wait(2500);
    markNow();
    pullLever();
    EXPECT_TRUE(belt().isOpenForce);
    EXPECT_TRUE(record().isHenshin);
    EXPECT_EQ(label(area() + "/leverButton"), "active");
    EXPECT_EQ(label(area() + "/rotateButton"), "active");
    EXPECT_EQ(label(keyPath("areaLid")), "active");
    EXPECT_THAT(stops(), Contains(cue("waiting")));
    settle();
    // Each cue's end starts the next step: the lever cue ends at 1000 and starts rise and wait
    // together, and the key's own cue follows at 2000.
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{leverIn}@0", "{rise}@1000", "{wait}@1000",
                                                   "ludrinHenshinSound@2000"})));
    markNow();
    push();  // key pushes after the transformation do nothing
    EXPECT_THAT(starts(), IsEmpty());
}

// Here arming belongs to the lever alone, so a tap on the key's top button must neither set
// isFinish nor start a cue, even after a wait.
TEST_P(LeverBeltTest, TopButtonDoesNotArm) {
    transform("ludrin");
    markNow();
    tap(keyPath("activeButtonOver"));
    wait(1500);
    EXPECT_FALSE(record().isFinish);
    EXPECT_THAT(starts(), IsEmpty());
}

// Runs three finishes in a row. The ending played depends on isDystopia, which flips each time:
// false plays the first ending and becomes true, true plays the second and becomes false, and the
// third finish plays the first ending again.
TEST_P(LeverBeltTest, ClosingArmsOpeningFinishesAndTheEndingsAlternate) {
    transform("ludrin");
    markNow();
    pullLever();  // close: arm
    EXPECT_FALSE(belt().isOpenForce);
    EXPECT_EQ(label(area() + "/leverButton"), "unactive");
    EXPECT_EQ(label(area() + "/rotateButton"), "unactive");
    EXPECT_EQ(label(keyPath("areaLid")), "unactive");
    wait(1500);
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{leverIn}@0", "{loopFinish}@1000"})));
    EXPECT_THAT(events(), Contains("start " + cue("loopFinish") + " loops=999"));

    markNow();
    tap(area() + "/leverButton");  // open: the finish
    // The opening tap uses up the arming at once, while the choice of ending has to wait for the
    // lever cue.
    EXPECT_FALSE(record().isFinish);
    EXPECT_FALSE(belt().isDystopia) << "the ending is chosen when the lever cue completes";
    EXPECT_THAT(stops(), Contains(cue("loopFinish")));
    settle();
    EXPECT_TRUE(belt().isDystopia);
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{leverOut}@0", "ludrinFinishNameSound@1000", "{first}@2000",
                                                   "{endingWait}@2000", "ludrinFinishSound@3000"})));

    EXPECT_THAT(armAndFinish(), ElementsAreArray(cuesOf({"{leverOut}@0", "ludrinFinishNameSound@1000",
                                                         "{second}@2000", "{endingWait}@2000",
                                                         "ludrinFinishSound@3000"})));
    EXPECT_FALSE(belt().isDystopia);
    EXPECT_THAT(armAndFinish(), Contains(cue("first") + "@2000"));
}

// This key has no finish-name cue, so neither ending is heard and the chain stops after the lever
// cue. The flip happens all the same, so it hangs on the lever cue's completion and not on an
// ending being played.
TEST_P(LeverBeltTest, FinishWithoutFinishNameEndsAfterTheLeverCueAndStillAlternates) {
    transform("dwimmer");
    EXPECT_THAT(armAndFinish(), ElementsAreArray(cuesOf({"{leverOut}@0"})));
    EXPECT_TRUE(belt().isDystopia);
}

TEST_P(LeverBeltTest, FinishCutDuringTheLeverCueKeepsTheEnding) {
    transform("ludrin");
    pullLever();  // arm
    wait(1500);
    tap(area() + "/leverButton");  // the finish's lever cue
    // Halfway through the lever cue of 1000 ms, so the pull below cuts it before it completes.
    wait(500);
    pullLever();  // closing again arms, cutting the lever cue
    EXPECT_TRUE(record().isFinish);
    // Gives a completion that was left pending time to arrive. The flag has to stay false even so.
    wait(3000);
    EXPECT_FALSE(belt().isDystopia);
    markNow();
    tap(area() + "/leverButton");
    settle();
    EXPECT_THAT(starts(), Contains(cue("first") + "@2000"));
}

TEST_P(LeverBeltTest, EjectResetsTheLeverAndTheAlternation) {
    transform("ludrin");
    armAndFinish();  // lever open, the second ending next
    ASSERT_TRUE(belt().isOpenForce);
    ASSERT_TRUE(belt().isDystopia);
    markNow();
    tap("displaySelectLumbrel/removeButton");
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{out}@0"})));
    EXPECT_FALSE(belt().isOpenForce);
    EXPECT_FALSE(belt().isDystopia);
    EXPECT_FALSE(belt().dunmarrTembrilKey);
    // Unactive, not none: the lever was open and had to be moved back. An eject with the lever
    // closed leaves it on none.
    EXPECT_EQ(label(area() + "/leverButton"), "unactive");
    EXPECT_EQ(label(area() + "/rotateButton"), "unactive");
    EXPECT_EQ(label(area() + "/areaKeyUnder"), "none");
    EXPECT_EQ(label(area() + "/metalKey"), "none");
    EXPECT_TRUE(record().itemSelect.name.empty());

    transform("cendle");
    // After the eject the first ending comes again, where without a reset the second would have
    // been next.
    EXPECT_THAT(armAndFinish(), Contains(cue("first") + "@2000"));
}

TEST_P(LeverBeltTest, EjectWithTheLeverClosedLeavesItAlone) {
    bringToWaiting("ludrin");
    markNow();
    tap("displaySelectLumbrel/removeButton");
    EXPECT_EQ(label(area() + "/leverButton"), "none");
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{out}@0"})));
}

// Going to another belt and back must reset the lever as an eject does. Coming back plays the
// start cue, which the 1100 ms wait lets run out.
TEST_P(LeverBeltTest, BeltSwitchRestartsTheAlternation) {
    transform("ludrin");
    armAndFinish();
    ASSERT_TRUE(belt().isDystopia);
    switchTo("mirel");
    switchTo(GetParam().beltId);
    wait(1100);
    EXPECT_FALSE(belt().isDystopia);
    EXPECT_FALSE(belt().isOpenForce);
    transform("ludrin");
    EXPECT_THAT(armAndFinish(), Contains(cue("first") + "@2000"));
}

// Choosing a new key without an eject keeps both the lever's position and the alternation. The
// lever and the key are then out of step, so one extra pull is needed: the first closes the lever
// silently, the second opens it and transforms.
TEST_P(LeverBeltTest, KeyLoadedWithTheLeverOpenContinuesTheAlternation) {
    transform("ludrin");
    armAndFinish();  // lever open, the second ending next
    bringToWaiting("cendle");
    EXPECT_TRUE(belt().isOpenForce);
    wait(2500);
    markNow();
    pullLever();  // closes the lever, no cue
    EXPECT_FALSE(belt().isOpenForce);
    EXPECT_FALSE(record().isHenshin);
    // The closing pull still moves the new key's lid, although it neither arms nor transforms.
    EXPECT_EQ(label(keyPath("areaLid")), "unactive");
    EXPECT_THAT(starts(), IsEmpty());
    pullLever();  // transforms
    ASSERT_TRUE(record().isHenshin);
    settle();
    EXPECT_THAT(armAndFinish(), Contains(cue("second") + "@2000"));
}

// The metal button starts the belt's metal key but does not transform. The lever still has to be
// pulled, so the belt must hold on to the key's lid in the meantime.
TEST_P(LeverBeltTest, ThessickMetalButtonRemembersTheLidAndStartsTheMetalKey) {
    bringToWaiting("thessick");
    tap(keyPath("metalButton"));
    wait(settleAnimationsMs);
    EXPECT_EQ(label(area() + "/metalKey"), "active");
    EXPECT_EQ(label(keyPath("areaLid")), "none");
    EXPECT_EQ(belt().dunmarrTembrilKey.get(), at(keyPath("areaLid")));
    EXPECT_FALSE(record().isHenshin);
}

INSTANTIATE_TEST_SUITE_P(Levers, LeverBeltTest, ::testing::ValuesIn(levers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the transformation per key ---------------------------------------------

struct HenshinCase {
    const char* name;
    const char* key;
    std::vector<std::string> dunmarr;  // the cues after the rise cue and henshin wait started
    // Differs from the dunmarr list for galdry and gastrel, and is the same for the other keys.
    std::vector<std::string> essavel;
};
void PrintTo(const HenshinCase& c, std::ostream* os) { *os << c.name; }

// The times are all 2000, when the wait cue ends. Where a row lists two cues, they start together.
// Several keys have a special cue with Dunmarr in its name that Essavel plays too, and numbrak and
// yarrick share one.
const HenshinCase henshinCases[] = {
    {"OwnCue", "ludrin", {"ludrinHenshinSound@2000"}, {"ludrinHenshinSound@2000"}},
    {"Fenwary", "fenwary", {"fenwaryDunmarrHenshinSound@2000"}, {"fenwaryDunmarrHenshinSound@2000"}},
    {"Tobbet", "tobbet", {"tobbetDunmarrHenshinSound@2000"}, {"tobbetDunmarrHenshinSound@2000"}},
    {"Mavish", "mavish", {"mavishDunmarrHenshinSound@2000"}, {"mavishDunmarrHenshinSound@2000"}},
    {"Fennick", "fennick", {"fennickDunmarrHenshinSound@2000"}, {"fennickDunmarrHenshinSound@2000"}},
    {"Cauldry", "cauldry", {"cauldryDunmarrHenshinSound@2000"}, {"cauldryDunmarrHenshinSound@2000"}},
    {"Thessick", "thessick", {"thessickDunmarrBHenshinSound@2000", "thessickDunmarrAHenshinSound@2000"},
     {"thessickDunmarrBHenshinSound@2000", "thessickDunmarrAHenshinSound@2000"}},
    {"Galdry", "galdry", {"galdryHenshinCarvothSound@2000"}, {"galdryHenshinSound@2000"}},
    {"Gastrel", "gastrel", {"gastrelHenshinSound@2000"}, {"gastrelType1Sound@2000", "gastrelHenshinSound@2000"}},
    {"AmbrowNumbrak", "numbrak", {"ambrowDunmarrHenshinSound@2000"}, {"ambrowDunmarrHenshinSound@2000"}},
    {"AmbrowYarrick", "yarrick", {"ambrowDunmarrHenshinSound@2000"}, {"ambrowDunmarrHenshinSound@2000"}},
    {"CrandelIsNotInTheList", "crandel", {"crandelHenshinSound@2000"}, {"crandelHenshinSound@2000"}},
};

class LeverHenshinTest : public LeverFixture,
                         public ::testing::WithParamInterface<std::tuple<Lever, HenshinCase>> {
protected:
    void SetUp() override { showLever(std::get<0>(GetParam())); }
};

TEST_P(LeverHenshinTest, RiseAndWaitThenTheKeysHenshinCue) {
    const HenshinCase& c = std::get<1>(GetParam());
    // Compared as a std::string, since comparing two char pointers would compare addresses and not
    // text.
    bool onDunmarr = std::string(std::get<0>(GetParam()).beltId) == "dunmarr";
    bringToWaiting(c.key);
    markNow();
    tap(area() + "/leverButton");
    settle();
    std::vector<std::string> expected = cuesOf({"{leverIn}@0", "{rise}@1000", "{wait}@1000"});
    for (const std::string& s : onDunmarr ? c.dunmarr : c.essavel) expected.push_back(s);
    EXPECT_THAT(starts(), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Levers, LeverHenshinTest,
                         ::testing::Combine(::testing::ValuesIn(levers), ::testing::ValuesIn(henshinCases)),
                         [](const auto& info) {
                             // Joins both names, as in DunmarrOwnCue. Two belts and twelve keys
                             // make 24 tests, each of which needs a unique name.
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

class LeverPickDuringChainTest : public LeverFixture, public ::testing::WithParamInterface<Lever> {
protected:
    void SetUp() override { showLever(GetParam()); }
};

// The new key is picked 500 ms into the lever cue. The special cues of thessick follow regardless,
// so they were settled at the tap and not looked up when the wait cue ended.
TEST_P(LeverPickDuringChainTest, CuesAfterTheRiseAreThoseOfTheKeyAtTheTap) {
    bringToWaiting("thessick");
    markNow();
    tap(area() + "/leverButton");
    wait(500);
    pickKey("ludrin");
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{leverIn}@0", "{rise}@1000", "{wait}@1000",
                                                   "thessickDunmarrBHenshinSound@2000",
                                                   "thessickDunmarrAHenshinSound@2000"})));
}

// The counterpart of the test above: ludrin has no special cue, so the chain ends with the own cue
// of whichever key is selected at 2000. The pick at 1500 falls within the wait cue, and cendle is
// heard.
TEST_P(LeverPickDuringChainTest, KeysOwnHenshinCueIsReadWhenTheWaitCompletes) {
    bringToWaiting("ludrin");
    markNow();
    tap(area() + "/leverButton");
    wait(1500);
    pickKey("cendle");
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(cuesOf({"{leverIn}@0", "{rise}@1000", "{wait}@1000",
                                                   "cendleHenshinSound@2000"})));
}

INSTANTIATE_TEST_SUITE_P(Levers, LeverPickDuringChainTest, ::testing::ValuesIn(levers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace beltsim::test
