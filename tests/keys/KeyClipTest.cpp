/*
 * Taps the parts of a key on the vantor belt and checks the press animation, the lid and the metal
 * button. A test picks a key, taps children through keyPath(), then reads clip labels and frames
 * together with the flags in record(). Rules that depend on the belt are tested by overwriting
 * henshinBelt in the record, which leaves the vantor screen and its clips in place. Tables drive
 * the checks that vary by key variant or by belt.
 */
#include "belts/VantorBeltFixture.h"
#include "keys/KeyClip.h"

#include <gmock/gmock.h>

namespace beltsim::test {
namespace {

using ::testing::IsEmpty;

// Key taps on the vantor belt, where the key shows up after a pick.
using KeyClipTest = VantorBeltFixture;

struct TopButtonRow {
    const char* name;
    const char* key;
    KeyVariant variant;
    const char* pressed;  // the part whose "active" sequence plays
    const char* still;    // a part that stays put ("" none)
};
void PrintTo(const TopButtonRow& row, std::ostream* os) { *os << row.name; }

// The tap always goes to activeButtonOver, but what moves differs. On taskel the button inside the
// taskel part plays while the outer activeButton rests, and on dial the rotateButton plays
// instead.
const TopButtonRow topButtonRows[] = {
    {"Plain", "ludrin", KeyVariant::plain, "activeButton", ""},
    {"LidOnPress", "fenwary", KeyVariant::lidOnPress, "activeButton", ""},
    {"Taskel", "yembert", KeyVariant::taskel, "taskel/activeButton", "activeButton"},
    {"TaskelOnly", "ruvex", KeyVariant::taskelOnly, "taskel/activeButton", ""},
    {"Dial", "cauldry", KeyVariant::dial, "rotateButton", "activeButton"},
    {"Metal", "thessick", KeyVariant::metal, "activeButton", ""},
};

class KeyTopButtonTest : public VantorBeltFixture, public ::testing::WithParamInterface<TopButtonRow> {};

TEST_P(KeyTopButtonTest, PlaysThePressAnimationOfItsVariant) {
    selectKeyForVantor(GetParam().key);
    // The empty part name gives the path of the key itself. The cast yields null if the clip
    // placed there is not a KeyClip.
    auto* key = dynamic_cast<KeyClip*>(at(keyPath("")));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->variant(), GetParam().variant);

    tap(keyPath("activeButtonOver"));
    Clip* pressed = at(keyPath(GetParam().pressed));
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->currentLabel(), "active");
    EXPECT_TRUE(pressed->isPlaying());
    // An empty name means that the variant has no part to compare with.
    if (*GetParam().still) {
        EXPECT_EQ(at(keyPath(GetParam().still))->currentFrame(), 1);
    }
    wait(1000);
    EXPECT_EQ(pressed->currentFrame(), 1) << "the press animation comes back to rest";
}

// The press animation belongs to the key and not to the belt's progress, so it must still run once
// isHenshin is set.
TEST_P(KeyTopButtonTest, PlaysThePressAnimationAfterTheTransformationToo) {
    // The metal key has its own route to the transformation; the other variants share one.
    if (GetParam().variant == KeyVariant::metal) transformThessick();
    else transform(GetParam().key);
    tap(keyPath("activeButtonOver"));
    EXPECT_EQ(at(keyPath(GetParam().pressed))->currentLabel(), "active");
}

