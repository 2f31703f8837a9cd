/*
 * Drives the summoned pallonSword clip by taps and checks the cues it starts and stops along with
 * the state it keeps. Scanning a plate opens a reading, the trigger activeButtonOver then cycles
 * that plate's names, and outside finishing mode scanButton confirms the name shown and releases
 * the plate. With no plate being read, the same trigger attacks, reads out resultKidoku or plays a
 * finish, depending on the mode left by earlier taps. The tests share one simulated clock:
 * markNow() sets the zero of timeline() and the start of cueNames(), so it has to come before the
 * gesture under test.
 */
#include "weapons/SummonedWeaponFixture.h"

#include "weapons/PlintSwordClip.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class PlintSwordTest : public SummonedWeaponFixture {
protected:
    void SetUp() override {
        SummonedWeaponFixture::SetUp();
        // summon() returns only after the weapon has arrived and settled, and ends with markNow().
        // A test that never marks again therefore counts its times from its first tap, without the
        // start cue in the list.
        summon("olvatDulcetFinal");
    }
    PlintSwordClip& sword() { return *dynamic_cast<PlintSwordClip*>(at(weapon("pallonSword"))); }
    std::string control(const std::string& name) { return weapon("pallonSword/" + name); }
    // With waitMs left at 0 the clock stands still, so several presses in a row fall on the same
    // instant. Chained cues need a wait to be reached.
    void press(const std::string& name, double waitMs = 0) {
        tap(control(name));
        if (waitMs > 0) wait(waitMs);
    }
    // Scans the plate, cycles `cycles` times and confirms with the scanner.
    void collect(const std::string& plate, int cycles = 1) {
        // The number of cycles picks the name: 1 takes the first name still on the plate, 2 the
        // second, and counting past the end wraps. Nothing waits here, so a whole collection
        // happens at one instant.
        press(plate);
        for (int i = 0; i < cycles; ++i) press("activeButtonOver");
        press("scanButton");
    }
    // The cues started since markNow(), in order.
    std::vector<std::string> cueNames() {
        std::vector<std::string> out;
        // Entries of starts() have the form cue@time. Cutting at the '@' leaves order as the only
        // thing a test compares.
        for (const std::string& s : starts()) out.push_back(s.substr(0, s.find('@')));
        return out;
    }
};

TEST_F(PlintSwordTest, ComesWithFullPlatesAndNothingCollected) {
    EXPECT_THAT(sword().kidokuX1, ElementsAre("umbrin", "bimsy", "corvu"));
    EXPECT_THAT(sword().kidokuX2, ElementsAre("dalph", "eppik", "falto"));
    EXPECT_THAT(sword().kidokuX3, ElementsAre("gimble", "hunna", "ixtel", "jorrin"));
    EXPECT_TRUE(sword().resultKidoku.empty());
    EXPECT_EQ(at(control("scanButton"))->currentLabel(), "none");
    // activeButton only shows the trigger's state; taps go to activeButtonOver, which is why the
    // tests press one and read the label of the other.
    EXPECT_FALSE(canTap(control("activeButton")));
    EXPECT_TRUE(canTap(control("bladeButton")));
}

TEST_F(PlintSwordTest, OutsideEveryModeTheTriggerAttacks) {
    press("activeButtonOver");
    EXPECT_EQ(at(control("activeButton"))->currentLabel(), "active");
    wait(300);
    // The second press comes 300 ms in, while the first attack cue still sounds. The timeline has
    // no stop line, so attacks overlap instead of cutting each other off.
    press("activeButtonOver", 1100);
    EXPECT_THAT(timeline(), ElementsAre("0 start plintAttackSound loops=0", "300 start plintAttackSound loops=0"));
}

TEST_F(PlintSwordTest, ScanningAPlateHidesItAndLoopsWhileNothingIsCollected) {
    press("oneScan");
    EXPECT_EQ(sword().textScan, "one");
    EXPECT_TRUE(sword().isOtherFinish);
    EXPECT_FALSE(canTap(control("oneScan")));
    EXPECT_NE(app().findPath(control("oneScan")), nullptr) << "hidden, not removed";
    EXPECT_EQ(at(control("scanButton"))->currentLabel(), "oneactive");
    wait(1100);
    EXPECT_THAT(timeline(), ElementsAre("0 start plintScanEmblemSlideSound loops=0",
                                        "1000 start plintScanLoopSound loops=9999"));
    // From here the loop is already running. The empty timeline below means that a second plate
    // and the finishing button neither start a cue nor stop that loop.
    markNow();
    press("twoScan");
    press("finishScanButton", 1100);
    EXPECT_EQ(sword().textScan, "one") << "one plate at a time";
    EXPECT_FALSE(sword().isHitsatsu);
    EXPECT_THAT(timeline(), IsEmpty());
}

