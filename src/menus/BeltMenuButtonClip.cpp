/*
 * Registers the belt button with its activeButton child; the opening itself is inherited from
 * PanelOpenerClip.
 */
#include "menus/BeltMenuButtonClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

BELTSIM_BEHAVIOUR(BeltMenuButtonClip, .children = {"activeButton"});

}  // namespace beltsim
