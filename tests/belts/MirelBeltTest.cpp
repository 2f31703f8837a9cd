/*
 * Drives the mirel belt by taps and checks the cues, flags and timelines that answer. Taps on the
 * key open the lid, make it ready and press it in, which transforms; each later tap is a finish.
 * The top button picks a level for the next finish after a transformation and takes the keyless
 * form before one, and the right panel ejects. Most tests call markNow() before a gesture and
 * compare starts() after it, so the times count from that mark. Cues last 1000 ms, which is why
 * the steps of a chain fall on whole thousands.
 */
#include "belts/BeltScreenFixture.h"
#include "belts/MirelBeltClip.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// The mirel screen, reached from the device menu.
class MirelFixture : public BeltScreenFixture {
protected:
    void SetUp() override {
        area_ = "areaMirelDriver";
        startOnBelt("menuItemMirel");
    }

    // Looked up on each call and returned as a live reference, so a test can also set a counter on
    // the belt through it.
    MirelBeltClip& belt() { return *dynamic_cast<MirelBeltClip*>(at("areaMirelDriver")); }

    // Picks the key and taps it open and ready.
    void bringToPress(const std::string& keyId) {
        // Stops one tap short of the press, so that a test can set its mark and watch the press
        // itself.
        pickKey(keyId);
        tapKey();  // lid
        tapKey();  // ready
        ASSERT_TRUE(record().isReadyHenshin);
    }
    // Fits keys that transform on the third tap. The thessick key does not, and needs
    // transformThessick instead.
    void transform(const std::string& keyId) {
        bringToPress(keyId);
        tapKey();
        ASSERT_TRUE(record().isHenshin);
        settle();
    }
    // The thessick key pushed in with its body, then completed with its metal button.
    void transformThessick() {
        bringToPress("thessick");
        tapKey();
        // The third tap leaves thessick waiting with isHenshin still false. Its metal button
        // completes the insertion.
        tap(keyPath("metalButton"));
        ASSERT_TRUE(record().isHenshin);
        wait(settleAnimationsMs);
        settle();
    }
    // The taps follow each other without a wait, so each new level is picked while the last
    // level's name cue still plays.
    void pressTopButton(int times = 1) {
        for (int i = 0; i < times; ++i) tapBelt("activeButtonOver");
    }
};

using MirelBeltTest = MirelFixture;

TEST_F(MirelBeltTest, ComesOnScreenWithItsStartCueAndNoLevel) {
    EXPECT_EQ(record().henshinBelt, "mirel");
    std::vector<std::string> all;
    // Searches the whole trace, not the part after a mark, so a start cue played twice on the way
    // to this screen would be counted. The spaces around the name keep longer cue names out.
    for (const std::string& l : trace())
        if (l.find(" start mirelDriverSound ") != std::string::npos) all.push_back(l);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(belt().numberFinish, 0);
    EXPECT_EQ(belt().finishNumber, 0);
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "none");
}

