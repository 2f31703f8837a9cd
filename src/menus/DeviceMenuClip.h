#pragma once

#include "platform/Clip.h"
#include "platform/Sound.h"

#include <map>
#include <string>
#include <string_view>

namespace beltsim {

// The device menu (areaMenuOther): hidden on "none", and one page per frame
// for the units of the main belt ("unit"), the belts ("henshinbelt") and the
// hand-held weapons ("weapon"). Switching a belt is the app's big reset.
class DeviceMenuClip : public Clip {
public:
    DeviceMenuClip();

    // Stops every sound, clears the record, moves the root to the belt's
    // screen (afresh, also when it is the one shown), resets the unit and puts
    // any weapon away.
    void selectHenshinBelt(std::string_view beltId);
    // Attaches a unit to the main belt: the key is ejected and every sound stopped.
    void displayUnitJurnet(std::string_view unitName);

private:
    void showUnitPage();
    void showBeltPage();
    void showWeaponPage();
    void wireItem(std::string_view item, void (DeviceMenuClip::*handler)(std::string_view), std::string_view arg);
    void onBeltItem(std::string_view beltId);
    void onPlainVantorItem(std::string_view);
    void onRedVantorItem(std::string_view);
    void onUnitItem(std::string_view unitName);
    void onWeaponItem(std::string_view weaponLabel);
    void close();
    void attachVantorUnit(std::string_view unitName, bool isRed);
    void refreshFormBody();
    SoundAsset sound(std::string_view cueName) const;

    std::map<std::string, SoundAsset, std::less<>> sounds_;
};

}  // namespace beltsim
