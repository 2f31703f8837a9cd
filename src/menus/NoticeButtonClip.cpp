/*
 * Registers the notice button with its activeButton child; PanelOpenerClip supplies the behaviour.
 */
#include "menus/NoticeButtonClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

BELTSIM_BEHAVIOUR(NoticeButtonClip, .children = {"activeButton"});

}  // namespace beltsim
