/*
 * Drives the vantor belt by taps and checks the cues it starts, with their times in milliseconds,
 * along with the record's flags and the clips' labels. The tests follow one path: select a key,
 * authorise it by scan or by an add-on unit, open the lid, lower the key, press it in to
 * transform, then tap again for finishes. The belt's finish count and impact level carry over from
 * tap to tap and decide what a later finish plays. Times count from the last markNow(), so the
 * mark goes before the gesture under test, and a wait or settle() must follow for later cues to
 * appear. The tables hold the expected chains per key or unit, so a new case is a new row.
 */
#include "belts/VantorBeltFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

using VantorBeltTest = VantorBeltFixture;

// The belt appears during SetUp, before a test can set a mark, so the whole trace is searched
// instead of starts(). The spaces around the cue name keep longer names with the same beginning
// from matching.
TEST_F(VantorBeltTest, PlaysItsStartCueOnceWhenItComesOnScreen) {
    std::vector<std::string> all;
    for (const std::string& l : trace())
        if (l.find(" start vantorDriverSound ") != std::string::npos) all.push_back(l);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(belt().finishNumber, 0);
    EXPECT_EQ(belt().textFinishString, "");
}

// The same gesture means something different at each step, because the flags set so far decide it:
// isAuthorize, then itemSelect.ready, then isReadyHenshin, then indriver and isHenshin together.
TEST_F(VantorBeltTest, FourTapsScanOpenLowerAndPress) {
    selectKeyForVantor("ludrin");
    markNow();

    tapKey();  // 1: scan and authorise, the lid stays closed
    EXPECT_TRUE(record().isAuthorize);
    EXPECT_FALSE(record().itemSelect.ready);
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver")->currentLabel(), "authorize");
    EXPECT_EQ(at("areaVantorDriver/animationScan2")->currentLabel(), "active");
    // tapKey() has already spent 400 ms, so the cues are read at 2400, after the loop's start at
    // 2000.
    wait(2000);
    EXPECT_THAT(starts(), ElementsAre("vantorDriverAuthoriserScanSound@0", "vantorDriverAuthoriserBeforeSound@0",
                                      "vantorDriverAuthoriserSound@1000", "vantorDriverAuthoriserLoopSound@2000"));
    EXPECT_THAT(events(), Contains("start vantorDriverAuthoriserLoopSound loops=9999"));

    markNow();
    // A plain tap has no wait of its own, so the flag and the lid's label are read at once. The
    // wait for the movement comes afterwards, before the next tap.
    tap(keyPath("areaLid"));  // 2: the lid opens, nothing is heard
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_EQ(at(keyPath("areaLid"))->currentLabel(), "active");
    wait(settleAnimationsMs);
    tapKey();  // 3: the key is lowered into the belt
    EXPECT_TRUE(record().isReadyHenshin);
    // This flag marks the half-done insertion of the thessick key. An ordinary key goes from ready
    // to transformed without it.
    EXPECT_FALSE(record().metalIndriver);
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver")->currentFrame(), 1) << "the over-slot hands the key on and hides";
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder")->currentLabel(), "ready");
    // keyPath() takes the over-slot while it is on stage, otherwise the under-slot. The taps below
    // reach the key only because the hand-over has happened by now.
    EXPECT_THAT(keyPath(), ::testing::StartsWith("areaVantorDriver/areaKeyUnder/"));

    markNow();
    tapKey();  // 4: press in and transform, at once
    EXPECT_TRUE(record().itemSelect.indriver);
    EXPECT_TRUE(record().isHenshin);
    // The press ends the authorised state on screen and in sound: the scan animation returns to
    // its first frame, and the loop, started with 9999 repeats, is stopped explicitly.
    EXPECT_EQ(at("areaVantorDriver/animationScan2")->currentFrame(), 1);
    EXPECT_THAT(events(), Contains("stop vantorDriverAuthoriserLoopSound"));
    settle();
    EXPECT_THAT(starts(), ElementsAre("vantorDriverTembrilSound@0", "ludrinHenshinAddSound@1000"));

    markNow();
    tapKey();  // 5: a finish
    settle();
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "ludrinFinishNameSound@1000",
                                      "vantorDriverImpactSound@2000", "vantordriverWaitFinishSound@2000",
                                      "ludrinFinishSound@3000"));
    // For this key a finish leaves no count behind, so the next one is the same again. Pildrum and
    // lorvish keep a 1 here and alternate.
    EXPECT_EQ(belt().finishNumber, 0);
}

// The impact button counts only after the transformation. The empty text and the unmoved clip show
// that an early tap is dropped, not stored for later.
TEST_F(VantorBeltTest, TapsWithNoStepDoNothing) {
    markNow();
    tap("areaVantorDriver/impactButton");  // before the transformation
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_EQ(belt().textFinishString, "");
    EXPECT_EQ(at("areaVantorDriver/impactButton")->currentFrame(), 1);
}

