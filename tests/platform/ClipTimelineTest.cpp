/*
 * Checks how a clip's timeline runs frame actions and creates, keeps and destroys child clips. A
 * small JSON library is loaded for each test, and its Subject symbol is backed by a class that
 * logs each frame action. The tests move the playhead by gotos or by waiting, then compare the log
 * and the child list. Later tests cover children added by code, weak references and child order.
 */
#include "platform/RuntimeFixture.h"

namespace beltsim::test {
namespace {

// A clip class that records which frame actions ran, in order.
class RecordingClip : public Clip {
public:
    // Registers actions for frames 1 to 10, more than either symbol using the class has; those
    // past a symbol's last frame are never reached. Each lambda copies f, so it logs its own frame
    // number.
    RecordingClip() {
        for (int f = 1; f <= 10; ++f)
            addFrameScript(f, [this, f] {
                log.push_back(f);
                // Looked up inside the action itself, so it tells whether the child existed at
                // that moment and not merely after creation.
                if (f == 1) childSeenOnFrameOne = findChild("inner") != nullptr;
            });
    }
    std::vector<int> log;
    bool childSeenOnFrameOne = false;
    // The class never changes this. A test writes to it to tell a kept instance from a fresh one,
    // which starts at 0.
    int state = 0;
};
// The name must match the "class" entries in the library below, which is how Subject and Probe
// become RecordingClips.
BELTSIM_BEHAVIOUR_NAMED(RecordingClip, "TestRecordingClip");

// Spans include both ends: "early" lives on frames 1 and 2, "late" on 4 and 5, "inner" on all six.
// Frames 3 and 6 therefore hold only "inner".
const char* timelineLibrary = R"({
  "frameRate": 30, "root": "Stage",
  "symbols": [
    {"name": "Stage", "frames": 1, "children": [
      {"name": "subject", "symbol": "Subject"},
      {"name": "single", "symbol": "Single"}]},
    {"name": "Subject", "class": "TestRecordingClip", "frames": 6,
     "labels": {"none": 1, "active": 3, "last": 6},
     "children": [
       {"name": "inner", "symbol": "Leaf", "from": 1, "to": 6},
       {"name": "early", "symbol": "Leaf", "from": 1, "to": 2},
       {"name": "late", "symbol": "Probe", "from": 4, "to": 5}]},
    {"name": "Probe", "class": "TestRecordingClip", "frames": 1},
    {"name": "Leaf", "frames": 1, "shapes": [{"kind": "rect", "w": 10, "h": 10}]},
    {"name": "Single", "frames": 1}
  ]})";

class ClipTimelineTest : public RuntimeFixture {
protected:
    void SetUp() override { load(timelineLibrary); }
    RecordingClip& subject() { return *root().childAs<RecordingClip>("subject"); }
};

TEST_F(ClipTimelineTest, CreationBuildsFrameOneChildrenBeforeItsOwnAction) {
    EXPECT_TRUE(subject().childSeenOnFrameOne);
    EXPECT_EQ(subject().log, std::vector<int>{1});
}

// "active" is frame 3, so all three gotos name the same frame and 3 is logged once. The missing
// label is reported under the symbol's name, Subject, not the instance's.
TEST_F(ClipTimelineTest, GotoRunsTheTargetActionOnceAndTheSameFrameRunsNothing) {
    subject().gotoAndStop("active");
    subject().gotoAndStop(3);
    subject().gotoAndPlay("active");  // same frame: only starts playing
    EXPECT_EQ(subject().log, (std::vector<int>{1, 3}));
    EXPECT_TRUE(subject().isPlaying());
    subject().gotoAndStop("nowhere");  // unknown label: the playhead stays
    EXPECT_EQ(subject().currentFrame(), 3);
    EXPECT_TRUE(app().missingNames().count("label Subject:nowhere"));
}