// Walks an ordinary key through its whole life: two silent taps, the press that transforms, and
// one finish with no level picked.
TEST_F(MirelBeltTest, ThreeTapsOpenLowerAndPressThenEveryTapIsAFinish) {
    pickKey("ludrin");
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "remove");
    markNow();

    tap(keyPath("areaLid"));  // 1: the lid, silent; every key tap authorises
    EXPECT_TRUE(record().isAuthorize);
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_EQ(at(keyPath("areaLid"))->currentLabel(), "active");
    wait(settleAnimationsMs);
    tapKey();  // 2: ready, silent
    EXPECT_TRUE(record().isReadyHenshin);
    EXPECT_FALSE(record().metalIndriver);
    EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "ready");
    EXPECT_THAT(starts(), IsEmpty());

    markNow();
    tapKey();  // 3: press in, transformed at once
    EXPECT_TRUE(record().itemSelect.indriver);
    EXPECT_TRUE(record().isHenshin);
    EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "active");
    settle();
    // The press cue and the wait cue start together. The key's own cue comes at 1000, when the
    // wait cue has ended.
    EXPECT_THAT(starts(), ElementsAre("mirelDriverPlovishSound@0", "mirelDriverWaitSound@0",
                                      "ludrinHenshinAddSound@1000"));
    EXPECT_THAT(events(), Not(Contains(::testing::StartsWith("stop "))))
        << "nothing is stopped between the wait cue and the key's chain";

    markNow();
    tap(keyPath());  // 4: a finish with the default closing cue
    EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "finish");
    settle();
    // The pattern of a full finish: press cue at 0, name cue at 1000, then the closing cue and the
    // wait cue together at 2000, and the key's finish cue at 3000. Finish0 is the closing cue when
    // no level was picked.
    EXPECT_THAT(starts(), ElementsAre("mirelDriverPressSound@0", "ludrinFinishNameSound@1000",
                                      "mirelDriverFinish0Sound@2000", "mirelDriverWaitFinishSound@2000",
                                      "ludrinFinishSound@3000"));
    EXPECT_EQ(belt().finishNumber, 0);
}

// ---- the key chains shared with the main belt ----------------------------------

struct KeyChainRow {
    const char* name;
    const char* key;
    std::vector<std::string> starts;  // from the press on
};
void PrintTo(const KeyChainRow& row, std::ostream* os) { *os << row.name; }

// The first two cues are the same for every key. Lorvish, olvat, fennick and galdry put an extra
// cue before their own, which moves it to 2000, while gastrel has its extra cue afterwards.
const KeyChainRow keyChainRows[] = {
    {"Ordinary", "cendle", {"mirelDriverPlovishSound@0", "mirelDriverWaitSound@0", "cendleHenshinAddSound@1000"}},
    {"Lorvish", "lorvish",
     {"mirelDriverPlovishSound@0", "mirelDriverWaitSound@0", "lorvishMirelSound@1000",
      "lorvishHenshinAddSound@2000"}},
    {"Olvat", "olvat",
     {"mirelDriverPlovishSound@0", "mirelDriverWaitSound@0", "olvatPressSound@1000", "olvatHenshinAddSound@2000"}},
    {"Fennick", "fennick",
     {"mirelDriverPlovishSound@0", "mirelDriverWaitSound@0", "fennickRiseSound@1000",
      "fennickHenshinAddSound@2000"}},
    {"Galdry", "galdry",
     {"mirelDriverPlovishSound@0", "mirelDriverWaitSound@0", "galdryRiseSound@1000", "galdryHenshinAddSound@2000"}},
    {"Gastrel", "gastrel",
     {"mirelDriverPlovishSound@0", "mirelDriverWaitSound@0", "gastrelHenshinAddSound@1000",
      "gastrelType1Sound@2000"}},
};

class MirelKeyChainTest : public MirelFixture, public ::testing::WithParamInterface<KeyChainRow> {};

TEST_P(MirelKeyChainTest, PressPlaysTheKeysChainAfterTheWaitCue) {
    bringToPress(GetParam().key);
    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), ElementsAreArray(GetParam().starts));
}

