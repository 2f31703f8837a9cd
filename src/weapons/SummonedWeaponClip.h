#pragma once

#include "platform/Chain.h"
#include "platform/Clip.h"
#include "platform/Sound.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

// The sounds a weapon started itself, so that its own stop silences those
// and nothing else of the app.
class StopList {
public:
    void add(const SoundHandle& handle) { handles_.push_back(handle); }
    // Stops every handle in the list (a stale one is skipped) and empties it.
    void stopAll();
    const std::vector<SoundHandle>& handles() const { return handles_; }

private:
    std::vector<SoundHandle> handles_;
};

// What the olvat belt's summoned weapons share. A weapon comes on screen with
// its summon clip: it creates its cues then and wires its controls. Its cue
// chains belong to it, so replacing or removing the weapon cancels their
// pending steps (sounds already playing go on). A weapon built with a stop
// list puts every cue its chains start on that list.
class SummonedWeaponClip : public Clip {
protected:
    enum class Stops { shared, ownList };
    SummonedWeaponClip(const std::vector<std::string>& cueNames, Stops stops = Stops::shared);

    // Wires the weapon's controls; runs once, when it comes on screen.
    virtual void comeOnScreen() = 0;

    SoundAsset sound(std::string_view cueName) const;
    // A chain owned by this weapon (feeding its stop list when it keeps one).
    Chain cues();
    // Stops every playing sound of the app.
    void stopEverySound() const;
    // The weapon's own stop: only the sounds on its stop list.
    void stopOwnSounds() { stopList_.stopAll(); }
    const StopList& stopList() const { return stopList_; }
    // A tap on the child control runs fn.
    void onTapOf(std::string_view control, std::function<void()> fn);
    void playPart(std::string_view part, std::string_view label);
    void stopPart(std::string_view part, std::string_view label);

private:
    const std::vector<std::string>& cueNames_;
    Stops stops_;
    bool isOnScreen_ = false;
    std::map<std::string, SoundAsset, std::less<>> sounds_;
    StopList stopList_;
};

}  // namespace beltsim
