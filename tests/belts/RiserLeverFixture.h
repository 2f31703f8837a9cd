#pragma once

#include "menus/KeyMenuClip.h"
#include "support/AppFixture.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace beltsim::test {

// A riser or lever belt reached by the device menu, and the gestures a person
// makes there: picking a key from the key menu, tapping the key's parts and
// the belt's own controls.
class RiserLeverFixture : public AppFixture {
protected:
    // Long enough for every slot, lid, lever and trigger sequence to come to
    // rest, short against a cue.
    static constexpr double settleAnimationsMs = 600;

    // Switches to the belt by taps on the device menu's belt page.
    void switchTo(const std::string& beltId) {
        tap("beltMenuButton/activeButton");
        tap("areaMenuOther/menuItem" + std::string(1, static_cast<char>(std::toupper(beltId[0]))) + beltId.substr(1));
        ASSERT_EQ(record().henshinBelt, beltId);
    }


    // The path of the part of the key in whichever of the slots shows it now.
    std::string keyPath(const std::string& part = "baseTembril") {
        for (const std::string& slot : keySlots()) {
            std::string key = slot + "/areaTembrilkey/ridecard";
            if (Clip* shown = app().findPath(key); shown && shown->shownOnStage())
                return part.empty() ? key : key + "/" + part;
        }
        ADD_FAILURE() << "no key is on view";
        return keySlots().front() + "/areaTembrilkey/ridecard/" + part;
    }
    // The belt's key slots, the one that shows the key first.
    virtual std::vector<std::string> keySlots() = 0;

    // A tap on a part of the key, then time for the parts to move.
    void push(const std::string& part = "baseTembril") {
        tap(keyPath(part));
        wait(settleAnimationsMs);
    }
    void pressTopButton() { tap(keyPath("activeButtonOver")); }

    std::vector<std::string> starts() { return timedStarts(); }
    // The cues stopped since markNow().
    std::vector<std::string> stops() {
        std::vector<std::string> out;
        for (const std::string& e : events())
            if (e.rfind("stop ", 0) == 0) out.push_back(e.substr(5));
        return out;
    }
    std::string label(const std::string& path) { return at(path)->currentLabel(); }

};

// Replaces each "{role}" in the lines by the role's cue.
inline std::vector<std::string> expand(const std::vector<std::string>& lines,
                                       const std::map<std::string, std::string>& roles) {
    std::vector<std::string> out;
    for (std::string line : lines) {
        for (std::size_t open = line.find('{'); open != std::string::npos; open = line.find('{')) {
            std::size_t close = line.find('}', open);
            std::string role = line.substr(open + 1, close - open - 1);
            auto it = roles.find(role);
            line.replace(open, close - open + 1, it == roles.end() ? "<no cue for " + role + ">" : it->second);
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace beltsim::test
