/*
 * Fires, charges and switches a two-mode weapon. Each mode has its own finish flag: a completed
 * charge sets the one of the current mode, the trigger spends it, and a mode switch clears both.
 * Built with its own stop list, it silences just the cues its own chains started when the trigger
 * or the pull handle is used.
 */
#include "weapons/WemblyBusterClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

namespace {
const std::vector<std::string> wemblyCues = {
    "vx5GunAttackSound",          "vx5BladeAttackSound",  "vx5BoostChargeSound",
    "vx5BoostChargeLoopSound",    "vx5BoostTacticalVictorySound", "vx5BladeBoostTacticalVictorySound",
    "vx5BladeModeSound",          "vx5GunModeSound",
};
constexpr Repeat waitingLoop{9999};
}  // namespace

WemblyBusterClip::WemblyBusterClip() : SummonedWeaponClip(wemblyCues, Stops::ownList) {}

void WemblyBusterClip::comeOnScreen() {
    isVX5GunMode = true;
    isVX5GunFinish = false;
    isVX5BladeFinish = false;
    stopPart("effectGun", "none");
    onTapOf("activeButtonOver", [this] { pullTrigger(); });
    onTapOf("pullButton", [this] { pullCharge(); });
    onTapOf("viewfinder", [this] { switchMode(); });
}

void WemblyBusterClip::pullTrigger() {
    stopOwnSounds();
    playPart("activeButton", "active");
    // At most one of the two flags is set, because a switch clears both before the mode changes.
    if (isVX5GunFinish) {
        playPart("effectGun", "active");
        cues().with(sound("vx5BoostTacticalVictorySound"));
        isVX5GunFinish = false;
    } else if (isVX5BladeFinish) {
        cues().with(sound("vx5BladeBoostTacticalVictorySound"));
        isVX5BladeFinish = false;
    } else {
        cues().with(sound(isVX5GunMode ? "vx5GunAttackSound" : "vx5BladeAttackSound"));
    }
}

void WemblyBusterClip::pullCharge() {
    stopOwnSounds();
    playPart("pullButton", "active");
    cues()
        .play(sound("vx5BoostChargeSound"))
        .with(sound("vx5BoostChargeLoopSound"), waitingLoop)
        .then([this] {
            // The mode is read when this step runs, not at the pull: a pull in gun mode followed
            // by a switch during the charge cue arms the blade finish.
            if (isVX5GunMode) isVX5GunFinish = true;
            else isVX5BladeFinish = true;
        });
}

void WemblyBusterClip::switchMode() {
    isVX5GunFinish = false;
    isVX5BladeFinish = false;
    if (isVX5GunMode) {
        playPart("viewfinder", "active");
        cues().with(sound("vx5BladeModeSound"));
        isVX5GunMode = false;
    } else {
        stopPart("viewfinder", "none");
        cues().with(sound("vx5GunModeSound"));
        isVX5GunMode = true;
    }
}

BELTSIM_BEHAVIOUR(WemblyBusterClip,
                  .children = {"activeButtonOver", "activeButton", "pullButton", "viewfinder", "effectGun"},
                  .cues = wemblyCues);

}  // namespace beltsim