INSTANTIATE_TEST_SUITE_P(Variants, KeyTopButtonTest, ::testing::ValuesIn(topButtonRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyClipTest, LidOnPressKeyOpensItsLidOnTheFirstPressOnly) {
    selectKeyForVantor("fenwary");
    tapKey();  // scan
    ASSERT_TRUE(record().isAuthorize);
    tap(keyPath("activeButtonOver"));
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_EQ(at(keyPath("areaLid"))->currentLabel(), "active");
    // The lid has to come to rest first. Otherwise its frame could change by itself and the
    // comparison after the second press would mean nothing.
    wait(settleAnimationsMs);
    int lidFrame = at(keyPath("areaLid"))->currentFrame();
    tap(keyPath("activeButtonOver"));
    EXPECT_EQ(at(keyPath("areaLid"))->currentFrame(), lidFrame) << "an open lid is not opened again";

    tapKey();  // the belt's next step is ready, not the lid
    EXPECT_TRUE(record().isReadyHenshin);
}

// The counterpart of the fenwary test: here the top button only animates, ready stays false, and
// it takes another tap on the key to open the lid.
TEST_F(KeyClipTest, PlainKeyTopButtonLeavesTheLidToTheBelt) {
    selectKeyForVantor("ludrin");
    tapKey();  // scan
    tap(keyPath("activeButtonOver"));
    wait(settleAnimationsMs);
    EXPECT_FALSE(record().itemSelect.ready);
    EXPECT_EQ(at(keyPath("areaLid"))->currentFrame(), 1);
    tapKey();  // the lid
    EXPECT_TRUE(record().itemSelect.ready);
    EXPECT_FALSE(record().isReadyHenshin);
}

// The part tapped does not choose the step. A tap on the lid scans, because scanning is next, and
// a tap on the body then opens the lid.
TEST_F(KeyClipTest, BodyAndLidBothAdvanceTheBelt) {
    selectKeyForVantor("ludrin");
    tap(keyPath("areaLid"));
    EXPECT_TRUE(record().isAuthorize);
    wait(settleAnimationsMs);
    tap(keyPath("baseTembril"));
    EXPECT_TRUE(record().itemSelect.ready);
}

// ---- the thessick metal button, by active belt ------------------------------------

struct MetalRuleRow {
    const char* belt;
    // Applies with isHenshin set; before the transformation this column has no say.
    bool worksWhenTransformed;
};
void PrintTo(const MetalRuleRow& row, std::ostream* os) { *os << row.belt; }

// The name "elsewhere" belongs to no belt and shows the default: the button stays still.
const MetalRuleRow metalRuleRows[] = {
    {"vantor", false},   {"mirel", false},    {"quelm", false},       {"olvatdriver", false},
    {"brennock", true},  {"calvenor", true},  {"yorvaneShot", false}, {"yorvaneSlash", false},
    {"dunmarr", true},   {"essavel", true},   {"elsewhere", false},
};

class ThessickMetalRuleTest : public VantorBeltFixture, public ::testing::WithParamInterface<MetalRuleRow> {
protected:
    // The base has to run first, as it brings up the belt. The pointer to the button stays valid
    // because the tests change only the record, never the screen.
    void SetUp() override {
        VantorBeltFixture::SetUp();
        selectKeyForVantor("thessick");
        metal = at(keyPath("metalButton"));
    }
    Clip* metal = nullptr;
};

TEST_P(ThessickMetalRuleTest, TransformedKeyPressesOnlyWhereTheBeltAllowsIt) {
    record().henshinBelt = GetParam().belt;
    record().metalIndriver = true;
    record().isHenshin = true;
    tap(keyPath("metalButton"));
    // Comparing two booleans checks both directions, so a belt that should refuse the press fails
    // if the button moves.
    EXPECT_EQ(metal->currentLabel() == "active", GetParam().worksWhenTransformed);
}

// metalIndriver comes before the belt rule: without it the button stays on frame 1, even for belts
// marked true in the table.
TEST_P(ThessickMetalRuleTest, NeedsTheFirstInsertionEverywhere) {
    record().henshinBelt = GetParam().belt;
    record().metalIndriver = false;
    tap(keyPath("metalButton"));
    EXPECT_EQ(metal->currentFrame(), 1);
}

INSTANTIATE_TEST_SUITE_P(Belts, ThessickMetalRuleTest, ::testing::ValuesIn(metalRuleRows),
                         [](const auto& info) { return std::string(info.param.belt); });

// ---- the metal button's own sequence -------------------------------------------------

struct MetalKeyRow {
    const char* belt;
    bool startsVantorMetalKey;
};
void PrintTo(const MetalKeyRow& row, std::ostream* os) { *os << row.belt; }

const MetalKeyRow metalKeyRows[] = {
    {"vantor", true},
    {"mirel", false},
    {"brennock", false},
    {"elsewhere", false},
};

class ThessickMetalButtonTest : public VantorBeltFixture, public ::testing::WithParamInterface<MetalKeyRow> {};

// Starts the button's sequence directly instead of tapping, so the tap rules above play no part
// and only the hand-off at its end is tested.
TEST_P(ThessickMetalButtonTest, StartsTheActiveBeltsMetalKeyAtItsRest) {
    selectKeyForVantor("thessick");
    Clip* button = at(keyPath("metalButton"));
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_FALSE(button->isPlaying());
    // This is the vantor belt's metal key, which is on screen for each row. For other belt ids it
    // must stay still, as the hand-off follows the record and not the screen.
    Clip* metalKey = at("areaVantorDriver/metalKey");

    record().henshinBelt = GetParam().belt;
    button->gotoAndPlay("active");
    wait(1000);
    // The button rests on frame 6, where the hand-off happens; it does not return to frame 1 as
    // the top button does.
    EXPECT_EQ(button->currentFrame(), 6);
    EXPECT_FALSE(button->isPlaying());
    EXPECT_EQ(metalKey->currentLabel() == "active", GetParam().startsVantorMetalKey);
}

INSTANTIATE_TEST_SUITE_P(Belts, ThessickMetalButtonTest, ::testing::ValuesIn(metalKeyRows),
                         [](const auto& info) { return std::string(info.param.belt); });

}  // namespace
}  // namespace beltsim::test
