#pragma once

#include "platform/Clip.h"

namespace beltsim {

// The dock state of a riser belt clip: true while the riser is out of its
// holder. Riser belt clips carry it; only the dock switch changes it.
class RiserDock {
public:
    virtual ~RiserDock() = default;
    bool isOpenBrennock = false;
};

// The holder a riser belt sits in (areaBrennockDriver, areaCalvenorDriver,
// areaYorvaneShotDriver, areaYorvaneSlashDriver): it holds the riser key-over
// slot and the belt clip, and animates the riser out ("active") and back in
// ("unactive").
class RiserHolderClip : public Clip {
public:
    // The riser belt clip in this holder, or nullptr.
    RiserDock* riserBelt() const;
    void undock();
    void dock();
};

}  // namespace beltsim
