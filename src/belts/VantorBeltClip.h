#pragma once

#include "core/BeltClip.h"
#include "platform/Sound.h"

#include <string>
#include <string_view>

namespace beltsim {

// The main belt: scan and authorise, open the lid, lower the key, press it in
// and transform; then every key tap plays a finish, whose closing cue the
// impact button's level can replace.
class VantorBeltClip : public BeltClip {
public:
    VantorBeltClip();
    void playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) override;
    void playFinishSound() override;
    // The unit clip at index 0 of areaUnit.
    Clip* getUnitExist() const;
    // Puts a fresh unit clip of this library class into areaUnit in place of the old one.
    void changeUnitDriver(std::string_view className);

    int finishNumber = 0;
    std::string textFinishString;
    SoundAsset impactButtonSound;
    SoundAsset vantorDriverFinishSoundCustom;
};

}  // namespace beltsim
