#include "core/WarmUpRound.h"
#include "support/AppFixture.h"

namespace beltsim::test {
namespace {

std::size_t gestureCount() { return warmUpOpening().size() + warmUpRound().size() * warmUpRounds; }

TEST(WarmUpSessionTest, RunsOneGestureASliceAndReachesEveryClipItNames) {
    auto library = loadDefaultLibrary();
    ASSERT_TRUE(library);
    WarmUp warm(*library, warmUpOpening(), warmUpRound(), warmUpRounds);
    // With no time to spare, every slice still moves on by one gesture.
    std::size_t slices = 1;
    while (warm.step(0)) ASSERT_LE(++slices, gestureCount());
    EXPECT_EQ(slices, gestureCount());
    EXPECT_FALSE(warm.step(1000)) << "a session that ran out stays over";

    // A path the library no longer has would leave the code behind it cold.
    std::vector<WarmUp::Gesture> all(warmUpOpening().begin(), warmUpOpening().end());
    all.insert(all.end(), warmUpRound().begin(), warmUpRound().end());
    ASSERT_EQ(warm.reached().size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i].path.empty()) {
            EXPECT_GT(warm.reached()[i], 0u) << "never shown: " << all[i].path << " (gesture " << i << ")";
        }
    EXPECT_GE(warm.cuesStarted(), warmUpRounds * 5);
}

TEST(WarmUpSessionTest, WholeSessionFitsOneGenerousSlice) {
    auto library = loadDefaultLibrary();
    ASSERT_TRUE(library);
    WarmUp warm(*library, warmUpOpening(), warmUpRound(), warmUpRounds);
    EXPECT_FALSE(warm.step(1e9));
    EXPECT_GT(warm.cuesStarted(), 0u);
}

// The page's app and the warm-up share the library and the runtime's tables
// (clip slots, waiting chains): the page's app must play exactly as it would
// alone.
class WarmUpBesideAppTest : public AppFixture {
protected:
    std::vector<std::string> playRounds(bool withWarmUp) {
        startOnMainScreen();
        std::unique_ptr<WarmUp> warm;
        if (withWarmUp) warm = std::make_unique<WarmUp>(headless().library(), warmUpOpening(), warmUpRound(), warmUpRounds);
        for (std::size_t r = 0; r < 2; ++r) {
            for (const WarmUp::Gesture& g : warmUpRound()) {
                if (warm) warm->step(0);
                Clip* c = WarmUp::target(app(), g, r);
                if (c && c->tappable()) tap(App::pathOf(*c));
                wait(g.waitMs);
            }
        }
        return trace();
    }
};

TEST_F(WarmUpBesideAppTest, LeavesThePagesAppAsItWouldPlayAlone) {
    std::vector<std::string> alone = playRounds(false);
    ASSERT_GT(alone.size(), 20u);
    EXPECT_EQ(playRounds(true), alone);
}

}  // namespace
}  // namespace beltsim::test
