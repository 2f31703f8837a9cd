// The riser dock switch on a small library of its own: a stand-in riser
// carries the dock flag, so the switch is checked apart from the belts.
#include "belts/RiserHolderClip.h"
#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/RuntimeFixture.h"

namespace beltsim::test {
namespace {

// Has the RiserDock state and nothing else, so the dynamic_cast in riser() finds it without any
// belt's riser code taking part.
class StandInRiserClip : public Clip, public RiserDock {};
BELTSIM_BEHAVIOUR(StandInRiserClip);

std::string dockLibrary(const std::string& holder, const std::string& beltChild) {
    return R"({
  "root": "Root",
  "symbols": [
    {"name": "Root", "class": "SimulatorRoot", "frames": 1, "children": [
      {"name": ")" + holder + R"(", "symbol": "Holder"},
      {"name": "displaySwitchBrennock", "symbol": "Switch"}]},
    {"name": "Holder", "class": "RiserHolderClip", "frames": 12, "labels": {"active": 2, "unactive": 7},
     "stops": [1, 6, 12], "children": [
      {"name": "areaKeyOver", "symbol": "Art"},
      {"name": ")" + beltChild + R"(", "symbol": "Riser"}]},
    {"name": "Riser", "class": "StandInRiserClip", "frames": 1},
    {"name": "Switch", "class": "DockSwitchClip", "frames": 1, "children": [{"name": "activeButton", "symbol": "Art"}]},
    {"name": "Art", "frames": 1, "shapes": [{"kind": "rect", "w": 50, "h": 50}]},
    {"name": "symClick", "frames": 1}
  ],
  "sounds": [
    {"name": "brennockDockSoundClass", "file": "a.mp3", "durationMs": 500},
    {"name": "brennockUndockSoundClass", "file": "a.mp3", "durationMs": 500},
    {"name": "calvenorDockSoundClass", "file": "a.mp3", "durationMs": 500},
    {"name": "calvenorUndockSoundClass", "file": "a.mp3", "durationMs": 500}
  ]})";
}

struct DockCase {
    const char* belt;
    const char* holder;
    const char* beltChild;
    const char* dockCue;
    const char* undockCue;
};
// GoogleTest prints a row's parameter through this, so a failure shows the belt name instead of
// raw bytes.
void PrintTo(const DockCase& row, std::ostream* os) { *os << row.belt; }

// The belt child does not tell the cues: yorvaneShot and yorvaneSlash have a yorvane child just as
// calvenor does, yet expect the brennock pair.
const DockCase dockCases[] = {
    {"brennock", "areaBrennockDriver", "brennock", "brennockDockSound", "brennockUndockSound"},
    {"calvenor", "areaCalvenorDriver", "yorvane", "calvenorDockSound", "calvenorUndockSound"},
    {"yorvaneShot", "areaYorvaneShotDriver", "yorvane", "brennockDockSound", "brennockUndockSound"},
    {"yorvaneSlash", "areaYorvaneSlashDriver", "yorvane", "brennockDockSound", "brennockUndockSound"},
};

class DockSwitchTest : public RuntimeFixture, public ::testing::WithParamInterface<DockCase> {
protected:
    void SetUp() override {
        load(dockLibrary(GetParam().holder, GetParam().beltChild), 1000);
        // Has to follow load, because the root that holds the record comes from the loaded
        // library.
        app().rootAs<SimulatorRoot>()->riderMember.henshinBelt = GetParam().belt;
    }
    void tapSwitch() { app().tapClip(*app().findPath("displaySwitchBrennock/activeButton")); }
    Clip* holder() { return app().findPath(GetParam().holder); }
    RiserDock* riser() { return dynamic_cast<RiserDock*>(app().findPath(std::string(GetParam().holder) + "/" + GetParam().beltChild)); }
    // Copies the log from the given index to its end; with a count taken just before a tap, that
    // leaves the lines the tap added.
    std::vector<std::string> since(std::size_t from) {
        auto all = lines();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }
};

// The riser starts docked, with isOpenBrennock false, so the first tap undocks and the second
// docks. Comparing the whole tail also shows that neither tap logs a second line, such as a stop.
TEST_P(DockSwitchTest, UndocksThenDocksWithTheBeltsCues) {
    const DockCase& c = GetParam();
    ASSERT_NE(riser(), nullptr);
    std::size_t from = lines().size();
    tapSwitch();
    EXPECT_TRUE(riser()->isOpenBrennock);
    EXPECT_EQ(holder()->currentLabel(), "active");
    EXPECT_EQ(since(from), std::vector<std::string>{"0 start " + std::string(c.undockCue) + " loops=0"});

    from = lines().size();
    tapSwitch();
    EXPECT_FALSE(riser()->isOpenBrennock);
    EXPECT_EQ(holder()->currentLabel(), "unactive");
    EXPECT_EQ(since(from), std::vector<std::string>{"0 start " + std::string(c.dockCue) + " loops=0"})
        << "the switch stops nothing: the undock cue plays on";
}

TEST_P(DockSwitchTest, DoesNothingWhileAnotherBeltIsActive) {
    // This name matches no row of dockCases, so it stands for a different belt in each parameter's
    // run.
    app().rootAs<SimulatorRoot>()->riderMember.henshinBelt = "vantor";
    std::size_t from = lines().size();
    tapSwitch();
    EXPECT_FALSE(riser()->isOpenBrennock);
    EXPECT_EQ(since(from), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Risers, DockSwitchTest, ::testing::ValuesIn(dockCases),
                         [](const auto& info) { return std::string(info.param.belt); });

}  // namespace
}  // namespace beltsim::test
