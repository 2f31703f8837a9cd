/*
 * Handles authorising and ejecting at the unit. Authorising sets isAuthorize in the root's rider
 * record and isOpen here; the eject goes through the key panel and then closes the button again.
 * isOpen records that this unit's button was opened, so that clearDataUnit moves it back only
 * then.
 */
#include "weapons/UnitBaseClip.h"

#include "belts/KeyPanelClip.h"
#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

namespace beltsim {

UnitBaseClip::UnitBaseClip() {
    addFrameScript(1, [this] {
        isOpen = false;
        SimulatorRoot& root = SimulatorRoot::of(*this);
        scanSound_ = root.commonSound("vantorDriverAuthoriserScanSound");
        beforeSound_ = root.commonSound("vantorDriverAuthoriserBeforeSound");
        loopSound_ = root.commonSound("fennickDriverLoopSound");
        if (Clip* b = child("activeButton")) b->onTap([this](const TapEvent&) { onAuthorise(); });
        if (Clip* b = child("baseUnitButton")) b->onTap([this](const TapEvent&) { onEject(); });
    });
}

void UnitBaseClip::onAuthorise() {
    RiderMember& m = SimulatorRoot::of(*this).riderMember;
    // The flag belongs to the root's record, so an authorisation made by another control also
    // blocks this button.
    if (m.isAuthorize) return;
    if (Clip* b = child("activeButton")) b->gotoAndPlay("active");
    m.isAuthorize = true;
    isOpen = true;
    // Nothing is stopped: the loop runs until the belt's press stops every sound.
    scanSound_.play();
    chain(this).play(beforeSound_).play(loopSound_, Repeat{9999});
}

void UnitBaseClip::onEject() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    if (!root.riderMember.isHenshin) return;
    // Clearing the key runs code outside this clip that may remove it, so a reference that can be
    // tested is taken first and checked before the clip is used again.
    ClipRef self = ref();
    if (auto* panel = dynamic_cast<KeyPanelClip*>(root.findChild("displaySelectLumbrel"))) panel->clearTembrilKey();
    if (!self) return;
    if (Clip* b = child("activeButton")) b->gotoAndPlay("unactive");
    isOpen = false;
}

void UnitBaseClip::clearDataUnit() {
    if (!isOpen) return;
    isOpen = false;
    if (Clip* b = child("activeButton")) b->gotoAndPlay("unactive");
}

BELTSIM_BEHAVIOUR(UnitBaseClip, .children = {"activeButton", "baseUnitButton"},
                  .cues = {"vantorDriverAuthoriserScanSound", "vantorDriverAuthoriserBeforeSound",
                           "fennickDriverLoopSound"});

}  // namespace beltsim
