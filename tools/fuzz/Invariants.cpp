#include "Invariants.h"

#include "core/SimulatorRoot.h"
#include "platform/Chain.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace beltsim {

namespace {

constexpr std::array<std::string_view, 10> beltIds = {
    "vantor", "mirel", "quelm", "olvatdriver", "brennock", "calvenor", "yorvaneShot", "yorvaneSlash", "dunmarr", "essavel",
};
constexpr std::array<std::string_view, 10> menuPages = {
    "main", "other", "auxilliary", "super", "special", "legend", "legend2", "ostrel", "quelm", "olvatcard",
};
constexpr std::array<std::string_view, 5> unitNames = {
    "unit_vantor", "unit_vantorred", "unit_holmat", "unit_fennick", "unit_galdry",
};
// The cauldry modes and the galdry weapon cycle: every value the top button
// ever writes, and "" for no mode.
constexpr std::array<std::string_view, 9> modeTexts = {
    "", "power", "speed", "element", "all", "03arrow", "03blade", "03bullet", "03life",
};
// Longest press cycle of any key type ("six"). A key chosen after one of a
// longer type inherits its position, so the counter is bounded by this, not
// by the selected key's own cycle.
constexpr int lastPressPosition = 6;

// The finish cues (name, finish) a key may carry besides its roster row's,
// set by the top button's mode steps.
struct FinishPair {
    std::string_view key, finishName, finish;
};
constexpr FinishPair modeFinishes[] = {
    {"cauldry", "cauldryPowerFinishNameSound", "cauldryPowerFinishSound"},
    {"cauldry", "cauldrySpeedFinishNameSound", "cauldrySpeedFinishSound"},
    {"cauldry", "cauldryElementFinishNameSound", "cauldryElementFinishSound"},
    {"cauldry", "cauldryAllFinishNameSound", "cauldryAllFinishSound"},
    {"galdry", "galdryArrowOnSound", "galdryWeaponMaterializeSound"},
    {"galdry", "galdryBladeOnSound", "galdryWeaponMaterializeSound"},
    {"galdry", "galdryBulletOnSound", "galdryWeaponMaterializeSound"},
    {"galdry", "galdryLifeOnSound", "galdryLifeOnEndSound"},
};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& set, std::string_view v) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

Violation fault(std::string invariant, std::string detail) { return {std::move(invariant), std::move(detail)}; }

std::size_t treeSize(const Clip& clip) {
    std::size_t n = 1;
    for (const auto& c : clip.children()) n += treeSize(*c);
    return n;
}

// The asset the rules name, as the key's field may hold it: the library's
// sound of that cue, or empty when the library lacks it.
bool holds(const App& app, const SoundAsset& field, std::string_view cue) {
    if (field.empty()) return app.library().sound(std::string(cue) + "Class") == nullptr;
    return field.cueName() == cue;
}

}  // namespace

InvariantChecker::InvariantChecker(HeadlessApp& app) : app_(app) {
    App& a = app_.app();
    if (a.root()) foreignClips_ = Clip::liveCount() - treeSize(*a.root());
    else foreignClips_ = Clip::liveCount();
    if (Clip* notice = a.findPath("areaNetwork")) initialNotice_ = notice->currentLabel();
    a.sound().setStopAllWatcher([this] {
        std::size_t playing = app_.app().sound().playingCount();
        std::size_t pending = app_.soundBackend().pendingCount();
        if ((playing != 0 || pending != 0) && !watcherFault_)
            watcherFault_ = fault("stop-all", std::to_string(playing) + " handles still play and " +
                                                  std::to_string(pending) + " completions are still to come");
    });
    Chain::setStepWatcher([this](const Clip& owner) {
        const Clip* top = &owner;
        while (top->parent()) top = top->parent();
        if (top != app_.app().root() && !watcherFault_)
            watcherFault_ = fault("chain owners", "a step of a chain owned by " + App::pathOf(owner) + " (" +
                                                      owner.symbolName() + ") ran while it is off the display tree");
    });
}

