#pragma once

#include "platform/Sound.h"

#include <string>

namespace beltsim {

// The selected key: its id, type and cues, copied from its roster row.
struct ItemSelect {
    bool ready = false;     // the key's lid is open
    bool indriver = false;  // the key is pushed into the belt
    std::string name;       // key id, empty when no key is selected
    std::string typeKey;    // "two" ... "six": number of top-button press positions
    SoundAsset activeSound, abilitySound, henshinSound, henshinAddSound, finishSound, finishNameSound,
        finishWeaponSound, authorizeSound;
};

// The transformation state that more than one clip reads and writes in place.
struct RiderMember {
    std::string henshinBelt = "vantor";
    std::string selectMenu = "main";
    std::string unitName = "unit_vantor";
    bool isJurnetRed = false;
    bool isAuthorize = false;
    bool isReadyHenshin = false;
    bool isHenshin = false;
    bool isFinish = false;
    bool metalIndriver = false;
    ItemSelect itemSelect;
};

// One row of the key roster.
struct LumbrelRow {
    std::string name;
    std::string typeKey;
    SoundAsset activeSound, abilitySound, henshinSound, henshinAddSound, finishSound, finishNameSound,
        finishWeaponSound, authorizeSound;
};

}  // namespace beltsim
