/*
 * Turns a byte stream into gestures on a fresh headless app and checks the app's state as they
 * run. For each gesture runSession reads an operation byte and its operands, acts on the app, then
 * moves virtual time forward while the checker and the optional watcher are asked after the events
 * it delivers. Tap targets come from a new walk of the display tree at each pick, so they fit what
 * is on screen. A session ends at the first violation, when the bytes run out, or at its gesture
 * or time limit.
 */
#include "GestureFuzzer.h"

#include "core/SimulatorRoot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace beltsim {

bool BufferSource::next(std::uint8_t& byte) {
    if (pos_ >= size_) return false;
    byte = data_[pos_++];
    return true;
}

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Hands out each word from its lowest byte up by shifting, so the order does not depend on the
// machine's byte layout: 0x0102 gives 02, then 01, then six zeros.
bool SeededSource::next(std::uint8_t& byte) {
    if (left_ == 0) {
        word_ = splitmix64(state_);
        left_ = 8;
    }
    byte = static_cast<std::uint8_t>(word_);
    word_ >>= 8;
    --left_;
    return true;
}

namespace {

// Clips a person could tap that something listens to: the clip itself or an
// ancestor has a tap handler (taps bubble, and a handler may look at which
// part was hit). Mirrors Clip::tappable in one walk of the tree: shown,
// no insensitive ancestor, something sensitive drawn in the subtree.
bool collectTargets(Clip& clip, bool handlerAbove, std::vector<Clip*>& out) {
    if (!clip.visible() || clip.alpha() <= 0) return false;
    bool handled = handlerAbove || clip.hasTapHandlers();
    bool hit = false;
    // The recursive call stands left of the ||, so siblings are still walked after one was hit;
    // the other way round their targets would be lost.
    if (clip.tapChildrenEnabled())
        for (const auto& c : clip.children()) hit = collectTargets(*c, handled, out) || hit;
    if (!hit && clip.tapEnabled() && clip.symbol()) {
        for (const Shape& s : clip.symbol()->shapes)
            if (s.spans(clip.currentFrame()) && s.hit && !s.bounds().empty()) {
                hit = true;
                break;
            }
    }
    // The hit is reported even without a handler, because an ancestor that has one can be tapped
    // through this clip. Entries of one subtree end up next to each other, which the grouping in
    // runSession relies on.
    if (hit && handled) out.push_back(&clip);
    return hit;
}

std::vector<Clip*> targetsUnder(Clip* top) {
    std::vector<Clip*> out;
    if (!top) return out;
    // collectTargets looks only downwards from top, so what the ancestors decide is settled here:
    // one that is hidden or blocks its children leaves no targets, and one with a handler makes
    // the whole subtree count as handled.
    for (const Clip* p = top->parent(); p; p = p->parent())
        if (!p->tapChildrenEnabled() || !p->visible() || p->alpha() <= 0) return out;
    bool handlerAbove = false;
    for (const Clip* p = top->parent(); p; p = p->parent()) handlerAbove = handlerAbove || p->hasTapHandlers();
    collectTargets(*top, handlerAbove, out);
    return out;
}

class Decoder {
public:
    explicit Decoder(ByteSource& src) : src_(src) {}
    bool byte(std::uint8_t& b) { return src_.next(b); }
    // Reads 16 bits, low byte first: 34 then 12 (hex) gives 0x1234. If the second byte is missing,
    // the first is used up all the same and w stays as it was.
    bool word(std::uint32_t& w) {
        std::uint8_t lo = 0, hi = 0;
        if (!src_.next(lo) || !src_.next(hi)) return false;
        w = static_cast<std::uint32_t>(lo) | (static_cast<std::uint32_t>(hi) << 8);
        return true;
    }

private:
    ByteSource& src_;
};

}  // namespace

GestureFuzzer::GestureFuzzer(const Library& library, double uniformMs) : library_(library), uniformMs_(uniformMs) {}

