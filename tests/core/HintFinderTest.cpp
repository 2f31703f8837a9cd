// Following only the hints plays every belt from the main screen through a
// transformation to a finish, with every key of the roster, and leads on
// again from states random play reaches.
#include "support/AppFixture.h"

#include "GestureFuzzer.h"
#include "ScenarioRunner.h"
#include "core/HintFinder.h"
#include "core/CueTables.h"
#include "menus/KeyMenuClip.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace beltsim::test {
namespace {

// One belt: its device-menu item ("" for the main belt on screen at start).
struct BeltCase {
    std::string_view beltId;
    std::string_view deviceItem;
};

constexpr BeltCase belts[] = {
    {"vantor", ""},
    {"mirel", "menuItemMirel"},
    {"quelm", "menuItemQuelm"},
    {"olvatdriver", "menuItemOlvatdriver"},
    {"brennock", "menuItemBrennock"},
    {"calvenor", "menuItemCalvenor"},
    {"yorvaneShot", "menuItemYorvaneShot"},
    {"yorvaneSlash", "menuItemYorvaneSlash"},
    {"dunmarr", "menuItemDunmarr"},
    {"essavel", "menuItemEssavel"},
};

// The scenario runner, driven line by line; its output read back.
class Runner {
public:
    explicit Runner(const Library& library) : runner_(std::make_unique<Library>(library), options(), out_) {
        std::string error;
        started_ = runner_.start(error);
    }
    bool started() const { return started_; }
    // Runs a line; returns the lines it printed, without their times.
    std::vector<std::string> run(const std::string& line) {
        std::string error;
        EXPECT_TRUE(runner_.runLine(line, error)) << line << ": " << error;
        std::string all = out_.str();
        std::istringstream in(all.substr(read_));
        read_ = all.size();
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l.substr(l.find(' ') + 1));
        return lines;
    }
    std::string hint() {
        auto lines = run("hint");
        EXPECT_FALSE(lines.empty());
        EXPECT_TRUE(!lines.empty() && lines.back().starts_with("hint ")) << "no hint line";
        return lines.empty() ? "" : lines.back().substr(5);
    }
    SimulatorRoot& root() { return *runner_.headless().app().rootAs<SimulatorRoot>(); }

private:
    static HeadlessOptions options() {
        HeadlessOptions o;
        o.uniformDurationMs = cueMs;
        return o;
    }
    std::ostringstream out_;
    ScenarioRunner runner_;
    std::size_t read_ = 0;
    bool started_ = false;
};

struct MenuEntry {
    std::string pageButton;
    std::string item;
};

MenuEntry menuEntryOf(std::string_view keyId) {
    for (const KeyMenuClip::Page& page : KeyMenuClip::pages()) {
        if (page.kind != KeyMenuClip::ItemKind::key) continue;
        for (std::size_t i = 0; i < page.entries.size(); ++i)
            if (page.entries[i] == keyId)
                return {std::string(page.button), "areaMenuList/areaBuckle/" + KeyMenuClip::itemName(page.kind, i, keyId)};
    }
    return {};
}

bool isMenuItem(const std::string& path) { return path.starts_with("areaMenuList/areaBuckle/menuItem"); }

// What shows that a finish ran. On the riser and lever belts a finish
// disarms (isFinish true before the tap, false after); on the others it
// starts with one of the belt's finish lead cues, which only a finish plays
// once the key is in.
struct FinishSign {
    std::string_view beltId;
    std::vector<std::string_view> leadCues;  // empty: the finish disarms
};

const std::vector<FinishSign>& finishSigns() {
    static const std::vector<FinishSign> rows = {
        {"vantor", {"vantorDriverPressSound"}},
        {"mirel", {"mirelDriverPressSound"}},
        {"quelm", {"quelmdriverPressSound", "quelmdriverTembrilSound", "quelmdriverBreakRiseSound"}},
        {"olvatdriver", {"olvatdriverJusticePunishmentSound", "olvatdriverJusticeOrderSound"}},
        {"brennock", {}},
        {"calvenor", {}},
        {"yorvaneShot", {}},
        {"yorvaneSlash", {}},
        {"dunmarr", {}},
        {"essavel", {}},
    };
    return rows;
}

