/*
 * Plays sounds in reusable slots and hands out handles that hold a slot index and the generation
 * it had at the time. Playing fills a slot and tells the observer, then the backend. A slot leaves
 * the playing list when it is stopped, completes or has its sound marked unplayable, and then
 * joins the free list. Handles look their slot up again on each call, so one whose slot was reused
 * finds nothing.
 */
#include "platform/Sound.h"

#include "platform/Library.h"

#include <algorithm>

namespace beltsim {

namespace {
const std::string& noName() {
    static const std::string s;
    return s;
}
}  // namespace

const std::string& SoundAsset::cueName() const { return def_ ? def_->cue : noName(); }

SoundHandle SoundAsset::play(double startMs, Repeat repeat) const {
    if (!def_ || !service_) return {};
    return service_->play(*def_, startMs, repeat);
}

bool SoundHandle::playing() const {
    if (!service_) return false;
    auto* e = service_->entry(index_, generation_);
    return e && e->state == SoundService::Entry::State::playing;
}

void SoundHandle::stop() const {
    if (!service_) return;
    if (auto* e = service_->entry(index_, generation_); e && e->state == SoundService::Entry::State::playing)
        service_->stopEntry(index_);
}

bool SoundHandle::onComplete(Callback<void()> fn) const {
    if (!service_) return false;
    auto* e = service_->entry(index_, generation_);
    if (!e || e->state != SoundService::Entry::State::playing) return false;
    // Several callbacks can wait on one handle; they run in the order they were added.
    e->completions.push_back(std::move(fn));
    return true;
}

const std::string& SoundHandle::cueName() const {
    if (!service_) return noName();
    auto* e = service_->entry(index_, generation_);
    if (!e || !e->def) return noName();
    return SoundAsset(service_, e->def).cueName();
}

SoundService::Entry* SoundService::entry(std::uint32_t index, std::uint32_t generation) {
    if (index >= entries_.size()) return nullptr;
    Entry& e = entries_[index];
    // A slot first plays as generation 1. Its next play makes it 2, and a handle that still holds
    // 1 gets null from then on.
    return e.generation == generation ? &e : nullptr;
}

SoundHandle SoundService::play(const SoundDef& def, double startMs, Repeat repeat) {
    if (unplayable(def)) return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back({});
    }
    Entry& e = entries_[index];
    ++e.generation;
    e.def = &def;
    e.state = Entry::State::playing;
    e.completions.clear();
    e.startSeq = ++seq_;
    playing_.push_back(index);
    // Made before the observer and backend are called: a play started from either could grow
    // entries_ and leave e dangling.
    SoundHandle handle(this, index, e.generation);
    if (observer_) observer_->soundStarted(SoundAsset(this, &def).cueName(), repeat.count);
    if (backend_) backend_->start(index, def, startMs, repeat.count);
    return handle;
}

void SoundService::stopEntry(std::uint32_t index) {
    Entry& e = entries_[index];
    e.state = Entry::State::stopped;
    e.completions.clear();
    std::erase(playing_, index);
    if (observer_) observer_->soundStopped(SoundAsset(this, e.def).cueName());
    if (backend_) backend_->stop(index);
    release(index);
}

void SoundService::release(std::uint32_t index) {
    // The generation moves on when the slot is reused, so old handles go stale.
    free_.push_back(index);
}

void SoundService::markUnplayable(const SoundDef& def) {
    unplayable_.insert(&def);
    // Walks a copy, because the loop erases from playing_. Unlike stopEntry, it tells neither the
    // observer nor the backend about the sounds it drops.
    std::vector<std::uint32_t> order = playing_;
    for (std::uint32_t index : order) {
        Entry& e = entries_[index];
        if (e.def != &def || e.state != Entry::State::playing) continue;
        e.state = Entry::State::stopped;
        e.completions.clear();
        std::erase(playing_, index);
        release(index);
    }
}

void SoundService::stopAll() {
    // A copy again, since stopEntry erases from playing_. The state is checked per slot because a
    // call made while stopping one sound may already have stopped another.
    std::vector<std::uint32_t> order = playing_;
    for (std::uint32_t index : order)
        if (entries_[index].state == Entry::State::playing) stopEntry(index);
    if (backend_) backend_->allStopped();
    if (stopAllWatcher_) stopAllWatcher_();
}

void SoundService::complete(std::uint32_t handleId) {
    if (handleId >= entries_.size()) return;
    Entry& e = entries_[handleId];
    if (e.state != Entry::State::playing) return;  // stopped handles never complete
    e.state = Entry::State::ended;
    std::erase(playing_, handleId);
    // Moved out before the slot is released: a callback may start a sound that takes this very
    // slot, which clears its completions, or that makes entries_ grow.
    auto completions = std::move(e.completions);
    e.completions.clear();
    const SoundDef* def = e.def;
    release(handleId);
    if (observer_) observer_->soundEnded(SoundAsset(this, def).cueName());
    // Runs after the observer has heard of the end, so a sound started by a callback is reported
    // after the one it follows.
    for (auto& fn : completions) fn();
}

std::vector<SoundHandle> SoundService::playingHandles() const {
    std::vector<SoundHandle> out;
    for (std::uint32_t index : playing_)
        out.push_back(SoundHandle(const_cast<SoundService*>(this), index, entries_[index].generation));
    return out;
}

}  // namespace beltsim
