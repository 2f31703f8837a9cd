#pragma once

#include "core/BeltClip.h"
#include "platform/Sound.h"

#include <map>
#include <string>
#include <string_view>

namespace beltsim {

class SimulatorRoot;
struct FinishCues;

// The mirel belt: three key taps open the lid, set the key ready and press it
// in; then every key tap plays a finish. Its top button picks one of ten
// finish levels after a key transformation, and before any transformation
// takes the belt into its keyless mirelzero form, whose attacks it then plays.
class MirelBeltClip : public BeltClip {
public:
    MirelBeltClip();
    void playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) override;
    void playFinishSound() override;

    int numberFinish = 0;  // the chosen finish level; in the mirelzero form the attack counter
    SoundAsset mirelDriverFinishSoundCustom;
    int finishNumber = 0;

private:
    void comeOnScreen();
    SimulatorRoot& root() const;
    SoundAsset sound(std::string_view cueName) const;
    bool isKey(std::string_view keyId) const;
    FinishCues finishCues();

    bool needsLid() const;
    bool needsReady() const;
    bool needsPress() const;
    void openLid(Clip* areaLid, bool isMetalNotReadyHenshin);
    void setReady(Clip* areaLid, bool isMetalNotReadyHenshin);
    void press(Clip* areaLid, bool isMetalNotReadyHenshin);
    void thessickInsertion();

    void pressTopButton();
    void enterMirelZero();
    void playMirelZeroAttack();
    void advanceFinishLevel();
    void tapPanelRight();
    void tapMetalKey();
    void playPart(std::string_view part, std::string_view label);
    void stopPart(std::string_view part, std::string_view label);
    void showLevel(int level);

    std::map<std::string, SoundAsset, std::less<>> sounds_;
};

}  // namespace beltsim
