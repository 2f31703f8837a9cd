#pragma once

#include "menus/KeyMenuPanelClip.h"
#include "menus/KeyFlowFixture.h"

#include <cctype>
#include <string>
#include <vector>

namespace beltsim::test {

// The main screen with a hand-held weapon shown in the weapon area, and the
// gestures a person makes on it.
class WeaponFixture : public KeyFlowFixture {
protected:
    // Long enough for every part's sequence to reach its rest, short against a cue.
    static constexpr double settleAnimationsMs = 500;

    // Shows the weapon from the device menu's weapon page, as a person does.
    void showWeapon(const std::string& label) {
        tap("displaySelectWeapon/activeButton");
        std::string item = "areaMenuOther/menuItem" + label;
        item[std::string("areaMenuOther/menuItem").size()] = static_cast<char>(std::toupper(label[0]));
        tap(item);
        ASSERT_EQ(at("areaWeapon")->currentLabel(), label);
    }
    // Switches belts from the device menu's belt page.
    void switchBelt(const std::string& menuItem) {
        tap("beltMenuButton/activeButton");
        tap("areaMenuOther/" + menuItem);
    }

    KeyMenuPanelClip* panel() { return dynamic_cast<KeyMenuPanelClip*>(at("areaMenuList")); }


    // The weapon's key control opens the menu; the pick goes into the weapon.
    void giveKey(const std::string& weaponPath, const std::string& keyId) {
        tap(weaponPath + "/tembrilkeySummon");
        pickFromOpenMenu(keyId);
    }

    // A cue that is already playing when a step runs, to see whether the step stops it.
    void startProbe() { probe_ = root().commonSound("vantorDriverSound").play(Repeat{999}); }
    bool probeStopped() const { return !probe_.empty() && !probe_.playing(); }

    std::string labelOf(const std::string& path) { return at(path)->currentLabel(); }

    SoundHandle probe_;
};

}  // namespace beltsim::test
