/*
 * Switches the key menu panel between hidden and shown, and makes sure a weapon's request for a
 * key lasts for one opening only.
 */
#include "menus/KeyMenuPanelClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

KeyMenuPanelClip::KeyMenuPanelClip() {
    addFrameScript(1, [this] {
        stop();
        isOtherMenu.clear();
    });
    addFrameScript(2, [this] {
        stop();
        if (Clip* close = child("closeAreaBuckle")) close->onTap([this](const TapEvent&) { onCloseButton(); });
    });
}

void KeyMenuPanelClip::closeMenu() {
    // Clearing here as well as on frame 1 means the target is gone as soon as this returns,
    // without relying on when the frame script runs.
    isOtherMenu.clear();
    gotoAndStop("none");
}

// The special pages are one-shot: closing them brings back the main page next time.
void KeyMenuPanelClip::onCloseButton() {
    std::string& selectMenu = SimulatorRoot::of(*this).riderMember.selectMenu;
    if (selectMenu == "quelm" || selectMenu == "olvatcard") selectMenu = "main";
    closeMenu();
}

BELTSIM_BEHAVIOUR(KeyMenuPanelClip, .children = {"areaBuckle", "closeAreaBuckle"}, .labels = {"none", "active"});

}  // namespace beltsim
