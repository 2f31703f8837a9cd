#pragma once

#include "core/BeltClip.h"
#include "menus/KeyMenuTargets.h"
#include "platform/Sound.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

class SimulatorRoot;

// The olvat belt: a key goes in with three taps (lid, ready, press). After
// the transformation the belt takes a card from the key menu's card page, its
// lever gives the order, and the next key tap plays it: one of the card's
// final attacks drawn at random, or the summon of the card's weapon. A key
// tap without an order plays the punishment finish.
class OlvatBeltClip : public BeltClip, public OlvatCardTarget {
public:
    OlvatBeltClip();

    void playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) override;
    void playFinishSound() override;
    void playOlvatCard(std::string_view card) override;
    // One final-attack cue of the pushed card.
    SoundAsset getRandomFinishSound();
    // Forgets card, order and weapon (the eject calls it).
    void clearOlvatData();
    void clearOlvatWeapon();
    // The select clips: fixes the outcome to "finish" or "summon".
    void selectOutcome(std::string_view outcome);
    CueReach cuesInReach(std::vector<int>& out) const override;

    bool isReadyOrder = false;
    bool isOrder = false;
    std::string olvatCardname;
    std::string olvatFinishSelect;
    std::vector<std::string> RANDOM_ORDER;
    std::map<std::string, std::vector<SoundAsset>, std::less<>> RANDOM_FINISH;
    std::map<std::string, std::vector<std::string>, std::less<>> RANDOM_WEAPON;

private:
    void comeOnScreen();
    SimulatorRoot& root() const;
    SoundAsset sound(std::string_view cueName) const;
    bool isKey(std::string_view keyId) const;
    void transform(bool isMetalNotReadyHenshin);
    void playOrder();
    void pullLever();
    void tapMetalKey();
    void tapSummonCard();
    void stopSelects();
    void playSelectsReady();

    std::map<std::string, SoundAsset, std::less<>> sounds_;
};

}  // namespace beltsim
