#pragma once

#include "platform/Callback.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace beltsim {

using EventId = std::uint64_t;

// The one event loop of the app. Completions, timers, HTTP outcomes, frame
// ticks and taps are events delivered one at a time in time order; events due
// at the same time are delivered in the order they were posted. Time is in
// milliseconds: virtual in the headless backend, the page clock on the web.
//
// Frame ticks are kept apart from the queue: tick k is due at exactly
// k * 1000 / rate ms, decided with whole numbers (rate * t against 1000 * k)
// so no rounding moves a tick past an event. At an instant where a tick and
// other events are due, the tick runs first.
class EventLoop {
public:
    double now() const { return now_; }
    EventId post(double atMs, Callback<void()> fn);
    // Arms tick k of a clock running at rate ticks a second (one tick is armed
    // at a time; arming again replaces it).
    void armTick(std::uint64_t k, int rate, Callback<void()> fn);
    // The first tick strictly after time t at this rate.
    static std::uint64_t tickAfter(double t, int rate);
    static double tickTime(std::uint64_t k, int rate);
    EventId postAfter(double delayMs, Callback<void()> fn) { return post(now_ + delayMs, std::move(fn)); }
    // Drops a posted event; an id already delivered or dropped is ignored.
    void cancel(EventId id);
    // Delivers every event due up to and including t, then sets now to t.
    void runUntil(double t);
    // Delivers the events due now.
    void runDue() { runUntil(now_); }
    // Delivers the next event if it is due by t; false (and now unchanged)
    // when none is.
    bool runNext(double t);
    bool hasPending() const { return !live_.empty(); }
    double nextTime() const;  // time of the next event, or infinity
    std::size_t delivered() const { return delivered_; }
    // Events still to come, the armed frame tick included.
    std::size_t pendingCount() const { return live_.size() + (tickArmed_ ? 1 : 0); }
    // Entries held, cancelled ones not yet swept included.
    std::size_t queuedCount() const { return heap_.size(); }

private:
    struct Event {
        double at;
        EventId id;
        Callback<void()> fn;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const {
            return a.at > b.at || (a.at == b.at && a.id > b.id);
        }
    };
    bool tickDueBy(double t) const;
    void dropCancelledTop();
    void sweep();
    // A min-heap by (time, id). Cancelled events stay until they reach the
    // top or a sweep removes them, which keeps them from outnumbering the
    // live ones: a stopped loop's completion may lie hours ahead.
    std::vector<Event> heap_;
    std::unordered_set<EventId> live_;
    bool tickArmed_ = false;
    std::uint64_t tick_ = 0;
    int tickRate_ = 30;
    Callback<void()> tickFn_;
    EventId nextId_ = 1;
    double now_ = 0;
    std::size_t delivered_ = 0;
};

// One-shot delays and repeating intervals on the event loop.
class Timers {
public:
    explicit Timers(EventLoop& loop) : loop_(loop) {}
    using TimerId = std::uint64_t;
    TimerId delay(double ms, Callback<void()> fn);
    TimerId interval(double ms, Callback<void()> fn);
    void cancel(TimerId id);

private:
    void schedule(TimerId id, double at);
    struct Interval {
        double period;
        Callback<void()> fn;
        EventId pending;
    };
    EventLoop& loop_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<TimerId, EventId> delays_;
    std::unordered_map<TimerId, Interval> intervals_;
};

}  // namespace beltsim
