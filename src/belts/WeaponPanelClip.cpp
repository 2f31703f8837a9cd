/*
 * Lets the user open the device menu's weapon page from the panel and put the weapon away again;
 * removal silences the root, then returns both areaWeapon and this panel to "none".
 */
#include "belts/WeaponPanelClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

WeaponPanelClip::WeaponPanelClip() {
    addFrameScript(1, [this] { stop(); });
    addFrameScript(2, [this] {
        stop();
        // Bound when this frame runs, because "none" shows no removeButton for onCreated to find.
        if (Clip* remove = child("removeButton")) remove->onTap([this](const TapEvent&) { clearTembrilKey(); });
    });
}

void WeaponPanelClip::onCreated() {
    if (Clip* active = child("activeButton")) {
        active->onTap([this](const TapEvent&) {
            if (Clip* menu = SimulatorRoot::of(*this).child("areaMenuOther")) menu->gotoAndStop("weapon");
        });
    }
}

void WeaponPanelClip::clearTembrilKey() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    root.stopAllSounds();
    if (Clip* weapon = root.child("areaWeapon")) weapon->gotoAndStop("none");
    gotoAndStop("none");
}

BELTSIM_BEHAVIOUR(WeaponPanelClip, .children = {"activeButton", "removeButton"}, .labels = {"none", "remove"});

}  // namespace beltsim