InvariantChecker::~InvariantChecker() {
    app_.app().sound().setStopAllWatcher({});
    Chain::setStepWatcher({});
}

std::size_t InvariantChecker::rippleCount() const {
    const Clip* root = app_.app().root();
    if (!root) return 0;
    std::size_t n = 0;
    for (const auto& c : root->children())
        if (c->symbolName() == "symClick") ++n;
    return n;
}

std::optional<Violation> InvariantChecker::checkRecord(const SimulatorRoot& root) {
    const RiderMember& m = root.riderMember;
    const ItemSelect& s = m.itemSelect;
    const App& app = root.app();

    if (root.soundLoopArray.size() > 1)
        return fault("loop list", "soundLoopArray holds " + std::to_string(root.soundLoopArray.size()) + " handles");
    if (!oneOf(beltIds, m.henshinBelt)) return fault("record", "henshinBelt is \"" + m.henshinBelt + "\"");
    if (!oneOf(menuPages, m.selectMenu)) return fault("record", "selectMenu is \"" + m.selectMenu + "\"");
    if (!oneOf(unitNames, m.unitName)) return fault("record", "unitName is \"" + m.unitName + "\"");
    if (!oneOf(modeTexts, root.textCauldry)) return fault("record", "textCauldry is \"" + root.textCauldry + "\"");
    if (root.numberPressKey < 1 || root.numberPressKey > lastPressPosition)
        return fault("record", "numberPressKey is " + std::to_string(root.numberPressKey));
    // The root only ever stops on a belt's label once the main screen showed.
    if (root.currentFrame() >= 2 && root.currentLabel() != m.henshinBelt)
        return fault("record", "the root shows \"" + root.currentLabel() + "\" while henshinBelt is \"" +
                                   m.henshinBelt + "\"");

    if (s.name.empty()) {
        // Only findInArray fills the key, and clearMemberData empties every
        // field of it with the flags that follow a key.
        const SoundAsset* cues[] = {&s.activeSound, &s.abilitySound, &s.henshinSound, &s.henshinAddSound,
                                    &s.finishSound, &s.finishNameSound, &s.finishWeaponSound, &s.authorizeSound};
        for (const SoundAsset* c : cues)
            if (!c->empty()) return fault("record", "no key is selected but it carries the cue " + c->cueName());
        if (!s.typeKey.empty()) return fault("record", "no key is selected but typeKey is " + s.typeKey);
        if (s.ready || s.indriver || m.isReadyHenshin || m.isFinish)
            return fault("record", "no key is selected but " + root.stateLine());
        // The one keyless transformation: the mirel belt's own form.
        if (m.isHenshin && m.henshinBelt != "mirel")
            return fault("record", "transformed without a key on " + m.henshinBelt + ": " + root.stateLine());
        return std::nullopt;
    }

    const LumbrelRow* row = root.findRow(s.name);
    if (!row) return fault("record", "the selected key " + s.name + " is not in the roster");
    if (s.typeKey != row->typeKey) return fault("record", s.name + " has typeKey " + s.typeKey + ", its row " + row->typeKey);
    struct Column {
        const char* name;
        const SoundAsset& held;
        const SoundAsset& rowCue;
    };
    const Column fixed[] = {
        {"activeSound", s.activeSound, row->activeSound},
        {"abilitySound", s.abilitySound, row->abilitySound},
        {"henshinSound", s.henshinSound, row->henshinSound},
        {"henshinAddSound", s.henshinAddSound, row->henshinAddSound},
        {"finishWeaponSound", s.finishWeaponSound, row->finishWeaponSound},
        {"authorizeSound", s.authorizeSound, row->authorizeSound},
    };
    for (const Column& c : fixed)
        if (!(c.held == c.rowCue))
            return fault("record", s.name + "'s " + c.name + " is " + c.held.cueName() + ", its row has " + c.rowCue.cueName());
    bool finishOk = s.finishNameSound == row->finishNameSound && s.finishSound == row->finishSound;
    for (const FinishPair& p : modeFinishes)
        if (!finishOk && p.key == s.name)
            finishOk = holds(app, s.finishNameSound, p.finishName) && holds(app, s.finishSound, p.finish);
    if (!finishOk)
        return fault("record", s.name + " carries the finish cues " + s.finishNameSound.cueName() + " and " +
                                   s.finishSound.cueName() + ", which none of its rules sets");
    return std::nullopt;
}

