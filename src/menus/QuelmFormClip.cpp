/*
 * Shows one of two bodies by hiding both and then revealing the chosen one.
 */
#include "menus/QuelmFormClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

QuelmFormClip::QuelmFormClip() {
    // The empty name selects pradow, as does any name other than nimbet.
    addFrameScript(1, [this] { displayFormBody({}); });
}

void QuelmFormClip::clearAllFormBody() {
    for (std::string_view body : {"pradow", "nimbet"})
        if (Clip* c = child(body)) c->setVisible(false);
}

void QuelmFormClip::displayFormBody(std::string_view bodyName) {
    clearAllFormBody();
    if (Clip* c = child(bodyName == "nimbet" ? "nimbet" : "pradow")) c->setVisible(true);
}

BELTSIM_BEHAVIOUR(QuelmFormClip, .children = {"pradow", "nimbet"});

}  // namespace beltsim