TEST_F(VantorBeltTest, MetalKeyLeftOutByAnotherKeyDoesNothing) {
    transformThessick();
    ASSERT_EQ(at("areaVantorDriver/metalKey")->currentLabel(), "active");
    // The metal key still shows "active" from the thessick run, so its label cannot tell whether a
    // tap counts. The tap must also depend on the key now selected.
    transform("ludrin");  // a key choice leaves the metal key where it is
    markNow();
    tap("areaVantorDriver/metalKey");
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
}

// ---- authorisation by key ---------------------------------------------------

struct AuthorizeRow {
    // Becomes the end of the generated test name, so it must be unique within its table and made
    // of letters and digits.
    const char* name;
    const char* key;
    std::vector<std::string> starts;
};
// GoogleTest finds this function through the row's namespace, so it must stay beside the type.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const AuthorizeRow& row, std::ostream* os) { *os << row.name; }

// The scan and before cues start together at 0, and the loop follows at 2000. What varies is the
// cue at 1000, which may be generic, the key's own or one shared with another key, and the warning
// loop that orbisk and keplow start beside the normal loop.
const AuthorizeRow authorizeRows[] = {
    {"GenericCue", "ludrin",
     {"vantorDriverAuthoriserScanSound@0", "vantorDriverAuthoriserBeforeSound@0", "vantorDriverAuthoriserSound@1000",
      "vantorDriverAuthoriserLoopSound@2000"}},
    {"OwnCue", "fenwary",
     {"vantorDriverAuthoriserScanSound@0", "vantorDriverAuthoriserBeforeSound@0", "fenwaryAuthorizeSound@1000",
      "vantorDriverAuthoriserLoopSound@2000"}},
    {"BorrowedCue", "bolgrim",
     {"vantorDriverAuthoriserScanSound@0", "vantorDriverAuthoriserBeforeSound@0", "fenwaryAuthorizeSound@1000",
      "vantorDriverAuthoriserLoopSound@2000"}},
    {"AndroidFamily", "marlo",
     {"vantorDriverAuthoriserScanSound@0", "vantorDriverAuthoriserBeforeSound@0", "ostrelAuthorizerSound@1000",
      "vantorDriverAuthoriserLoopSound@2000"}},
    {"OrbiskWarns", "orbisk",
     {"vantorDriverAuthoriserScanSound@0", "vantorDriverAuthoriserBeforeSound@0", "vantorDriverAuthoriserSound@1000",
      "vantorDriverAuthoriserLoopSound@2000", "ambrowWarningLoopSound@2000"}},
    {"KeplowWarns", "keplow",
     {"vantorDriverAuthoriserScanSound@0", "vantorDriverAuthoriserBeforeSound@0", "vantorDriverAuthoriserSound@1000",
      "vantorDriverAuthoriserLoopSound@2000", "ambrowWarningLoopSound@2000"}},
};

// GetParam() returns one fixed row type, so a table with its own struct needs its own suite class
// on top of the common fixture.
class VantorAuthorizeTest : public VantorBeltFixture, public ::testing::WithParamInterface<AuthorizeRow> {};

TEST_P(VantorAuthorizeTest, ScanPlaysTheKeysAuthoriseCueThenLoops) {
    selectKeyForVantor(GetParam().key);
    markNow();
    tapKey();
    // The chain ends in a loop, so a fixed time bounds the check: 400 ms from tapKey() plus 3000
    // is well past the last expected start at 2000.
    wait(3000);
    EXPECT_THAT(starts(), ElementsAreArray(GetParam().starts));
}

