#include "menus/BeltMenuButtonClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

BeltMenuButtonClip::BeltMenuButtonClip() {
    addFrameScript(1, [this] {
        stop();
        if (Clip* b = child("activeButton")) {
            b->onTap([this](const TapEvent&) {
                if (Clip* menu = SimulatorRoot::of(*this).findChild("areaMenuOther")) menu->gotoAndStop("henshinbelt");
            });
        }
    });
}

BELTSIM_BEHAVIOUR(BeltMenuButtonClip, .children = {"activeButton"});

}  // namespace beltsim
