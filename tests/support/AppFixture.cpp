/*
 * Drives a headless app through a person's steps and reads the result back from its trace.
 * startApp() must come before the fixture's other helpers, since they reach through headless_;
 * mark_ is the trace position from which events() and the lists of started cues read. Time moves
 * when a test waits, while taps and key selection run what is already due, so their effect can be
 * checked at once.
 */
#include "support/AppFixture.h"

#include "menus/KeyMenuClip.h"

#include "belts/KeySlotClip.h"

#include <sstream>

namespace beltsim::test {

std::string defaultLibraryDir() { return BELTSIM_DEFAULT_LIBRARY; }

std::unique_ptr<Library> loadDefaultLibrary() {
    std::vector<std::string> errors;
    auto library = Library::load(defaultLibraryDir(), errors);
    // ADD_FAILURE records the message and carries on, so the library may come back null and
    // callers check it.
    for (const auto& e : errors) ADD_FAILURE() << e;
    return library;
}

void AppFixture::SetUp() {}

void AppFixture::startApp(HeadlessOptions options) {
    // A negative duration counts as not chosen and becomes cueMs, 1000 ms; a test that passes 120
    // keeps it.
    if (options.uniformDurationMs < 0) options.uniformDurationMs = cueMs;
    auto library = loadDefaultLibrary();
    ASSERT_TRUE(library);
    headless_ = std::make_unique<HeadlessApp>(std::move(library), options);
    ASSERT_TRUE(headless_->start());
    // root() dereferences this cast unchecked, so a root of another class must stop the start
    // here.
    ASSERT_NE(app().rootAs<SimulatorRoot>(), nullptr);
    app().loop().runDue();
    mark_ = 0;
}

void AppFixture::startOnMainScreen() {
    startApp();
    // The splash accepts the play tap from frame 84, about 2.8 s in.
    wait(3000);
    tap("playButton");
    ASSERT_EQ(root().currentFrame(), 2);
    mark();
}

Clip* AppFixture::at(const std::string& path) {
    Clip* c = app().findPath(path);
    EXPECT_NE(c, nullptr) << "no clip at " << path;
    return c;
}

void AppFixture::tap(const std::string& path) {
    Clip* c = app().findPath(path);
    ASSERT_NE(c, nullptr) << "no clip at " << path;
    ASSERT_TRUE(c->tappable()) << path << " can't be tapped (hidden or insensitive)";
    app().tapClip(*c);
    app().loop().runDue();
}

void AppFixture::settle(double limitMs) {
    // The clock moves in steps of 50 ms, so the wait can pass limitMs by less than one step: a
    // limit of 120 ends at 150 if a cue still plays.
    double end = headless_->now() + limitMs;
    while (app().sound().playingCount() > 0 && headless_->now() < end) wait(50);
}

std::vector<std::string> AppFixture::events() {
    std::vector<std::string> out;
    const auto& lines = headless_->trace().lines();
    for (std::size_t i = mark_; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Cuts off the leading time. In a line with no space find() gives npos, and npos + 1 is 0,
        // so the line stays whole.
        out.push_back(l.substr(l.find(' ') + 1));
    }
    return out;
}

std::vector<std::string> AppFixture::started() {
    std::vector<std::string> out;
    for (const std::string& e : events())
        if (e.rfind("start ", 0) == 0) out.push_back(e.substr(0, e.find(" loops=")));
    return out;
}

std::vector<std::string> AppFixture::cues() {
    std::vector<std::string> out;
    for (const std::string& s : started()) out.push_back(s.substr(6));
    return out;
}

std::vector<std::string> AppFixture::timedStarts() {
    std::vector<std::string> out;
    const auto& lines = trace();
    for (std::size_t i = mark_; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        std::size_t sp = l.find(' ');
        if (l.compare(sp + 1, 6, "start ") != 0) continue;
        double t = std::stod(l.substr(0, sp));
        // The cue begins 7 characters after the first space's position: 1 for the space and 6 for
        // "start ". With t0_ at 3000, the line "3250 start X loops=1" gives X@250; fractions of a
        // millisecond are cut off.
        std::string cue = l.substr(sp + 7, l.find(' ', sp + 7) - (sp + 7));
        out.push_back(cue + "@" + std::to_string(static_cast<long>(t - t0_)));
    }
    return out;
}

std::vector<std::string> AppFixture::playingCues() {
    std::vector<std::string> out;
    for (const SoundHandle& h : app().sound().playingHandles()) out.push_back(h.cueName());
    return out;
}

void AppFixture::pickFromOpenMenu(const std::string& keyId) {
    for (const KeyMenuClip::Page& page : KeyMenuClip::pages()) {
        if (page.kind != KeyMenuClip::ItemKind::key) continue;
        for (auto id : page.entries) {
            if (id != keyId) continue;
            tap(std::string(menu) + std::string(page.button));
            tap(std::string(menu) + KeyMenuClip::itemName(page.kind, 0, id));
            return;
        }
    }
    FAIL() << keyId << " is on no key page";
}

void AppFixture::selectKeyForVantor(const std::string& keyId) {
    ASSERT_TRUE(root().findInArray(keyId)) << keyId;
    record().isFinish = false;
    record().isHenshin = false;
    auto* over = dynamic_cast<KeySlotClip*>(at("areaVantorDriver/areaKeyOver"));
    auto* under = dynamic_cast<KeySlotClip*>(at("areaVantorDriver/areaKeyUnder"));
    // at() gives null for an unknown path and dynamic_cast passes null on, so this one check
    // covers both a missing clip and one of another class.
    ASSERT_TRUE(over && under) << "the vantor belt's key slots are not KeySlotClips";
    for (KeySlotClip* slot : {over, under}) {
        slot->gotoAndStop("none");
        slot->reloadTembrilKey();
    }
    over->gotoAndStop("show");
    app().loop().runDue();
}

}  // namespace beltsim::test
