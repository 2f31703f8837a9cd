/*
 * Checks how key slots draw a chosen key and where their timelines come to rest. A swap puts a
 * fresh clip named ridecard in the first place of the slot's areaTembrilkey container, then does a
 * follow-up that differs by slot: move to a label, open the key's lid, tell the holder, or
 * nothing. The first tests use the vantor belt of the default library. The later ones write extra
 * symbols into the manifest text before it is parsed, then run the same two tests for each row of
 * slotVariants. In both halves the key must be selected on the root before a slot reloads without
 * a name.
 */
#include "belts/KeySlotClip.h"
#include "platform/Behaviours.h"
#include "support/AppFixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

namespace beltsim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double animationsMs = 1500;  // every slot sequence is over by then

// ---- the vantor belt's two slots, in the default library ------------------------

class KeySlotTest : public AppFixture {
protected:
    void SetUp() override { startOnMainScreen(); }
    // The cast gives null when the clip at that path is not a KeySlotClip. The first test asserts
    // on this for both slots, and the later ones use the result directly.
    KeySlotClip* slot(const std::string& name) {
        return dynamic_cast<KeySlotClip*>(at("areaVantorDriver/" + name));
    }
};

TEST_F(KeySlotTest, SwapPutsOneFreshRidecardAtIndexZeroAndLeavesTheRest) {
    // Selects the key on the root. reloadTembrilKey() takes no key here and draws whatever is
    // selected at that moment, so this has to come first.
    ASSERT_TRUE(root().findInArray("ludrin"));
    for (const char* name : {"areaKeyOver", "areaKeyUnder"}) {
        SCOPED_TRACE(name);
        KeySlotClip* s = slot(name);
        ASSERT_NE(s, nullptr);
        Clip* container = s->child("areaTembrilkey");
        ASSERT_NE(container, nullptr);
        // The marker lands behind the placeholder, at index 1. With it a swap that cleared the
        // whole container, or appended the new key at the end, would show up in the checks below.
        Clip* marker = container->addChild(app().createClip("KeyPlaceholder", "marker"));
        ASSERT_EQ(container->numChildren(), 2u);

        s->reloadTembrilKey();
        // Taken between the two swaps: the reference turns false once its clip is gone, which
        // shows that the second swap replaced the drawing although the key was the same.
        ClipRef first = container->childAt(0)->ref();
        s->reloadTembrilKey();

        // Still two after two swaps, so each swap removed one child and added one: placeholder out
        // and ridecard in, then the old ridecard out and the new one in.
        ASSERT_EQ(container->numChildren(), 2u);
        EXPECT_EQ(container->childAt(0)->name(), "ridecard");
        EXPECT_EQ(container->childAt(0)->symbolName(), "ludrin");
        EXPECT_EQ(container->childAt(1), marker) << "other children keep their place";
        EXPECT_FALSE(first) << "the same key twice draws a fresh clip";
    }
}

// Both slots draw the same key, but the follow-up differs: the under-slot moves the lid inside the
// new ridecard to active, while in the over-slot the lid stays on frame 1.
TEST_F(KeySlotTest, UnderSlotOpensTheNewKeysLidAndTheOverSlotDoesNot) {
    ASSERT_TRUE(root().findInArray("fenwary"));
    slot("areaKeyOver")->reloadTembrilKey();
    slot("areaKeyUnder")->reloadTembrilKey();
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/areaLid")->currentFrame(), 1);
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/areaLid")->currentLabel(), "active");
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver")->currentFrame(), 1) << "the over-slot swap moves nothing";
}

TEST_F(KeySlotTest, WithoutASelectedKeyThePlaceholderStays) {
    // Drops the selection, so the reload finds no key to draw and must leave the container as the
    // library built it, with its one placeholder.
    root().clearMemberData();
    slot("areaKeyOver")->reloadTembrilKey();
    Clip* container = at("areaVantorDriver/areaKeyOver/areaTembrilkey");
    ASSERT_EQ(container->numChildren(), 1u);
    EXPECT_EQ(container->childAt(0)->symbolName(), "KeyPlaceholder");
}

