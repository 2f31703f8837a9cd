/*
 * Matches each HTTP outcome to the request still wanted, and turns a 64-bit state into repeatable
 * random numbers. A load takes a fresh id and gives it to the backend; deliver accepts an outcome
 * only under that id.
 */
#include "platform/Network.h"

namespace beltsim {

void HttpLoader::load(const HttpRequest& request) {
    if (outstanding_ != 0 && backend_) backend_->abandon(outstanding_);
    outstanding_ = nextId_++;
    if (backend_) backend_->load(outstanding_, request.url);
}

void HttpLoader::listen(HttpOutcome outcome, Callback<void()> fn) {
    switch (outcome) {
        case HttpOutcome::complete: onComplete_ = std::move(fn); break;
        case HttpOutcome::ioError: onIoError_ = std::move(fn); break;
        case HttpOutcome::securityError: onSecurityError_ = std::move(fn); break;
    }
}

void HttpLoader::unlisten(HttpOutcome outcome) { listen(outcome, nullptr); }

void HttpLoader::deliver(std::uint64_t requestId, HttpOutcome outcome) {
    if (requestId != outstanding_) return;  // abandoned by a later load
    // Cleared, and the listener copied, before the call, so a listener can start a new load or
    // unlisten itself.
    outstanding_ = 0;
    Callback<void()> fn;
    switch (outcome) {
        case HttpOutcome::complete: fn = onComplete_; break;
        case HttpOutcome::ioError: fn = onIoError_; break;
        case HttpOutcome::securityError: fn = onSecurityError_; break;
    }
    if (fn) fn();
}

double Random::next() {
    // splitmix64: the same sequence on every compiler and platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, which a double holds exactly; the largest result is 1 - 2^-53.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

}  // namespace beltsim
