#pragma once

#include "platform/Clip.h"

namespace beltsim {

// The belt button: opens the device menu on its belt page.
class BeltMenuButtonClip : public Clip {
public:
    BeltMenuButtonClip();
};

}  // namespace beltsim