// Both slots get the key, but a single one shows it: the over-slot moves to show while the
// under-slot waits on frame 1 with its ridecard already drawn and hidden, ready for the hand-over.
TEST_F(KeySlotTest, SelectingTheWayTheMenuDoesShowsTheKeyAboveTheBelt) {
    selectKeyForVantor("ludrin");
    EXPECT_EQ(at("areaVantorDriver/areaKeyOver")->currentLabel(), "show");
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder")->currentFrame(), 1);
    EXPECT_TRUE(at("areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard")->shownOnStage());
    EXPECT_FALSE(at("areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard")->shownOnStage());
    EXPECT_EQ(at("areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard")->symbolName(), "ludrin");
}

TEST_F(KeySlotTest, OverSlotRestsOnSixAndHandsTheKeyOnAtItsEnd) {
    Clip* over = at("areaVantorDriver/areaKeyOver");
    Clip* under = at("areaVantorDriver/areaKeyUnder");
    over->gotoAndPlay("show");
    wait(animationsMs);
    EXPECT_EQ(over->currentFrame(), 6);
    EXPECT_FALSE(over->isPlaying());
    // The under-slot is still on frame 1, so it is the end of the ready sequence that hands the
    // key on, not the end of show.
    EXPECT_EQ(under->currentFrame(), 1);

    over->gotoAndPlay("ready");
    wait(animationsMs);
    EXPECT_EQ(over->currentFrame(), 1);
    // Reached without any call on the under-slot: the over-slot ran from ready back to frame 1 and
    // started it.
    EXPECT_EQ(under->currentFrame(), 6) << "the under-slot played its ready sequence";
    EXPECT_FALSE(under->isPlaying());
}

// Both sequences end on the same frame: active runs up to 12 and stops, and finish, started from
// there, also ends on 12. The key can thus be finished again and again from one resting place.
TEST_F(KeySlotTest, UnderSlotRestsOnTwelveAndItsFinishComesBackThere) {
    Clip* under = at("areaVantorDriver/areaKeyUnder");
    under->gotoAndPlay("active");
    wait(animationsMs);
    EXPECT_EQ(under->currentFrame(), 12);
    EXPECT_FALSE(under->isPlaying());
    under->gotoAndPlay("finish");
    wait(animationsMs);
    EXPECT_EQ(under->currentFrame(), 12);
    EXPECT_FALSE(under->isPlaying());
}

// ---- the other slot variants, on symbols added to the default library ----------------

// A weapon that notes what its slot tells it, and what the slot drew at the time.
class TestKeyHolderClip : public Clip, public KeyHolder {
public:
    // Reads the first child of the slot's container at the moment of the call, so the order of
    // telling and drawing can be checked afterwards. An empty container is noted as an empty
    // string.
    void playTembrilKey(std::string_view keyName) override {
        heard.emplace_back(keyName);
        Clip* drawn = findChild("areaKeyUnder")->findChild("areaTembrilkey")->childAt(0);
        drawnWhenTold.push_back(drawn ? drawn->symbolName() : "");
    }
    std::vector<std::string> heard;
    // Runs parallel to heard: entry i is the symbol that was drawn when heard[i] arrived.
    std::vector<std::string> drawnWhenTold;
};

// The class name is also written as text in extraSymbols, and so is the child name areaKeyUnder,
// so a rename here has to be made there as well.
BELTSIM_BEHAVIOUR(TestKeyHolderClip, .children = {"areaKeyUnder"});

// One slot class with the timeline it is given and the behaviour expected of it. The first four
// fields build the symbol, the rest are checked by the tests.
struct SlotVariantRow {
    const char* name;
    const char* className;
    int frames;
    const char* labels;                           // JSON object
    std::vector<std::pair<int, int>> restsAfter;  // played from this frame, it rests on that one
    const char* swapLabel;                        // where a swap leaves the slot; "" stays put
    // Compared as a plain yes or no, so false also proves that the lid was not opened.
    bool swapOpensLid;
    // Picks the reload that takes a key name, and expects the holder to be told about it.
    bool isWeapon;
};
// GoogleTest calls this to print a parameter. Without it a failure would show the row as raw
// bytes.
void PrintTo(const SlotVariantRow& row, std::ostream* os) { *os << row.name; }

