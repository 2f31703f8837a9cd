/*
 * Plays a riser holder's out and in animations and finds the belt among its children by type;
 * neither animation call changes the belt's isOpenBrennock.
 */
#include "belts/RiserHolderClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

RiserDock* RiserHolderClip::riserBelt() const {
    for (const auto& c : children())
        if (auto* belt = dynamic_cast<RiserDock*>(c.get())) return belt;
    return nullptr;
}

void RiserHolderClip::undock() { gotoAndPlay("active"); }

void RiserHolderClip::dock() { gotoAndPlay("unactive"); }

BELTSIM_BEHAVIOUR(RiserHolderClip, .children = {"areaKeyOver"}, .labels = {"active", "unactive"});

}  // namespace beltsim