INSTANTIATE_TEST_SUITE_P(Keys, VantorAuthorizeTest, ::testing::ValuesIn(authorizeRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VantorBeltTest, WarningLoopRunsThroughLidAndReadyAndEndsAtThePress) {
    selectKeyForVantor("keplow");
    tapKey();
    // Both loops start 2000 ms after the scan. Waiting until 2900 (400 + 2500) makes sure they are
    // running before the lid and ready taps, which they are meant to outlast.
    wait(2500);
    tapKey();  // lid
    tapKey();  // ready
    wait(3000);
    EXPECT_THAT(playingCues(), Contains("ambrowWarningLoopSound"));
    EXPECT_THAT(playingCues(), Contains("vantorDriverAuthoriserLoopSound"));
    // This start dates from the scan, so no mark may be set between the scan and this check.
    EXPECT_THAT(events(), Contains("start ambrowWarningLoopSound loops=999"));

    markNow();
    tapKey();  // press
    EXPECT_THAT(events(), Contains("stop ambrowWarningLoopSound"));
    EXPECT_THAT(playingCues(), Not(Contains("ambrowWarningLoopSound")));
}

// ---- add-on units -------------------------------------------------------------

TEST_F(VantorBeltTest, ChangeUnitDriverLeavesOneUnitNamedUnitDriver) {
    // The reference turns false once its clip is gone, which shows that the old unit was destroyed
    // and not just taken off the area. A plain pointer could not be tested for that.
    ClipRef old = belt().getUnitExist()->ref();
    belt().changeUnitDriver("unit_fennick");
    Clip* area = at("areaVantorDriver/areaUnit");
    ASSERT_EQ(area->numChildren(), 1u);
    // The instance name stays the same for whichever unit is fitted, because paths such as
    // areaUnit/unitDriver are built on it. The symbol name is what tells the units apart.
    EXPECT_EQ(area->childAt(0)->name(), "unitDriver");
    EXPECT_EQ(area->childAt(0)->symbolName(), "unit_fennick");
    EXPECT_EQ(belt().getUnitExist(), area->childAt(0));
    EXPECT_FALSE(old);
}

struct AddOnUnitRow {
    const char* name;
    const char* unit;
    // The first cue of the press. The holmat unit keeps the plain unit's cue, while the fennick
    // and galdry units share a different one.
    const char* pressCue;
};
void PrintTo(const AddOnUnitRow& row, std::ostream* os) { *os << row.name; }

const AddOnUnitRow addOnUnitRows[] = {
    {"Holmat", "unit_holmat", "vantorDriverTembrilSound"},
    {"Fennick", "unit_fennick", "vantorDriverPressSound"},
    {"Galdry", "unit_galdry", "vantorDriverPressSound"},
};

class VantorAddOnUnitTest : public VantorBeltFixture, public ::testing::WithParamInterface<AddOnUnitRow> {};

// With an add-on unit the key cannot authorise itself, so the first tap opens the lid instead of
// scanning.
TEST_P(VantorAddOnUnitTest, KeyTapsOnlyOpenTheLidUntilTheUnitAuthorises) {
    attachUnit(GetParam().unit);
    selectKeyForVantor("ludrin");
    markNow();

    tapKey();  // the lid opens; no scan
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_FALSE(record().isAuthorize);
    EXPECT_EQ(at(keyPath("areaLid"))->currentLabel(), "active");
    // With the plain unit this label would be "authorize" after the first tap. Staying on "show"
    // confirms that no scan took place.
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver")->currentLabel(), "show");
    // Two more taps with the lid open show that the key stays where it is, silently, for as long
    // as authorisation is missing.
    tapKey();
    tapKey();
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_FALSE(record().isReadyHenshin);

    authoriseWithUnit();
    // Set after the unit's authorisation, so that its cues do not count against the silence
    // expected from the ready tap.
    markNow();
    tap(keyPath());  // ready: straight to the under-slot
    EXPECT_TRUE(record().isReadyHenshin);
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver")->currentFrame(), 1);
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder")->currentLabel(), "ready");
    wait(settleAnimationsMs);
    EXPECT_THAT(starts(), IsEmpty());

    markNow();
    tapKey();  // press
    EXPECT_TRUE(record().isHenshin);
    // Must stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_THAT(starts(), Not(IsEmpty()));
    EXPECT_EQ(starts().front(), std::string(GetParam().pressCue) + "@0");
}

// The reverse order of the test above. Early authorisation does not let the key skip the lid: the
// first tap sets itemSelect.ready and the second sets isReadyHenshin, both without a sound.
TEST_P(VantorAddOnUnitTest, AuthorisedBeforeTheFirstTapOpensTheLidFirst) {
    attachUnit(GetParam().unit);
    selectKeyForVantor("ludrin");
    authoriseWithUnit();
    markNow();
    tapKey();
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_FALSE(record().isReadyHenshin);
    tapKey();
    EXPECT_TRUE(record().isReadyHenshin);
    EXPECT_THAT(starts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Units, VantorAddOnUnitTest, ::testing::ValuesIn(addOnUnitRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- transformation chains --------------------------------------------------------

struct HenshinRow {
    const char* name;
    const char* key;
    const char* unit;
    std::vector<std::string> starts;  // from the press tap
};
void PrintTo(const HenshinRow& row, std::ostream* os) { *os << row.name; }

// The plain chain is the press cue at 0 and the key's add cue at 1000. Lorvish, olvat, fennick and
// galdry put one cue in between, moving the add cue to 2000, while gastrel puts its extra cue
// after it. The fennick and galdry units change the press cue and play their own cue at 1000
// alongside the key's next one, so they do not delay the key's chain.
const HenshinRow henshinRows[] = {
    {"OrdinaryKey", "ludrin", "unit_vantor", {"vantorDriverTembrilSound@0", "ludrinHenshinAddSound@1000"}},
    {"Lorvish", "lorvish", "unit_vantor",
     {"vantorDriverTembrilSound@0", "lorvishMirelSound@1000", "lorvishHenshinAddSound@2000"}},
    {"Olvat", "olvat", "unit_vantor",
     {"vantorDriverTembrilSound@0", "olvatPressSound@1000", "olvatHenshinAddSound@2000"}},
    {"Fennick", "fennick", "unit_vantor",
     {"vantorDriverTembrilSound@0", "fennickRiseSound@1000", "fennickHenshinAddSound@2000"}},
    {"Galdry", "galdry", "unit_vantor",
     {"vantorDriverTembrilSound@0", "galdryRiseSound@1000", "galdryHenshinAddSound@2000"}},
    {"Gastrel", "gastrel", "unit_vantor",
     {"vantorDriverTembrilSound@0", "gastrelHenshinAddSound@1000", "gastrelType1Sound@2000"}},
    {"Pildrum", "pildrum", "unit_vantor", {"vantorDriverTembrilSound@0", "pildrumHenshinAddSound@1000"}},
    {"Cauldry", "cauldry", "unit_vantor", {"vantorDriverTembrilSound@0", "cauldryHenshinAddSound@1000"}},
    {"Orbisk", "orbisk", "unit_vantor", {"vantorDriverTembrilSound@0", "orbiskHenshinAddSound@1000"}},
    {"Keplow", "keplow", "unit_vantor", {"vantorDriverTembrilSound@0", "keplowHenshinAddSound@1000"}},
    {"RedUnitIsPlain", "ludrin", "unit_vantorred", {"vantorDriverTembrilSound@0", "ludrinHenshinAddSound@1000"}},
    {"HolmatUnitIsPlainHere", "ludrin", "unit_holmat", {"vantorDriverTembrilSound@0", "ludrinHenshinAddSound@1000"}},
    {"FennickUnit", "ludrin", "unit_fennick",
     {"vantorDriverPressSound@0", "fennickDriverTembrilSound@1000", "ludrinHenshinAddSound@1000"}},
    {"GaldryUnitWithFennickKey", "fennick", "unit_galdry",
     {"vantorDriverPressSound@0", "fennickDriverTembrilSound@1000", "fennickRiseSound@1000",
      "fennickHenshinAddSound@2000"}},
};

class VantorHenshinTest : public VantorBeltFixture, public ::testing::WithParamInterface<HenshinRow> {};

TEST_P(VantorHenshinTest, PressPlaysThePressCueThenTheKeysChain) {
    // For "unit_vantor" attachUnit() finds no matching item and taps nothing. Its asserts then
    // confirm that the plain unit is fitted from the start.
    attachUnit(GetParam().unit);
    bringToPress(GetParam().key);
    markNow();
    // A plain tap, so that the flags and the "active" labels are read right at the press, before
    // any time passes.
    tap(keyPath());
    EXPECT_TRUE(record().isHenshin);
    EXPECT_TRUE(record().itemSelect.indriver);
    EXPECT_EQ(at("areaVantorDriver/areaUnit/unitDriver")->currentLabel(), "active");
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder")->currentLabel(), "active");
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(GetParam().starts));
}

INSTANTIATE_TEST_SUITE_P(Keys, VantorHenshinTest, ::testing::ValuesIn(henshinRows),
                         [](const auto& info) { return std::string(info.param.name); });

// isHenshin is set at the press and not when the chain ends, so the next tap counts as a finish
// even while the transformation cues still play.
TEST_F(VantorBeltTest, TapDuringTheTransformationChainIsAlreadyAFinish) {
    bringToPress("lorvish");
    tapKey();  // press; the chain is on its press cue
    // With the 400 ms of tapKey() this is 1400, inside the second cue, which runs from 1000 to
    // 2000. The add cue due at 2000 must then never start.
    wait(1000);  // lorvishMirelSound now plays
    markNow();
    tapKey();
    settle();
    std::vector<std::string> s = starts();
    EXPECT_THAT(s, Not(Contains(::testing::StartsWith("lorvishHenshinAddSound"))));
    EXPECT_THAT(s, ElementsAre("vantorDriverPressSound@0", "lorvishFinishNameSound@1000",
                               "vantorDriverImpactSound@2000", "vantordriverWaitFinishSound@2000",
                               "lorvishFinishSound@3000"));
    EXPECT_THAT(events(), Contains("stop lorvishMirelSound"));
}

// ---- finishes -----------------------------------------------------------------------

struct FinishRow {
    const char* name;
    const char* key;
    const char* unit;
    std::vector<std::string> starts;  // from the finish tap
};
void PrintTo(const FinishRow& row, std::ostream* os) { *os << row.name; }

// A full finish is the press cue at 0, the name cue at 1000, the closing and wait cues together at
// 2000, and the finish cue at 3000. Without a name cue the closing cue moves up to 1000 and the
// chain ends there, with no wait or finish cue. The fennick and galdry units replace the closing
// cue, and olvat's chain stops after the wait cue.
const FinishRow finishRows[] = {
    {"Regular", "ludrin", "unit_vantor",
     {"vantorDriverPressSound@0", "ludrinFinishNameSound@1000", "vantorDriverImpactSound@2000",
      "vantordriverWaitFinishSound@2000", "ludrinFinishSound@3000"}},
    {"FennickUnitClosing", "ludrin", "unit_fennick",
     {"vantorDriverPressSound@0", "ludrinFinishNameSound@1000", "fennickDriverFinishSound@2000",
      "vantordriverWaitFinishSound@2000", "ludrinFinishSound@3000"}},
    {"HolmatUnitClosing", "ludrin", "unit_holmat",
     {"vantorDriverPressSound@0", "ludrinFinishNameSound@1000", "vantorDriverImpactSound@2000",
      "vantordriverWaitFinishSound@2000", "ludrinFinishSound@3000"}},
    {"NoFinishName", "dwimmer", "unit_vantor", {"vantorDriverPressSound@0", "vantorDriverImpactSound@1000"}},
    {"NoFinishNameFennickUnit", "hempel", "unit_galdry",
     {"vantorDriverPressSound@0", "fennickDriverFinishSound@1000"}},
    {"FamilyCues", "numbrak", "unit_vantor",
     {"vantorDriverPressSound@0", "ambrowFinishNameSound@1000", "vantorDriverImpactSound@2000",
      "vantordriverWaitFinishSound@2000", "ambrowFinishSound@3000"}},
    {"OlvatHasNoFinishCue", "olvat", "unit_vantor",
     {"vantorDriverPressSound@0", "olvatFinishNameSound@1000", "vantorDriverImpactSound@2000",
      "vantordriverWaitFinishSound@2000"}},
    {"GaldryWithoutWeaponIsLifeOn", "galdry", "unit_vantor",
     {"vantorDriverPressSound@0", "galdryLifeOnSound@1000", "vantorDriverImpactSound@2000",
      "vantordriverWaitFinishSound@2000", "galdryLifeOnEndSound@3000"}},
};

class VantorFinishTest : public VantorBeltFixture, public ::testing::WithParamInterface<FinishRow> {};

TEST_P(VantorFinishTest, KeyTapAfterTheTransformationPlaysTheFinish) {
    attachUnit(GetParam().unit);
    transform(GetParam().key);
    markNow();
    // Tapped without a wait, so that the slot's "finish" label is seen as soon as the finish
    // begins.
    tap(keyPath());
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder")->currentLabel(), "finish");
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(GetParam().starts));
    EXPECT_EQ(belt().finishNumber, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, VantorFinishTest, ::testing::ValuesIn(finishRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct AlternationRow {
    const char* name;
    const char* key;
    std::vector<std::string> regular;  // F5, count kept at 1
    std::vector<std::string> second;   // the second finish, count back to 0
};
void PrintTo(const AlternationRow& row, std::ostream* os) { *os << row.name; }

// Pildrum's second finish changes just the name cue. Lorvish's changes both the name and the
// finish cue.
const AlternationRow alternationRows[] = {
    {"Pildrum", "pildrum",
     {"vantorDriverPressSound@0", "pildrumFinishNameSound@1000", "vantorDriverImpactSound@2000",
      "vantordriverWaitFinishSound@2000", "pildrumFinishSound@3000"},
     {"vantorDriverPressSound@0", "pildrumFinishName2Sound@1000", "vantorDriverImpactSound@2000",
      "vantordriverWaitFinishSound@2000", "pildrumFinishSound@3000"}},
    {"Lorvish", "lorvish",
     {"vantorDriverPressSound@0", "lorvishFinishNameSound@1000", "vantorDriverImpactSound@2000",
      "vantordriverWaitFinishSound@2000", "lorvishFinishSound@3000"},
     {"vantorDriverPressSound@0", "lorvishFinishName2Sound@1000", "vantorDriverImpactSound@2000",
      "vantordriverWaitFinishSound@2000", "lorvishFinish2Sound@3000"}},
};

class VantorAlternationTest : public VantorBeltFixture, public ::testing::WithParamInterface<AlternationRow> {};

TEST_P(VantorAlternationTest, FinishesAlternateRegularAndSecond) {
    transform(GetParam().key);
    // Two rounds show that the count wraps, going 0, 1, 0, 1, 0, so that the third finish is the
    // regular one again.
    for (int round = 0; round < 2; ++round) {
        markNow();
        tapKey();
        settle();
        EXPECT_THAT(starts(), ElementsAreArray(GetParam().regular)) << "round " << round;
        EXPECT_EQ(belt().finishNumber, 1);

        markNow();
        tapKey();
        settle();
        EXPECT_THAT(starts(), ElementsAreArray(GetParam().second)) << "round " << round;
        EXPECT_EQ(belt().finishNumber, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, VantorAlternationTest, ::testing::ValuesIn(alternationRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VantorBeltTest, GaldryTappedAgainDuringThePressCueGivesItsQuickFinish) {
    transform("galdry");
    // This uses 400 ms of the 1000 ms press cue, so the next tap falls inside it and adds to the
    // same count.
    tapKey();
    markNow();
    tapKey();  // the first finish's press cue still plays: the count reaches 2
    settle();
    // The quick finish has no wait cue beside the closing cue, and it plays the finish cues
    // instead of the life-on cues that a single tap gives.
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "galdryFinishNameSound@1000",
                                      "vantorDriverImpactSound@2000", "galdryFinishSound@3000"));
    EXPECT_EQ(belt().finishNumber, 0);

    markNow();
    tapKey();  // a finish on its own again: life on
    settle();
    EXPECT_THAT(starts(), Contains("galdryLifeOnSound@1000"));
}

TEST_F(VantorBeltTest, GaldryWithAWeaponModeFinishesRegularlyAndShowsTheWeapon) {
    transform("galdry");
    // Set directly instead of through the top button. With a mode present, a single galdry tap
    // plays the regular finish in place of life on.
    root().textCauldry = "03arrow";  // what the key's top button leaves after choosing the arrow
    markNow();
    tapKey();
    // 400 + 2500 gives 2900, just before the wait cue ends at 3000, so the weapon must not be on
    // view yet.
    wait(2500);
    EXPECT_NE(at("areaWeapon")->currentLabel(), "kestorarrow") << "the weapon comes after the wait cue";
    settle();
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "galdryFinishNameSound@1000",
                                      "vantorDriverImpactSound@2000", "vantordriverWaitFinishSound@2000",
                                      "galdryFinishSound@3000"));
    EXPECT_EQ(at("areaWeapon")->currentLabel(), "kestorarrow");
    EXPECT_EQ(at("displaySelectWeapon")->currentLabel(), "remove");
    // The contrast is the cauldry key, where a tap on the body clears this text at once.
    EXPECT_EQ(root().textCauldry, "03arrow") << "the galdry key keeps its mode across key taps";
    EXPECT_EQ(belt().finishNumber, 0);
}

TEST_F(VantorBeltTest, GaldryTappedBeforeTheWaitCueEndsAfterARegularFinishGivesItsQuickFinish) {
    transform("galdry");
    root().textCauldry = "03blade";
    tapKey();
    // At 2400 the wait cue, which runs from 2000 to 3000, is still playing. The count goes back to
    // 0 only after it, so the next tap raises it to 2 and gives the quick finish.
    wait(2000);  // the regular finish's wait cue plays; its count is still 1
    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "galdryFinishNameSound@1000",
                                      "vantorDriverImpactSound@2000", "galdryFinishSound@3000"));
    EXPECT_NE(at("areaWeapon")->currentLabel(), "kestorbrandel") << "the cut finish never reached its closing steps";
}

TEST_F(VantorBeltTest, CauldryFinishPutsBackTheDefaultFinishCues) {
    transform("cauldry");
    // A mode chosen with the top button replaces the finish cues.
    record().itemSelect.finishNameSound = root().cue("cauldryPowerFinishNameSound");
    record().itemSelect.finishSound = root().cue("cauldryPowerFinishSound");
    ASSERT_TRUE(record().itemSelect.finishNameSound);
    root().textCauldry = "power";
    markNow();
    tapKey();
    // The text is gone at once, but the replaced cues stay in the record until this finish has
    // played them. The defaults return afterwards, so a mode serves one finish.
    EXPECT_EQ(root().textCauldry, "") << "a body tap clears the mode text";
    settle();
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "cauldryPowerFinishNameSound@1000",
                                      "vantorDriverImpactSound@2000", "vantordriverWaitFinishSound@2000",
                                      "cauldryPowerFinishSound@3000"));
    EXPECT_EQ(record().itemSelect.finishNameSound.cueName(), "cauldryFinishNameSound");
    EXPECT_EQ(record().itemSelect.finishSound.cueName(), "cauldryFinishSound");

    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), Contains("cauldryFinishNameSound@1000"));
}

