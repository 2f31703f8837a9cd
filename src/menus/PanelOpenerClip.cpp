/*
 * Turns a tap on activeButton into a jump of another root child, looked up afresh at each tap.
 */
#include "menus/PanelOpenerClip.h"

#include "core/SimulatorRoot.h"

namespace beltsim {

// Both views are stored without copying the text, so pass strings that outlive the clip, such as
// literals.
PanelOpenerClip::PanelOpenerClip(std::string_view target, std::string_view label) : target_(target), label_(label) {
    addFrameScript(1, [this] {
        stop();
        if (Clip* b = child("activeButton")) {
            b->onTap([this](const TapEvent&) {
                if (Clip* panel = SimulatorRoot::of(*this).findChild(target_)) panel->gotoAndStop(label_);
            });
        }
    });
}

}  // namespace beltsim
