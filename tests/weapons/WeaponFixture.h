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

    // Taps the key's item on its category page of the open key menu.
    void pickFromOpenMenu(const std::string& keyId) {
        ASSERT_EQ(at("areaMenuList")->currentLabel(), "active") << "the key menu is not open";
        for (const KeyMenuClip::Page& page : KeyMenuClip::pages()) {
            if (page.kind != KeyMenuClip::ItemKind::key) continue;
            for (auto id : page.entries) {
                if (id != keyId) continue;
                tap(std::string(menu) + std::string(page.button));
                tap(std::string(menu) + KeyMenuClip::itemName(page.kind, 0, id));
                return;
            }
        }
        FAIL() << keyId << " is on no key page";
    }

    // The weapon's key control opens the menu; the pick goes into the weapon.
    void giveKey(const std::string& weaponPath, const std::string& keyId) {
        tap(weaponPath + "/tembrilkeySummon");
        pickFromOpenMenu(keyId);
    }

    // A cue that is already playing when a step runs, to see whether the step stops it.
    void startProbe() { probe_ = root().commonSound("vantorDriverSound").play(Repeat{999}); }
    bool probeStopped() const { return !probe_.empty() && !probe_.playing(); }

    // Starts the clock for starts().
    void markNow() {
        mark();
        t0_ = headless().now();
    }
    // "cue@ms": every cue started since markNow(), with its start time after it.
    std::vector<std::string> timedStarts() {
        std::vector<std::string> out;
        const auto& lines = trace();
        for (std::size_t i = mark_; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            std::size_t sp = l.find(' ');
            if (l.compare(sp + 1, 6, "start ") != 0) continue;
            double t = std::stod(l.substr(0, sp));
            std::string cue = l.substr(sp + 7, l.find(' ', sp + 7) - (sp + 7));
            if (cue == "vantorDriverSound") continue;  // the probe
            out.push_back(cue + "@" + std::to_string(static_cast<long>(t - t0_)));
        }
        return out;
    }
    std::vector<std::string> playingCues() {
        std::vector<std::string> out;
        for (const SoundHandle& h : app().sound().playingHandles()) out.push_back(h.cueName());
        return out;
    }
    std::string labelOf(const std::string& path) { return at(path)->currentLabel(); }

    SoundHandle probe_;
    double t0_ = 0;
};

}  // namespace beltsim::test
