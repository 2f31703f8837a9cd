#include "keys/ThessickMetalButtonClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

namespace {
constexpr int restFrame = 1;
constexpr int pressedFrame = 6;
}  // namespace

ThessickMetalButtonClip::ThessickMetalButtonClip() {
    addFrameScript(restFrame, [this] { stop(); });
    addFrameScript(pressedFrame, [this] {
        stop();
        startMetalKey();
    });
}

void ThessickMetalButtonClip::startMetalKey() {
    // The metal key is a part of the clip that receives the active belt's key
    // taps; belts that have none (or aren't on screen) start nothing.
    SimulatorRoot& root = SimulatorRoot::of(*this);
    Clip* belt = root.beltClipFor(root.riderMember.henshinBelt);
    if (Clip* metalKey = belt ? belt->findChild("metalKey") : nullptr) metalKey->gotoAndPlay("active");
}

BELTSIM_BEHAVIOUR(ThessickMetalButtonClip, .labels = {"active"});

}  // namespace beltsim
