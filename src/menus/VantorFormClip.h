#pragma once

#include "menus/KeyMenuTargets.h"
#include "platform/Clip.h"

namespace beltsim {

// The transformed body beside the main belt: the body of the attached unit.
class VantorFormClip : public Clip, public FormBodyTarget {
public:
    VantorFormClip();
    // Shows the body for unitName of the record; the name given is not used.
    void displayFormBody(std::string_view bodyName = {}) override;
    void clearFormBody();
};

}  // namespace beltsim
