/*
 * Stops the left panel at both ends of its movement and starts the right panel once this one is
 * fully open.
 */
#include "menus/MirelPanelLeftClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

namespace {
constexpr int restFrame = 1;
constexpr int openFrame = 6;  // the end of "active"
}  // namespace

MirelPanelLeftClip::MirelPanelLeftClip() {
    addFrameScript(restFrame, [this] { stop(); });
    addFrameScript(openFrame, [this] {
        stop();
        // Looked up on arrival, so a missing belt or right panel just ends the sequence here.
        Clip* belt = SimulatorRoot::of(*this).child("areaMirelDriver");
        if (Clip* right = belt ? belt->child("panelRight") : nullptr) right->gotoAndPlay("active");
    });
}

BELTSIM_BEHAVIOUR(MirelPanelLeftClip, .labels = {"active", "unactive"});

}  // namespace beltsim
