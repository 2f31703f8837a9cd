#include "platform/EventLoop.h"

#include <limits>

namespace beltsim {

EventId EventLoop::post(double atMs, Callback<void()> fn) {
    if (atMs < now_) atMs = now_;
    EventId id = nextId_++;
    queue_.push({atMs, id, std::move(fn)});
    return id;
}

void EventLoop::cancel(EventId id) { cancelled_.insert(id); }

double EventLoop::nextTime() const {
    return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.top().at;
}

void EventLoop::runUntil(double t) {
    while (!queue_.empty() && queue_.top().at <= t) {
        Event e = queue_.top();
        queue_.pop();
        if (auto it = cancelled_.find(e.id); it != cancelled_.end()) {
            cancelled_.erase(it);
            continue;
        }
        if (e.at > now_) now_ = e.at;
        ++delivered_;
        e.fn();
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
        schedule(id, at + iv->second.period);  // fixed grid, no drift
        auto fn = iv->second.fn;
        fn();
    });
}

void Timers::cancel(TimerId id) {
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