// Whether the tap whose output is lines, from a transformed state, finished.
bool isFinish(const SimulatorRoot& root, bool wasArmed, const std::vector<std::string>& lines) {
    const RiderMember& m = root.riderMember;
    for (const FinishSign& sign : finishSigns()) {
        if (sign.beltId != m.henshinBelt) continue;
        if (sign.leadCues.empty()) return wasArmed && !m.isFinish;
        for (const std::string& l : lines)
            for (std::string_view cue : sign.leadCues)
                if (l == "start " + std::string(cue) + " loops=0") return true;
    }
    return false;
}

// The hinted taps to a transformation and on to a finish.
struct Walk {
    int tapsToTransform = -1;
    int tapsToFinish = -1;
    std::vector<std::string> hints;
};

constexpr int maxTaps = 20;
constexpr double settleMs = 6000;  // every chain of the walk ends within it

// Follows the hints on the runner; a hint to pick a key picks keyId instead.
Walk followHints(Runner& r, const std::string& keyId) {
    Walk walk;
    MenuEntry entry = menuEntryOf(keyId);
    int taps = 0, idle = 0;
    while (taps < maxTaps && walk.tapsToFinish < 0 && idle < 10) {
        std::string hint = r.hint();
        walk.hints.push_back(hint);
        if (hint == "none") {
            ++idle;
            r.run("wait 1000");
            continue;
        }
        const RiderMember before = r.root().riderMember;
        std::vector<std::string> out;
        if (isMenuItem(hint)) {
            // The hint names a key of the open page; the case's own key is
            // on one of the pages, a category button away.
            out = r.run("tap areaMenuList/areaBuckle/" + entry.pageButton);
            ++taps;
            hint = entry.item;
        }
        for (std::string& l : r.run("tap " + hint)) out.push_back(l);
        ++taps;
        for (std::string& l : r.run("wait " + std::to_string(int(settleMs)))) out.push_back(l);
        for (const std::string& l : out) EXPECT_FALSE(l.starts_with("ignored")) << "the hint named " << l;
        const RiderMember& now = r.root().riderMember;
        if (!before.isHenshin && now.isHenshin && walk.tapsToTransform < 0) walk.tapsToTransform = taps;
        else if (before.isHenshin && isFinish(r.root(), before.isFinish, out))
            walk.tapsToFinish = taps;
    }
    return walk;
}

std::string joined(const std::vector<std::string>& hints) {
    std::string out;
    for (const std::string& h : hints) out += "\n  " + h;
    return out;
}

// Opens the belt from the main screen through the device menu.
void openBelt(Runner& r, const BeltCase& belt) {
    if (belt.deviceItem.empty()) return;
    r.run("tap beltMenuButton/activeButton");
    r.run("tap areaMenuOther/" + std::string(belt.deviceItem));
    r.run("wait 1500");
}

using Param = std::tuple<int, int>;  // belt, roster index
using HintWalkTest = SharedLibraryTest<Param>;

TEST_P(HintWalkTest, HintsLeadFromTheStartToATransformationAndAFinish) {
    const BeltCase& belt = belts[std::get<0>(GetParam())];
    const std::string keyId(rosterOrder()[std::get<1>(GetParam())]);
    Runner r(*library_);
    ASSERT_TRUE(r.started());
    EXPECT_EQ(r.hint(), "none") << "the start screen's intro takes no tap";
    r.run("wait 3000");
    ASSERT_EQ(r.hint(), "playButton");
    r.run("tap playButton");
    r.run("wait 1500");
    openBelt(r, belt);
    ASSERT_EQ(r.root().riderMember.henshinBelt, belt.beltId);

    Walk walk = followHints(r, keyId);
    EXPECT_GT(walk.tapsToTransform, 0) << keyId << " on " << belt.beltId << ", hints:" << joined(walk.hints);
    EXPECT_GT(walk.tapsToFinish, walk.tapsToTransform) << keyId << " on " << belt.beltId << ", hints:" << joined(walk.hints);
}

