#pragma once

#include "belts/OlvatBeltFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace beltsim::test {

// One gesture of a scripted session: a tap on a path of the weapon, then a wait.
struct WeaponStep {
    std::string tap;
    double waitMs = 0;
};

// The olvat screen with a weapon summoned by taps: a key pushed in, the
// weapon card pushed, the lever, the weapon select, the key tap.
class SummonedWeaponFixture : public OlvatBeltFixture {
protected:
    // Waits to the next multiple of 100 ms, which is also a frame tick.
    void alignToTicks() {
        double rest = std::fmod(headless().now(), 100.0);
        if (rest != 0) wait(100.0 - rest);
    }
    // Gives the order and taps the key; returns at the tap, on a tick. The
    // weapon comes when the order cue ends, a cue later.
    void orderSummon(const std::string& card) {
        if (!record().isHenshin) transform("ludrin");
        giveOrder(card);
        tap(part("selectWeaponButton/selectButton"));
        settle(1500);
        alignToTicks();
        markNow();
        tap(keyPath());
    }
    // The weapon summoned, arrived and quiet.
    void summon(const std::string& card) {
        orderSummon(card);
        wait(3000);
        settle();
        alignToTicks();
        markNow();
    }
    std::string weapon(const std::string& path) { return std::string(weapon_) + "/" + path; }

    void run(const std::vector<WeaponStep>& steps) {
        for (const WeaponStep& s : steps) {
            if (!s.tap.empty()) tap(weapon(s.tap));
            if (s.waitMs > 0) wait(s.waitMs);
        }
    }
    // "start CUE loops=N" and "stop CUE" lines since markNow(), with times: "T line".
    std::vector<std::string> timeline() {
        std::vector<std::string> out;
        const auto& lines = trace();
        for (std::size_t i = mark_; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            std::size_t sp = l.find(' ');
            std::string body = l.substr(sp + 1);
            if (body.rfind("start ", 0) != 0 && body.rfind("stop ", 0) != 0) continue;
            long t = static_cast<long>(std::stod(l.substr(0, sp)) - t0_);
            out.push_back(std::to_string(t) + " " + body);
        }
        return out;
    }
};

}  // namespace beltsim::test
