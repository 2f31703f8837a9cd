/*
 * Wires the unit control's two buttons and takes an add-on unit off the vantor belt. Removal first
 * writes the plain unit name to riderMember, then swaps the belt's unit clip, clears the key and
 * refreshes the form, so those calls run with the new name in place. The out cue comes last
 * because all sounds are stopped just before it.
 */
#include "belts/UnitPanelClip.h"

#include "belts/KeyPanelClip.h"
#include "belts/VantorBeltClip.h"
#include "core/SimulatorRoot.h"
#include "menus/KeyMenuTargets.h"
#include "platform/Behaviours.h"

namespace beltsim {

UnitPanelClip::UnitPanelClip() {
    addFrameScript(1, [this] { stop(); });
    addFrameScript(2, [this] {
        stop();
        if (Clip* remove = child("removeButton")) remove->onTap([this](const TapEvent&) { clearUnitVantor(); });
    });
}

void UnitPanelClip::onCreated() {
    fennickDriverOutSound_ = SimulatorRoot::of(*this).commonSound("fennickDriverOutSound");
    if (Clip* active = child("activeButton")) {
        active->onTap([this](const TapEvent&) {
            if (Clip* menu = SimulatorRoot::of(*this).child("areaMenuOther")) menu->gotoAndStop("unit");
        });
    }
}

void UnitPanelClip::clearUnitVantor() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    RiderMember& m = root.riderMember;
    m.unitName = m.isJurnetRed ? "unit_vantorred" : "unit_vantor";
    // Each target is looked up and cast separately, so one that is absent is skipped and the
    // removal still completes.
    if (auto* belt = dynamic_cast<VantorBeltClip*>(root.child("areaVantorDriver"))) belt->changeUnitDriver(m.unitName);
    if (auto* keyPanel = dynamic_cast<KeyPanelClip*>(root.child("displaySelectLumbrel"))) keyPanel->clearTembrilKey();
    if (auto* form = dynamic_cast<FormBodyTarget*>(root.findChild("areaForm"))) form->displayFormBody({});
    // Silences the key's out cue: only the unit's is heard.
    root.stopAllSounds();
    gotoAndStop("none");
    fennickDriverOutSound_.play();
}

BELTSIM_BEHAVIOUR(UnitPanelClip, .children = {"activeButton", "removeButton"}, .labels = {"none", "remove"},
                  .cues = {"fennickDriverOutSound"});

}  // namespace beltsim
