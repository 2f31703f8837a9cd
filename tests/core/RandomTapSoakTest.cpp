// A restless player: thousands of taps on whatever control is on screen, with
// random pauses. Nothing may crash (the sanitizer build watches every access),
// every name the code asks for must exist, and an eject must always bring the
// record back to its empty state.
#include "belts/LeverBeltClip.h"
#include "belts/RiserBeltClip.h"
#include "support/AppFixture.h"

#include <cctype>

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

// The same restless player kept on one riser or lever belt: the device menu's
// belt button is left alone, so the taps land on the belt, its key, its
// panel, its dock switch and the key menu. The drawn dock and lever must
// always agree with the belt's own flags.
struct BeltSoak {
    const char* beltId;
    const char* beltClip;  // path of the clip that holds the dock or lever state
    const char* partShowingIt;  // the drawn part whose label follows that state
};
void PrintTo(const BeltSoak& b, std::ostream* os) { *os << b.beltId; }

const BeltSoak beltSoaks[] = {
    {"brennock", "areaBrennockDriver/brennock", "areaBrennockDriver"},
    {"calvenor", "areaCalvenorDriver/yorvane", "areaCalvenorDriver"},
    {"yorvaneShot", "areaYorvaneShotDriver/yorvane", "areaYorvaneShotDriver"},
    {"yorvaneSlash", "areaYorvaneSlashDriver/yorvane", "areaYorvaneSlashDriver"},
    {"dunmarr", "areaDunmarrDriver", "areaDunmarrDriver/leverButton"},
    {"essavel", "areaEssavelDriver", "areaEssavelDriver/leverButton"},
};

// Controls outside the belt switch, which would take the session elsewhere.
void collectBeltControls(Clip& clip, std::vector<ClipRef>& out) {
    if (clip.name() == "beltMenuButton") return;
    if (clip.hasTapHandlers() && clip.tappable()) out.push_back(clip.ref());
    for (const auto& c : clip.children()) collectBeltControls(*c, out);
}

class BeltSoakTest : public AppFixture, public ::testing::WithParamInterface<std::tuple<BeltSoak, std::uint64_t>> {
protected:
    // True while the belt's own flag says undocked (risers) or open (levers).
    bool flagIsOut() {
        Clip* belt = at(std::get<0>(GetParam()).beltClip);
        if (auto* riser = dynamic_cast<RiserBeltClip*>(belt)) return riser->isOpenBrennock;
        if (auto* lever = dynamic_cast<LeverBeltClip*>(belt)) return lever->isOpenForce;
        ADD_FAILURE() << "no riser or lever belt at " << std::get<0>(GetParam()).beltClip;
        return false;
    }
};

TEST_P(BeltSoakTest, StaysConsistent) {
    const auto& [belt, seed] = GetParam();
    startOnMainScreen();
    std::string id = belt.beltId;
    tap("beltMenuButton/activeButton");
    tap("areaMenuOther/menuItem" + std::string(1, static_cast<char>(std::toupper(id[0]))) + id.substr(1));
    ASSERT_EQ(record().henshinBelt, id);
    Random random(seed);
    bool transformed = false;
    for (int i = 0; i < 3000; ++i) {
        if (random.next() < 0.7) {
            std::vector<ClipRef> controls;
            collectBeltControls(root(), controls);
            ASSERT_FALSE(controls.empty());
            Clip* target = controls[static_cast<std::size_t>(random.next() * controls.size())].get();
            app().tapClip(*target);
            app().loop().runDue();
        } else {
            wait(random.next() * 1500);
        }
        transformed = transformed || record().isHenshin;
        ASSERT_EQ(root().currentLabel(), id);
        ASSERT_EQ(at(belt.partShowingIt)->currentLabel() == "active", flagIsOut()) << "after step " << i;
    }
    EXPECT_TRUE(transformed) << "the session never transformed";
    EXPECT_TRUE(app().missingNames().empty()) << ::testing::PrintToString(app().missingNames());

    if (Clip* close = app().findPath("areaMenuList/closeAreaBuckle"); close && close->tappable())
        tap("areaMenuList/closeAreaBuckle");
    if (Clip* remove = app().findPath("displaySelectLumbrel/removeButton"); remove && remove->tappable()) {
        tap("displaySelectLumbrel/removeButton");
        EXPECT_TRUE(record().itemSelect.name.empty());
        EXPECT_FALSE(record().isHenshin || record().isAuthorize || record().itemSelect.indriver);
        if (auto* lever = dynamic_cast<LeverBeltClip*>(at(belt.beltClip))) {
            EXPECT_FALSE(lever->isOpenForce || lever->isDystopia || lever->dunmarrTembrilKey);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Belts, BeltSoakTest,
                         ::testing::Combine(::testing::ValuesIn(beltSoaks), ::testing::Values(1u, 2u)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).beltId) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace beltsim::test