TEST_F(PlintSwordTest, TheTriggerCyclesThePlatesNamesAndWraps) {
    press("oneScan", 1100);
    markNow();
    // Four presses on a plate of three names, 1500 ms apart. Each one stops the loop, reads a name
    // for 1000 ms and starts the loop again, so press two at 1500 has its loop at 2500. The fourth
    // press lands on umbrin again.
    for (int i = 0; i < 4; ++i) press("activeButtonOver", 1500);
    EXPECT_THAT(timeline(), ElementsAreArray({
                                "0 stop plintScanLoopSound",
                                "0 start plintScanUmbrinSound loops=0",
                                "1000 start plintScanLoopSound loops=999",
                                "1500 stop plintScanLoopSound",
                                "1500 start plintScanBimsySound loops=0",
                                "2500 start plintScanLoopSound loops=999",
                                "3000 stop plintScanLoopSound",
                                "3000 start plintScanCorvuSound loops=0",
                                "4000 start plintScanLoopSound loops=999",
                                "4500 stop plintScanLoopSound",
                                "4500 start plintScanUmbrinSound loops=0",
                                "5500 start plintScanLoopSound loops=999",
                            }));
    EXPECT_EQ(sword().selectKidoku, "umbrin");
}

TEST_F(PlintSwordTest, TheScannerConfirmsTheNameShownAndReleasesThePlate) {
    collect("oneScan", 2);  // bimsy
    EXPECT_THAT(sword().resultKidoku, ElementsAre("bimsy"));
    EXPECT_THAT(sword().kidokuX1, ElementsAre("umbrin", "corvu"));
    EXPECT_EQ(sword().textScan, "");
    EXPECT_TRUE(canTap(control("oneScan")));
    EXPECT_EQ(at(control("scanButton"))->currentLabel(), "unoneactive");
    wait(1100);  // the scanner stops nothing: the bimsy read goes on into its loop

    markNow();
    press("oneScan", 1100);  // a name is collected: no loop after the slide
    // With bimsy taken, two names are left on the plate, so three presses give umbrin, corvu and
    // umbrin again.
    for (int i = 0; i < 3; ++i) press("activeButtonOver", 1100);
    EXPECT_THAT(cueNames(), ElementsAre("plintScanEmblemSlideSound", "plintScanUmbrinSound", "plintScanLoopSound",
                                        "plintScanCorvuSound", "plintScanLoopSound", "plintScanUmbrinSound",
                                        "plintScanLoopSound"));
}

TEST_F(PlintSwordTest, TheScannerWithoutCyclingConfirmsNothing) {
    press("twoScan", 1100);
    markNow();
    // No name has been shown yet, so there is nothing to confirm: the plate comes back and a
    // different second cue follows the slide. The absence of a stop line shows that the scan loop
    // is left running.
    press("scanButton", 2100);
    EXPECT_TRUE(sword().resultKidoku.empty());
    EXPECT_TRUE(canTap(control("twoScan")));
    EXPECT_THAT(timeline(), ElementsAre("0 start plintScanEmblemSlideSound loops=0",
                                        "1000 start plintScanScannedSound loops=0"));
}

TEST_F(PlintSwordTest, AnEmptyPlateOnlyStopsTheSounds) {
    // Each round takes the first name left, so three rounds use up the three names of plate one.
    // The ASSERT guards the rest, which means nothing on a plate that still has names.
    for (int i = 0; i < 3; ++i) collect("oneScan");
    ASSERT_TRUE(sword().kidokuX1.empty());
    press("oneScan", 1100);
    markNow();
    press("activeButtonOver", 1100);
    // cueNames() lists starts only; a stopped loop does not show up here.
    EXPECT_THAT(cueNames(), IsEmpty());
    EXPECT_EQ(sword().selectKidoku, "");
}

