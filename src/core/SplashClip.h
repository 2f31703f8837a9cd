#pragma once

#include "platform/Clip.h"

namespace beltsim {

// The start screen's play button: plays its intro once (frames 1 to 83), then
// loops frames 84 to 123 and accepts the play tap from frame 84 on.
class SplashClip : public Clip {
public:
    SplashClip();
    bool isReady = false;
};

}  // namespace beltsim
