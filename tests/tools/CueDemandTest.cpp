// Which cues the web page holds decoded: every cue the app starts was in the
// needed tier just before, and the needed tier stays small enough to leave
// room for the nearby one within the page's decoded-audio budget.
#include "belts/OlvatBeltFixture.h"
#include "menus/KeyFlowFixture.h"
#include "support/AppFixture.h"

#include "DemandWatcher.h"
#include "GestureFuzzer.h"

#include <gmock/gmock.h>

#include <set>

namespace beltsim::test {
namespace {

using ::testing::IsSupersetOf;

// The page's budget for decoded audio, and the share the needed tier may
// take of it (the rest is for the other screens' cues).
constexpr double budgetBytes = 24e6;
constexpr double neededShare = 0.75;

std::set<std::string> neededCues(CueDemand& demand, const SimulatorRoot& root) {
    demand.compute(&root, root.selectedKeyCues());
    std::set<std::string> out;
    for (int i = 0; i < demand.count(); ++i)
        if (demand.data()[2 * i + 1] >= static_cast<int>(CueDemand::Tier::needed))
            out.insert(root.app().library().sounds()[static_cast<std::size_t>(demand.data()[2 * i])].cue);
    return out;
}

// ---- fuzzed sessions -----------------------------------------------------------

struct SessionCase {
    const char* name;
    std::uint64_t seed;
    double cueMs;  // < 0: the library's own durations
};
void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

const SessionCase sessionCases[] = {
    {"LibraryDurations", 21, -1},
    {"LibraryDurationsAgain", 22, -1},
    {"UniformDurations", 23, cueMs},
    {"ShortCues", 24, 120},
};

using DemandSessionTest = SharedLibraryTest<SessionCase>;

TEST_P(DemandSessionTest, EveryStartedCueWasNeededAndTheNeededTierFits) {
    ASSERT_TRUE(library_);
    const SessionCase& c = GetParam();
    GestureFuzzer fuzzer(*library_, c.cueMs);
    DemandWatcher watcher;
    fuzzer.setWatcher(&watcher);
    for (std::uint64_t session = 0; session < 3; ++session) {
        SeededSource source(c.seed * 100 + session);
        SessionResult r = fuzzer.runSession(source, 2500);
        ASSERT_FALSE(r.violation) << r.violation->invariant << ": " << r.violation->detail << " at gesture "
                                  << r.failedGesture << " (" << r.lastGesture << ")";
    }
    EXPECT_GT(watcher.starts(), 500u);
    EXPECT_GE(watcher.peakNeededBytes().size(), 6u) << "the sessions saw too few screens";
    if (c.cueMs < 0) {
        for (const auto& [screen, bytes] : watcher.peakNeededBytes())
            EXPECT_LE(bytes, budgetBytes * neededShare) << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, DemandSessionTest, ::testing::ValuesIn(sessionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the needed tier holds ------------------------------------------------

class DemandTest : public AppFixture {};

// A belt switch starts the new belt's cue at once, so every belt's start cue
// is held wherever the app stands.
TEST_F(DemandTest, EveryBeltsStartCueIsNeededOnEveryScreen) {
    const std::vector<std::string> startCues = {
        "vantorDriverSound",     "mirelDriverSound",       "quelmdriverSound",  "olvatdriverStartSound",
        "brennockSound",         "calvenorStartupSound",   "yorvaneShotStartSound", "yorvaneSlashStartSound",
        "dunmarrStartSound",     "essavelStartSound",      "quelmjackerStartSound"};
    startApp();
    CueDemand demand(app().library());
    EXPECT_THAT(neededCues(demand, root()), IsSupersetOf(startCues)) << "start screen";
    wait(3000);
    tap("playButton");
    ASSERT_EQ(root().currentFrame(), 2);
    for (const char* item : {"menuItemOlvatdriver", "menuItemDunmarr", "menuItem01"}) {
        tap("beltMenuButton/activeButton");
        tap(std::string("areaMenuOther/") + item);
        wait(500);
        EXPECT_THAT(neededCues(demand, root()), IsSupersetOf(startCues)) << item;
    }
}

class DemandKeyTest : public KeyFlowFixture {};

// A press chain's later cue was fixed when it was tapped: picking another key
// meanwhile must not let it go.
TEST_F(DemandKeyTest, AChainsPendingCueStaysNeededWhenTheKeyChanges) {
    pickKey("cauldry");
    pressAndListen();
    pressAndListen();
    pressTopButton();  // cauldryRotateSound, then cauldryAbility0PowerSound
    pickKey("galdry");
    CueDemand demand(app().library());
    std::set<std::string> needed = neededCues(demand, root());
    EXPECT_TRUE(needed.count("cauldryAbility0PowerSound"));
    EXPECT_TRUE(needed.count("galdryJumpSound")) << "the key picked now";
    settle();
    EXPECT_FALSE(neededCues(demand, root()).count("cauldryAbility0PowerSound")) << "held past the chain's end";
}

// The olvat belt's final attacks follow the card read: only that card's are
// held, and none before a card is pushed.
class DemandOlvatTest : public OlvatBeltFixture {};

TEST_F(DemandOlvatTest, OnlyTheReadCardsFinalAttacksAreNeeded) {
    CueDemand demand(app().library());
    transform("ludrin");
    auto finals = [&] {
        std::set<std::string> out;
        for (const std::string& cue : neededCues(demand, root()))
            if (cue.find("Finish") != std::string::npos && cue.starts_with("olvatdriver")) out.insert(cue);
        return out;
    };
    EXPECT_TRUE(finals().empty());
    pushCard("olvatCosbelFinal");
    EXPECT_EQ(finals(), (std::set<std::string>{"olvatdriverCosbelTolmarFinish1Sound", "olvatdriverCosbelTolmarFinish2Sound",
                                               "olvatdriverCosbelTolmarFinish3Sound", "olvatdriverCosbelTolmarFinish4Sound",
                                               "olvatdriverCosbelTolmarFinish5Sound"}));
    EXPECT_TRUE(neededCues(demand, root()).count("olvatdriverJusticeOrderSound"));
}

}  // namespace
}  // namespace beltsim::test