// The final read: the trigger with no plate being read.
struct FinalReadRow {
    const char* name;
    // Naming a plate again takes its next name, because a confirmed name leaves the plate.
    std::vector<std::string> plates;  // one name collected from each, in order
    // The name cues expected in the order of collection, not in plate order. ThreeNames starts
    // with plate two to tell the two apart.
    std::vector<std::string> reads;
    const char* countCue;  // "" for none
};
// GoogleTest finds this by argument type and prints the row's name in failure messages instead of
// its raw bytes.
void PrintTo(const FinalReadRow& row, std::ostream* os) { *os << row.name; }

const FinalReadRow finalReadRows[] = {
    {"NoNames", {}, {}, ""},
    {"ThreeNames", {"twoScan", "oneScan", "threeScan"},
     {"plintScanDalphSound", "plintScanUmbrinSound", "plintScanGimbleSound"}, "plintScanSlash3Sound"},
    {"AllTenNames",
     {"oneScan", "oneScan", "oneScan", "twoScan", "twoScan", "twoScan", "threeScan", "threeScan", "threeScan",
      "threeScan"},
     {"plintScanUmbrinSound", "plintScanBimsySound", "plintScanCorvuSound", "plintScanDalphSound",
      "plintScanEppikSound", "plintScanFaltoSound", "plintScanGimbleSound", "plintScanHunnaSound",
      "plintScanIxtelSound", "plintScanJorrinSound"},
     "plintScanSlash10Sound"},
};

// The first base brings the summoned sword and the helpers, the second only GetParam(), so each
// row starts on a sword of its own.
class PlintFinalReadTest : public PlintSwordTest, public ::testing::WithParamInterface<FinalReadRow> {};

TEST_P(PlintFinalReadTest, ReadsTheCollectedNamesThenTheSlashAndTheCount) {
    for (const std::string& plate : GetParam().plates) collect(plate);
    // A row without plates still has to turn name collection on. Without this scan and confirm the
    // trigger would play the plain attack instead of the final read.
    if (GetParam().plates.empty()) {
        press("oneScan");
        press("scanButton");  // name collection on, nothing confirmed
    }
    // The cues of the collecting taps must run out before the mark, or they would be counted among
    // the reads.
    settle();
    markNow();
    press("activeButtonOver");
    // Checked before the clock moves: the refill belongs to the trigger tap itself, whereas
    // resultKidoku is checked for emptiness only after the read has run to its end.
    EXPECT_THAT(sword().kidokuX3, ElementsAre("gimble", "hunna", "ixtel", "jorrin")) << "the plates refill at once";
    EXPECT_FALSE(sword().isOtherFinish);
    settle();
    std::vector<std::string> want = GetParam().reads;
    // The slash is played even when no name was collected; only the count cue is dropped then.
    want.emplace_back("plintScanSlashSound");
    if (*GetParam().countCue) want.emplace_back(GetParam().countCue);
    EXPECT_THAT(cueNames(), ElementsAreArray(want));
    EXPECT_TRUE(sword().resultKidoku.empty());
}

INSTANTIATE_TEST_SUITE_P(Reads, PlintFinalReadTest, ::testing::ValuesIn(finalReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlintSwordTest, ACutShortReadKeepsTheNamesAndReadsAtMostTen) {
    for (const char* plate : {"oneScan", "oneScan", "oneScan", "twoScan", "twoScan", "twoScan", "threeScan",
                              "threeScan", "threeScan", "threeScan"})
        collect(plate);
    // 1500 ms is in the middle of the second name, so the key tap below cuts the chain well before
    // its end.
    press("activeButtonOver", 1500);
    tap(keyPath());  // a key tap on the belt stops every sound
    settle();
    ASSERT_EQ(sword().resultKidoku.size(), 10u) << "the cut-short read forgets nothing";
    // The interrupted read had refilled the plates at its start, so umbrin can be collected a
    // second time on top of the ten kept names.
    collect("oneScan");  // the refilled plate gives an eleventh name
    ASSERT_EQ(sword().resultKidoku.size(), 11u);
    settle();
    markNow();
    press("activeButtonOver");
    settle();
    std::vector<std::string> names = cueNames();
    // Ten names, the slash and the count make twelve. The eleventh name gets no cue and the count
    // stays at 10, yet the finished read clears all eleven.
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], "plintScanUmbrinSound");
    EXPECT_EQ(names[9], "plintScanJorrinSound");
    EXPECT_EQ(names[10], "plintScanSlashSound");
    EXPECT_EQ(names[11], "plintScanSlash10Sound");
    EXPECT_TRUE(sword().resultKidoku.empty());
}

