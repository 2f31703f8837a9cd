/*
 * Drives a private app through scripted taps and waits, a slice at a time. The constructor starts
 * the app with sound as its only backend. Each step then takes gestures in order, finds the clip,
 * taps it if it is shown and moves the app's clock on by the wait. Once the last gesture has run,
 * or if the app failed to start, no app is left and step returns false.
 */
#include "platform/WarmUp.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <chrono>
#endif

namespace beltsim {

namespace {

// The page's clock in the module (the C library's clocks would bring their
// own glue into the page's script).
double wallMs() {
#ifdef __EMSCRIPTEN__
    return emscripten_get_now();
#else
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
#endif
}

Clip* pickChild(const Clip& parent, std::string_view prefix, std::size_t round) {
    std::size_t matching = 0;
    for (const auto& c : parent.children())
        if (c->name().starts_with(prefix)) ++matching;
    if (matching == 0) return nullptr;
    // With 10 matching children, rounds 0, 1 and 2 pick numbers 3, 0 and 7, counted from zero.
    std::size_t wanted = (round * 7 + 3) % matching, seen = 0;
    for (const auto& c : parent.children())
        if (c->name().starts_with(prefix) && seen++ == wanted) return c.get();
    return nullptr;
}

}  // namespace

WarmUp::WarmUp(const Library& library, std::span<const Gesture> opening, std::span<const Gesture> round,
               std::size_t rounds)
    : opening_(opening), round_(round), total_(opening.size() + round.size() * rounds), reached_(opening.size() + round.size()),
      app_(std::make_unique<App>(library, Backends{})) {
    sound_ = std::make_unique<Sound>(*app_, cuesStarted_);
    app_->setBackends(Backends{sound_.get(), nullptr, nullptr});
    if (!app_->start()) app_.reset();
}

// The app goes first: its clips may still stop sounds as they go.
WarmUp::~WarmUp() { app_.reset(); }

Clip* WarmUp::target(const App& app, const Gesture& g, std::size_t round) {
    if (!g.path.ends_with('*')) return g.path.empty() ? nullptr : app.findPath(g.path);
    std::size_t slash = g.path.rfind('/');
    std::string_view parentPath = slash == std::string_view::npos ? std::string_view{} : g.path.substr(0, slash);
    // For "a/key*" the slash is at 1 and the size is 6, so the length is 3: "key". With no slash,
    // npos + 1 wraps to 0 and the length comes to size - 1.
    std::string_view prefix = g.path.substr(slash + 1, g.path.size() - slash - 2);
    const Clip* parent = app.findPath(parentPath);
    return parent ? pickChild(*parent, prefix, round) : nullptr;
}

// Taps the way the page does: at a point, through the hit test.
bool WarmUp::run(const Gesture& g, std::size_t round) {
    Clip* target = WarmUp::target(*app_, g, round);
    bool shown = target && target->shownOnStage();
    if (shown) app_->tapAt(target->stageBounds().centre());
    app_->loop().runUntil(now_ += g.waitMs);
    return shown;
}

bool WarmUp::step(double budgetMs) {
    double until = wallMs() + budgetMs;
    while (app_ && next_ < total_) {
        std::size_t index = next_++;
        if (index < opening_.size()) {
            if (run(opening_[index], 0)) ++reached_[index];
        } else {
            std::size_t i = (index - opening_.size()) % round_.size();
            // With 2 opening and 3 round gestures, index 6 is gesture 1 of round 1, counted in
            // reached_[3].
            if (run(round_[i], (index - opening_.size()) / round_.size())) ++reached_[opening_.size() + i];
        }
        // Tested after a gesture, so even a zero budget makes progress.
        if (next_ < total_ && wallMs() >= until) return true;
    }
    app_.reset();
    return false;
}

}  // namespace beltsim
