#pragma once

#include "menus/KeyMenuClip.h"
#include "support/AppFixture.h"

#include <string>

namespace beltsim::test {

// Drives the key menu, the key and the vantor belt by taps, as a person would.
class KeyFlowFixture : public AppFixture {
protected:

    // The main screen, once the belt's start cue has ended.
    void SetUp() override {
        startOnMainScreen();
        wait(1100);
        mark();
    }

    void openKeyMenu() { tap("displaySelectLumbrel/activeButton"); }


    // The key clip a person can reach now: above the belt, or seated in it.
    std::string keyPath() {
        for (const char* slot : {"areaVantorDriver/areaKeyOver", "areaVantorDriver/areaKeyUnder"}) {
            std::string path = std::string(slot) + "/areaTembrilkey/ridecard";
            if (Clip* key = app().findPath(path); key && key->tappable()) return path;
        }
        ADD_FAILURE() << "no key can be tapped";
        return "areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard";
    }

    void pressTopButton() { tap(keyPath() + "/activeButtonOver"); }

    // Taps the key's body until the vantor belt has transformed, then lets
    // the transformation chain play out.
    void transformOnVantor() {
        for (int i = 0; i < 6 && !record().isHenshin; ++i) {
            tap(keyPath() + "/baseTembril");
            wait(600);
        }
        ASSERT_TRUE(record().isHenshin) << "the belt did not transform";
        wait(3000);
    }

    // One top-button press and the cues it started within the next ms.
    std::vector<std::string> pressAndListen(double ms = 2500) {
        mark();
        pressTopButton();
        wait(ms);
        return cues();
    }

    // The "start CUE loops=N" lines since the last mark.
    std::vector<std::string> starts() {
        std::vector<std::string> out;
        for (const std::string& e : events())
            if (e.rfind("start ", 0) == 0) out.push_back(e);
        return out;
    }
};

}  // namespace beltsim::test
