#include "platform/EventLoop.h"

#include <algorithm>
#include <limits>

namespace beltsim {

EventId EventLoop::post(double atMs, std::function<void()> fn) {
    if (!(atMs >= now_)) atMs = now_;  // also catches NaN
    EventId id = nextId_++;
    heap_.push_back({atMs, id, std::move(fn)});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
    live_.insert(id);
    return id;
}

void EventLoop::cancel(EventId id) {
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
    return heap_.empty() ? std::numeric_limits<double>::infinity() : heap_.front().at;
}

bool EventLoop::runNext(double t) {
    dropCancelledTop();
    if (heap_.empty() || heap_.front().at > t) return false;
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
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

Timers::TimerId Timers::delay(double ms, std::function<void()> fn) {
    TimerId id = nextId_++;
    delays_[id] = loop_.postAfter(ms, [this, id, fn = std::move(fn)] {
        delays_.erase(id);
        fn();
    });
    return id;
}

Timers::TimerId Timers::interval(double ms, std::function<void()> fn) {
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
