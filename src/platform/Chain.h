#pragma once

#include "platform/Callback.h"

#include "platform/ClipRef.h"
#include "platform/Sound.h"

#include <memory>
#include <variant>
#include <vector>

namespace beltsim {

class App;
class Clip;

// A cue, either fixed when the chain is written or read when its step runs.
class CueSource {
public:
    CueSource(SoundAsset asset) : fixed_(std::move(asset)) {}  // NOLINT: implicit by design
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<SoundAsset, F>>>
    CueSource(F getter) : getter_(std::move(getter)) {}  // NOLINT
    SoundAsset resolve() const { return getter_ ? getter_() : fixed_; }
    // The cue when it was fixed at writing, else empty.
    const SoundAsset& fixed() const { return fixed_; }

private:
    SoundAsset fixed_;
    Callback<SoundAsset()> getter_;
};

// A flat cue chain: chain(this).play(a).with(c).play(w).then([&]{ ... }).
//
// Steps run in order. play(x) starts x and waits for it to complete before the
// next step; with(x) starts x and goes straight on; then(fn) runs code. The
// first steps run at once, when they are written. A chain belongs to the clip
// that started it: once that clip is destroyed no further step runs. A cue
// that is empty or gets stopped never completes, so the steps after it never
// run: stopping every sound cuts every chain.
class Chain {
public:
    explicit Chain(const Clip* owner);
    Chain& play(CueSource cue, Repeat repeat = Repeat::once());
    Chain& with(CueSource cue, Repeat repeat = Repeat::once());
    Chain& then(Callback<void()> action);
    // Hears of every cue this chain starts from here on (a weapon that keeps
    // the handles it started, to stop only those). Set it before the steps.
    Chain& onStart(Callback<void(const SoundHandle&)> listener);
    // The handle of the last cue started so far, empty if none.
    SoundHandle lastHandle() const;
    // Told of every step a chain runs after waiting on a cue, with its owner,
    // just before the step runs: for checkers of the owner rule.
    using StepWatcher = std::function<void(const Clip& owner)>;
    static void setStepWatcher(StepWatcher watcher);
    // The fixed cues the app's waiting chains have still to start, by
    // library sound index (cues read when their step runs are not known
    // yet): for deciding which cues to hold decoded.
    static void pendingCues(const App& app, std::vector<int>& out);

private:
    struct Step {
        enum class Kind { play, with, action } kind;
        CueSource cue;
        Repeat repeat;
        Callback<void()> action;
    };
    struct State {
        ClipRef owner;
        std::vector<Step> steps;
        Callback<void(const SoundHandle&)> started;
        std::size_t next = 0;
        bool waiting = false;
        bool dead = false;
        SoundHandle last;
    };
    static void run(const std::shared_ptr<State>& state, bool resumed = false);
    Chain& append(Step step);
    std::shared_ptr<State> state_;
};

inline Chain chain(const Clip* owner) { return Chain(owner); }

}  // namespace beltsim