INSTANTIATE_TEST_SUITE_P(Keys, MirelKeyChainTest, ::testing::ValuesIn(keyChainRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The shape of the chain and the cue it ends with are settled at different moments. The row is
// fixed when the wait cue ends at 1000, but the last cue is read from the key selected when that
// step is reached.
TEST_F(MirelBeltTest, KeyPickedDuringTheChainKeepsItsRowButLendsItsCue) {
    bringToPress("lorvish");
    markNow();
    tapKey();
    // tapKey itself takes 400 ms, so the pick falls at 1900, while the lorvish cue that runs from
    // 1000 to 2000 is still playing.
    wait(1500);  // lorvishMirelSound plays: the lorvish row is chosen
    pickKey("gastrel");
    settle();
    EXPECT_THAT(starts(), ElementsAre("mirelDriverPlovishSound@0", "mirelDriverWaitSound@0",
                                      "lorvishMirelSound@1000", "gastrelHenshinAddSound@2000"))
        << "no gastrelType1Sound: the row was chosen when the wait cue ended";
}

// Takes the thessick key along both of its ways: a second tap on the body gives an error and
// returns to waiting, and the metal button completes the transformation.
TEST_F(MirelBeltTest, ThessickWaitsForItsMetalButtonAndErrsOnASecondBodyTap) {
    bringToPress("thessick");
    markNow();
    tapKey();  // the first, incomplete insertion
    // Metal in but not transformed: this pair of flags marks the waiting state, in which a tap on
    // the body is an error and not a finish.
    EXPECT_TRUE(record().metalIndriver);
    EXPECT_FALSE(record().isHenshin);
    wait(1500);
    EXPECT_THAT(starts(), ElementsAre("mirelDriverPlovishSound@0", "thessickLoopBeforeHenshinSound@1000"));
    EXPECT_THAT(events(), Contains("start thessickLoopBeforeHenshinSound loops=9999"));

    markNow();
    tap(keyPath());  // the body again: the error chain, one cue after another
    EXPECT_FALSE(record().isHenshin);
    EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "finish");
    // Passes the last step at 4000. The error chain plays five cues strictly in turn, and the
    // fifth is the waiting loop again, so the key is back where it was and can still be completed.
    wait(4500);
    EXPECT_THAT(starts(), ElementsAre("mirelDriverPressSound@0", "thessickErrorSound@1000",
                                      "mirelDriverFinish0Sound@2000", "thessickTryagainSound@3000",
                                      "thessickLoopBeforeHenshinSound@4000"));

    markNow();
    tap(keyPath("metalButton"));
    wait(settleAnimationsMs);
    EXPECT_TRUE(record().isHenshin);
    EXPECT_EQ(beltPart("metalKey")->currentLabel(), "active");
    settle();
    EXPECT_THAT(starts(), ElementsAre("thessickCloseSound@0", "thessickHenshinAddSound@1000"));

    markNow();
    // Once transformed, the metal key starts a finish just as a tap on the key does, with the same
    // cue pattern.
    tapBelt("metalKey");  // a finish from the metal key
    EXPECT_EQ(beltPart("metalKey")->currentLabel(), "finish");
    settle();
    EXPECT_THAT(starts(), ElementsAre("mirelDriverPressSound@0", "thessickFinishNameSound@1000",
                                      "mirelDriverFinish0Sound@2000", "mirelDriverWaitFinishSound@2000",
                                      "thessickFinishSound@3000"));
}

// The metal key keeps its active look after another key has taken over, so its label does not tell
// whether a tap counts. With ludrin in the belt the tap must start nothing.
TEST_F(MirelBeltTest, MetalKeyLeftOutByAnotherKeyDoesNothing) {
    transformThessick();
    ASSERT_EQ(beltPart("metalKey")->currentLabel(), "active");
    transform("ludrin");  // a key choice leaves the metal key where it is
    markNow();
    tapBelt("metalKey");
    wait(2500);
    EXPECT_THAT(starts(), IsEmpty());
}

// ---- finish levels ------------------------------------------------------------

struct LevelRow {
    const char* name;
    // Taps and level are equal except in the last row, where eleven taps stay at level 10.
    int taps;
    int level;
    // The name cue is heard when the level is picked, the closing cue later, in the finish that
    // uses the level.
    const char* nameCue;
    const char* closingCue;
};
void PrintTo(const LevelRow& row, std::ostream* os) { *os << row.name; }

const LevelRow levelRows[] = {
    {"Level1", 1, 1, "mirelDriverFinish1NameSound", "mirelDriverFinish1Sound"},
    {"Level2", 2, 2, "mirelDriverFinish2NameSound", "mirelDriverFinish2Sound"},
    {"Level3", 3, 3, "mirelDriverFinish3NameSound", "mirelDriverFinish3Sound"},
    {"Level4", 4, 4, "mirelDriverFinish4NameSound", "mirelDriverFinish4Sound"},
    {"Level5", 5, 5, "mirelDriverFinish5NameSound", "mirelDriverFinish5Sound"},
    {"Level6", 6, 6, "mirelDriverFinish6NameSound", "mirelDriverFinish6Sound"},
    {"Level7", 7, 7, "mirelDriverFinish7NameSound", "mirelDriverFinish7Sound"},
    {"Level8", 8, 8, "mirelDriverFinish8NameSound", "mirelDriverFinish8Sound"},
    {"Level9", 9, 9, "mirelDriverFinish9NameSound", "mirelDriverFinish9Sound"},
    {"Level10", 10, 10, "mirelDriverFinish10NameSound", "mirelDriverFinish10Sound"},
    {"ElevenTapsStayAtTen", 11, 10, "mirelDriverFinish10NameSound", "mirelDriverFinish10Sound"},
};

class MirelLevelTest : public MirelFixture, public ::testing::WithParamInterface<LevelRow> {};

TEST_P(MirelLevelTest, TopButtonPicksALevelThatServesOneFinish) {
    const LevelRow& row = GetParam();
    transform("ludrin");
    for (int i = 0; i < row.taps; ++i) {
        // Set again before each press, so starts() ends up with the name cue of the last press
        // alone.
        markNow();
        pressTopButton();
        EXPECT_EQ(beltPart("led")->currentLabel(), "active");
        EXPECT_EQ(beltPart("animationFinish")->currentLabel(), "active");
    }
    EXPECT_EQ(belt().numberFinish, row.level);
    // Frame 1 stands for no level, so the display runs one ahead: level 3 is on frame 4 and level
    // 10 on frame 11.
    EXPECT_EQ(beltPart("levelDisplay")->currentFrame(), row.level + 1) << "the belt shows the level";
    EXPECT_THAT(starts(), ElementsAre(std::string(row.nameCue) + "@0")) << "the level's name cue plays at once";
    settle();

    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), ElementsAre("mirelDriverPressSound@0", "ludrinFinishNameSound@1000",
                                      std::string(row.closingCue) + "@2000", "mirelDriverWaitFinishSound@2000",
                                      "ludrinFinishSound@3000"));
    // The finish has used the level up. The display goes back to frame 1 with it, and the next
    // finish gets the default closing cue.
    EXPECT_EQ(belt().numberFinish, 0);
    EXPECT_EQ(beltPart("levelDisplay")->currentFrame(), 1);

    markNow();
    tapKey();  // the next finish closes with the default cue again
    settle();
    EXPECT_THAT(starts(), Contains("mirelDriverFinish0Sound@2000"));
}

