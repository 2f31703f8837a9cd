#pragma once

#include "Invariants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace beltsim {

// Where gestures come from: a fuzzer's input bytes, or a seeded generator.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // False when the input is used up.
    virtual bool next(std::uint8_t& byte) = 0;
};

class BufferSource : public ByteSource {
public:
    BufferSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool next(std::uint8_t& byte) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// splitmix64, eight bytes a step: the same stream on every platform.
class SeededSource : public ByteSource {
public:
    explicit SeededSource(std::uint64_t seed) : state_(seed) {}
    bool next(std::uint8_t& byte) override;

private:
    std::uint64_t state_;
    std::uint64_t word_ = 0;
    int left_ = 0;
};

std::uint64_t splitmix64(std::uint64_t& state);

struct SessionResult {
    std::uint64_t gestures = 0;  // gestures run
    std::uint64_t events = 0;    // events the loop delivered
    double virtualMs = 0;
    std::uint64_t traceHash = 0;
    std::optional<Violation> violation;
    std::uint64_t failedGesture = 0;  // index within the session, when violated
    std::string lastGesture;          // what the failing gesture did
    std::vector<std::string> recent;  // the gestures before it, oldest first, with their times
    std::size_t peakPlaying = 0, peakClips = 0, peakQueued = 0, handleSlots = 0;
    std::vector<std::string> trace;  // the timeline, when kept
};

struct SessionOptions {
    bool keepTrace = false;
    std::set<std::string> allowedMissing;  // names a test took out of the library
    bool brokenLibrary = false;            // broken on purpose: see InvariantChecker::brokenLibrary
    double stopAtMs = -1;                  // >= 0: end after the gesture that reaches this time
    std::set<std::string> untouched;       // children of the root never tapped (the soak keeps off the device menu)
};

// Something more to check on each session: attached to the fresh app before
// it starts, asked after every event the loop delivers and after every
// gesture.
class SessionWatcher {
public:
    virtual ~SessionWatcher() = default;
    virtual void attach(HeadlessApp& app) = 0;
    virtual std::optional<Violation> afterEvent(HeadlessApp& app) = 0;
};

// Decodes bytes into gestures on a fresh headless app and checks the
// invariants after every event. A gesture is one of: a tap on any clip a
// person could tap that reacts to taps (found by walking the display tree,
// each part of the screen getting an equal share), the same tap again, a tap
// at a stage point, a wait of 0 to 50 ms, up to 2 s, 5 s or 10 s, a belt
// switch through the device menu, or a change of the network's behaviour.
class GestureFuzzer {
public:
    // The library is copied for each session; every cue lasts uniformMs
    // (< 0: the library's own durations).
    GestureFuzzer(const Library& library, double uniformMs);
    SessionResult runSession(ByteSource& bytes, std::uint64_t maxGestures, const SessionOptions& options = {});
    // Called after every gesture with the app (soak figures, tests).
    void setAfterGesture(std::function<void(HeadlessApp&, std::uint64_t)> fn) { afterGesture_ = std::move(fn); }
    void setWatcher(SessionWatcher* watcher) { watcher_ = watcher; }

private:
    const Library& library_;
    double uniformMs_;
    std::function<void(HeadlessApp&, std::uint64_t)> afterGesture_;
    SessionWatcher* watcher_ = nullptr;
};

}  // namespace beltsim
