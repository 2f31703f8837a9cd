#pragma once

#include "weapons/SummonedWeaponClip.h"

namespace beltsim {

// The hobbart: its card arms the finish, the next attack plays it. It never
// stops a sound.
class HobbartClip : public SummonedWeaponClip {
public:
    HobbartClip();
    bool isFinish = false;

private:
    void comeOnScreen() override;
    void pushCard();
    void attack();
};

}  // namespace beltsim
