/*
 * Tests sounds, the chains that play them in sequence, and the timers, event loop, HTTP loader and
 * random numbers beside them. The fixture loads three cues of different lengths and a clip that
 * owns the chains. Time moves only through wait(), so the tests can name exact milliseconds. Many
 * of them compare the trace, whose lines give the time, the event and the cue, and so check order
 * as well as timing.
 */
#include "platform/RuntimeFixture.h"

namespace beltsim::test {
namespace {

// The lengths 100, 250 and 40 ms differ so that each end can be told apart in a trace. The trace
// drops "Class" from the names: aSoundClass appears as aSound.
const char* soundLibrary = R"({
  "root": "Stage",
  "symbols": [
    {"name": "Stage", "frames": 1, "children": [{"name": "owner", "symbol": "Owner"}]},
    {"name": "Owner", "frames": 1}
  ],
  "sounds": [
    {"name": "aSoundClass", "file": "a.mp3", "durationMs": 100},
    {"name": "bSoundClass", "file": "b.mp3", "durationMs": 250},
    {"name": "cSoundClass", "file": "c.mp3", "durationMs": 40}
  ]})";

class SoundChainTest : public RuntimeFixture {
protected:
    void SetUp() override {
        load(soundLibrary);
        a = app().createSound("aSoundClass");
        b = app().createSound("bSoundClass");
        c = app().createSound("cSoundClass");
        // The owner ties a chain to a clip's life: once the clip is removed, its chains don't go
        // on.
        owner = root().child("owner");
    }
    SoundAsset a, b, c;
    Clip* owner = nullptr;
};

TEST_F(SoundChainTest, RepeatCountPlaysTheCueBackToBackAndCompletesOnce) {
    int completions = 0;
    a.play(Repeat{3}).onComplete([&] { ++completions; });
    // Three rounds of 100 ms end at 300, so one millisecond earlier nothing may have completed.
    // The trace has one start and one end for all the rounds.
    wait(299);
    EXPECT_EQ(completions, 0);
    wait(1);
    EXPECT_EQ(completions, 1);
    wait(1000);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"0 start aSound loops=3", "300 end aSound"}));
}

TEST_F(SoundChainTest, RepeatZeroAndOneBothPlayOnce) {
    a.play(Repeat{0});
    a.play(Repeat{1});
    wait(100);
    // Both plays began at 0, so a second round of either would still be playing at 100 ms.
    EXPECT_EQ(app().sound().playingCount(), 0u);
}

// The second play starts at 50 and ends at 150, so at 100 only the first has completed.
TEST_F(SoundChainTest, TwoPlaysOfOneAssetOverlapWithTheirOwnCompletions) {
    int first = 0, second = 0;
    a.play().onComplete([&] { ++first; });
    wait(50);
    a.play().onComplete([&] { ++second; });
    wait(50);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    wait(50);
    EXPECT_EQ(second, 1);
}

TEST_F(SoundChainTest, StoppedHandleNeverCompletes) {
    int completions = 0;
    SoundHandle h = a.play();
    h.onComplete([&] { ++completions; });
    h.stop();
    h.stop();  // stopping twice is harmless
    wait(500);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(h.playing());
    // A stopped handle refuses a new callback and says so by returning false.
    EXPECT_FALSE(h.onComplete([] {}));
}

TEST_F(SoundChainTest, ChainRunsStepsInOrderWithAlongsideCues) {
    std::vector<std::string> order;
    // with(c) joins the play step after it: c starts at 100 together with b, just ahead of it in
    // the trace. The chain waits for b to end at 350, not for c at 140.
    chain(owner).play(a).with(c).play(b).then([&] { order.push_back("done"); });
    wait(1000);
    EXPECT_EQ(lines(), (std::vector<std::string>{"0 start aSound loops=0", "100 end aSound", "100 start cSound loops=0",
                                                 "100 start bSound loops=0", "140 end cSound", "350 end bSound"}));
    EXPECT_EQ(order, std::vector<std::string>{"done"});
}

TEST_F(SoundChainTest, StopAllStopsInStartOrderAndCancelsEveryChain) {
    bool ran = false;
    chain(owner).play(b).then([&] { ran = true; });
    a.play(Repeat{9999});
    wait(10);
    // Ends the playing cues and the chain's waiting step alike. The long wait afterwards shows
    // that neither the callback nor another trace line follows.
    app().sound().stopAll();
    wait(10000);
    EXPECT_FALSE(ran);
    EXPECT_EQ(lines(), (std::vector<std::string>{"0 start bSound loops=0", "0 start aSound loops=9999", "10 stop bSound", "10 stop aSound"}));
}