INSTANTIATE_TEST_SUITE_P(Levels, MirelLevelTest, ::testing::ValuesIn(levelRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A level picked for one key must not carry over to the next. It outlives the choice of the new
// key and is gone after the ready step, so the later finish closes with Finish0 instead of
// Finish4.
TEST_F(MirelBeltTest, ReadyStepClearsTheLevel) {
    transform("ludrin");
    pressTopButton(4);
    settle();
    pickKey("cendle");
    EXPECT_EQ(belt().numberFinish, 4) << "a key choice leaves the level as it was";
    tapKey();
    tapKey();  // ready
    EXPECT_EQ(belt().numberFinish, 0);
    // The press. It transforms with cendle, so the next tap is a finish.
    tapKey();
    settle();

    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), Contains("mirelDriverFinish0Sound@2000"));
}

TEST_F(MirelBeltTest, TopButtonDuringAFinishCutsItAndPicksTheLevel) {
    transform("ludrin");
    markNow();
    tapKey();
    // The finish tap took 400 ms, so the top button comes at 900, just before the press cue would
    // end at 1000 and go on to the name cue.
    wait(500);
    pressTopButton();  // it stops all: the press cue never completes
    settle();
    EXPECT_THAT(starts(), ElementsAre("mirelDriverPressSound@0", "mirelDriverFinish1NameSound@900"));
    // The level is used up by a finish that runs on past the press cue. The cut one left it alone,
    // so the next finish closes with Finish1.
    EXPECT_EQ(belt().numberFinish, 1) << "the cut finish did not use the level up";

    markNow();
    tapKey();
    settle();
    EXPECT_THAT(starts(), Contains("mirelDriverFinish1Sound@2000"));
}

