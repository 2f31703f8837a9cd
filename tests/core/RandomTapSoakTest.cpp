// A restless player: thousands of taps on whatever control is on screen, with
// random pauses. Nothing may crash (the sanitizer build watches every access),
// every name the code asks for must exist, and an eject must always bring the
// record back to its empty state.
#include "support/AppFixture.h"

namespace beltsim::test {
namespace {

// Every clip on screen that a person could tap and that reacts to a tap.
void collectControls(Clip& clip, std::vector<ClipRef>& out) {
    if (clip.hasTapHandlers() && clip.tappable()) out.push_back(clip.ref());
    for (const auto& c : clip.children()) collectControls(*c, out);
}

class RandomTapSoakTest : public AppFixture, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(RandomTapSoakTest, SurvivesAndStaysConsistent) {
    startOnMainScreen();
    Random random(GetParam());
    bool selected = false, transformed = false;
    for (int i = 0; i < 6000; ++i) {
        if (random.next() < 0.7) {
            std::vector<ClipRef> controls;
            collectControls(root(), controls);
            ASSERT_FALSE(controls.empty());
            Clip* target = controls[static_cast<std::size_t>(random.next() * controls.size())].get();
            app().tapClip(*target);
            app().loop().runDue();
        } else {
            wait(random.next() * 1500);
        }
        selected = selected || !record().itemSelect.name.empty();
        transformed = transformed || record().isHenshin;
        // The screen shown is always the active belt's.
        ASSERT_EQ(root().currentLabel(), record().henshinBelt);
    }
    EXPECT_TRUE(selected) << "the session never picked a key";
    EXPECT_TRUE(transformed) << "the session never transformed";
    EXPECT_TRUE(app().missingNames().empty()) << ::testing::PrintToString(app().missingNames());

    if (Clip* close = app().findPath("areaMenuList/closeAreaBuckle"); close && close->tappable())
        tap("areaMenuList/closeAreaBuckle");
    if (Clip* remove = app().findPath("displaySelectLumbrel/removeButton"); remove && remove->tappable()) {
        tap("displaySelectLumbrel/removeButton");
        EXPECT_TRUE(record().itemSelect.name.empty());
        EXPECT_FALSE(record().isHenshin || record().isAuthorize || record().itemSelect.indriver);
        EXPECT_EQ(root().numberPressKey, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTapSoakTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace beltsim::test
