#pragma once

#include "menus/PanelOpenerClip.h"

namespace beltsim {

// The belt button: opens the device menu on its belt page.
class BeltMenuButtonClip : public PanelOpenerClip {
public:
    BeltMenuButtonClip() : PanelOpenerClip("areaMenuOther", "henshinbelt") {}
};

}  // namespace beltsim
