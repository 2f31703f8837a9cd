/*
 * Runs the authoriser's two buttons. The script on frame 1 fetches the sounds and attaches the tap
 * handlers, so taps have an effect only after it has run. Authorising sets a flag on the root's
 * riderMember and starts the sounds; ejecting hands over to the key panel, found through the root.
 */
#include "weapons/AuthoriserClip.h"

#include "belts/KeyPanelClip.h"
#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

namespace beltsim {

AuthoriserClip::AuthoriserClip() {
    addFrameScript(1, [this] {
        SimulatorRoot& root = SimulatorRoot::of(*this);
        scanSound_ = root.commonSound("vantorDriverAuthoriserScanSound");
        beforeSound_ = root.commonSound("vantorDriverAuthoriserBeforeSound");
        loopSound_ = root.commonSound("vantorDriverAuthoriserLoopSound");
        if (Clip* b = child("activeButtonOver")) b->onTap([this](const TapEvent&) { onAuthorise(); });
        if (Clip* b = child("baseUnitButton")) b->onTap([this](const TapEvent&) { onEject(); });
    });
}

void AuthoriserClip::onAuthorise() {
    RiderMember& m = SimulatorRoot::of(*this).riderMember;
    // The flag is set below, so repeated taps can't start a second loop on top of the first while
    // it stays set.
    if (m.isAuthorize) return;
    if (Clip* b = child("activeButton")) b->gotoAndPlay("active");
    m.isAuthorize = true;
    scanSound_.play();
    chain(this).play(beforeSound_).play(loopSound_, Repeat{9999});
}

void AuthoriserClip::onEject() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    if (!root.riderMember.isHenshin) return;
    // The cast gives null for a missing child as well as for one of another type; then nothing is
    // cleared.
    if (auto* panel = dynamic_cast<KeyPanelClip*>(root.findChild("displaySelectLumbrel"))) panel->clearTembrilKey();
}

BELTSIM_BEHAVIOUR(AuthoriserClip, .children = {"activeButtonOver", "activeButton", "baseUnitButton"},
                  .cues = {"vantorDriverAuthoriserScanSound", "vantorDriverAuthoriserBeforeSound",
                           "vantorDriverAuthoriserLoopSound"});

}  // namespace beltsim
