/*
 * Runs sound chains as a list of steps in a shared State, which can outlive the Chain object that
 * wrote them. append runs a new step at once unless the chain is waiting or dead. A play step
 * marks the chain as waiting and returns, and the completion of its cue calls run again for the
 * rest. The step watcher and the list of waiting chains are static and so shared by all apps,
 * which is why pendingCues filters by the owner's app.
 */
#include "platform/Chain.h"

#include "platform/Clip.h"
#include "platform/Library.h"

namespace beltsim {

namespace {
Chain::StepWatcher& stepWatcher() {
    static Chain::StepWatcher watcher;
    return watcher;
}
// The chains waiting on a cue, of every app; entries of chains that ended
// are dropped as the list grows.
std::vector<std::weak_ptr<void>>& waitingChains() {
    static std::vector<std::weak_ptr<void>> list;
    return list;
}
}  // namespace

void Chain::pendingCues(const App& app, std::vector<int>& out) {
    for (const std::weak_ptr<void>& weak : waitingChains()) {
        // The list holds void pointers because State is private to Chain; the cast back holds as
        // long as nothing but State objects is put in.
        auto state = std::static_pointer_cast<State>(weak.lock());
        if (!state || !state->waiting || state->dead) continue;
        const Clip* owner = state->owner.get();
        if (!owner || &owner->app() != &app) continue;
        // next already stands past the cue being waited on, so that one is left out. A sound used
        // by two later steps is reported twice.
        for (std::size_t i = state->next; i < state->steps.size(); ++i)
            if (const SoundDef* def = state->steps[i].cue.fixed().def()) out.push_back(static_cast<int>(def->index));
    }
}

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
        // Steps that run straight from append are not reported, only those after a wait.
        if (resumed && stepWatcher()) stepWatcher()(*owner);
        Step& step = state->steps[state->next++];
        switch (step.kind) {
            case Step::Kind::action:
                step.action();
                break;
            case Step::Kind::with:
                // An empty cue is skipped here and the chain goes on, with the last handle
                // unchanged; in a play step it ends the chain.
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
                            // Cleared before the rest runs, and set again by the next play step
                            // that has to wait.
                            s->waiting = false;
                            run(s, true);
                        }
                    })) {
                    state->dead = true;
                    return;
                }
                state->waiting = true;
                std::vector<std::weak_ptr<void>>& list = waitingChains();
                // Sweeps only when the next push would make the vector grow. If 64 entries fill a
                // capacity of 64 and 40 are still waiting, 24 more fit before the next sweep.
                if (list.size() >= 64 && list.size() == list.capacity())
                    std::erase_if(list, [](const std::weak_ptr<void>& w) {
                        auto s = std::static_pointer_cast<State>(w.lock());
                        return !s || !s->waiting || s->dead;
                    });
                list.push_back(state);
                // The completion callback keeps the chain alive from here on.
                handle.onComplete([keep = state] {});
                return;
            }
        }
    }
}

}  // namespace beltsim
