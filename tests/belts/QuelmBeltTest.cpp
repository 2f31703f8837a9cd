/*
 * Taps the quelm belt screen through its steps and compares part labels, record flags and started
 * cues with expected values. A key goes through pick, lid, ready and press, and later taps run a
 * finish; an optional scan fits in before the ready step, and an authorise key can be set before
 * or after the press. The fixture's helpers perform these walks, while the parameterised suites
 * run one test body over a table of rows. Tests call markNow() just before the gesture they
 * examine, so the times in starts() count in milliseconds from there.
 */
#include "belts/BeltScreenFixture.h"
#include "belts/QuelmBeltClip.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// The quelm screen, reached from the device menu.
class QuelmFixture : public BeltScreenFixture {
protected:
    // GoogleTest builds a new fixture for each test and runs this before the body, so a test
    // begins on a newly opened belt and can't rely on keys or flags left by another.
    void SetUp() override {
        area_ = "areaQuelmDriver";
        startOnBelt("menuItemQuelm");
    }

    // Needs the quelm screen to be up, because the result of the cast is dereferenced directly.
    QuelmBeltClip& belt() { return *dynamic_cast<QuelmBeltClip*>(at("areaQuelmDriver")); }
    // Asks whether the button takes taps, which is a different question from visible(); tests that
    // expect the button to be gone from the screen ask that one instead.
    bool scanOffered() { return beltPart("scanButton")->tappable(); }

    // Opens the key menu from the authorise panel and picks on its quelm page.
    void setAuthorizeKey(const std::string& id) {
        // The authorise panel's button opens the menu on the quelm page, so no category has to be
        // chosen before the item is tapped. This can run before or after pickKey(), and the doors
        // react differently in the two orders.
        tap("displaySelectLumbrelPradow/activeButton");
        tap(std::string(menu) + KeyMenuClip::itemName(KeyMenuClip::ItemKind::quelm, 0, id));
    }

    // Picks the key, opens its lid (scanning it when asked) and sets it ready.
    void bringToPress(const std::string& keyId, bool scan = false) {
        // The order is fixed: the ready step withdraws the scan button, so a scan has to come
        // before the second key tap.
        pickKey(keyId);
        tapKey();  // lid
        if (scan) {
            tapBelt("scanButton");
            // Lets the scan cues finish, so that they don't run on into the cues of the press that
            // follows.
            settle();
        }
        tapKey();  // ready
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        // The macro also requires the helper to return void.
        ASSERT_TRUE(record().isReadyHenshin);
    }
    // Adds the press to bringToPress(), making three key taps in all, then settles so that a later
    // markNow() starts from a belt whose press cues are over. It doesn't suit thessick, whose
    // press leaves isHenshin false.
    void transform(const std::string& keyId, bool scan = false) {
        bringToPress(keyId, scan);
        tapKey();
        ASSERT_TRUE(record().isHenshin);
        settle();
    }
    // For this key the press only starts a waiting loop, and the tap on the metal button is what
    // sets isHenshin. The flag is checked before any waiting, so it must change on the tap itself.
    void transformThessick() {
        bringToPress("thessick");
        tapKey();
        tap(keyPath("metalButton"));
        ASSERT_TRUE(record().isHenshin);
        wait(settleAnimationsMs);
        settle();
    }
    // Reads what the two door parts show, separately from the isOpenDoor flag, so tests can check
    // that both agree. A door counts as shut on "none", its label before it has ever opened, and
    // on "unactive", its label after closing.
    bool doorsOpen() {
        return beltPart("quelmdoorLeft")->currentLabel() == "active" &&
               beltPart("quelmdoorRight")->currentLabel() == "active";
    }
};

using QuelmBeltTest = QuelmFixture;

TEST_F(QuelmBeltTest, ComesOnScreenWithItsStartCueDoorsShutAndNoScan) {
    EXPECT_EQ(record().henshinBelt, "quelm");
    std::vector<std::string> all;
    // Searches the whole trace because the start cue plays during SetUp(), before a test could
    // call markNow(). The spaces around the name keep longer cue names from matching.
    for (const std::string& l : trace())
        if (l.find(" start quelmdriverSound ") != std::string::npos) all.push_back(l);
    EXPECT_EQ(all.size(), 1u);
    // Joined with || under EXPECT_FALSE, so one true flag is enough to fail; the message won't
    // tell which.
    EXPECT_FALSE(belt().isExistKeyAuthorize || belt().isOpenDoor || belt().pradowAuthorizeHenshin);
    EXPECT_FALSE(beltPart("scanButton")->visible());
    EXPECT_EQ(beltPart("quelmdoorLeft")->currentLabel(), "none");
    EXPECT_EQ(beltPart("keyAuthorize")->currentLabel(), "none");
}

