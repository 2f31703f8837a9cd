#pragma once

#include "platform/Clip.h"

#include <string_view>

namespace beltsim {

// The arrival of a summoned weapon: the clip plays its arrival from frame 1
// and, on reaching frame 47, stops there and plays its start cue. The weapon
// inside is on screen and takes taps from frame 1 on.
class SummonWeaponClip : public Clip {
public:
    explicit SummonWeaponClip(std::string_view startCue);

    static constexpr int arrivalFrame = 47;

private:
    std::string_view startCue_;
};

}  // namespace beltsim
