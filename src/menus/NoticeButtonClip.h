#pragma once

#include "platform/Clip.h"

namespace beltsim {

// The notice button: opens the notice panel.
class NoticeButtonClip : public Clip {
public:
    NoticeButtonClip();
};

}  // namespace beltsim
