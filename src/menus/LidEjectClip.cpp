/*
 * Wires the lid button to the key panel, which does the actual ejecting.
 */
#include "menus/LidEjectClip.h"

#include "belts/KeyPanelClip.h"
#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

LidEjectClip::LidEjectClip() {
    addFrameScript(1, [this] {
        if (Clip* b = child("lidButton")) {
            b->onTap([this](const TapEvent&) {
                SimulatorRoot& root = SimulatorRoot::of(*this);
                // Checked at each tap, not when wiring, so the button starts working as soon as
                // the transformation sets the flag.
                if (!root.riderMember.isHenshin) return;
                if (auto* panel = dynamic_cast<KeyPanelClip*>(root.findChild("displaySelectLumbrel")))
                    panel->clearTembrilKey();
            });
        }
    });
}

BELTSIM_BEHAVIOUR(LidEjectClip, .children = {"lidButton"});

}  // namespace beltsim
