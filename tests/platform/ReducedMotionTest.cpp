// Reduced motion draws playing clips at rest and leaves the clips alone.
#include "platform/web/DisplayList.h"
#include "platform/RuntimeFixture.h"
#include "support/AppFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace beltsim::test {
namespace {

// One entry of a display list, with the symbol's index already replaced by its name.
struct Drawn {
    std::string symbol;
    int frame;
    double tx, ty, alpha;
};

class ReducedMotionTest : public AppFixture {
protected:
    // Builds a fresh list from the clips as they stand and copies it out, so a moving and a calm
    // drawing taken one after the other differ only by the switch. The switch is set before
    // build(), which does the drawing.
    std::vector<Drawn> draw(bool reduced) {
        DisplayList list;
        list.setReducedMotion(reduced);
        list.build(app().root());
        std::vector<Drawn> out;
        const double* d = list.data();
        // The list is one flat run of doubles. The pointer moves on by fieldsPerEntry for each
        // entry, and the indices and frame numbers in it are cast back to whole numbers.
        for (int i = 0; i < list.count(); ++i, d += DisplayList::fieldsPerEntry)
            out.push_back({app().library().symbols()[static_cast<std::size_t>(d[DisplayList::symbol])].name,
                           static_cast<int>(d[DisplayList::frame]), d[DisplayList::tx], d[DisplayList::ty],
                           d[DisplayList::alpha]});
        return out;
    }
    // Gives the first entry of that symbol, or null if it isn't drawn. The pointer leads into the
    // vector passed in, so callers keep that vector in a variable of their own for as long as they
    // use the result.
    static const Drawn* find(const std::vector<Drawn>& list, const std::string& symbol) {
        for (const Drawn& d : list)
            if (d.symbol == symbol) return &d;
        return nullptr;
    }
};

TEST_F(ReducedMotionTest, TheIntroIsDrawnAtItsEndWhileItStillPlays) {
    startApp();
    wait(1000);
    Clip* splash = at("playButton");
    ASSERT_TRUE(splash->isPlaying());
    int frame = splash->currentFrame();
    ASSERT_LT(frame, 84);

    // Both drawings are taken without a wait between them, so the clips stand at the same frame
    // for each.
    std::vector<Drawn> moving = draw(false), calm = draw(true);
    const Drawn* beltMoving = find(moving, "splashBeltVantor");
    const Drawn* beltCalm = find(calm, "splashBeltVantor");
    ASSERT_TRUE(beltMoving && beltCalm);
    EXPECT_EQ(beltCalm->tx, 370) << "the belt is drawn where its slide ends";
    EXPECT_NE(beltMoving->tx, beltCalm->tx) << "at " << frame << " the belt is still on its way";
    const Drawn* splashCalm = find(calm, "splash");
    ASSERT_TRUE(splashCalm);
    // The entry shows frame 123 although the clip was found before frame 84 and, as checked next,
    // hasn't moved.
    EXPECT_EQ(splashCalm->frame, 123);
    // Drawing changes nothing of the clip.
    EXPECT_EQ(splash->currentFrame(), frame);
    EXPECT_TRUE(splash->isPlaying());
}

TEST_F(ReducedMotionTest, TheTapRippleIsNotDrawnButStillRunsItsFrames) {
    startOnMainScreen();
    tap("displaySelectLumbrel/activeButton");
    wait(100);
    std::vector<Drawn> moving = draw(false), calm = draw(true);
    const Drawn* ring = find(moving, "symClickRing");
    ASSERT_TRUE(ring) << "the ripple is drawn normally";
    EXPECT_GT(ring->alpha, 0);
    EXPECT_EQ(find(calm, "symClickRing"), nullptr);
    // The ripple clip is there all the same and advances frame by frame.
    bool found = false;
    // The ripple is looked up among the root's own children by its symbol. A frame above 1 shows
    // that it has advanced, although the calm drawing left it out.
    for (const auto& c : app().root()->children())
        if (c->symbolName() == "symClick") {
            found = true;
            EXPECT_TRUE(c->isPlaying());
            EXPECT_GT(c->currentFrame(), 1);
        }
    EXPECT_TRUE(found);
}

TEST_F(ReducedMotionTest, StoppedClipsAreDrawnWhereTheyAre) {
    startOnMainScreen();
    // Nothing on the main screen moves once it settled: both drawings agree.
    wait(2000);
    std::vector<Drawn> moving = draw(false), calm = draw(true);
    // The loop indexes both lists with i, so their lengths have to agree first.
    ASSERT_EQ(moving.size(), calm.size());
    for (std::size_t i = 0; i < moving.size(); ++i) {
        EXPECT_EQ(moving[i].symbol, calm[i].symbol);
        EXPECT_EQ(moving[i].frame, calm[i].frame) << moving[i].symbol;
        EXPECT_EQ(moving[i].tx, calm[i].tx) << moving[i].symbol;
    }
}

// Where a playing clip comes to rest, for the shapes of timeline a library has.
const char* restLibrary = R"({
  "frameRate": 30, "root": "Stage",
  "symbols": [
    {"name": "Stage", "frames": 1, "children": [
      {"name": "button", "symbol": "Button"}, {"name": "lid", "symbol": "Lid"},
      {"name": "glow", "symbol": "Glow"}, {"name": "lever", "symbol": "Lever"}]},
    {"name": "Button", "frames": 6, "labels": {"none": 1, "active": 2}, "stops": [1]},
    {"name": "Lid", "frames": 8, "labels": {"none": 1, "active": 2}, "stops": [1, 8]},
    {"name": "Glow", "frames": 15},
    {"name": "Lever", "frames": 20, "labels": {"none": 1, "pull": 2, "push": 11}, "stops": [1],
     "children": [{"name": "handle", "symbol": "Leaf", "keys": [{"f": 1, "x": 0}, {"f": 10, "x": 90}, {"f": 20, "x": 0}]}]},
    {"name": "Leaf", "frames": 1, "shapes": [{"kind": "rect", "w": 10, "h": 10}]}
  ]})";