// The order matters at the end: QuelmJackerSlotTest takes its row by index 7, so a row added
// before QuelmJacker shifts it.
const SlotVariantRow slotVariants[] = {
    {"MirelUnder", "MirelKeyUnderSlotClip", 24, R"({"none": 1, "ready": 2, "show": 12, "active": 13, "finish": 19})",
     {{2, 12}, {13, 18}, {19, 18}}, "show", false, false},
    {"RiserOver", "RiserKeyOverSlotClip", 3, R"({"none": 1, "show": 2})", {{2, 1}}, "show", false, false},
    {"RiserUnder", "RiserKeyUnderSlotClip", 13, R"({"none": 1, "ready": 2, "active": 8})", {{2, 7}, {8, 13}}, "",
     true, false},
    {"LeverRiserUnder", "LeverRiserKeyUnderSlotClip", 13, R"({"none": 1, "display": 2, "ready": 2, "active": 8})",
     {{2, 7}, {8, 13}}, "display", false, false},
    {"QuelmUnder", "QuelmKeyUnderSlotClip", 19,
     R"({"none": 1, "display": 2, "ready": 2, "active": 8, "finish": 14})", {{2, 7}, {8, 13}, {14, 13}}, "display",
     false, false},
    {"OlvatUnder", "OlvatKeyUnderSlotClip", 18,
     R"({"none": 1, "display": 2, "ready": 2, "active": 8, "finish": 13})", {{2, 7}, {8, 12}, {13, 12}}, "display",
     false, false},
    {"Weapon", "WeaponKeySlotClip", 3, R"({"none": 1, "display": 2})", {{2, 1}}, "display", false, true},
    {"QuelmJacker", "QuelmJackerKeySlotClip", 3, R"({"none": 1, "display": 2})", {{2, 1}}, "display", false, true},
};

// A file that cannot be opened gives an empty string. In the fixture's set-up an empty manifest
// then fails the search for the symbols key.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The default library plus, per variant, a holder "TestHolder<name>" with a
// slot of that variant as its child areaKeyUnder.
std::string extraSymbols() {
    // Each entry ends with a comma because the text goes in front of the first symbol already in
    // the array. For the row MirelUnder it defines TestSlotMirelUnder and TestHolderMirelUnder.
    std::string out;
    for (const SlotVariantRow& row : slotVariants) {
        std::string slot = std::string("TestSlot") + row.name;
        std::string frames = std::to_string(row.frames);
        out += R"({"name": ")" + slot + R"(", "class": ")" + row.className + R"(", "frames": )" + frames +
               R"(, "labels": )" + row.labels + R"(, "children": [{"name": "areaTembrilkey", "symbol": "vantorKeyHolder", "from": 1, "to": )" +
               frames + "}";
        // Just this slot gets the noneClick child. It spans all frames, so it is still there after
        // the timeline has moved away from frame 1 and back.
        if (std::string(row.className) == "QuelmJackerKeySlotClip")
            out += R"(, {"name": "noneClick", "symbol": "TestShield", "from": 1, "to": )" + frames + "}";
        out += "]},\n";
        out += R"({"name": "TestHolder)" + std::string(row.name) +
               R"(", "class": "TestKeyHolderClip", "children": [{"name": "areaKeyUnder", "symbol": ")" + slot +
               R"("}]},)" + "\n";
    }
    out += R"({"name": "TestShield", "shapes": [{"kind": "rect", "x": 0, "y": 0, "w": 100, "h": 100, "hit": true}]},)";
    out += "\n";
    return out;
}

class KeySlotVariantTest : public AppFixture, public ::testing::WithParamInterface<SlotVariantRow> {
protected:
    // Builds its own app instead of using startOnMainScreen, because the extra symbols have to be
    // in the library before the app starts and a holder can be created from them.
    void SetUp() override {
        std::string manifest = readFile(defaultLibraryDir() + "/manifest.json");
        std::size_t at = manifest.find("\"symbols\"");
        ASSERT_NE(at, std::string::npos);
        // Moves from the key to the opening bracket of its array. The new entries go in right
        // behind that bracket.
        at = manifest.find('[', at);
        manifest.insert(at + 1, extraSymbols());
        std::vector<std::string> errors;
        auto library = Library::parse(manifest, readFile(defaultLibraryDir() + "/settings.json"), errors);
        ASSERT_TRUE(library) << (errors.empty() ? "" : errors.front());
        HeadlessOptions options;
        options.uniformDurationMs = cueMs;
        headless_ = std::make_unique<HeadlessApp>(std::move(library), options);
        ASSERT_TRUE(headless_->start());
        app().loop().runDue();
        wait(3000);
        tap("playButton");

        auto made = app().createClip(std::string("TestHolder") + GetParam().name, "testHolder");
        ASSERT_TRUE(made);
        // The root takes ownership of the holder. The holder and slot members are plain pointers
        // that stay good as long as it remains on the root.
        holder = dynamic_cast<TestKeyHolderClip*>(root().addChild(std::move(made)));
        ASSERT_NE(holder, nullptr);
        slot = dynamic_cast<KeySlotClip*>(holder->child("areaKeyUnder"));
        ASSERT_NE(slot, nullptr);
        // Starts the event record afresh, so that events() in a test does not include the
        // start-up.
        mark();
    }
    Clip* drawnKey() { return slot->child("areaTembrilkey")->childAt(0); }

