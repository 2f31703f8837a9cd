#pragma once

#include "weapons/SummonedWeaponClip.h"

namespace beltsim {

// The wembly buster: a gun with a blade mode. Its pull handle charges a
// finish, armed only once the charge cue has played to its end; the trigger
// fires it or the plain attack of the mode. It stops only the sounds it
// started itself.
class WemblyBusterClip : public SummonedWeaponClip {
public:
    WemblyBusterClip();

    bool isVX5GunMode = true;
    bool isVX5GunFinish = false;
    bool isVX5BladeFinish = false;
    // The handles this weapon started, which its own stop silences.
    const StopList& stopAllSoundArr() const { return stopList(); }

private:
    void comeOnScreen() override;
    void pullTrigger();
    void pullCharge();
    void switchMode();
};

}  // namespace beltsim