TEST_F(ClipTimelineTest, PlayingAdvancesOneFramePerTickAndWraps) {
    subject().gotoAndStop(5);
    // Drops the 1 from creation and the 5 from the goto, leaving only what playing adds.
    subject().log.clear();
    subject().play();
    // A tick at 30 frames per second lasts about 33.3 ms. The extra millisecond gets safely past
    // the third at 100 ms, while the fourth is not due until about 133 ms.
    wait(1000.0 / 30 * 3 + 1);  // three ticks
    EXPECT_EQ(subject().log, (std::vector<int>{6, 1, 2}));
    EXPECT_EQ(subject().currentFrame(), 2);
}

TEST_F(ClipTimelineTest, OneFrameClipNeverAdvances) {
    Clip* single = root().child("single");
    single->play();
    EXPECT_FALSE(single->isPlaying());
}

TEST_F(ClipTimelineTest, SpansCreateKeepAndDestroyChildren) {
    Clip* inner = subject().child("inner");
    // Held weakly because this child is about to be destroyed; "inner" can be a plain pointer
    // since its span covers every frame.
    ClipRef early = subject().child("early")->ref();
    subject().gotoAndStop(4);
    EXPECT_EQ(subject().findChild("inner"), inner) << "a placement spanning both frames keeps its instance";
    EXPECT_FALSE(early) << "leaving a span destroys the instance";
    auto* late = subject().childAs<RecordingClip>("late");
    ASSERT_NE(late, nullptr);
    late->state = 7;
    // Frames 4 and 5 lie in the same span, so the instance and its 7 survive the move.
    subject().gotoAndStop(5);
    EXPECT_EQ(subject().childAs<RecordingClip>("late")->state, 7);
    subject().gotoAndStop(6);
    EXPECT_EQ(subject().findChild("late"), nullptr);
    subject().gotoAndStop(4);
    ASSERT_NE(subject().childAs<RecordingClip>("late"), nullptr);
    EXPECT_EQ(subject().childAs<RecordingClip>("late")->state, 0) << "re-entering a span creates a fresh instance";
    // Entering frame 1 from 4 re-creates "early" below "inner", in placement order.
    subject().gotoAndStop(1);
    // "late" is gone because frame 1 lies outside its span, which leaves "inner" and the new
    // "early".
    ASSERT_EQ(subject().numChildren(), 2u);
    EXPECT_EQ(subject().childAt(0)->name(), "inner");
    EXPECT_EQ(subject().childAt(1)->name(), "early");
}

TEST_F(ClipTimelineTest, CodeAddedChildrenStayAcrossFrames) {
    auto added = app().createClip("Leaf", "extra");
    ASSERT_TRUE(added);
    // The parent takes over ownership. Index 0 puts the clip below the placed children, where
    // re-creating "early" on the way back to frame 1 could disturb its position.
    subject().addChildAt(std::move(added), 0);
    subject().gotoAndStop(6);
    subject().gotoAndStop(1);
    ASSERT_NE(subject().findChild("extra"), nullptr);
    EXPECT_EQ(subject().childIndex(subject().findChild("extra")), 0);
}

TEST_F(ClipTimelineTest, WeakReferencesTurnStaleWhenTheClipIsDestroyed) {
    auto made = app().createClip("Leaf");
    ClipRef ref = made->ref();
    EXPECT_EQ(ref.get(), made.get());
    // The clip was never added to a parent, so this owner is the only one and resetting it
    // destroys the clip.
    made.reset();
    EXPECT_EQ(ref.get(), nullptr);
    // A new clip may reuse the slot; the stale reference must not see it.
    auto next = app().createClip("Leaf");
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(ClipTimelineTest, SwapAndRemoveKeepOtherChildrenInOrder) {
    Clip& s = subject();
    Clip* inner = s.child("inner");
    Clip* early = s.child("early");
    // The order goes from inner, early to early, inner; removing "early" then moves "inner" down
    // from index 1 to 0.
    s.swapChildren(inner, early);
    EXPECT_EQ(s.childAt(0), early);
    EXPECT_EQ(s.childAt(1), inner);
    s.removeChild(early);
    EXPECT_EQ(s.numChildren(), 1u);
    EXPECT_EQ(s.childAt(0), inner);
}

}  // namespace
}  // namespace beltsim::test
