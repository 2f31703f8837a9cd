#include "platform/Chain.h"

#include "platform/Clip.h"

namespace beltsim {

namespace {
Chain::StepWatcher& stepWatcher() {
    static Chain::StepWatcher watcher;
    return watcher;
}
}  // namespace

void Chain::setStepWatcher(StepWatcher watcher) { stepWatcher() = std::move(watcher); }

Chain::Chain(const Clip* owner) : state_(std::make_shared<State>()) { state_->owner = ClipRef(owner); }

Chain& Chain::append(Step step) {
    state_->steps.push_back(std::move(step));
    if (!state_->waiting && !state_->dead) run(state_);
    return *this;
}

Chain& Chain::play(CueSource cue, Repeat repeat) { return append({Step::Kind::play, std::move(cue), repeat, {}}); }

Chain& Chain::with(CueSource cue, Repeat repeat) { return append({Step::Kind::with, std::move(cue), repeat, {}}); }

Chain& Chain::then(Callback<void()> action) {
    return append({Step::Kind::action, SoundAsset{}, Repeat::once(), std::move(action)});
}

Chain& Chain::onStart(Callback<void(const SoundHandle&)> listener) {
    state_->started = std::move(listener);
    return *this;
}

SoundHandle Chain::lastHandle() const { return state_->last; }

void Chain::run(const std::shared_ptr<State>& state, bool resumed) {
    while (state->next < state->steps.size()) {
        Clip* owner = state->owner.get();
        if (!owner) {  // the owning clip is gone: the rest never runs
            state->dead = true;
            return;
        }
        if (resumed && stepWatcher()) stepWatcher()(*owner);
        Step& step = state->steps[state->next++];
        switch (step.kind) {
            case Step::Kind::action:
                step.action();
                break;
            case Step::Kind::with:
                if (SoundAsset cue = step.cue.resolve(); !cue.empty()) {
                    state->last = cue.play(step.repeat);
                    if (state->started) state->started(state->last);
                }
                break;
            case Step::Kind::play: {
                SoundAsset cue = step.cue.resolve();
                SoundHandle handle = cue.play(step.repeat);
                state->last = handle;
                if (state->started && !handle.empty()) state->started(handle);
                // Nothing waits on an empty cue: the chain ends here.
                std::weak_ptr<State> weak = state;
                if (!handle.onComplete([weak] {
                        if (auto s = weak.lock()) {
                            s->waiting = false;
                            run(s, true);
                        }
                    })) {
                    state->dead = true;
                    return;
                }
                state->waiting = true;
                // The completion callback keeps the chain alive from here on.
                handle.onComplete([keep = state] {});
                return;
            }
        }
    }
}

}  // namespace beltsim
