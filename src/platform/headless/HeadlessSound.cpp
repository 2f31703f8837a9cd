/*
 * Turns a sound start into a timed completion on the event loop, which a stop cancels.
 */
#include "platform/headless/HeadlessSound.h"

#include "platform/Library.h"

namespace beltsim {

void HeadlessSound::start(std::uint32_t handleId, const SoundDef& def, double startMs, int repeatCount) {
    int times = repeatCount < 1 ? 1 : repeatCount;
    double length = def.durationMs * times - startMs;
    if (length < 0) length = 0;
    pending_[handleId] = loop_.postAfter(length, [this, handleId] {
        // Erased first, so that a start on the same handle made during complete() keeps its new
        // entry.
        pending_.erase(handleId);
        service_.complete(handleId);
    });
}

void HeadlessSound::stop(std::uint32_t handleId) {
    if (auto it = pending_.find(handleId); it != pending_.end()) {
        loop_.cancel(it->second);
        pending_.erase(it);
    }
}

}  // namespace beltsim
