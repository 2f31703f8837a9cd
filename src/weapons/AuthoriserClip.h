#pragma once

#include "platform/Clip.h"
#include "platform/Sound.h"

namespace beltsim {

// The stand-alone authoriser that serves while the holmat unit is attached.
class AuthoriserClip : public Clip {
public:
    AuthoriserClip();

private:
    void onAuthorise();
    void onEject();
    SoundAsset scanSound_, beforeSound_, loopSound_;
};

}  // namespace beltsim
