#pragma once

#include "menus/KeyMenuClip.h"
#include "support/AppFixture.h"

#include <string>
#include <vector>

namespace beltsim::test {

// A belt screen reached by taps from the device menu, and the gestures a
// person makes on it: picking a key from the key menu and tapping the key in
// the belt's key-under slot.
class BeltScreenFixture : public AppFixture {
protected:
    // Long enough for every slot, lid and button sequence to reach its rest,
    // short against a cue.
    static constexpr double settleAnimationsMs = 400;

    // The main screen, then the belt of this device-menu item; returns once
    // the belt's start cue has ended.
    void startOnBelt(const std::string& beltItem) {
        startOnMainScreen();
        tap("beltMenuButton/activeButton");
        tap("areaMenuOther/" + beltItem);
        settle();
        mark();
    }


    // The path of a part of the key in the belt's key-under slot.
    std::string keyPath(const std::string& part = "baseTembril") const {
        std::string key = area_ + "/areaKeyUnder/areaTembrilkey/ridecard";
        return part.empty() ? key : key + "/" + part;
    }
    // A tap on the key's part, then time for the slot to move.
    void tapKey(const std::string& part = "baseTembril") {
        tap(keyPath(part));
        wait(settleAnimationsMs);
    }
    void tapBelt(const std::string& part) { tap(area_ + "/" + part); }
    Clip* beltPart(const std::string& part) { return at(area_ + "/" + part); }

    std::vector<std::string> starts() { return timedStarts(); }

    std::string area_;  // the belt clip's instance name on the root
};

}  // namespace beltsim::test
