#pragma once

#include "platform/Callback.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace beltsim {

class App;
class SoundService;
struct SoundDef;

// How many times a play repeats the cue: 0 and 1 both play it once.
struct Repeat {
    int count = 0;
    static constexpr Repeat once() { return Repeat{0}; }
};

// One playing instance of a sound. A small value handle: stopping or asking a
// stale handle is a checked no-op. It reports completion once, after its last
// repetition; a stopped handle never does.
class SoundHandle {
public:
    SoundHandle() = default;
    bool empty() const { return service_ == nullptr; }
    bool playing() const;
    void stop() const;
    // Runs fn when this handle completes. Returns false when it never can
    // (empty, already stopped or ended).
    bool onComplete(Callback<void()> fn) const;
    const std::string& cueName() const;
    std::uint32_t id() const { return index_; }

private:
    friend class SoundService;
    SoundHandle(SoundService* s, std::uint32_t index, std::uint32_t generation)
        : service_(s), index_(index), generation_(generation) {}
    SoundService* service_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A sound from the library, playable any number of times, or empty. Playing
// an empty asset plays nothing and returns an empty handle.
class SoundAsset {
public:
    SoundAsset() = default;
    SoundAsset(SoundService* service, const SoundDef* def) : service_(service), def_(def) {}
    bool empty() const { return def_ == nullptr; }
    explicit operator bool() const { return !empty(); }
    SoundHandle play(double startMs = 0, Repeat repeat = Repeat::once()) const;
    SoundHandle play(Repeat repeat) const { return play(0, repeat); }
    const std::string& cueName() const;  // export name without "Class", "" when empty
    const SoundDef* def() const { return def_; }
    bool operator==(const SoundAsset& o) const { return def_ == o.def_; }

private:
    SoundService* service_ = nullptr;
    const SoundDef* def_ = nullptr;
};

// What a sound backend does: start and stop the real playback, and report
// each completion back through SoundService::complete (via the event loop).
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual void start(std::uint32_t handleId, const SoundDef& def, double startMs, int repeatCount) = 0;
    virtual void stop(std::uint32_t handleId) = 0;
    // After stop-all stopped every playing handle. A backend that reports a
    // completion a little before the sound's audible end silences those last
    // moments here, so that stop-all leaves nothing sounding.
    virtual void allStopped() {}
};

class SoundObserver {
public:
    virtual ~SoundObserver() = default;
    virtual void soundStarted(const std::string& cue, int repeatCount) = 0;
    virtual void soundStopped(const std::string& cue) = 0;
    virtual void soundEnded(const std::string& cue) = 0;
};

class SoundService {
public:
    SoundService() = default;
    void setBackend(SoundBackend* backend) { backend_ = backend; }
    void setObserver(SoundObserver* observer) { observer_ = observer; }

    SoundHandle play(const SoundDef& def, double startMs, Repeat repeat);
    // Stops every playing handle of the app, in the order they were started.
    void stopAll();
    // Called by the backend when the handle's last repetition ended.
    void complete(std::uint32_t handleId);
    std::size_t playingCount() const { return playing_.size(); }
    std::vector<SoundHandle> playingHandles() const;
    // Handle slots ever made; slots are reused, so this follows the most
    // sounds that played at once.
    std::size_t handleSlots() const { return entries_.size(); }
    // A cue whose file turned out unplayable (corrupt, cut short, not
    // found): from now on it is treated as a cue the library lacks. Playing
    // it plays nothing and gives an empty handle, so whatever would wait for
    // it never runs; a play of it still waiting for its data is dropped
    // without completion.
    void markUnplayable(const SoundDef& def);
    bool unplayable(const SoundDef& def) const { return unplayable_.count(&def) != 0; }
    // Another file stands for the cue now (a sound pack's, or the library's again).
    void markPlayable(const SoundDef& def) { unplayable_.erase(&def); }
    // Runs at the end of every stop-all, before anything else can play:
    // for checkers that watch the playback contract.
    void setStopAllWatcher(std::function<void()> fn) { stopAllWatcher_ = std::move(fn); }

private:
    friend class SoundHandle;
    struct Entry {
        std::uint32_t generation = 0;
        const SoundDef* def = nullptr;
        enum class State { idle, playing, stopped, ended } state = State::idle;
        std::vector<Callback<void()>> completions;
        std::uint64_t startSeq = 0;
    };
    Entry* entry(std::uint32_t index, std::uint32_t generation);
    void stopEntry(std::uint32_t index);
    void release(std::uint32_t index);

    SoundBackend* backend_ = nullptr;
    SoundObserver* observer_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> playing_;  // in start order
    std::uint64_t seq_ = 0;
    std::function<void()> stopAllWatcher_;
    std::set<const SoundDef*> unplayable_;
};

}  // namespace beltsim
