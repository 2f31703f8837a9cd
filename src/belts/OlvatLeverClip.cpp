#include "belts/OlvatLeverClip.h"

#include "belts/OlvatBeltClip.h"
#include "platform/Behaviours.h"

namespace beltsim {

namespace {
constexpr int paperFrame = 31;  // the lever's run hands on to the card paper here
}

OlvatLeverClip::OlvatLeverClip() {
    addFrameScript(1, [this] {
        belt_ = parent() ? parent()->ref() : ClipRef{};
        stop();
    });
    addFrameScript(paperFrame, [this] {
        if (Clip* belt = belt_.get()) {
            if (Clip* paper = belt->child("olvatpaper")) paper->gotoAndPlay("active");
        }
    });
}

BELTSIM_BEHAVIOUR(OlvatLeverClip, .labels = {"active"});

}  // namespace beltsim