// Follows the button through a walk that never uses it. With the scan flag still false, the press
// ends in the key's ability cue, where a scanned ludrin would play ludrinHenshinAddSound.
TEST_F(QuelmBeltTest, ScanIsOfferedFromTheKeyPickUntilTheReadyStep) {
    pickKey("ludrin");
    EXPECT_TRUE(scanOffered()) << "the key menu shows it";
    tapKey();  // lid
    EXPECT_TRUE(record().isAuthorize);
    EXPECT_TRUE(scanOffered());
    tapKey();  // ready, never scanned
    EXPECT_FALSE(scanOffered());
    EXPECT_FALSE(belt().pradowAuthorizeHenshin);
    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), Contains("ludrinAbilitySound@1000"));
}

struct ScanRow {
    const char* name;
    // A key id as pickKey() takes it. The cue below carries no time, because the test appends
    // "@1000" itself.
    const char* key;
    const char* authorizeCue;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the raw bytes of the struct. It has to stay in the same namespace as the row type.
void PrintTo(const ScanRow& row, std::ostream* os) { *os << row.name; }

// The cue can't be derived from the key's name: ludrin uses a shared one, fenwary has its own, and
// bolgrim plays fenwary's.
const ScanRow scanRows[] = {
    {"GenericCue", "ludrin", "vantorDriverAuthoriserSound"},
    {"OwnCue", "fenwary", "fenwaryAuthorizeSound"},
    {"BorrowedCue", "bolgrim", "fenwaryAuthorizeSound"},
};

class QuelmScanTest : public QuelmFixture, public ::testing::WithParamInterface<ScanRow> {};

TEST_P(QuelmScanTest, ScanButtonScansOnceWithTheKeysAuthoriseCue) {
    pickKey(GetParam().key);
    // Saved rather than assumed, since the point is that scanning leaves the flag as it was,
    // whatever the pick set it to.
    bool wasAuthorize = record().isAuthorize;
    markNow();
    tapBelt("scanButton");
    EXPECT_TRUE(belt().pradowAuthorizeHenshin);
    EXPECT_FALSE(scanOffered());
    EXPECT_EQ(beltPart("vantorScan")->currentLabel(), "active");
    EXPECT_EQ(record().isAuthorize, wasAuthorize) << "the scan does not authorise";
    settle();
    // Two cues start together on the tap and the key's cue follows a second later. For bolgrim the
    // last entry becomes "fenwaryAuthorizeSound@1000". ElementsAre also fails on extra cues or
    // another order.
    EXPECT_THAT(starts(), ElementsAre("vantorDriverAuthoriserScanSound@0", "vantorDriverAuthoriserBeforeSound@0",
                                      std::string(GetParam().authorizeCue) + "@1000"));
    tapKey();  // the lid of a scanned key offers no second scan
    EXPECT_FALSE(scanOffered());
}

// The row name becomes the end of the test name, so names must be unique within a table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, QuelmScanTest, ::testing::ValuesIn(scanRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- press -------------------------------------------------------------------

struct PressRow {
    const char* name;
    const char* key;
    bool authorised;  // an authorise key set before the press
    bool scanned;
    // Entries are "cue@milliseconds", and the list must be complete and in order, since it is
    // matched as a whole.
    std::vector<std::string> starts;  // from the press on
};
void PrintTo(const PressRow& row, std::ostream* os) { *os << row.name; }

// For ludrin the two flags act independently: the authorise key picks the opening (the tembril cue
// instead of the two break cues) and the scan picks the cue at 1000 (henshin add instead of
// ability). Bolgrim and fenwary open with perfect rise when authorised and with tembril when
// alone, and bolgrim gets its henshin add cue even unscanned. Olvat has nothing to play at 1000.
const PressRow pressRows[] = {
    {"PlainBreaksAndPlaysTheAbility", "ludrin", false, false,
     {"quelmdriverBreakRiseSound@0", "quelmdriverBreakRiseWaitSound@0", "ludrinAbilitySound@1000"}},
    {"ScannedBreaksAndTransforms", "ludrin", false, true,
     {"quelmdriverBreakRiseSound@0", "quelmdriverBreakRiseWaitSound@0", "ludrinHenshinAddSound@1000"}},
    {"AuthorisedPlaysTheAbility", "ludrin", true, false, {"quelmdriverTembrilSound@0", "ludrinAbilitySound@1000"}},
    {"AuthorisedAndScanned", "ludrin", true, true, {"quelmdriverTembrilSound@0", "ludrinHenshinAddSound@1000"}},
    {"NoAbilityCue", "olvat", false, false, {"quelmdriverBreakRiseSound@0", "quelmdriverBreakRiseWaitSound@0"}},
    {"BolgrimPerfectRise", "bolgrim", true, false,
     {"quelmdriverPerfectRiseSound@0", "bolgrimHenshinAddSound@1000"}},
    {"BolgrimAlone", "bolgrim", false, false, {"quelmdriverTembrilSound@0", "bolgrimHenshinAddSound@1000"}},
    {"FenwaryPerfectRise", "fenwary", true, false,
     {"quelmdriverPerfectRiseSound@0", "fenwaryHenshinAddSound@1000"}},
    {"FenwaryScannedAlone", "fenwary", false, true, {"quelmdriverTembrilSound@0", "fenwaryHenshinAddSound@1000"}},
};

class QuelmPressTest : public QuelmFixture, public ::testing::WithParamInterface<PressRow> {};

TEST_P(QuelmPressTest, PressPlaysItsRow) {
    const PressRow& row = GetParam();
    // Set before the key walk, so the authorise key is already waiting when the press comes and
    // the press itself has to open the doors.
    if (row.authorised) setAuthorizeKey("fostrel");
    bringToPress(row.key, row.scanned);
    EXPECT_FALSE(belt().isOpenDoor) << "no key is pressed in yet";
    markNow();
    tapKey();
    EXPECT_TRUE(record().itemSelect.indriver);
    EXPECT_TRUE(record().isHenshin);
    // Doors need both an authorise key and a pressed key. The press supplies the second, so the
    // outcome equals the row's authorised flag.
    EXPECT_EQ(belt().isOpenDoor, row.authorised);
    EXPECT_EQ(doorsOpen(), row.authorised);
    EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "active");
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(row.starts));
}

