#pragma once

#include "platform/EventLoop.h"
#include "platform/Sound.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace beltsim {

// Sounds "play" for the duration the library gives them, on the virtual clock.
class HeadlessSound : public SoundBackend {
public:
    HeadlessSound(EventLoop& loop, SoundService& service) : loop_(loop), service_(service) {}
    void start(std::uint32_t handleId, const SoundDef& def, double startMs, int repeatCount) override;
    void stop(std::uint32_t handleId) override;
    // Completions still to come: one per playing handle.
    std::size_t pendingCount() const { return pending_.size(); }

private:
    EventLoop& loop_;
    SoundService& service_;
    std::map<std::uint32_t, EventId> pending_;
};

}  // namespace beltsim
