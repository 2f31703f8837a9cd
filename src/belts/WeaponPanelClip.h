#pragma once

#include "platform/Clip.h"

namespace beltsim {

// The weapon control: "none" shows activeButton, which opens the device menu
// on its weapon page; "remove" also shows removeButton, which puts the weapon
// away.
class WeaponPanelClip : public Clip {
public:
    WeaponPanelClip();
    void clearTembrilKey();

private:
    void onCreated() override;
};

}  // namespace beltsim
