/*
 * Checks which clip a tap hits and how the tap then travels, on a small library parsed from a
 * string. SetUp hangs a listener on the button, the panel, the root and the stage, and they share
 * one order list, so the list after a tap is the path it took. Some tests ask hitTest or tappable
 * without tapping, while others send a real tap and read order or lastPoint.
 */
#include "platform/RuntimeFixture.h"

namespace beltsim::test {
namespace {

// Child positions are relative to the parent, so on the stage the panel covers 100 to 300 on both
// axes, the button 120 to 170, and the cover 400 to 450 across and 100 to 150 down. Stage itself
// has no shape, so a point outside these hits nothing.
const char* tapLibrary = R"({
  "root": "Stage",
  "symbols": [
    {"name": "Stage", "frames": 1, "children": [
      {"name": "panel", "symbol": "Panel", "x": 100, "y": 100},
      {"name": "cover", "symbol": "Box", "x": 400, "y": 100}]},
    {"name": "Panel", "frames": 1, "shapes": [{"kind": "rect", "w": 200, "h": 200}],
     "children": [{"name": "button", "symbol": "Box", "x": 20, "y": 20}]},
    {"name": "Box", "frames": 1, "shapes": [{"kind": "rect", "w": 50, "h": 50}]}
  ]})";

class TapTest : public RuntimeFixture {
protected:
    void SetUp() override {
        load(tapLibrary);
        panel = root().child("panel");
        button = panel->child("button");
        button->onTap([this](const TapEvent&) { order.push_back("button"); });
        panel->onTap([this](const TapEvent&) { order.push_back("panel"); });
        root().onTap([this](const TapEvent&) { order.push_back("root"); });
        app().addStageTapListener([this](const TapEvent& e) {
            order.push_back("stage");
            lastPoint = e.stagePoint;
        });
    }
    Clip* panel = nullptr;
    Clip* button = nullptr;
    std::vector<std::string> order;
    Point lastPoint;
};

TEST_F(TapTest, BubblesFromTargetToRootThenStageListeners) {
    EXPECT_TRUE(app().tapAt({130, 130}));
    EXPECT_EQ(order, (std::vector<std::string>{"button", "panel", "root", "stage"}));
    EXPECT_DOUBLE_EQ(lastPoint.x, 130);
}

TEST_F(TapTest, TopmostDrawingIsTheTarget) {
    EXPECT_EQ(app().hitTest({130, 130}), button);
    EXPECT_EQ(app().hitTest({250, 250}), panel);
    EXPECT_EQ(app().hitTest({420, 120}), root().child("cover"));
    EXPECT_EQ(app().hitTest({10, 10}), nullptr);
}

TEST_F(TapTest, HiddenAndInsensitiveClipsAreNotTargets) {
    button->setVisible(false);
    EXPECT_EQ(app().hitTest({130, 130}), panel);
    EXPECT_FALSE(button->tappable());
    button->setVisible(true);
    button->setTapEnabled(false);
    EXPECT_EQ(app().hitTest({130, 130}), panel) << "an insensitive clip lets the tap through";
    button->setTapEnabled(true);
    panel->setTapEnabled(false, TapScope::subtree);
    // Stage draws nothing behind the panel, so no clip is left to take the tap.
    EXPECT_EQ(app().hitTest({130, 130}), nullptr);
    EXPECT_FALSE(button->tappable()) << "an insensitive ancestor covers the subtree";
}

TEST_F(TapTest, ClipWithNothingDrawnCannotBeTapped) {
    auto empty = app().createClip("Stage", "bare");  // draws nothing of its own
    Clip* bare = root().addChild(std::move(empty));
    EXPECT_TRUE(bare->tappable()) << "its children draw something";
    bare->setTapEnabled(false, TapScope::subtree);
    EXPECT_FALSE(bare->tappable());
}

TEST_F(TapTest, TapOnEmptyStageStillReachesStageListeners) {
    // The result is false although a stage listener ran, so it tells whether a clip was hit, not
    // whether anyone heard the tap.
    EXPECT_FALSE(app().tapAt({5, 5}));
    EXPECT_EQ(order, std::vector<std::string>{"stage"});
}

TEST_F(TapTest, HandlerThatDestroysAnAncestorEndsBubblingSafely) {
    // This handler joins the one from SetUp instead of replacing it, which is why "button" is
    // still recorded. The panel's own listener drops out, yet the root's still runs. The fixture's
    // panel and button pointers must not be used after the tap.
    button->onTap([this](const TapEvent&) { root().removeChild(panel); });
    app().tapAt({130, 130});
    EXPECT_EQ(order, (std::vector<std::string>{"button", "root", "stage"}));
    EXPECT_EQ(root().findChild("panel"), nullptr);
}

TEST_F(TapTest, TapOnClipLandsAtItsCentre) {
    app().tapClip(*button);
    // The button starts at 100 + 20 = 120 and is 50 wide, so its centre is 120 + 25 = 145.
    EXPECT_DOUBLE_EQ(lastPoint.x, 145);
    EXPECT_DOUBLE_EQ(lastPoint.y, 145);
}

TEST_F(TapTest, PathsNameInstancesFromTheRoot) {
    EXPECT_EQ(app().findPath("panel/button"), button);
    EXPECT_EQ(app().findPath("."), &root());
    EXPECT_EQ(app().findPath("panel/nothing"), nullptr);
    // An empty step in a path is an unknown name and is not skipped.
    EXPECT_EQ(app().findPath("panel//button"), nullptr);
    EXPECT_EQ(App::pathOf(*button), "panel/button");
}

}  // namespace
}  // namespace beltsim::test
