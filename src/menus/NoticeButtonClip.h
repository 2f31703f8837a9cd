#pragma once

#include "menus/PanelOpenerClip.h"

namespace beltsim {

// The notice button: opens the notice panel.
class NoticeButtonClip : public PanelOpenerClip {
public:
    NoticeButtonClip() : PanelOpenerClip("areaNoti", "active") {}
};

}  // namespace beltsim