// ---- impact levels -----------------------------------------------------------------

struct ImpactRow {
    const char* name;
    const char* unit;
    // The closing cue of the finish that uses up the tera level.
    const char* teraClosing;
    // The closing cue once no level is set, as checked on the finish after that.
    const char* defaultClosing;
};
void PrintTo(const ImpactRow& row, std::ostream* os) { *os << row.name; }

const ImpactRow impactRows[] = {
    {"PlainUnit", "unit_vantor", "vantordriverTeraFinishSound", "vantorDriverImpactSound"},
    {"HolmatUnit", "unit_holmat", "vantordriverTeraFinishSound", "vantorDriverImpactSound"},
    {"FennickUnit", "unit_fennick", "fennickDriverTeraFinishSound", "fennickDriverFinishSound"},
    {"GaldryUnit", "unit_galdry", "fennickDriverTeraFinishSound", "fennickDriverFinishSound"},
};

class VantorImpactTest : public VantorBeltFixture, public ::testing::WithParamInterface<ImpactRow> {};

// There are six levels, so the seventh tap shows that the top one holds: tera plays again and the
// text neither wraps nor clears.
TEST_P(VantorImpactTest, SevenTapsReachTeraWhichServesOneFinish) {
    attachUnit(GetParam().unit);
    transform("ludrin");
    markNow();
    for (int i = 0; i < 7; ++i) {
        tap("areaVantorDriver/impactButton");
        wait(100);
    }
    EXPECT_THAT(cues(), ElementsAre("vantordriverBitSound", "vantordriverByteSound", "vantordriverKiloSound",
                                    "vantordriverMegaSound", "vantordriverGigaSound", "vantordriverTeraSound",
                                    "vantordriverTeraSound"));
    // The taps are 100 ms apart, yet no cue is stopped: a new level's cue plays over the one
    // before it.
    EXPECT_THAT(events(), Not(Contains(::testing::StartsWith("stop "))));
    EXPECT_EQ(belt().textFinishString, "tera");
    EXPECT_EQ(belt().impactButtonSound.cueName(), "vantordriverTeraSound");
    EXPECT_EQ(at("areaVantorDriver/impactButton")->currentLabel(), "active");

    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "ludrinFinishNameSound@1000",
                                      std::string(GetParam().teraClosing) + "@2000",
                                      "vantordriverWaitFinishSound@2000", "ludrinFinishSound@3000"));
    // The finish spends the level. If the text or the sound stayed, the finish below would close
    // with tera again.
    EXPECT_EQ(belt().textFinishString, "");
    EXPECT_TRUE(belt().impactButtonSound.empty());

    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), Contains(std::string(GetParam().defaultClosing) + "@2000"));
}

