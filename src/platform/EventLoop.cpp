/*
 * Delivers callbacks in time order on a clock that moves forward as they run and when runUntil
 * ends. Posted events wait in a heap while live_ names those still wanted; a single tick can be
 * armed beside them, and runNext picks whichever is due first. Timers builds delays and repeating
 * intervals from posted events.
 */
#include "platform/EventLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace beltsim {

EventId EventLoop::post(double atMs, Callback<void()> fn) {
    if (!(atMs >= now_)) atMs = now_;  // also catches NaN
    EventId id = nextId_++;
    heap_.push_back({atMs, id, std::move(fn)});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
    live_.insert(id);
    return id;
}

void EventLoop::cancel(EventId id) {
    // Cancelling only forgets the id. The heap entry goes when it reaches the top, or in a sweep
    // once dead entries outnumber live ones: 65 entries with 32 live are swept, with 33 live they
    // are not.
    if (live_.erase(id) == 0) return;
    if (heap_.size() > 64 && heap_.size() > 2 * live_.size()) sweep();
}

void EventLoop::sweep() {
    std::erase_if(heap_, [this](const Event& e) { return !live_.count(e.id); });
    std::make_heap(heap_.begin(), heap_.end(), Later{});
}

void EventLoop::dropCancelledTop() {
    while (!heap_.empty() && !live_.count(heap_.front().id)) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        heap_.pop_back();
    }
}

double EventLoop::nextTime() const {
    const_cast<EventLoop*>(this)->dropCancelledTop();
    double next = heap_.empty() ? std::numeric_limits<double>::infinity() : heap_.front().at;
    if (tickArmed_) next = std::min(next, tickTime(tick_, tickRate_));
    return next;
}

void EventLoop::armTick(std::uint64_t k, int rate, Callback<void()> fn) {
    tickArmed_ = true;
    tick_ = k;
    tickRate_ = rate > 0 ? rate : 30;
    tickFn_ = std::move(fn);
}

double EventLoop::tickTime(std::uint64_t k, int rate) {
    return static_cast<double>(k) * 1000.0 / static_cast<double>(rate);
}

namespace {
// Times that are not whole milliseconds (a cue started on a tick) carry a
// rounding error; within this many millionths of a millisecond a time counts
// as the tick's instant. Whole-millisecond times compare exactly.
constexpr double sameInstant = 1e-6;
}  // namespace

std::uint64_t EventLoop::tickAfter(double t, int rate) {
    if (t < 0) return 0;
    if (std::floor(t) == t && t < 1e12) {
        // The result is strictly later than t: at rate 30, tick 3 falls exactly on 100 ms, so t =
        // 100 gives 3000 / 1000 + 1 = 4.
        auto scaled = static_cast<std::uint64_t>(t) * static_cast<std::uint64_t>(rate);
        return scaled / 1000 + 1;
    }
    double scaled = static_cast<double>(rate) * t + sameInstant;
    auto k = static_cast<std::uint64_t>(std::floor(scaled / 1000.0));
    while (1000.0 * static_cast<double>(k) <= scaled) ++k;
    while (k > 1 && 1000.0 * static_cast<double>(k - 1) > scaled) --k;
    return k;
}

// rate * t >= 1000 * k, in whole numbers when t is whole milliseconds.
bool EventLoop::tickDueBy(double t) const {
    if (!tickArmed_) return false;
    if (std::floor(t) == t && t < 1e12)
        return static_cast<std::uint64_t>(t) * static_cast<std::uint64_t>(tickRate_) >= 1000 * tick_;
    return static_cast<double>(tickRate_) * t + sameInstant >= 1000.0 * static_cast<double>(tick_);
}

bool EventLoop::runNext(double t) {
    dropCancelledTop();
    bool eventDue = !heap_.empty() && heap_.front().at <= t;
    // Testing the tick against the event's time rather than t lets the tick go first when it is
    // earlier or at the same instant.
    if (tickDueBy(eventDue ? heap_.front().at : t)) {
        tickArmed_ = false;
        double at = tickTime(tick_, tickRate_);
        if (at > now_) now_ = at;
        ++delivered_;
        // Disarmed and moved out before the call, so the callback can arm the next tick.
        auto fn = std::move(tickFn_);
        fn();
        return true;
    }
    if (!eventDue) return false;
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    // Taken out of the heap before the call, because the callback may post and so move the heap's
    // storage.
    Event e = std::move(heap_.back());
    heap_.pop_back();
    live_.erase(e.id);
    if (e.at > now_) now_ = e.at;
    ++delivered_;
    e.fn();
    return true;
}

void EventLoop::runUntil(double t) {
    while (runNext(t)) {
    }
    if (t > now_) now_ = t;
}

Timers::TimerId Timers::delay(double ms, Callback<void()> fn) {
    TimerId id = nextId_++;
    delays_[id] = loop_.postAfter(ms, [this, id, fn = std::move(fn)] {
        delays_.erase(id);
        fn();
    });
    return id;
}

Timers::TimerId Timers::interval(double ms, Callback<void()> fn) {
    TimerId id = nextId_++;
    intervals_[id] = Interval{ms, std::move(fn), 0};
    schedule(id, loop_.now() + ms);
    return id;
}

void Timers::schedule(TimerId id, double at) {
    auto it = intervals_.find(id);
    if (it == intervals_.end()) return;
    it->second.pending = loop_.post(at, [this, id, at] {
        auto iv = intervals_.find(id);
        if (iv == intervals_.end()) return;
        // Posting the next run first lets the callback cancel its own interval. The callback is
        // copied because cancel destroys the stored one. Times count from at, so a period of 250
        // started at 0 gives 250, 500, 750.
        schedule(id, at + iv->second.period);  // fixed grid, no drift
        auto fn = iv->second.fn;
        fn();
    });
}

void Timers::cancel(TimerId id) {
    // Delays and intervals draw ids from one counter, so an id matches at most one map; a delay
    // that has run matches neither.
    if (auto it = delays_.find(id); it != delays_.end()) {
        loop_.cancel(it->second);
        delays_.erase(it);
    }
    if (auto it = intervals_.find(id); it != intervals_.end()) {
        loop_.cancel(it->second.pending);
        intervals_.erase(it);
    }
}

}  // namespace beltsim
