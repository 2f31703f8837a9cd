#pragma once

#include "platform/Clip.h"
#include "platform/ClipRef.h"

#include <string_view>

namespace beltsim {

// The two select clips of the olvat belt (selectFinishButton and
// selectWeaponButton): each rests on frame 1, runs its "ready" sequence up to
// frame 20 and offers its selectButton there. A tap fixes the belt's outcome,
// puts the other select at "none" and plays "active".
class OlvatSelectClip : public Clip {
public:
    enum class Kind { finish, weapon };
    explicit OlvatSelectClip(Kind kind);

private:
    void select();

    Kind kind_;
    ClipRef belt_;
};

}  // namespace beltsim