TEST_F(SoundChainTest, ChainOfADestroyedClipNeverContinuesButItsSoundPlaysOn) {
    bool ran = false;
    chain(owner).play(a).play(b).then([&] { ran = true; });
    // Removed while the first cue plays. That cue still ends at 100, but b never starts.
    root().removeChild(owner);
    wait(1000);
    EXPECT_FALSE(ran);
    EXPECT_EQ(lines(), (std::vector<std::string>{"0 start aSound loops=0", "100 end aSound"}));
}

TEST_F(SoundChainTest, EmptyCueEndsTheChainButStepsBeforeItRun) {
    std::vector<std::string> order;
    SoundAsset missing = app().createSound("nopeSoundClass");
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(app().missingNames().count("sound nopeSoundClass"));
    // The first step runs although the cue after it is empty. The empty cue then ends the chain,
    // so "after" isn't reached.
    chain(owner).then([&] { order.push_back("before"); }).play(missing).then([&] { order.push_back("after"); });
    wait(1000);
    EXPECT_EQ(order, std::vector<std::string>{"before"});
    EXPECT_TRUE(missing.play().empty());
}

TEST_F(SoundChainTest, GetterCueIsReadWhenItsStepRuns) {
    SoundAsset current = a;
    // The getter captures current by reference and is called at 100 ms, when a ends, so it sees
    // the later assignment of c. The trace lines before that are the start and end of a.
    chain(owner).play(a).play([&] { return current; });
    current = c;  // changed while the first cue plays
    wait(1000);
    EXPECT_EQ(lines().at(2), "100 start cSound loops=0");
}

TEST_F(SoundChainTest, EventsAtTheSameTimeRunInArrivalOrder) {
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) app().loop().postAfter(10, [&order, i] { order.push_back(i); });
    wait(10);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// The interval first fires after a full period, not at once, and the times are compared exactly,
// so any drift would fail. After cancel() the count stays at 3.
TEST_F(SoundChainTest, IntervalKeepsAFixedGridAndDelaysFireOnce) {
    std::vector<double> ticks;
    int delays = 0;
    auto id = app().timers().interval(5000, [&] { ticks.push_back(app().loop().now()); });
    app().timers().delay(400, [&] { ++delays; });
    wait(15000);
    EXPECT_EQ(ticks, (std::vector<double>{5000, 10000, 15000}));
    EXPECT_EQ(delays, 1);
    app().timers().cancel(id);
    wait(10000);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(SoundChainTest, LoaderDropsOutcomesOfAbandonedLoadsAndWithoutListener) {
    HttpLoader& loader = app().http();
    int complete = 0, errors = 0;
    loader.listen(HttpOutcome::complete, [&] { ++complete; });
    loader.listen(HttpOutcome::ioError, [&] { ++errors; });
    headless_->http().setMode(HeadlessHttp::Mode::ok, 100);
    // This load would complete at 100 ms. The second one starts at 50 and reports its error at
    // 150, so the wait of 200 covers both times and shows that only the second is heard.
    loader.load({"http://127.0.0.1/probe"});
    wait(50);
    headless_->http().setMode(HeadlessHttp::Mode::error, 100);
    loader.load({"http://127.0.0.1/probe"});  // abandons the first
    wait(200);
    EXPECT_EQ(complete, 0);
    EXPECT_EQ(errors, 1);
    // The mode is still error, so the next load fails as well, but with no listener the count
    // stays at 1.
    loader.unlisten(HttpOutcome::ioError);
    loader.load({"http://127.0.0.1/probe"});
    wait(200);
    EXPECT_EQ(errors, 1);
}

TEST_F(SoundChainTest, RandomIsSeedableAndInRange) {
    Random r1(42), r2(42);
    for (int i = 0; i < 1000; ++i) {
        double u = r1.next();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
        // Equal seeds have to give the same numbers at every step, not just the first. The range
        // includes 0 but not 1.
        EXPECT_EQ(u, r2.next());
    }
    Random r3(43);
    EXPECT_NE(Random(42).next(), r3.next());
}

}  // namespace
}  // namespace beltsim::test
