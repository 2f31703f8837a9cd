#pragma once

#include "platform/Clip.h"

namespace beltsim {

// A belt part with a lid button: once transformed, a tap ejects the key with
// the active belt's eject behaviour; before that it does nothing.
class LidEjectClip : public Clip {
public:
    LidEjectClip();
};

}  // namespace beltsim