// ---- finish branches shared with the main belt -----------------------------------

struct FinishRow {
    const char* name;
    const char* key;
    // The finishes are played in one test without choosing the key again, because the alternation
    // depends on how many came before.
    std::vector<std::vector<std::string>> finishes;  // the cues of each finish in turn
};
void PrintTo(const FinishRow& row, std::ostream* os) { *os << row.name; }

// Pildrum changes just its name cue, and its third finish shows the return to the first form;
// lorvish changes its last cue too. Dwimmer has no name cue, so the closing cue moves up to 1000
// and nothing follows it.
const FinishRow finishRows[] = {
    {"PildrumAlternates",
     "pildrum",
     {{"mirelDriverPressSound@0", "pildrumFinishNameSound@1000", "mirelDriverFinish0Sound@2000",
       "mirelDriverWaitFinishSound@2000", "pildrumFinishSound@3000"},
      {"mirelDriverPressSound@0", "pildrumFinishName2Sound@1000", "mirelDriverFinish0Sound@2000",
       "mirelDriverWaitFinishSound@2000", "pildrumFinishSound@3000"},
      {"mirelDriverPressSound@0", "pildrumFinishNameSound@1000", "mirelDriverFinish0Sound@2000",
       "mirelDriverWaitFinishSound@2000", "pildrumFinishSound@3000"}}},
    {"LorvishAlternates",
     "lorvish",
     {{"mirelDriverPressSound@0", "lorvishFinishNameSound@1000", "mirelDriverFinish0Sound@2000",
       "mirelDriverWaitFinishSound@2000", "lorvishFinishSound@3000"},
      {"mirelDriverPressSound@0", "lorvishFinishName2Sound@1000", "mirelDriverFinish0Sound@2000",
       "mirelDriverWaitFinishSound@2000", "lorvishFinish2Sound@3000"}}},
    {"GaldryLifeOn",
     "galdry",
     {{"mirelDriverPressSound@0", "galdryLifeOnSound@1000", "mirelDriverFinish0Sound@2000",
       "mirelDriverWaitFinishSound@2000", "galdryLifeOnEndSound@3000"}}},
    {"NoFinishNameCue",
     "dwimmer",
     {{"mirelDriverPressSound@0", "mirelDriverFinish0Sound@1000"}}},
};

class MirelFinishTest : public MirelFixture, public ::testing::WithParamInterface<FinishRow> {};

