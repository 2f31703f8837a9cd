#pragma once

#include "platform/App.h"
#include "platform/headless/HeadlessSound.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace beltsim {

// A scripted session on an app of its own over a library, run in slices.
// Engines compile a WebAssembly module's functions on their first call and
// optimise them once they are hot, so the first taps of a visit (the first
// key put in, the first press) would pay, on the main thread and before
// their cue starts, for compiling the code they run; the page runs this
// while its sounds load. Nothing of it reaches anyone: its sounds complete
// on its own clock and it has no network or banner.
class WarmUp {
public:
    // A tap on the clip at path (none when empty), then a wait. A path that
    // ends in '*' taps a child of that name prefix that changes with the
    // round, so that rounds take different keys.
    struct Gesture {
        std::string_view path;
        double waitMs;
    };

    // The opening runs once, then the round, rounds times.
    WarmUp(const Library& library, std::span<const Gesture> opening, std::span<const Gesture> round,
           std::size_t rounds);
    ~WarmUp();

    // Runs gestures until about budgetMs of wall time has passed; false once
    // the session is over (its app is gone then).
    bool step(double budgetMs);

    // How often each gesture found its clip shown: the opening's, then the round's.
    const std::vector<std::size_t>& reached() const { return reached_; }
    std::size_t cuesStarted() const { return cuesStarted_; }

    // The clip a gesture of the given round taps in app, or nullptr.
    static Clip* target(const App& app, const Gesture& g, std::size_t round);

private:
    // Sounds that complete on the session's own clock, counted.
    class Sound : public HeadlessSound {
    public:
        Sound(App& app, std::size_t& started) : HeadlessSound(app.loop(), app.sound()), started_(started) {}
        void start(std::uint32_t handleId, const SoundDef& def, double startMs, int repeatCount) override {
            ++started_;
            HeadlessSound::start(handleId, def, startMs, repeatCount);
        }

    private:
        std::size_t& started_;
    };

    bool run(const Gesture& g, std::size_t round);

    std::span<const Gesture> opening_, round_;
    std::size_t total_;
    std::size_t next_ = 0;
    std::size_t cuesStarted_ = 0;
    std::vector<std::size_t> reached_;
    double now_ = 0;
    std::unique_ptr<App> app_;
    std::unique_ptr<Sound> sound_;
};

}  // namespace beltsim
