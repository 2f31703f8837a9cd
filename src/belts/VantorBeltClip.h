#pragma once

#include "core/BeltClip.h"
#include "platform/Sound.h"

#include <map>
#include <string>
#include <string_view>

namespace beltsim {

class SimulatorRoot;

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

private:
    void comeOnScreen();
    SimulatorRoot& root() const;
    SoundAsset sound(std::string_view cueName) const;
    bool isAddOnUnit() const;
    bool isFennickUnit() const;
    bool isKey(std::string_view keyId) const;

    // Key steps before the transformation, one per tap.
    bool needsLidOnly() const;
    bool needsAuthorize() const;
    bool needsLid() const;
    bool needsReady() const;
    bool needsPress() const;
    void openLidOnly(Clip* areaLid, bool isMetalNotReadyHenshin);
    void authorize(Clip* areaLid, bool isMetalNotReadyHenshin);
    void openLid(Clip* areaLid, bool isMetalNotReadyHenshin);
    void setReady(Clip* areaLid, bool isMetalNotReadyHenshin);
    void press(Clip* areaLid, bool isMetalNotReadyHenshin);

    void thessickInsertion(SoundAsset pressCue);
    SoundAsset defaultClosingCue() const;
    void pressImpactButton();
    void tapMetalKey();

    std::map<std::string, SoundAsset, std::less<>> sounds_;
};

}  // namespace beltsim
