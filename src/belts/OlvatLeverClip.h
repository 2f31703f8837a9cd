#pragma once

#include "platform/Clip.h"
#include "platform/ClipRef.h"

namespace beltsim {

// The olvat belt's lever: rests on frame 1; when its "active" run reaches
// frame 31 it makes the belt's card paper play "active".
class OlvatLeverClip : public Clip {
public:
    OlvatLeverClip();

private:
    ClipRef belt_;
};

}  // namespace beltsim
