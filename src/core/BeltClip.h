#pragma once

#include "platform/Clip.h"

namespace beltsim {

// What the root's key insertion dispatch expects of every belt clip: one tap
// on the key's body or lid advances the belt's own insertion steps.
class BeltClip : public Clip {
public:
    virtual void playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) = 0;
    // The vantor, mirel, quelm and olvat belts play a finish on a key tap after
    // the transformation; the others have no such step.
    virtual void playFinishSound() {}
};

}  // namespace beltsim
