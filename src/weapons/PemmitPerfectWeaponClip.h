#pragma once

#include "weapons/SummonedWeaponClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

// The pemmit perfect weapon: four mode moskins light up one by one, the
// trigger plays a finish by how many are set (one: that mode's, all four: the
// maximum), and a switch turns the body between sword and gun. It never stops
// a sound.
class PemmitPerfectWeaponClip : public SummonedWeaponClip {
public:
    PemmitPerfectWeaponClip();

    void pushUnique(std::string_view mode);
    // The combine cue, once per set of all four modes.
    void playAllMoskinSound();
    void clearAllLed();

    bool isGunMode = false;
    bool isAllMoskin = false;
    std::vector<std::string> COMMONMOSKIN;

private:
    void comeOnScreen() override;
    void pressMode(std::string_view mode);
    void pullTrigger();
    void changeMode();
};

}  // namespace beltsim