INSTANTIATE_TEST_SUITE_P(Units, VantorImpactTest, ::testing::ValuesIn(impactRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VantorBeltTest, EachImpactLevelHasItsOwnClosingCue) {
    transform("dwimmer");  // no finish name: the closing cue follows the press cue directly
    const char* closings[] = {"vantordriverBitFinishSound", "vantordriverByteFinishSound",
                              "vantordriverKiloFinishSound", "vantordriverMegaFinishSound",
                              "vantordriverGigaFinishSound", "vantordriverTeraFinishSound"};
    for (int level = 0; level < 6; ++level) {
        // Each finish resets the level, so every round climbs from the bottom. For level 2 that is
        // three taps, bit, byte and kilo, matching closings[2].
        for (int i = 0; i <= level; ++i) tap("areaVantorDriver/impactButton");
        // Lets the impact cues play out before the mark, so that the list below holds nothing but
        // the finish.
        settle();
        markNow();
        tapKey();
        settle();
        EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", std::string(closings[level]) + "@1000"))
            << "level " << level;
    }
}

TEST_F(VantorBeltTest, ImpactDuringAFinishsPressCueClosesThatFinish) {
    transform("ludrin");
    markNow();
    tapKey();
    // tapKey() has already waited 400 ms, so the remaining 100 puts the impact tap at 500, halfway
    // through the press cue.
    wait(500 - settleAnimationsMs);
    tap("areaVantorDriver/impactButton");
    settle();
    // The closing cue is not fixed when the finish begins: a level set at 500 still decides what
    // plays at 2000. The impact cue itself does not delay the chain.
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "vantordriverBitSound@500",
                                      "ludrinFinishNameSound@1000", "vantordriverBitFinishSound@2000",
                                      "vantordriverWaitFinishSound@2000", "ludrinFinishSound@3000"));
    EXPECT_EQ(belt().textFinishString, "");

    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), Contains("vantorDriverImpactSound@2000"));
}

