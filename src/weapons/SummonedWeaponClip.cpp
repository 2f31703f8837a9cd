/*
 * Gives the summoned weapons their shared machinery: frame 1 loads the cues, then has the derived
 * class wire its taps, and the helpers start chains, stop sounds and move child clips. The helpers
 * silently skip a missing child.
 */
#include "weapons/SummonedWeaponClip.h"

#include "core/SimulatorRoot.h"

namespace beltsim {

void StopList::stopAll() {
    for (const SoundHandle& handle : handles_) handle.stop();
    handles_.clear();
}

// Only a reference to cueNames is kept and it is read later, on frame 1, so the list must outlive
// the weapon; a temporary would dangle.
SummonedWeaponClip::SummonedWeaponClip(const std::vector<std::string>& cueNames, Stops stops)
    : cueNames_(cueNames), stops_(stops) {
    addFrameScript(1, [this] {
        stop();
        if (isOnScreen_) return;  // once per instance
        isOnScreen_ = true;
        for (const std::string& cue : cueNames_) sounds_[cue] = SimulatorRoot::of(*this).commonSound(cue);
        comeOnScreen();
    });
}

SoundAsset SummonedWeaponClip::sound(std::string_view cueName) const {
    auto it = sounds_.find(cueName);
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

Chain SummonedWeaponClip::cues() {
    Chain c = chain(this);
    // Runs as a cue starts, so steps that begin later in the chain reach the list as well.
    if (stops_ == Stops::ownList) c.onStart([this](const SoundHandle& h) { stopList_.add(h); });
    return c;
}

void SummonedWeaponClip::stopEverySound() const { SimulatorRoot::of(*this).stopAllSounds(); }

void SummonedWeaponClip::onTapOf(std::string_view control, std::function<void()> fn) {
    if (Clip* c = child(control)) c->onTap([fn = std::move(fn)](const TapEvent&) { fn(); });
}

void SummonedWeaponClip::playPart(std::string_view part, std::string_view label) {
    if (Clip* c = child(part)) c->gotoAndPlay(label);
}

void SummonedWeaponClip::stopPart(std::string_view part, std::string_view label) {
    if (Clip* c = child(part)) c->gotoAndStop(label);
}

}  // namespace beltsim