TEST_P(MirelFinishTest, FinishesInTurn) {
    transform(GetParam().key);
    for (const auto& expected : GetParam().finishes) {
        markNow();
        tapKey();
        // Lets each finish run out before the next tap. A tap during the press cue can count
        // differently, as the galdry test below shows.
        settle();
        EXPECT_THAT(starts(), ElementsAreArray(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, MirelFinishTest, ::testing::ValuesIn(finishRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MirelBeltTest, GaldryTappedAgainDuringThePressCuePlaysItsSecondFinish) {
    // One tap on galdry gives the life-on finish, and two within the press cue give the other. The
    // second tap comes 400 ms after the first, well inside the 1000 ms, and the press cue starts
    // anew, so the times count from there. This finish has no wait cue beside its closing cue.
    transform("galdry");
    tapKey();
    markNow();
    tapKey();  // during the first finish's press cue: the count reaches 2
    settle();
    EXPECT_THAT(starts(), ElementsAre("mirelDriverPressSound@0", "galdryFinishNameSound@1000",
                                      "mirelDriverFinish0Sound@2000", "galdryFinishSound@3000"));
}

// ---- the keyless form ------------------------------------------------------------

TEST_F(MirelBeltTest, TopButtonBeforeTheTransformationClearsTheKeyAndTakesTheKeylessForm) {
    // Starts with a key whose lid is already open, to show that the top button drops the key and
    // its progress on the way into the keyless form.
    pickKey("ludrin");
    tapKey();  // the lid is open
    markNow();
    pressTopButton();
    EXPECT_TRUE(record().isHenshin);
    EXPECT_EQ(record().itemSelect.name, "");
    EXPECT_FALSE(record().itemSelect.ready);
    // The count of key presses is back at 1, so a key picked later begins with its lid again.
    EXPECT_EQ(root().numberPressKey, 1);
    EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "none");
    EXPECT_EQ(beltPart("led")->currentLabel(), "active");
    EXPECT_EQ(beltPart("animationFinish")->currentLabel(), "active");
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "mirelzero");
    EXPECT_TRUE(at("displaySelectLumbrel/outMirelButton")->tappable());
    EXPECT_TRUE(at("displaySelectLumbrel/activeButton")->tappable());
    settle();
    EXPECT_THAT(starts(), ElementsAre("mirelZeroHenshinSound@0")) << "no out cue, no panel animation";
    EXPECT_EQ(beltPart("panelRight")->currentFrame(), 1);
}

// The counter chooses the attack: 0 gives the kick and becomes 1, 1 gives the punch and becomes 2,
// and 2 gives the shockwave. The shockwave leaves it at 2 while it plays, so another press repeats
// it, and its end sets 0.
TEST_F(MirelBeltTest, KeylessAttacksKickPunchShockwaveThenKickAgain) {
    pressTopButton();
    settle();
    markNow();
    pressTopButton();
    EXPECT_EQ(belt().numberFinish, 1);
    wait(1200);
    pressTopButton();
    EXPECT_EQ(belt().numberFinish, 2);
    wait(1200);
    pressTopButton();  // the shockwave
    wait(500);
    pressTopButton();  // during the shockwave: the shockwave again
    EXPECT_EQ(belt().numberFinish, 2);
    // The repeated shockwave started at 2900 and ends at 3900. This wait reaches 4100, so the
    // reset is done and the next press is a kick.
    wait(1200);
    EXPECT_EQ(belt().numberFinish, 0) << "the shockwave's end resets the counter";
    EXPECT_EQ(beltPart("led")->currentLabel(), "none");
    pressTopButton();
    settle();
    EXPECT_THAT(starts(), ElementsAre("mirelZeroRiderKickSound@0", "mirelZeroRiderPunchSound@1200",
                                      "mirelZeroShockwareSound@2400", "mirelZeroShockwareSound@2900",
                                      "mirelZeroRiderKickSound@4100"));
}

TEST_F(MirelBeltTest, KeylessCounterOutsideItsTablePlaysNothing) {
    pressTopButton();
    settle();
    // Set by hand, since the presses alone do not take the counter past 2 in this form. A value
    // with no attack of its own must stay silent.
    belt().numberFinish = 5;
    markNow();
    pressTopButton();
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
}

// The kick is still playing when the form is left. It has to be stopped, and the wait at the end
// shows that nothing is started by its completion.
TEST_F(MirelBeltTest, OutButtonLeavesTheKeylessForm) {
    pressTopButton();
    pressTopButton();  // a kick
    markNow();
    tap("displaySelectLumbrel/outMirelButton");
    EXPECT_THAT(events(), Contains("stop mirelZeroRiderKickSound"));
    EXPECT_FALSE(record().isHenshin);
    EXPECT_EQ(root().numberPressKey, 1);
    EXPECT_EQ(beltPart("led")->currentLabel(), "none");
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "none");
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
}

// Picking a key ends the keyless form by itself, without the out button. Were isHenshin still set,
// the tap below would not be taken as the lid step.
TEST_F(MirelBeltTest, KeyPickedInTheKeylessFormWalksTheKeyStepsAgain) {
    pressTopButton();
    settle();
    pickKey("ludrin");
    EXPECT_FALSE(record().isHenshin);
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "remove");
    markNow();
    tapKey();  // the lid, not an attack
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_THAT(starts(), IsEmpty());
}

