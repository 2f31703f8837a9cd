#pragma once

#include "platform/Clip.h"

namespace beltsim {

// The thessick key's metal button. Its press animation, when it reaches its
// resting frame, slides in the active belt's metal key.
class ThessickMetalButtonClip : public Clip {
public:
    ThessickMetalButtonClip();

private:
    void startMetalKey();
};

}  // namespace beltsim
