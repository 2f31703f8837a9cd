#pragma once

#include "core/UnitDriver.h"
#include "platform/Clip.h"

namespace beltsim {

// The fennick and galdry units: their base authorises, and a key eject
// resets the base through clearDataUnit.
class FennickUnitClip : public Clip, public UnitDriver {
public:
    void clearDataUnit() override;
};

}  // namespace beltsim
