#pragma once

#include "platform/Clip.h"

namespace beltsim {

// The mirel belt's left panel: its "active" sequence opens it and then opens
// the right panel.
class MirelPanelLeftClip : public Clip {
public:
    MirelPanelLeftClip();
};

}  // namespace beltsim
