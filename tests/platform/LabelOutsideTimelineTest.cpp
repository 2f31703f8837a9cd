// A library whose label points past the clip's timeline (the loader reports
// it, but a page may run what it has): a goto there is treated as a goto to a
// missing label. Moving there used to destroy every placement of the clip,
// the clip running the goto among them, which then touched freed memory.
#include "platform/RuntimeFixture.h"

namespace beltsim::test {
namespace {

class LabelOutsideTimelineTest : public RuntimeFixture {};

struct Mover : Clip {};
BELTSIM_BEHAVIOUR(Mover);

TEST_F(LabelOutsideTimelineTest, IsTreatedAsMissingAndDestroysNothing) {
    std::vector<std::string> errors;
    auto lib = Library::parse(
        R"({"root": "Stage", "symbols": [
             {"name": "Stage", "frames": 3, "labels": {"home": 1, "far": 1000000000, "below": -4},
              "children": [{"name": "menu", "symbol": "Menu", "from": 1, "to": 3}]},
             {"name": "Menu", "class": "Mover"}]})",
        "{}", errors);
    ASSERT_TRUE(lib);
    EXPECT_FALSE(lib->validate().empty()) << "the loader names the bad label";
    headless_ = std::make_unique<HeadlessApp>(std::move(lib), HeadlessOptions{});
    ASSERT_TRUE(headless_->start());
    Clip* menu = root().findChild("menu");
    ASSERT_TRUE(menu);
    ClipRef ref = menu->ref();
    for (const char* label : {"far", "below"}) {
        root().gotoAndStop(std::string_view(label));
        root().gotoAndPlay(std::string_view(label));
        root().gotoAndStopAfresh(label);
        EXPECT_EQ(root().currentFrame(), 1) << label;
        EXPECT_TRUE(ref) << "a goto to " << label << " destroyed the menu";
        EXPECT_TRUE(app().missingNames().count(std::string("label Stage:") + label)) << label;
    }
}

}  // namespace
}  // namespace beltsim::test