TEST_F(VantorBeltTest, TransformationResetsTheBeltsCounters) {
    // Pildrum is used because its first finish leaves the count at 1. With the impact tap both
    // values are non-default, so a reset can be seen.
    transform("pildrum");
    tapKey();
    settle();
    tap("areaVantorDriver/impactButton");
    ASSERT_EQ(belt().finishNumber, 1);
    ASSERT_EQ(belt().textFinishString, "bit");

    // Authorisation survives a key choice, so this key needs three taps instead of four. The
    // counters survive as well, and it is the press that clears them.
    selectKeyForVantor("ludrin");
    EXPECT_EQ(belt().finishNumber, 1) << "a key choice leaves the belt's counters";
    tapKey();  // already authorised: lid
    tapKey();  // ready
    tapKey();  // press
    EXPECT_EQ(belt().finishNumber, 0);
    EXPECT_EQ(belt().textFinishString, "");
    EXPECT_TRUE(belt().impactButtonSound.empty());
}

// ---- thessick ----------------------------------------------------------------------

TEST_F(VantorBeltTest, ThessickWaitsForItsMetalButtonAndTransformsWithIt) {
    bringToPress("thessick");

    markNow();
    tapKey();  // body: the first, incomplete insertion
    // The halfway state: the key's body is in, but isHenshin stays false until the metal button is
    // tapped. Other code must not take a press alone as a transformation.
    EXPECT_TRUE(record().metalIndriver);
    EXPECT_FALSE(record().isHenshin);
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder")->currentLabel(), "active");
    wait(3000);
    EXPECT_THAT(starts(), ElementsAre("vantorDriverTembrilSound@0", "thessickLoopBeforeHenshinSound@1000"));
    EXPECT_THAT(events(), Contains("start thessickLoopBeforeHenshinSound loops=9999"));

    markNow();
    tap(keyPath());  // body again instead of the metal button: the error chain, then the wait again
    EXPECT_FALSE(record().isHenshin);
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder")->currentLabel(), "finish");
    // The error chain takes 4000 ms to get back to the waiting loop, so 6000 shows that the loop
    // resumes and that nothing follows it.
    wait(6000);
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "thessickErrorSound@1000",
                                      "vantorDriverImpactSound@2000", "vantordriverWaitFinishSound@2000",
                                      "thessickTryagainSound@3000", "thessickLoopBeforeHenshinSound@4000"));

    markNow();
    tap(keyPath("metalButton"));
    EXPECT_TRUE(record().isHenshin);
    EXPECT_TRUE(record().itemSelect.indriver);
    EXPECT_EQ(at(keyPath("metalButton"))->currentLabel(), "active");
    wait(settleAnimationsMs);
    EXPECT_EQ(at("areaVantorDriver/metalKey")->currentLabel(), "active") << "the metal button slides the metal key in";
    settle();
    EXPECT_THAT(starts(), ElementsAre("thessickCloseSound@0", "thessickHenshinAddSound@1000"));

    markNow();
    tap(keyPath("metalButton"));  // transformed: the metal button is ignored on this belt
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());

    markNow();
    // After the transformation the metal key in the belt triggers this key's finish, with the
    // usual press, name, closing, wait and finish cues.
    tap("areaVantorDriver/metalKey");
    EXPECT_EQ(at("areaVantorDriver/metalKey")->currentLabel(), "finish");
    settle();
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "thessickFinishNameSound@1000",
                                      "vantorDriverImpactSound@2000", "vantordriverWaitFinishSound@2000",
                                      "thessickFinishSound@3000"));
}