INSTANTIATE_TEST_SUITE_P(Rows, QuelmPressTest, ::testing::ValuesIn(pressRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuelmBeltTest, AbilityOrTransformationCueIsDecidedWhenItsStepStarts) {
    bringToPress("ludrin");
    markNow();
    tapKey();
    wait(500);
    // Written directly because the scan button is gone after the ready step. At 500 ms the ability
    // step, due at 1000, hasn't started; it must read the flag then, not at the press, for the
    // henshin add cue to play.
    belt().pradowAuthorizeHenshin = true;  // as if scanned while the break cues play
    settle();
    EXPECT_THAT(starts(), Contains("ludrinHenshinAddSound@1000"));
}

// ---- authorise key --------------------------------------------------------------

TEST_F(QuelmBeltTest, AuthoriseKeyBeforeThePressLoopsUntilThePressStopsAll) {
    pickKey("ludrin");
    markNow();
    setAuthorizeKey("pelthum");
    EXPECT_TRUE(belt().isExistKeyAuthorize);
    EXPECT_EQ(beltPart("keyAuthorize")->currentLabel(), "pelthum");
    EXPECT_FALSE(belt().isOpenDoor);
    // Runs well past the loop's start at 1000. The loop still appears once in starts(), so its
    // repeats are not listed as new starts.
    wait(3000);
    EXPECT_THAT(starts(), ElementsAre("quelmdriverExtinctionEvolutionSound@0", "quelmdriverLoopSound@1000"));
    EXPECT_THAT(events(), Contains("start quelmdriverLoopSound loops=999"));
    tapKey();
    tapKey();
    EXPECT_THAT(playingCues(), Contains("quelmdriverLoopSound")) << "lid and ready stop nothing";
    tapKey();  // the press
    // With the authorise key already set, this one tap both silences the loop and completes the
    // pair that opens the doors.
    EXPECT_THAT(playingCues(), Not(Contains("quelmdriverLoopSound")));
    EXPECT_TRUE(doorsOpen());
}

// The reverse order of the previous test: the key is already in, so picking the authorise key
// completes the pair. There is no press left to wait for, hence only the pick's own cue and no
// loop.
TEST_F(QuelmBeltTest, AuthoriseKeyAfterThePressOpensTheDoorsAtOnceWithoutALoop) {
    transform("ludrin");
    markNow();
    setAuthorizeKey("fostrel");
    EXPECT_TRUE(belt().isOpenDoor);
    EXPECT_TRUE(doorsOpen());
    EXPECT_EQ(beltPart("keyAuthorize")->currentLabel(), "fostrel");
    settle();
    EXPECT_THAT(starts(), ElementsAre("quelmdriverExtinctionEvolutionSound@0"));

    markNow();
    tapKey();  // every finish now starts with the tembril cue
    settle();
    EXPECT_THAT(starts(), ElementsAre("quelmdriverTembrilSound@0", "ludrinAbilitySound@1000"));
}

// ---- finish ----------------------------------------------------------------------

struct FinishRow {
    const char* name;
    const char* key;
    bool authorised;
    // Cues of a single finish, timed from its tap and not from the earlier press.
    std::vector<std::string> starts;
};
void PrintTo(const FinishRow& row, std::ostream* os) { *os << row.name; }

// Ludrin's finish repeats the cues of its press. Bolgrim and fenwary run four steps a second
// apart, and the authorise key changes only the third: destruction at 2000 when set, break when
// not.
const FinishRow finishRows[] = {
    {"PlainBreaksAndPlaysTheAbility", "ludrin", false,
     {"quelmdriverBreakRiseSound@0", "quelmdriverBreakRiseWaitSound@0", "ludrinAbilitySound@1000"}},
    {"AuthorisedPlaysTheAbility", "ludrin", true, {"quelmdriverTembrilSound@0", "ludrinAbilitySound@1000"}},
    {"BolgrimDestruction", "bolgrim", true,
     {"quelmdriverPressSound@0", "bolgrimFinishNameSound@1000", "quelmdriverDestructionSound@2000",
      "bolgrimFinishSound@3000"}},
    {"BolgrimBreak", "bolgrim", false,
     {"quelmdriverPressSound@0", "bolgrimFinishNameSound@1000", "quelmdriverBreakSound@2000",
      "bolgrimFinishSound@3000"}},
    {"FenwaryDestruction", "fenwary", true,
     {"quelmdriverPressSound@0", "fenwaryFinishNameSound@1000", "quelmdriverDestructionSound@2000",
      "fenwaryFinishSound@3000"}},
    {"FenwaryBreak", "fenwary", false,
     {"quelmdriverPressSound@0", "fenwaryFinishNameSound@1000", "quelmdriverBreakSound@2000",
      "fenwaryFinishSound@3000"}},
};

class QuelmFinishTest : public QuelmFixture, public ::testing::WithParamInterface<FinishRow> {};

TEST_P(QuelmFinishTest, EveryFinishPlaysItsRow) {
    const FinishRow& row = GetParam();
    if (row.authorised) setAuthorizeKey("fostrel");
    transform(row.key);
    // Runs twice to show that a finish uses nothing up: the second must play the same cues at the
    // same offsets, which markNow() restarts at zero.
    for (int finish = 0; finish < 2; ++finish) {
        markNow();
        tap(keyPath());
        // The press leaves this part on "active"; "finish" shows that the tap was taken as a
        // finish and not as another press.
        EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "finish");
        settle();
        EXPECT_THAT(starts(), ElementsAreArray(row.starts)) << "finish " << finish + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, QuelmFinishTest, ::testing::ValuesIn(finishRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuelmBeltTest, DestructionOrBreakIsDecidedWhenTheNameCueEnds) {
    transform("bolgrim");
    markNow();
    tapKey();
    // The name cue starts at 1000 and the next step at 2000, so 1200 falls between them. Setting
    // the authorise key here changes the outcome only if the choice is made at 2000.
    wait(1200);  // the name cue plays
    setAuthorizeKey("fostrel");
    settle();
    // Uses Contains because the authorise pick adds a cue of its own to the list. The break cue is
    // ruled out by prefix, at whatever time it might start.
    EXPECT_THAT(starts(), Contains("quelmdriverDestructionSound@2000"));
    EXPECT_THAT(starts(), Not(Contains(::testing::StartsWith("quelmdriverBreakSound"))));
}

TEST_F(QuelmBeltTest, CauldryWithAnAuthoriseKeyGetsItsDefaultFinishCuesBack) {
    setAuthorizeKey("fostrel");
    transform("cauldry");
    // The power cues are put into the record by hand, so the test can tell a restored default from
    // a cue that was never changed.
    record().itemSelect.finishNameSound = root().commonSound("cauldryPowerFinishNameSound");
    record().itemSelect.finishSound = root().commonSound("cauldryPowerFinishSound");
    tapKey();
    // The tap alone must not restore the default; the change belongs to a later step of the
    // finish, which settle() then lets run.
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryPowerFinishSound") << "not before its step";
    settle();
    EXPECT_EQ(record().itemSelect.finishNameSound.cueName(), "cauldryFinishNameSound");
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryFinishSound");
    EXPECT_EQ(root().textCauldry, "");
}

// The counterpart of the previous test: with no authorise key the same finish leaves the replaced
// cue in place.
TEST_F(QuelmBeltTest, CauldryWithoutAnAuthoriseKeyKeepsItsFinishCues) {
    transform("cauldry");
    record().itemSelect.finishSound = root().commonSound("cauldryPowerFinishSound");
    tapKey();
    settle();
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryPowerFinishSound");
}

// ---- thessick ----------------------------------------------------------------------

TEST_F(QuelmBeltTest, ThessickWaitsErrsAndTransformsFromItsMetalButton) {
    bringToPress("thessick");
    markNow();
    tapKey();
    // The press is recorded in metalIndriver while isHenshin stays false: the key is in, but the
    // belt waits for the metal button.
    EXPECT_TRUE(record().metalIndriver);
    EXPECT_FALSE(record().isHenshin);
    wait(1500);
    EXPECT_THAT(starts(), ElementsAre("quelmdriverPressSound@0", "thessickLoopBeforeHenshinSound@1000"));
    EXPECT_THAT(events(), Contains("start thessickLoopBeforeHenshinSound loops=9999"));

    // Tapping the key again instead of its metal button is an error. The error cue, the try-again
    // cue and the restarted loop come a second apart, so the wait of 2500 reaches past the loop's
    // start at 2000.
    markNow();
    tap(keyPath());
    EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "finish");
    wait(2500);
    EXPECT_THAT(starts(), ElementsAre("quelmdriverErrorSound@0", "thessickTryagainSound@1000",
                                      "thessickLoopBeforeHenshinSound@2000"));

    markNow();
    tap(keyPath("metalButton"));
    wait(settleAnimationsMs);
    EXPECT_TRUE(record().isHenshin);
    EXPECT_EQ(beltPart("metalKey")->currentLabel(), "active");
    settle();
    EXPECT_THAT(starts(), ElementsAre("thessickCloseSound@0", "thessickHenshinAddSound@1000"));

    // Once transformed, the finish is run from the belt's metal key part. No authorise key and no
    // scan were used, so it plays the two break cues and then the ability.
    markNow();
    tapBelt("metalKey");
    EXPECT_EQ(beltPart("metalKey")->currentLabel(), "finish");
    settle();
    EXPECT_THAT(starts(), ElementsAre("quelmdriverBreakRiseSound@0", "quelmdriverBreakRiseWaitSound@0",
                                      "thessickAbilitySound@1000"));
}

// The metal key is first made live by thessick, then left behind by ludrin's transformation. The
// wait is long enough to catch a delayed step as well as an immediate cue.
TEST_F(QuelmBeltTest, MetalKeyLeftOutByAnotherKeyDoesNothing) {
    transformThessick();
    transform("ludrin");
    markNow();
    tapBelt("metalKey");
    wait(2500);
    EXPECT_THAT(starts(), IsEmpty());
}

// ---- ejects ----------------------------------------------------------------------

struct EjectRow {
    const char* name;
    const char* panel;     // displaySelectLumbrel or displaySelectLumbrelPradow
    bool authorised;       // an authorise key set before the press
    bool keyIn;            // transformed, or only picked and opened
    bool doorsCloseAfter;  // the doors end shut
};
void PrintTo(const EjectRow& row, std::ostream* os) { *os << row.name; }

// Only rows with both flags true have opened the doors, so only these expect "unactive"
// afterwards; the others expect the untouched "none".
const EjectRow ejectRows[] = {
    {"KeyPanelWithTheKeyIn", "displaySelectLumbrel", true, true, true},
    {"KeyPanelWithoutAKeyIn", "displaySelectLumbrel", false, false, true},
    {"AuthorisePanelWithTheKeyIn", "displaySelectLumbrelPradow", true, true, true},
    {"AuthorisePanelWithoutAKeyIn", "displaySelectLumbrelPradow", true, false, true},
};

class QuelmEjectTest : public QuelmFixture, public ::testing::WithParamInterface<EjectRow> {};

TEST_P(QuelmEjectTest, EjectClearsTheBeltAndTheRecord) {
    const EjectRow& row = GetParam();
    if (row.authorised) setAuthorizeKey("fostrel");
    // Both branches scan, so the scan flag is true in every row and its clearing is a real change.
    // They differ in whether the press happened.
    if (row.keyIn) {
        transform("ludrin", true);
    } else {
        pickKey("ludrin");
        tapBelt("scanButton");
        tapKey();
    }
    // ASSERT stops the test here if the starting state is wrong, since the checks after the eject
    // would then prove nothing.
    ASSERT_EQ(belt().isOpenDoor, row.keyIn && row.authorised);
    ASSERT_TRUE(belt().pradowAuthorizeHenshin);
    const bool isAuthorisePanel = std::string(row.panel) == "displaySelectLumbrelPradow";

    markNow();
    tap(std::string(row.panel) + "/removeButton");
    EXPECT_FALSE(belt().isOpenDoor);
    EXPECT_FALSE(belt().pradowAuthorizeHenshin);
    EXPECT_FALSE(beltPart("scanButton")->visible());
    EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "none");
    EXPECT_EQ(beltPart("metalKey")->currentLabel(), "none");
    EXPECT_EQ(beltPart("quelmdoorLeft")->currentLabel(), row.keyIn && row.authorised ? "unactive" : "none");
    EXPECT_EQ(beltPart("quelmdoorRight")->currentLabel(), row.keyIn && row.authorised ? "unactive" : "none");
    // The key panel's eject leaves the authorise key in the belt; only the authorise panel's own
    // eject takes it out. In KeyPanelWithTheKeyIn "fostrel" therefore stays, in
    // AuthorisePanelWithTheKeyIn it goes.
    EXPECT_EQ(belt().isExistKeyAuthorize, row.authorised && !isAuthorisePanel);
    EXPECT_EQ(beltPart("keyAuthorize")->currentLabel(), row.authorised && !isAuthorisePanel ? "fostrel" : "none");
    EXPECT_EQ(record().itemSelect.name, "");
    EXPECT_FALSE(record().isHenshin || record().isAuthorize || record().isReadyHenshin);
    EXPECT_EQ(root().numberPressKey, 1);
    EXPECT_EQ(at(row.panel)->currentLabel(), "none");
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "none");
    if (isAuthorisePanel) {
        EXPECT_TRUE(at("areaForm/pradow")->visible());
        EXPECT_FALSE(at("areaForm/nimbet")->visible());
    }
    wait(1500);
    // The out cue belongs to a pressed key. Removing one that was only picked and opened is
    // silent, even with an authorise key present.
    if (row.keyIn) {
        EXPECT_THAT(starts(), ElementsAre("quelmdriverOutSound@0"));
    } else {
        EXPECT_THAT(starts(), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, QuelmEjectTest, ::testing::ValuesIn(ejectRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Picking a new key ends the pressed state but doesn't touch the doors, so this eject finds no key
// in and has no reason to shut them or play the out cue. Compare the KeyPanelWithTheKeyIn row,
// where they do close.
TEST_F(QuelmBeltTest, KeyPanelEjectLeavesOpenDoorsOpenWhenNoKeyIsIn) {
    setAuthorizeKey("fostrel");
    transform("ludrin");
    ASSERT_TRUE(belt().isOpenDoor);
    pickKey("cendle");  // a new key: nothing is pushed in now
    markNow();
    tap("displaySelectLumbrel/removeButton");
    EXPECT_TRUE(belt().isOpenDoor);
    EXPECT_TRUE(doorsOpen());
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
}

// The scan flag belongs to the belt, not to the key. Cendle is never scanned here, yet its press
// plays the henshin add cue because ludrin's scan still counts.
TEST_F(QuelmBeltTest, ScanIsKeptWhenAnotherKeyIsPicked) {
    pickKey("ludrin");
    tapBelt("scanButton");
    settle();
    pickKey("cendle");
    EXPECT_TRUE(belt().pradowAuthorizeHenshin);
    tapKey();
    tapKey();
    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), Contains("cendleHenshinAddSound@1000"));
}

// ---- the key menu's quelm page ------------------------------------------------------

struct QuelmPickRow {
    const char* name;
    const char* item;
    const char* body;  // the form body shown
};
void PrintTo(const QuelmPickRow& row, std::ostream* os) { *os << row.name; }

const QuelmPickRow quelmPickRows[] = {
    {"Fostrel", "fostrel", "pradow"},
    {"Pelthum", "pelthum", "nimbet"},
};

class QuelmPageTest : public QuelmFixture, public ::testing::WithParamInterface<QuelmPickRow> {};

TEST_P(QuelmPageTest, PickOnTheQuelmBeltSetsTheAuthoriseKeyAndShowsItsBody) {
    tap("displaySelectLumbrelPradow/activeButton");
    // Opening the menu from this panel selects the quelm page by itself, which setAuthorizeKey()
    // depends on. After the pick the page goes back to "main", so the next opening doesn't inherit
    // it.
    EXPECT_EQ(record().selectMenu, "quelm");
    EXPECT_EQ(at("areaMenuList/areaBuckle")->currentLabel(), "quelm");
    tap(std::string(menu) + KeyMenuClip::itemName(KeyMenuClip::ItemKind::quelm, 0, GetParam().item));
    EXPECT_TRUE(belt().isExistKeyAuthorize);
    EXPECT_EQ(beltPart("keyAuthorize")->currentLabel(), GetParam().item);
    EXPECT_TRUE(at(std::string("areaForm/") + GetParam().body)->visible());
    EXPECT_EQ(record().selectMenu, "main");
    // The "remove" label marks the panel as filled; the eject tests tap the removeButton of a
    // panel in this state.
    EXPECT_EQ(at("displaySelectLumbrelPradow")->currentLabel(), "remove");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");
}

INSTANTIATE_TEST_SUITE_P(Items, QuelmPageTest, ::testing::ValuesIn(quelmPickRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The page chosen by the panel is only a starting point: a category button still switches both the
// record and the menu's display.
TEST_F(QuelmBeltTest, CategoryButtonsTakeTapsOnTheQuelmPage) {
    tap("displaySelectLumbrelPradow/activeButton");
    tap(std::string(menu) + "menuSelectSuper");
    EXPECT_EQ(record().selectMenu, "super");
    EXPECT_EQ(at("areaMenuList/areaBuckle")->currentLabel(), "super");
}

TEST_F(QuelmBeltTest, QuelmPagePickOnAnotherBeltOnlyClosesTheMenu) {
    tap("beltMenuButton/activeButton");
    tap("areaMenuOther/menuItemMirel");
    settle();
    // Set by hand to bring up the quelm page on a belt where the key panel opens the menu. The
    // ASSERT below confirms the page is really shown before its item is tapped.
    record().selectMenu = "quelm";  // remembered from the quelm belt
    tap("displaySelectLumbrel/activeButton");
    ASSERT_EQ(at("areaMenuList/areaBuckle")->currentLabel(), "quelm");
    markNow();
    tap(std::string(menu) + "menuItemPelthum");
    EXPECT_EQ(record().selectMenu, "main");
    EXPECT_EQ(at("areaMenuList")->currentLabel(), "none");
    // The panel stays empty, so the pick was not taken as a normal key either.
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "none");
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
}


// ---- what the belt's parts answer and show ------------------------------------------

// A state of the belt reached by taps: a key walked through some of its
// steps (the thessick key waits for its metal button after three).
struct BeltStateRow {
    const char* name;
    const char* key;  // "" for none
    // Taps after the pick: 0 leaves the lid shut, 2 reaches ready and 3 includes the press.
    int keyTaps;
};
void PrintTo(const BeltStateRow& row, std::ostream* os) { *os << row.name; }

const BeltStateRow beltStateRows[] = {
    {"Empty", "", 0},
    {"KeyChosen", "ludrin", 0},
    {"Ready", "ludrin", 2},
    {"Transformed", "ludrin", 3},
    {"ThessickWaiting", "thessick", 3},
};

class QuelmTapAreaTest : public QuelmFixture, public ::testing::WithParamInterface<BeltStateRow> {};

TEST_P(QuelmTapAreaTest, MetalKeyTakesTaps) {
    const BeltStateRow& row = GetParam();
    // Tests the first character, so an empty id skips the pick and leaves the belt bare.
    if (*row.key) pickKey(row.key);
    for (int i = 0; i < row.keyTaps; ++i) tapKey();
    settle();
    // Expected in all the states, including those where a tap has no effect; whether the tap does
    // anything is decided elsewhere than in tappability.
    EXPECT_TRUE(beltPart("metalKey")->tappable());
}

INSTANTIATE_TEST_SUITE_P(States, QuelmTapAreaTest, ::testing::ValuesIn(beltStateRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A part moved by the gestures rests, once its sequence is over, on the
// label it was last moved to.
enum class Gesture { authorise, scan, transform, keyPanelEject, authorisePanelEject, transformThessick, metalKey };
struct RestRow {
    const char* name;
    // Run in the order listed, and later ones build on earlier ones: a panel's eject needs that
    // panel to have been filled first.
    std::vector<Gesture> gestures;
    const char* part;
    const char* label;
};
void PrintTo(const RestRow& row, std::ostream* os) { *os << row.name; }

// The door rows show the build-up: authorise then transform leaves a door on "active", and adding
// the key panel's eject moves it on to "unactive", where it stays instead of returning to "none".
const RestRow restRows[] = {
    {"ScanLightAfterAScan", {Gesture::scan}, "vantorScan", "active"},
    {"KeyAuthorizeAfterAPick", {Gesture::authorise}, "keyAuthorize", "fostrel"},
    {"KeyAuthorizeAfterItsEject", {Gesture::authorise, Gesture::authorisePanelEject}, "keyAuthorize", "none"},
    {"LeftDoorAfterThePress", {Gesture::authorise, Gesture::transform}, "quelmdoorLeft", "active"},
    {"RightDoorAfterThePress", {Gesture::authorise, Gesture::transform}, "quelmdoorRight", "active"},
    {"LeftDoorAfterTheEject", {Gesture::authorise, Gesture::transform, Gesture::keyPanelEject}, "quelmdoorLeft",
     "unactive"},
    {"RightDoorAfterTheEject", {Gesture::authorise, Gesture::transform, Gesture::keyPanelEject}, "quelmdoorRight",
     "unactive"},
    {"MetalKeyAfterTheMetalButton", {Gesture::transformThessick}, "metalKey", "active"},
    {"MetalKeyAfterAFinish", {Gesture::transformThessick, Gesture::metalKey}, "metalKey", "finish"},
};

class QuelmRestTest : public QuelmFixture, public ::testing::WithParamInterface<RestRow> {};

TEST_P(QuelmRestTest, PartRestsOnTheLabelItWasLastMovedTo) {
    for (Gesture g : GetParam().gestures) {
        // There is no default branch, so a new Gesture value needs its own case here or its step
        // would silently do nothing.
        switch (g) {
            case Gesture::authorise: setAuthorizeKey("fostrel"); break;
            case Gesture::scan:
                pickKey("ludrin");
                tapBelt("scanButton");
                break;
            case Gesture::transform: transform("ludrin"); break;
            case Gesture::keyPanelEject: tap("displaySelectLumbrel/removeButton"); break;
            case Gesture::authorisePanelEject: tap("displaySelectLumbrelPradow/removeButton"); break;
            case Gesture::transformThessick: transformThessick(); break;
            case Gesture::metalKey: tapBelt("metalKey"); break;
        }
        // Lets one gesture's sequence end before the next begins, so the label checked comes from
        // the last move and not from overlapping ones.
        settle();
    }
    wait(2000);  // every sequence is over
    EXPECT_EQ(beltPart(GetParam().part)->currentLabel(), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Parts, QuelmRestTest, ::testing::ValuesIn(restRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace beltsim::test
