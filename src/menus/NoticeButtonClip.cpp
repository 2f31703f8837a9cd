#include "menus/NoticeButtonClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

NoticeButtonClip::NoticeButtonClip() {
    addFrameScript(1, [this] {
        stop();
        if (Clip* b = child("activeButton")) {
            b->onTap([this](const TapEvent&) {
                if (Clip* panel = SimulatorRoot::of(*this).findChild("areaNoti")) panel->gotoAndStop("active");
            });
        }
    });
}

BELTSIM_BEHAVIOUR(NoticeButtonClip, .children = {"activeButton"});

}  // namespace beltsim
