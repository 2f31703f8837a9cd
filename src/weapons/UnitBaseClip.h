#pragma once

#include "platform/Clip.h"
#include "platform/Sound.h"

namespace beltsim {

// The base of the fennick and galdry units: its button authorises the key on
// the vantor belt, its eject button ejects the key once transformed.
class UnitBaseClip : public Clip {
public:
    UnitBaseClip();
    // Puts the authorise button back after a key eject.
    void clearDataUnit();
    bool isOpen = false;

private:
    void onAuthorise();
    void onEject();
    SoundAsset scanSound_, beforeSound_, loopSound_;
};

}  // namespace beltsim
