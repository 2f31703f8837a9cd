#pragma once

#include "platform/Clip.h"

#include <string_view>

namespace beltsim {

// A small button clip that rests on frame 1; a tap on its activeButton moves
// a root child (a menu or panel) to a label and stops it there.
class PanelOpenerClip : public Clip {
public:
    PanelOpenerClip(std::string_view target, std::string_view label);

private:
    std::string_view target_;
    std::string_view label_;
};

}  // namespace beltsim