std::optional<Violation> InvariantChecker::check() {
    if (watcherFault_) {
        auto v = watcherFault_;
        watcherFault_.reset();
        return v;
    }
    App& a = app_.app();
    SoundService& sound = a.sound();
    std::size_t playing = sound.playingCount();
    peakPlaying_ = std::max(peakPlaying_, playing);
    if (app_.soundBackend().pendingCount() != playing)
        return fault("completions", std::to_string(playing) + " handles play but " +
                                        std::to_string(app_.soundBackend().pendingCount()) + " completions are to come");

    for (const std::string& name : a.missingNames())
        if (!broken_ && !allowedMissing_.count(name)) return fault("library", "the code asked for the missing " + name);

    // Each playing sound has its completion queued, each ripple its removal;
    // beyond those only the frame tick, the probe interval and one probe
    // outcome may wait.
    EventLoop& loop = a.loop();
    std::size_t allowed = playing + rippleCount() + 3;
    peakQueued_ = std::max(peakQueued_, loop.queuedCount());
    if (loop.pendingCount() > allowed)
        return fault("leaks", std::to_string(loop.pendingCount()) + " events wait, at most " + std::to_string(allowed) +
                                  " are needed");
    if (loop.queuedCount() > 2 * loop.pendingCount() + 64)
        return fault("leaks", "the event queue holds " + std::to_string(loop.queuedCount()) + " entries for " +
                                  std::to_string(loop.pendingCount()) + " live events");

    if (auto* root = a.rootAs<SimulatorRoot>(); root && !broken_) return checkRecord(*root);
    return std::nullopt;
}

std::optional<Violation> InvariantChecker::checkAll() {
    if (auto v = check()) return v;
    const Clip* root = app_.app().root();
    if (!root) return std::nullopt;
    std::size_t onTree = treeSize(*root);
    peakClips_ = std::max(peakClips_, onTree);
    std::size_t live = Clip::liveCount() - foreignClips_;
    if (live != onTree)
        return fault("leaks", std::to_string(live) + " clips live but " + std::to_string(onTree) + " are on the display tree");
    return std::nullopt;
}

void InvariantChecker::networkModeSet(HeadlessHttp::Mode mode, double delayMs) {
    modes_.push_back({app_.now(), mode, delayMs});
}

std::optional<Violation> InvariantChecker::checkProbe() {
    constexpr double tickMs = 5000;
    App& a = app_.app();
    Clip* notice = a.findPath("areaNetwork");
    auto* root = a.rootAs<SimulatorRoot>();
    if (!notice || !root || broken_) return std::nullopt;
    // Requests go out on ticks 1, 3, 5 ... (5 s, 15 s ...); each uses the mode
    // set before its tick and changes the notice only when its outcome comes
    // strictly before the next tick, which drops the listeners.
    std::string expected = initialNotice_;
    double now = app_.now();
    HeadlessHttp::Mode mode = HeadlessHttp::Mode::ok;
    double delay = 0;
    std::size_t next = 0;
    // Without a usable address the probe is off and the notice stays.
    bool probing = SimulatorRoot::isProbeAddress(root->url);
    for (double tick = tickMs; probing && tick <= now; tick += 2 * tickMs) {
        while (next < modes_.size() && modes_[next].at < tick) {
            mode = modes_[next].mode;
            delay = modes_[next].delayMs;
            ++next;
        }
        if (mode == HeadlessHttp::Mode::hang || delay >= tickMs || tick + delay > now) continue;
        expected = mode == HeadlessHttp::Mode::ok ? "none" : "active";
    }
    if (notice->currentLabel() != expected)
        return fault("probe", "the network notice shows \"" + notice->currentLabel() + "\", the probes so far make it \"" +
                                  expected + "\"");
    return std::nullopt;
}

}  // namespace beltsim
