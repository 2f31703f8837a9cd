#pragma once

#include "weapons/SummonedWeaponClip.h"

namespace beltsim {

// The ruvex moskin beside the pemmit weapon: a lever chain, and the clock-up
// that counts its loop six times, then the end loop three times.
class RuvexMoskinClip : public SummonedWeaponClip {
public:
    RuvexMoskinClip();

private:
    void comeOnScreen() override;
    void pullLever();
    void clockUp();
};

}  // namespace beltsim
