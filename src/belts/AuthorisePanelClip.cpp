/*
 * Drives the quelm belt's authorise panel: one button leads to the key menu, the other undoes the
 * authorisation and ejects the key. onCreated fetches the out cue and wires activeButton, while
 * the frame 2 script wires removeButton each time it runs. The eject reads the key flags in the
 * shared member record, resets the belt, clears the record and returns the panel to "none".
 */
#include "belts/AuthorisePanelClip.h"

#include "belts/QuelmBeltClip.h"
#include "core/SimulatorRoot.h"
#include "menus/KeyMenuTargets.h"
#include "platform/Behaviours.h"

namespace beltsim {

AuthorisePanelClip::AuthorisePanelClip() {
    addFrameScript(1, [this] { stop(); });
    // removeButton exists on frame 2 only, a fresh instance each time.
    addFrameScript(2, [this] {
        stop();
        if (Clip* remove = child("removeButton")) remove->onTap([this](const TapEvent&) { clearTembrilKey(); });
    });
}

void AuthorisePanelClip::onCreated() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    outSound_ = root.commonSound("quelmdriverOutSound");
    if (Clip* active = child("activeButton")) {
        active->onTap([this](const TapEvent&) {
            SimulatorRoot& r = SimulatorRoot::of(*this);
            // Set before the menu moves, so whatever runs on "active" already finds the quelm page
            // chosen.
            r.riderMember.selectMenu = "quelm";
            if (Clip* menu = r.child("areaMenuList")) menu->gotoAndStop("active");
        });
    }
}

void AuthorisePanelClip::clearTembrilKey() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    auto* belt = dynamic_cast<QuelmBeltClip*>(root.findChild("areaQuelmDriver"));
    root.stopAllSounds();
    // The flags are read before clearMemberData clears the record, and the cue starts after
    // stopAllSounds, which would otherwise cut it off.
    if (root.riderMember.itemSelect.indriver || root.riderMember.metalIndriver) {
        outSound_.play();
        if (belt) belt->closeDoors();
    }
    if (belt) {
        for (std::string_view part : {"metalKey", "areaKeyUnder"})
            if (Clip* c = belt->child(part)) c->gotoAndStop("none");
        belt->clearAuthorizeKey();
        belt->clearScan();
    }
    root.numberPressKey = 1;
    root.clearMemberData();
    if (Clip* keyPanel = root.findChild("displaySelectLumbrel")) keyPanel->gotoAndStop("none");
    if (auto* form = dynamic_cast<FormBodyTarget*>(root.findChild("areaForm"))) form->displayFormBody("pradow");
    gotoAndStop("none");
}

BELTSIM_BEHAVIOUR(AuthorisePanelClip, .children = {"activeButton", "removeButton"}, .labels = {"none", "remove"},
                  .cues = {"quelmdriverOutSound"});

}  // namespace beltsim
