#pragma once

#include "platform/Clip.h"

namespace beltsim {

// The notice panel: hidden on frame 1, shown with its close button on "active".
class NoticePanelClip : public Clip {
public:
    NoticePanelClip();
};

}  // namespace beltsim