std::string caseName(const ::testing::TestParamInfo<Param>& info) {
    std::string name = std::string(belts[std::get<0>(info.param)].beltId) + "_" +
                       std::string(rosterOrder()[std::get<1>(info.param)]);
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryBeltAndKey, HintWalkTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(belts))),
                                            ::testing::Range(0, int(rosterOrder().size()))),
                         caseName);

// Named states play reaches, set up by taps on the runner; from each the
// hints lead on to a transformation and a finish.
struct Detour {
    const char* name;
    std::string_view beltId;
    std::vector<std::string> lines;
};

const std::vector<Detour>& detours() {
    static const std::vector<Detour> rows = {
        {"FennickUnitOn", "vantor",
         {"tap displaySelectUnit/activeButton", "tap areaMenuOther/menuItemFennickUnit", "wait 1500"}},
        {"HolmatUnitOn", "vantor",
         {"tap displaySelectUnit/activeButton", "tap areaMenuOther/menuItemHolmatUnit", "wait 1500"}},
        {"WeaponOut", "mirel",
         {"tap displaySelectWeapon/activeButton", "tap areaMenuOther/menuItemKestorbrandel", "wait 1500"}},
        {"AfterAnEject", "quelm",
         {"tap displaySelectLumbrel/activeButton", "tap areaMenuList/areaBuckle/menuItemLudrin",
          "tap areaQuelmDriver/areaKeyUnder/areaTembrilkey/ridecard/areaLid",
          "tap areaQuelmDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril",
          "tap areaQuelmDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril", "wait 500",
          "tap displaySelectLumbrel/removeButton", "wait 1500"}},
        {"MidChain", "vantor",
         {"tap displaySelectLumbrel/activeButton", "tap areaMenuList/areaBuckle/menuItemLudrin",
          "tap areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril", "wait 300"}},
        {"KeyMenuOpenOnCards", "olvatdriver",
         {"tap displaySelectLumbrel/activeButton", "tap areaMenuList/areaBuckle/menuItemLudrin",
          "tap areaOlvatDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril",
          "tap areaOlvatDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril",
          "tap areaOlvatDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril", "wait 2000",
          "tap areaOlvatDriver/summonCard"}},
        {"MetalKeyHalfIn", "mirel",
         {"tap displaySelectLumbrel/activeButton", "tap areaMenuList/areaBuckle/menuSelectSuper",
          "tap areaMenuList/areaBuckle/menuItemThessick",
          "tap areaMirelDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril",
          "tap areaMirelDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril",
          "tap areaMirelDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril", "wait 1500"}},
        {"NoticeOpen", "dunmarr", {"tap noticeButton/activeButton"}},
    };
    return rows;
}

using DetourTest = SharedLibraryTest<Detour>;

TEST_P(DetourTest, HintsLeadOn) {
    const Detour& d = GetParam();
    Runner r(*library_);
    ASSERT_TRUE(r.started());
    r.run("wait 3000");
    r.run("tap playButton");
    r.run("wait 1500");
    for (const BeltCase& belt : belts)
        if (belt.beltId == d.beltId) openBelt(r, belt);
    for (const std::string& line : d.lines)
        for (const std::string& out : r.run(line)) ASSERT_FALSE(out.starts_with("ignored")) << line;
    const bool wasTransformed = r.root().riderMember.isHenshin;
    Walk walk = followHints(r, "ludrin");
    if (!wasTransformed) EXPECT_GT(walk.tapsToTransform, 0) << "hints:" << joined(walk.hints);
    EXPECT_GT(walk.tapsToFinish, 0) << "hints:" << joined(walk.hints);
}

