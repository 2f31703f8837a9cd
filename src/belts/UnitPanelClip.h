#pragma once

#include "platform/Clip.h"
#include "platform/Sound.h"

namespace beltsim {

// The vantor belt's unit control: "none" shows activeButton, which opens the
// device menu on its unit page; "remove" also shows removeButton, which takes
// the add-on unit off again.
class UnitPanelClip : public Clip {
public:
    UnitPanelClip();
    // Back to the plain (or red) unit: the key is ejected, the form display
    // refreshed, and only the unit's out cue is heard.
    void clearUnitVantor();

private:
    void onCreated() override;
    SoundAsset fennickDriverOutSound_;
};

}  // namespace beltsim
