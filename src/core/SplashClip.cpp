/*
 * Sets isReady from frame scripts; the root reads it to ignore play taps before frame 84.
 */
#include "core/SplashClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

SplashClip::SplashClip() {
    addFrameScript(1, [this] { isReady = false; });
    addFrameScript(84, [this] { isReady = true; });
    addFrameScript(123, [this] { gotoAndPlay(84); });
}

BELTSIM_BEHAVIOUR(SplashClip);

}  // namespace beltsim
