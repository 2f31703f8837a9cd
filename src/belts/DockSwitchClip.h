#pragma once

#include "platform/Clip.h"
#include "platform/Sound.h"

#include <map>
#include <string_view>

namespace beltsim {

// The dock switch beside a riser belt: its activeButton takes the riser out
// of its holder or puts it back, with the belt's undock or dock cue. It stops
// no sound and reads no other state.
class DockSwitchClip : public Clip {
public:
    DockSwitchClip();
    void toggleDock();

private:
    void onCreated() override;
    std::map<std::string_view, SoundAsset> cues_;
};

}  // namespace beltsim
