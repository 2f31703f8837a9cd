#pragma once

#include "menus/KeyMenuTargets.h"
#include "platform/Clip.h"

namespace beltsim {

// The transformed body beside the quelm belt: nimbet, or else pradow.
class QuelmFormClip : public Clip, public FormBodyTarget {
public:
    QuelmFormClip();
    void displayFormBody(std::string_view bodyName) override;
    void clearAllFormBody();
};

}  // namespace beltsim
