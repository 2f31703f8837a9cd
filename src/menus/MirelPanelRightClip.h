#pragma once

#include "platform/Clip.h"

namespace beltsim {

// The mirel belt's right panel: its "active" sequence opens it; its
// "unactive" sequence closes it and then closes the left panel.
class MirelPanelRightClip : public Clip {
public:
    MirelPanelRightClip();
};

}  // namespace beltsim