// bringToPress() stops with the key lowered but not pressed, so metalIndriver is not set and the
// button has nothing to complete. Its clip stays on the first frame too.
TEST_F(VantorBeltTest, ThessickMetalButtonDoesNothingBeforeTheFirstInsertion) {
    bringToPress("thessick");
    wait(3000);  // the authoriser chain is on its loop
    markNow();
    tap(keyPath("metalButton"));
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_FALSE(record().isHenshin);
    EXPECT_EQ(at(keyPath("metalButton"))->currentFrame(), 1);
}

TEST_F(VantorBeltTest, ThessickWithFennickUnitUsesItsPressAndClosingCues) {
    attachUnit("unit_fennick");
    bringToPress("thessick");
    markNow();
    tapKey();
    // This tap comes 400 ms after the first, while the press cue still plays. The chain restarts
    // from there, so its steps fall at 400, 1400, 2400, 3400 and 4400, and the waiting loop due at
    // 1000 never starts.
    tapKey();
    wait(6000);
    EXPECT_THAT(starts(), ElementsAre("vantorDriverPressSound@0", "vantorDriverPressSound@400",
                                      "thessickErrorSound@1400", "fennickDriverFinishSound@2400",
                                      "vantordriverWaitFinishSound@2400", "thessickTryagainSound@3400",
                                      "thessickLoopBeforeHenshinSound@4400"))
        << "the second body tap cut the first insertion's press cue";
}

}  // namespace
}  // namespace beltsim::test