// ---- panels and the right-panel eject ----------------------------------------------

TEST_F(MirelBeltTest, PanelsOpenLeftThenRightAndCloseRightThenLeft) {
    bringToPress("ludrin");
    // Both pointers are kept through the test, which works because it stays on the same belt
    // screen.
    Clip* left = beltPart("panelLeft");
    Clip* right = beltPart("panelRight");
    EXPECT_EQ(left->currentLabel(), "none");
    EXPECT_EQ(right->currentLabel(), "none");
    // A plain tap, not tapKey: the 400 ms that tapKey waits would let the left panel move on
    // before the right one is checked.
    tap(keyPath());
    EXPECT_EQ(left->currentLabel(), "active");
    EXPECT_EQ(right->currentFrame(), 1) << "the right panel waits for the left one";
    wait(1000);
    EXPECT_EQ(left->currentFrame(), 6);
    EXPECT_EQ(right->currentFrame(), 6);
    EXPECT_EQ(right->currentLabel(), "active");
    settle();

    markNow();
    tapBelt("panelRight");  // transformed: the eject
    EXPECT_EQ(right->currentLabel(), "unactive");
    // Closing runs in the opposite order to opening. The key and the flags are cleared at once,
    // while the panels are still moving.
    EXPECT_EQ(left->currentFrame(), 6) << "the left panel waits for the right one";
    EXPECT_EQ(record().itemSelect.name, "");
    EXPECT_FALSE(record().isHenshin);
    EXPECT_EQ(beltPart("areaKeyUnder")->currentLabel(), "none");
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "none");
    wait(1000);
    EXPECT_EQ(left->currentLabel(), "unactive");
    EXPECT_EQ(left->currentFrame(), 11);
    EXPECT_THAT(starts(), ElementsAre("mirelDriverOutSound@0"));
}

// Before the transformation the right panel must not throw away a key that is ready. Selection,
// ready flag and remove button all stay as they were.
TEST_F(MirelBeltTest, RightPanelDoesNothingBeforeTheTransformation) {
    bringToPress("ludrin");
    markNow();
    tapBelt("panelRight");
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
    EXPECT_TRUE(record().isReadyHenshin);
    EXPECT_EQ(record().itemSelect.name, "ludrin");
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "remove");
}

// There is no key to take out in the keyless form, so the same tap clears the form but plays no
// out cue and leaves the panel on frame 1.
TEST_F(MirelBeltTest, RightPanelInTheKeylessFormResetsWithoutAnOutCue) {
    pressTopButton();
    settle();
    markNow();
    tapBelt("panelRight");
    EXPECT_FALSE(record().isHenshin);
    EXPECT_EQ(at("displaySelectLumbrel")->currentLabel(), "none");
    EXPECT_EQ(beltPart("panelRight")->currentFrame(), 1);
    wait(1500);
    EXPECT_THAT(starts(), IsEmpty());
}


// ---- what the belt's parts answer and show ------------------------------------------

// A state of the belt reached by taps: a key walked through some of its
// steps (the thessick key waits for its metal button after three), or the
// keyless form.
struct BeltStateRow {
    const char* name;
    const char* key;  // "" for none
    // Counts from the choice of the key: 2 is ready and 3 is pressed in, which transforms ludrin
    // but leaves thessick waiting.
    int keyTaps;
    bool keyless;
};
void PrintTo(const BeltStateRow& row, std::ostream* os) { *os << row.name; }

const BeltStateRow beltStateRows[] = {
    {"Empty", "", 0, false},
    {"KeyChosen", "ludrin", 0, false},
    {"Ready", "ludrin", 2, false},
    {"Transformed", "ludrin", 3, false},
    {"ThessickWaiting", "thessick", 3, false},
    {"Keyless", "", 0, true},
};

