#include "menus/MirelPanelRightClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

namespace {
constexpr int restFrame = 1;
constexpr int openFrame = 6;     // the end of "active"
constexpr int handOffFrame = 11;  // in "unactive": the left panel starts closing
}  // namespace

MirelPanelRightClip::MirelPanelRightClip() {
    addFrameScript(restFrame, [this] { stop(); });
    addFrameScript(openFrame, [this] { stop(); });
    addFrameScript(handOffFrame, [this] {
        Clip* belt = SimulatorRoot::of(*this).child("areaMirelDriver");
        if (Clip* left = belt ? belt->child("panelLeft") : nullptr) left->gotoAndPlay("unactive");
    });
}

BELTSIM_BEHAVIOUR(MirelPanelRightClip, .labels = {"active", "unactive"});

}  // namespace beltsim