struct RestCase {
    const char* name;
    const char* clip;
    // The clip is set playing from this frame, and expectedRest is the frame where it would come
    // to a halt.
    int playFrom;
    int expectedRest;
};
void PrintTo(const RestCase& row, std::ostream* os) { *os << row.name; }

// From frame 2 the button meets no stop up to its last frame 6, so it wraps to the stop at 1. The
// lid reaches its stop at 8 first. The glow has no stop and rests at its last frame, 15. The lever
// played from 2 rests at 10, the frame before the label push at 11, though no stop is set there.
// From 12 no label follows, so it runs past 20 and wraps to the stop at 1.
const RestCase restCases[] = {
    {"PressFlashWrapsBackToItsStop", "button", 2, 1},
    {"OpeningLidRestsOpen", "lid", 3, 8},
    {"EndlessLoopRestsAtItsLastFrame", "glow", 4, 15},
    {"SegmentEndsBeforeTheNextLabel", "lever", 2, 10},
    {"LastSegmentWrapsToItsStop", "lever", 12, 1},
};

class RestFrameTest : public RuntimeFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestFrameTest, IsWhereThePlayingClipStops) {
    load(restLibrary);
    const RestCase& c = GetParam();
    Clip* clip = root().findChild(c.clip);
    ASSERT_TRUE(clip);
    clip->gotoAndPlay(c.playFrom);
    EXPECT_EQ(DisplayList::restFrame(*clip), c.expectedRest);
    clip->stop();
    // No time passes in this test, so the stopped clip still stands at the frame it was sent to.
    EXPECT_EQ(DisplayList::restFrame(*clip), c.playFrom) << "a stopped clip rests where it is";
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestFrameTest, ::testing::ValuesIn(restCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The label pull starts at frame 2, and three ticks bring the lever to frame 5, between the
// handle's keys at 1 (x 0) and 10 (x 90). The label push at 11 ends the segment, so the rest pose
// is frame 10 with x at 90.
TEST_F(RuntimeFixture, ReducedMotionDrawsChildrenAtTheirRestPose) {
    load(restLibrary);
    Clip* lever = root().findChild("lever");
    lever->gotoAndPlay("pull");
    wait(100);  // three frames on: the handle is on its way
    DisplayList list;
    list.build(app().root());
    // Only Leaf has a shape, so the handle inside the lever is the single entry.
    ASSERT_EQ(list.count(), 1);
    // Copied out before the second build, which fills the same list again.
    double moving = list.data()[DisplayList::tx];
    list.setReducedMotion(true);
    list.build(app().root());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.data()[DisplayList::tx], 90) << "drawn where the pull ends";
    EXPECT_GT(moving, 0);
    EXPECT_LT(moving, 90);
}

}  // namespace
}  // namespace beltsim::test
