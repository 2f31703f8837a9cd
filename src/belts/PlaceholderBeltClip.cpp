#include "belts/PlaceholderBeltClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

namespace {

// The start cue of each belt still drawn by a placeholder, by the instance
// name of its screen's belt area. A belt's row goes when its own clip lands.
struct PlaceholderRow {
    std::string_view area;
    std::string_view startCue;
};

// Every belt has its own clip now; the table stays for a belt to come.
constexpr std::array<PlaceholderRow, 0> placeholderRows{};

std::vector<std::string> placeholderCues() {
    std::vector<std::string> cues;
    for (const PlaceholderRow& row : placeholderRows) cues.emplace_back(row.startCue);
    return cues;
}

}  // namespace

PlaceholderBeltClip::PlaceholderBeltClip() {
    addFrameScript(1, [this] { comeOnScreen(); });
}

void PlaceholderBeltClip::comeOnScreen() {
    for (const PlaceholderRow& row : placeholderRows) {
        if (row.area != name()) continue;
        chain(this).with(SimulatorRoot::of(*this).commonSound(row.startCue));
        return;
    }
}

void PlaceholderBeltClip::playHenshinSound(Clip*, bool) {}

BELTSIM_BEHAVIOUR(PlaceholderBeltClip, .cues = placeholderCues());

}  // namespace beltsim
