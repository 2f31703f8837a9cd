#include "platform/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

const char* tickLibrary = R"({
  "frameRate": 30, "root": "Stage",
  "symbols": [
    {"name": "Stage", "frames": 1},
    {"name": "Runner", "frames": 60, "stops": [60]}
  ],
  "sounds": [{"name": "beatClass", "file": "beat.mp3", "durationMs": 1000}]})";

class FrameTickTest : public RuntimeFixture {
protected:
    void SetUp() override { load(tickLibrary); }
    // A fresh clip set playing now, at frame 1.
    Clip& startRunner() {
        root().addChild(app().createClip("Runner", "runner"));
        return *root().findChild("runner");
    }
    double now() { return headless_->now(); }
};

// Times on the tick grid: 100 ms is exactly three ticks. A clip set playing
// there first advances on the next tick strictly after it, so it reaches frame
// 47 on the 46th tick after the start, 1533.3 ms later.
class FrameTickStartTest : public FrameTickTest, public ::testing::WithParamInterface<double> {};

TEST_P(FrameTickStartTest, AClipStartedOnATickReachesFrame47OnThe46thTickAfter) {
    wait(GetParam());
    Clip& runner = startRunner();
    wait(1000.0 / 30 - 1);  // 33 ms: not yet a tick later
    EXPECT_EQ(runner.currentFrame(), 1);
    wait(1533 - 33);
    EXPECT_EQ(runner.currentFrame(), 46);
    wait(1);
    EXPECT_EQ(runner.currentFrame(), 47);
}

INSTANTIATE_TEST_SUITE_P(Starts, FrameTickStartTest, ::testing::Values(0.0, 100.0, 300.0, 1000.0, 2900.0, 12300.0));

TEST_F(FrameTickTest, ATickDueWithACompletionRunsFirst) {
    Clip& runner = startRunner();
    int frameAtCompletion = 0;
    app().createSound("beatClass").play().onComplete([&] { frameAtCompletion = runner.currentFrame(); });
    wait(1000);
    // Tick 30 and the cue's end both fall at 1000 ms; the tick moves the clip first.
    EXPECT_EQ(frameAtCompletion, 31);
}

TEST_F(FrameTickTest, TickIndicesComeFromWholeNumbers) {
    EXPECT_EQ(EventLoop::tickAfter(0, 30), 1u);
    EXPECT_EQ(EventLoop::tickAfter(100, 30), 4u);
    EXPECT_EQ(EventLoop::tickAfter(99, 30), 3u);
    EXPECT_EQ(EventLoop::tickAfter(EventLoop::tickTime(7, 30), 30), 8u) << "strictly after a tick's own time";
    EXPECT_EQ(EventLoop::tickTime(30, 30), 1000.0);
}

}  // namespace
}  // namespace beltsim::test
