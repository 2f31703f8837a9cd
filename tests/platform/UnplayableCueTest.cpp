// A cue whose file turns out unplayable (the page could not fetch or decode
// it) is from then on a cue the library lacks: a chain waiting on it never
// goes on, its steps already run stay run, and later plays give nothing.
#include "support/AppFixture.h"

#include "platform/Chain.h"

namespace beltsim::test {
namespace {

class UnplayableCueTest : public AppFixture {};

TEST_F(UnplayableCueTest, IsTreatedAsAMissingCue) {
    startOnMainScreen();
    settle();
    SoundAsset active = root().cue("ludrinActiveSound");
    SoundAsset ability = root().cue("ludrinAbilitySound");
    ASSERT_FALSE(active.empty());
    std::vector<std::string> order;
    chain(&root())
        .then([&] { order.push_back("before"); })
        .play(active)
        .then([&] { order.push_back("after"); })
        .play(ability);
    ASSERT_EQ(app().sound().playingCount(), 1u);
    mark();
    // The page reports the file broken while the chain waits on it.
    app().sound().markUnplayable(*active.def());
    EXPECT_EQ(app().sound().playingCount(), 0u) << "the waiting play is dropped";
    wait(5000);
    EXPECT_EQ(order, std::vector<std::string>{"before"});
    EXPECT_TRUE(events().empty()) << ::testing::PrintToString(events());

    // Later plays of it are empty; with-steps after it still run.
    EXPECT_TRUE(active.play().empty());
    bool ran = false;
    chain(&root()).with(active).play(ability).then([&] { ran = true; });
    wait(1500);
    EXPECT_TRUE(ran);
    EXPECT_EQ(cues(), std::vector<std::string>{"ludrinAbilitySound"});

    // Another file standing for it (a sound pack's) makes it play again.
    app().sound().markPlayable(*active.def());
    EXPECT_FALSE(active.play().empty());
}

}  // namespace
}  // namespace beltsim::test