    TestKeyHolderClip* holder = nullptr;
    KeySlotClip* slot = nullptr;
};

TEST_P(KeySlotVariantTest, RestsOnItsFramesAndComesBackWhereItShould) {
    EXPECT_EQ(slot->currentFrame(), 1);
    EXPECT_FALSE(slot->isPlaying());
    for (auto [from, rest] : GetParam().restsAfter) {
        // For the pair {2, 1} on a slot of 3 frames, the sequence starts on 2 and has to end back
        // on 1 rather than on its last frame.
        slot->gotoAndPlay(from);
        wait(animationsMs);
        EXPECT_EQ(slot->currentFrame(), rest) << "played from " << from;
        EXPECT_FALSE(slot->isPlaying()) << "played from " << from;
    }
}

TEST_P(KeySlotVariantTest, SwapDrawsTheKeyThenDoesItsFollowUp) {
    ASSERT_TRUE(root().findInArray("ludrin"));
    const bool weapon = GetParam().isWeapon;
    // A weapon is given another key than the selected one, so the drawn symbol tells whether the
    // argument or the selection was used.
    if (weapon) slot->reloadTembrilKey("fenwary");
    else slot->reloadTembrilKey();
    const char* expectedKey = weapon ? "fenwary" : "ludrin";

    ASSERT_EQ(slot->child("areaTembrilkey")->numChildren(), 1u);
    EXPECT_EQ(drawnKey()->name(), "ridecard");
    EXPECT_EQ(drawnKey()->symbolName(), expectedKey);
    if (*GetParam().swapLabel) {
        // Compared by frame, not by label, because in several rows display and ready both name
        // frame 2.
        EXPECT_EQ(slot->currentFrame(), slot->frameOfLabel(GetParam().swapLabel));
        EXPECT_FALSE(slot->isPlaying());
    } else {
        EXPECT_EQ(slot->currentFrame(), 1);
    }
    EXPECT_EQ(drawnKey()->child("areaLid")->currentLabel() == "active", GetParam().swapOpensLid);

    if (weapon) {
        EXPECT_THAT(holder->heard, ElementsAre("fenwary"));
        EXPECT_THAT(holder->drawnWhenTold, ElementsAre("KeyPlaceholder")) << "the holder hears before the key is drawn";
        EXPECT_EQ(record().itemSelect.name, "ludrin") << "a weapon's key leaves the belt's key";
    } else {
        EXPECT_THAT(holder->heard, IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, KeySlotVariantTest, ::testing::ValuesIn(slotVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// A class of its own lets the shield test run for one row. Under KeySlotVariantTest it would run
// for every variant, and the others have no noneClick child.
class QuelmJackerSlotTest : public KeySlotVariantTest {};

TEST_P(QuelmJackerSlotTest, ShieldLogsLockOnceAndDoesNothingElse) {
    slot->gotoAndStop("display");
    slot->gotoAndStop("none");  // frame 1 again: the shield is not armed twice
    std::string before = root().stateLine();
    tap("testHolder/areaKeyUnder/noneClick");
    // Exactly one entry: a shield armed again on the return to frame 1 would log twice for a
    // single tap.
    EXPECT_THAT(events(), ElementsAre("log lock"));
    EXPECT_EQ(root().stateLine(), before);
}

INSTANTIATE_TEST_SUITE_P(Variants, QuelmJackerSlotTest, ::testing::Values(slotVariants[7]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace beltsim::test