INSTANTIATE_TEST_SUITE_P(States, DetourTest, ::testing::ValuesIn(detours()),
                         [](const ::testing::TestParamInfo<Detour>& info) { return std::string(info.param.name); });

// The runner's command takes no argument.
TEST(HintCommand, RefusesAnArgument) {
    auto library = loadDefaultLibrary();
    ASSERT_TRUE(library);
    std::ostringstream out;
    ScenarioRunner runner(std::move(library), HeadlessOptions{}, out);
    std::string error;
    ASSERT_TRUE(runner.start(error)) << error;
    EXPECT_FALSE(runner.runLine("hint playButton", error));
    EXPECT_EQ(error, "hint takes no argument");
}

// From a state random play left: follows the hints on the app itself, a
// tap every 3 s as the page shows them, until a transformation or a finish.
// Returns "" or what went wrong.
std::string hintsLeadOn(HeadlessApp& headless) {
    App& app = headless.app();
    SimulatorRoot& root = *app.rootAs<SimulatorRoot>();
    std::vector<std::string> hints;
    std::size_t mark = headless.trace().lines().size();
    int idle = 0;
    for (int taps = 0; taps < maxTaps && idle < 10;) {
        std::string hint = HintFinder(root).next();
        hints.push_back(hint.empty() ? "none" : hint);
        if (hint.empty()) {
            ++idle;
            headless.wait(1000);
            continue;
        }
        Clip* clip = app.findPath(hint);
        if (!clip || !clip->tappable()) return "the hint names a part that can't be tapped: " + hint;
        const RiderMember before = root.riderMember;
        app.tapClip(*clip);
        ++taps;
        headless.wait(3000);
        std::vector<std::string> out;
        const auto& lines = headless.trace().lines();
        for (std::size_t i = mark; i < lines.size(); ++i) out.push_back(lines[i].substr(lines[i].find(' ') + 1));
        mark = lines.size();
        const RiderMember& now = root.riderMember;
        if (now.henshinBelt != before.henshinBelt) return "a hinted tap switched the belt:" + joined(hints);
        if (!before.isHenshin && now.isHenshin) return "";
        if (before.isHenshin && now.isHenshin && isFinish(root, before.isFinish, out)) return "";
    }
    return "no transformation or finish on " + root.riderMember.henshinBelt + " (" + root.stateLine() +
           "), hints:" + joined(hints);
}

using PlayedStateTest = SharedLibraryTest<std::uint64_t>;

// Random gestures (belt switches, weapons, units, ejects, taps inside
// chains), and every so often the hints take over from where play left.
TEST_P(PlayedStateTest, HintsLeadOnFromWhereRandomPlayLeft) {
    ASSERT_TRUE(library_);
    GestureFuzzer fuzzer(*library_, cueMs);
    std::vector<std::string> faults;
    int walks = 0;
    fuzzer.setAfterGesture([&](HeadlessApp& headless, std::uint64_t g) {
        if (g % 37 != 36 || headless.app().rootAs<SimulatorRoot>()->currentFrame() < 2) return;
        ++walks;
        std::string fault = hintsLeadOn(headless);
        if (!fault.empty()) faults.push_back("after gesture " + std::to_string(g) + ": " + fault);
    });
    SeededSource source(GetParam());
    SessionOptions options;
    options.keepTrace = true;  // the finish shows in the cues the hinted taps start
    SessionResult r = fuzzer.runSession(source, 1500, options);
    ASSERT_FALSE(r.violation) << r.violation->invariant << ": " << r.violation->detail << " at gesture "
                              << r.failedGesture << " (" << r.lastGesture << ")";
    EXPECT_GT(walks, 0);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Seeds, PlayedStateTest, ::testing::Values(21u, 22u, 23u, 24u, 25u, 26u));

}  // namespace
}  // namespace beltsim::test