SessionResult GestureFuzzer::runSession(ByteSource& bytes, std::uint64_t maxGestures, const SessionOptions& session) {
    SessionResult result;
    HeadlessOptions options;
    options.uniformDurationMs = uniformMs_;
    HeadlessApp headless(std::make_unique<Library>(library_), options);
    headless.trace().setKeep(session.keepTrace);
    App& app = headless.app();
    EventLoop& loop = app.loop();
    // Attached before start(), so cues started while the app comes up already pass through the
    // watcher.
    if (watcher_) watcher_->attach(headless);
    if (!headless.start() || !app.rootAs<SimulatorRoot>()) {
        result.violation = Violation{"library", "the library has no usable root"};
        return result;
    }
    auto& root = *app.rootAs<SimulatorRoot>();
    // Built after start(), since its constructor counts the clips on the tree and reads the
    // network notice's first label.
    InvariantChecker checker(headless);
    for (const std::string& name : session.allowedMissing) checker.allowMissing(name);
    if (session.brokenLibrary) checker.brokenLibrary();
    Decoder in(bytes);
    std::string what;

    std::vector<std::string> recent;
    auto fail = [&](std::optional<Violation> v, std::uint64_t gesture) {
        result.violation = std::move(v);
        result.recent = recent;
        result.failedGesture = gesture;
        result.lastGesture = what;
    };
    // Runs the loop one event at a time up to t, checking after each.
    auto advance = [&](double t) -> std::optional<Violation> {
        auto watched = [&]() -> std::optional<Violation> {
            if (auto v = checker.check()) return v;
            if (watcher_) return watcher_->afterEvent(headless);
            return std::nullopt;
        };
        while (loop.runNext(t))
            if (auto v = watched()) return v;
        loop.runUntil(t);
        // Asked once more after the last event, so a cue started directly by a tap is judged even
        // when no event was due.
        return watcher_ ? watcher_->afterEvent(headless) : std::nullopt;
    };
    ClipRef lastTarget;
    auto tapOn = [&](Clip* target) {
        // The reference and the path are taken before the tap, because its handlers may change the
        // tree the target stands in.
        lastTarget = target->ref();
        what = "tap " + App::pathOf(*target);
        app.tapClip(*target);
    };

    auto beltSwitch = [&](std::uint32_t w) {
        Clip* opener = root.findChild("beltMenuButton");
        Clip* menu = root.findChild("areaMenuOther");
        std::vector<Clip*> openers = targetsUnder(opener);
        if (!openers.empty()) {
            // The device menu: open it, then pick whatever it offers.
            tapOn(openers[w % openers.size()]);
            loop.runDue();
            // Looked up only after the opener's tap and the events due then, as these decide what
            // the menu offers.
            std::vector<Clip*> items = targetsUnder(menu);
            if (!items.empty()) {
                Clip* item = items[(w >> 4) % items.size()];
                std::string first = what;
                tapOn(item);
                what = first + ", then " + what;
            }
        } else if (root.currentFrame() >= 2 && root.symbol() && !root.symbol()->labels.empty()) {
            // No device menu on screen: switch the way it does. A switch
            // to the belt on screen rebuilds it, which a goto to the
            // current frame cannot do, so this goes to another belt.
            const auto& labels = root.symbol()->labels;
            auto it = labels.begin();
            std::advance(it, w % labels.size());
            // With ten labels and w % 10 = 9 on the current frame, the step runs off the end and
            // wraps to the first label.
            if (it->second == root.currentFrame() && ++it == labels.end()) it = labels.begin();
            what = "belt switch to " + it->first;
            root.stopAllSounds();
            root.clearMemberData();
            root.numberPressKey = 1;
            root.gotoAndStop(it->first);
            // The checker requires henshinBelt to equal the root's label, so both change before
            // the loop runs again.
            root.riderMember.henshinBelt = it->first;
        } else {
            what = "belt switch (not yet on the main screen)";
        }
    };

    if (auto v = advance(0)) {
        fail(v, 0);
        return result;
    }
    std::uint64_t g = 0;
    for (; g < maxGestures; ++g) {
        std::uint8_t op = 0;
        // Input that ends here or among the operands stops the session without a violation, and
        // the unfinished gesture is not counted.
        if (!in.byte(op)) break;
        // Of the sixteen operations, 0 to 5 pick a new tap, 6 to 8 repeat the last one, 9 and 10
        // wait briefly, 11 waits up to 10 s, 12 taps a point, 13 switches belts or waits, 14 sets
        // the network and 15 waits up to 255 * 20 = 5100 ms.
        op %= 16;
        std::uint32_t w = 0;
        std::uint8_t b = 0;
        double waitMs = -1;
        // When the last target is gone or can't be tapped now, these operations fall through to a
        // new pick.
        if (op >= 6 && op <= 8 && lastTarget && lastTarget.get()->tappable()) {
            // The same part again: the belts walk their steps one tap at a time.
            tapOn(lastTarget.get());
        } else if (op <= 8) {
            if (!in.word(w)) break;
            std::vector<Clip*> targets = targetsUnder(app.root());
            if (targets.empty()) {
                // A screen with nothing to tap (a belt not built yet): move on.
                beltSwitch(w);
            } else {
                // Each part of the screen (a child of the root: a belt, a
                // menu, a panel) gets an equal share of the taps, so a menu
                // of ninety items does not drown the belt.
                std::vector<std::pair<const Clip*, std::vector<Clip*>>> groups;
                for (Clip* t : targets) {
                    const Clip* top = t;
                    while (top->parent() && top->parent() != app.root()) top = top->parent();
                    if (session.untouched.count(top->name())) continue;
                    // Comparing with the last group is enough because targets of one root child
                    // are adjacent. The root itself, if it is a target, forms its own group.
                    if (groups.empty() || groups.back().first != top) groups.push_back({top, {}});
                    groups.back().second.push_back(t);
                }
                if (groups.empty()) {
                    what = "tap (nothing to tap)";
                } else {
                    // The low byte picks the group and the high byte the target in it: w = 0x0503
                    // with two groups takes the second (3 % 2 = 1), and among three targets there
                    // the third (5 % 3 = 2).
                    const auto& group = groups[(w & 0xff) % groups.size()].second;
                    tapOn(group[(w >> 8) % group.size()]);
                }
            }
        } else if (op <= 10) {
            if (!in.byte(b)) break;
            waitMs = b % 51;
        } else if (op == 11) {
            if (!in.word(w)) break;
            waitMs = w % 10001;
        } else if (op == 12) {
            std::uint32_t y = 0;
            if (!in.word(w) || !in.word(y)) break;
            Point p{std::fmod(double(w), app.library().stageWidth()), std::fmod(double(y), app.library().stageHeight())};
            what = "tap at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
            app.tapAt(p);
        } else if (op == 13) {
            if (!in.word(w)) break;
            // One word in four switches belts; the shift drops the two bits that are zero in that
            // case, so they don't narrow the choice of belt.
            if (w % 4 == 0) beltSwitch(w >> 2);
            else waitMs = w % 2001;
        } else if (op == 14) {
            if (!in.byte(b) || !in.word(w)) break;
            auto mode = static_cast<HeadlessHttp::Mode>(b % 3);
            // Delays reach 7999 ms, past the 5000 ms at which checkProbe takes an answer as
            // dropped, so both outcomes occur. The checker gets the same mode and delay to work
            // out the expected notice.
            double delay = w % 8000;
            headless.http().setMode(mode, delay);
            checker.networkModeSet(mode, delay);
            what = std::string("net ") + (b % 3 == 0 ? "ok " : b % 3 == 1 ? "error " : "hang ") + std::to_string(int(delay));
        } else {
            if (!in.byte(b)) break;
            waitMs = b * 20.0;
        }
        if (waitMs >= 0) what = "wait " + std::to_string(int(waitMs));
        // Echoed before advance, so if the loop hangs or crashes the last line names the gesture
        // that led there.
        if (std::getenv("BELTSIM_FUZZ_ECHO")) std::fprintf(stderr, "%lld %s\n", static_cast<long long>(loop.now()), what.c_str());
        if (recent.size() >= 40) recent.erase(recent.begin());
        // Added before the checks, so a failing gesture is the last of the at most 40 entries,
        // stamped with the time before its wait.
        recent.push_back(std::to_string(static_cast<long long>(loop.now())) + " " + what);
        // Without a wait the target time is now, so only events already due are run.
        if (auto v = advance(waitMs >= 0 ? loop.now() + waitMs : loop.now())) {
            fail(v, g);
            break;
        }
        // Adds the clip count to the checks made after events; it walks the whole tree, so it is
        // done once a gesture.
        if (auto v = checker.checkAll()) {
            fail(v, g);
            break;
        }
        if (auto v = checker.checkProbe()) {
            fail(v, g);
            break;
        }
        if (afterGesture_) afterGesture_(headless, g);
        if (session.stopAtMs >= 0 && loop.now() >= session.stopAtMs) {
            // The break skips the loop's own increment, and this gesture did run.
            ++g;
            break;
        }
    }
    // On a violation g is still the failing gesture's index, so index 7 means 8 gestures run.
    result.gestures = result.violation ? g + 1 : g;
    result.events = loop.delivered();
    result.virtualMs = loop.now();
    result.traceHash = headless.trace().hash();
    result.peakPlaying = checker.peakPlaying();
    result.peakClips = checker.peakClips();
    result.peakQueued = checker.peakQueued();
    result.handleSlots = app.sound().handleSlots();
    if (session.keepTrace) result.trace = headless.trace().lines();
    return result;
}

}  // namespace beltsim