TEST_F(PlintSwordTest, TheFinishingReadTurnsAScannedPlateIntoItsFinish) {
    press("finishScanButton", 1100);
    EXPECT_TRUE(sword().isHitsatsu);
    press("threeScan", 2100);
    // In finishing mode the scanner turns the plate being read into finishScan. The 3100 ms let
    // its three cues follow each other up to the finish loop.
    press("scanButton", 3100);
    EXPECT_EQ(sword().finishScan, "three");
    EXPECT_EQ(sword().textScan, "");
    press("activeButtonOver", 2100);
    // The waits add up to the tap times: 1100 for the plate, 3200 for the scanner, 6300 for the
    // trigger. Each of these taps first stops the loop left by the previous chain, so the stop
    // line comes ahead of the new cue.
    EXPECT_THAT(timeline(), ElementsAreArray({
                                "0 start plintScanKingFinishingReadSound loops=0",
                                "1000 start plintScanLoopSound loops=9999",
                                "1100 stop plintScanLoopSound",
                                "1100 start plintScanEmblemSlideSound loops=0",
                                "2100 start plintScanX3ReadSound loops=0",
                                "3100 start plintScanLoopSound loops=9999",
                                "3200 stop plintScanLoopSound",
                                "3200 start plintScanX0FinishSound loops=0",
                                "4200 start plintHittsasuDockerSound loops=0",
                                "5200 start plintLoopFinishSound loops=9999",
                                "6300 stop plintLoopFinishSound",
                                "6300 start plintScanX3FinishSound loops=0",
                                "7300 start plintScanX3FinishEndSound loops=0",
                            }));
    EXPECT_FALSE(sword().isHitsatsu);
    EXPECT_EQ(sword().finishScan, "");
}

TEST_F(PlintSwordTest, FinishingModeWithoutAPlateEndsInSilence) {
    press("finishScanButton", 1100);
    press("scanButton", 3100);
    EXPECT_EQ(sword().finishScan, "");
    markNow();
    press("activeButtonOver", 2100);  // no finish plate: the sounds stop, nothing plays
    // The exact match matters here: the loop is stopped and no attack cue takes its place,
    // although the trigger also leaves finishing mode.
    EXPECT_THAT(timeline(), ElementsAre("0 stop plintLoopFinishSound"));
    EXPECT_FALSE(sword().isHitsatsu);
}

TEST_F(PlintSwordTest, NameCollectionTakesPriorityOverAFinishingRead) {
    // This first name keeps collection on for the rest of the test, which decides what the trigger
    // does once finishing mode is on as well.
    collect("oneScan");  // umbrin
    press("finishScanButton");
    press("twoScan");
    press("activeButtonOver");  // collection cycles plate two: dalph
    press("scanButton");        // in finishing mode: chooses plate two, then the release forgets it
    EXPECT_EQ(sword().finishScan, "");
    EXPECT_TRUE(sword().isHitsatsu);
    settle(3000);
    markNow();
    press("activeButtonOver");  // the final read
    settle();
    // Dalph was shown but not confirmed, so the read has umbrin alone and a count of one.
    EXPECT_THAT(cueNames(), ElementsAre("plintScanUmbrinSound", "plintScanSlashSound", "plintScanSlash1Sound"));
}

TEST_F(PlintSwordTest, ReleasingAPlateForgetsTheCyclingPosition) {
    collect("oneScan");  // umbrin, collection on
    press("finishScanButton");
    press("twoScan");
    press("activeButtonOver");  // dalph shown
    press("scanButton");        // finishing mode: released without confirming
    // If the position survived the release, the next plate would be entered at its second name,
    // hunna, and not at gimble.
    EXPECT_EQ(sword().selectKidoku, "");
    EXPECT_EQ(sword().numberKidoku, 0);
    press("threeScan");
    markNow();
    press("activeButtonOver");  // the cycle starts again on the new plate
    // Half a second is too short for the loop that follows a name at 1000 ms, so exactly one start
    // is expected.
    wait(500);
    EXPECT_THAT(cueNames(), ElementsAre("plintScanGimbleSound"));
    EXPECT_THAT(sword().resultKidoku, ElementsAre("umbrin"));
}

}  // namespace
}  // namespace beltsim::test
