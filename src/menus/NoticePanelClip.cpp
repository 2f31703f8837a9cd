#include "menus/NoticePanelClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

NoticePanelClip::NoticePanelClip() {
    addFrameScript(1, [this] { stop(); });
    // buttonClose is a fresh instance each time the panel opens.
    addFrameScript(2, [this] {
        stop();
        if (Clip* b = child("buttonClose")) b->onTap([this](const TapEvent&) { gotoAndStop("none"); });
    });
}

BELTSIM_BEHAVIOUR(NoticePanelClip, .children = {"buttonClose"}, .labels = {"none", "active"});

}  // namespace beltsim
