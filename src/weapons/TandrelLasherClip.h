#pragma once

#include "weapons/SummonedWeaponClip.h"

namespace beltsim {

// The tandrel lasher: the stamp arms the finish over a waiting loop, the next
// attack plays the slash.
class TandrelLasherClip : public SummonedWeaponClip {
public:
    TandrelLasherClip();
    bool isFinish = false;

private:
    void comeOnScreen() override;
    void stamp();
    void attack();
};

}  // namespace beltsim