class MirelTapAreaTest : public MirelFixture, public ::testing::WithParamInterface<BeltStateRow> {};

// Being tappable does not depend on whether a tap has an effect: the right panel takes taps in the
// Ready state too, where it does nothing.
TEST_P(MirelTapAreaTest, TopButtonRightPanelAndMetalKeyTakeTaps) {
    const BeltStateRow& row = GetParam();
    // An empty key name skips the choice, so the Empty and Keyless rows start from the bare belt.
    if (*row.key) pickKey(row.key);
    for (int i = 0; i < row.keyTaps; ++i) tapKey();
    if (row.keyless) pressTopButton();
    settle();
    for (const char* part : {"activeButtonOver", "panelRight", "metalKey"})
        EXPECT_TRUE(beltPart(part)->tappable()) << part;
}

INSTANTIATE_TEST_SUITE_P(States, MirelTapAreaTest, ::testing::ValuesIn(beltStateRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A part moved by the gestures rests, once its sequence is over, on the
// label it was last moved to.
enum class Gesture { transform, topButton, rightPanel, transformThessick, metalKey };
// The gestures are made in order and one part is looked at when all is over.
struct RestRow {
    const char* name;
    std::vector<Gesture> gestures;
    const char* part;
    const char* label;
};
void PrintTo(const RestRow& row, std::ostream* os) { *os << row.name; }

// The shockwave row needs four presses: the first takes the keyless form, the next two are the
// kick and the punch, and the fourth is the shockwave, whose end puts the led back to none.
const RestRow restRows[] = {
    {"LedAfterALevel", {Gesture::transform, Gesture::topButton}, "led", "active"},
    {"AnimationFinishAfterALevel", {Gesture::transform, Gesture::topButton}, "animationFinish", "active"},
    {"AnimationFinishAfterTheKeylessForm", {Gesture::topButton}, "animationFinish", "active"},
    {"AnimationFinishAfterAnAttack", {Gesture::topButton, Gesture::topButton}, "animationFinish", "active"},
    {"LedAfterTheShockwave",
     {Gesture::topButton, Gesture::topButton, Gesture::topButton, Gesture::topButton},
     "led",
     "none"},
    {"LeftPanelAfterThePress", {Gesture::transform}, "panelLeft", "active"},
    {"RightPanelAfterThePress", {Gesture::transform}, "panelRight", "active"},
    {"RightPanelAfterTheEject", {Gesture::transform, Gesture::rightPanel}, "panelRight", "unactive"},
    {"LeftPanelAfterTheEject", {Gesture::transform, Gesture::rightPanel}, "panelLeft", "unactive"},
    {"MetalKeyAfterTheMetalButton", {Gesture::transformThessick}, "metalKey", "active"},
    {"MetalKeyAfterAFinish", {Gesture::transformThessick, Gesture::metalKey}, "metalKey", "finish"},
};

class MirelRestTest : public MirelFixture, public ::testing::WithParamInterface<RestRow> {};

TEST_P(MirelRestTest, PartRestsOnTheLabelItWasLastMovedTo) {
    for (Gesture g : GetParam().gestures) {
        // There is no default branch, so a new gesture needs its own case here. Without one it
        // would be passed over and the row would check the part unmoved.
        switch (g) {
            case Gesture::transform: transform("ludrin"); break;
            case Gesture::topButton: pressTopButton(); break;
            case Gesture::rightPanel: tapBelt("panelRight"); break;
            case Gesture::transformThessick: transformThessick(); break;
            case Gesture::metalKey: tapBelt("metalKey"); break;
        }
        // Each gesture acts on a belt whose cues have run out, so a press in a row cannot cut the
        // one before it.
        settle();
    }
    wait(2000);  // every sequence is over
    EXPECT_EQ(beltPart(GetParam().part)->currentLabel(), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Parts, MirelRestTest, ::testing::ValuesIn(restRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace beltsim::test
