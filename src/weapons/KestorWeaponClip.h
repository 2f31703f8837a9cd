#pragma once

#include "belts/KeySlotClip.h"
#include "platform/Clip.h"
#include "platform/ClipRef.h"
#include "platform/Sound.h"

#include <map>
#include <string>
#include <string_view>

namespace beltsim {

class SimulatorRoot;
struct KestorWeaponRow;
struct KestorTrigger;

// The three kestor weapons (brandel, shotgun, arrow): one machine, one row of
// parts and cues per weapon. Each folds open and shut through a small charge
// cycle and holds a key of its own, whose cues join its keyed attacks. A
// weapon never reads or writes the belt's record.
class KestorWeaponClip : public Clip, public KeyHolder {
public:
    enum class State { fresh, open, charge, fullCharge };

    explicit KestorWeaponClip(const KestorWeaponRow& row);

    // The key slot hands over a key before it draws it.
    void playTembrilKey(std::string_view keyName) override;
    // Copies the key's cues from the root's roster into tembrilKey; false when
    // the roster lacks the id (the cues stay empty).
    bool findInArray(std::string_view keyId);
    State state() const;
    // Its class's cues and the cues of the key it holds.
    CueReach cuesInReach(std::vector<int>& out) const override;

    bool isMemberUse = false;     // opened at least once since it came on screen
    bool isOpenBlade = false;     // open now
    bool isShotrise = false;      // shut again after an opening: charged
    bool isFullCharge = false;    // reopened from the charge
    bool isExistTembril = false;  // a key is in
    struct TembrilKey {
        SoundAsset abilitySound, finishNameSound, finishWeaponSound;
    } tembrilKey;
    ClipRef shotgun;  // the shotgun only: the holder clip it turns

private:
    void comeOnScreen();
    SimulatorRoot& root() const;
    SoundAsset sound(std::string_view cueName) const;
    SoundAsset cueOf(std::string_view name) const;  // a weapon cue, or one of the key's
    void moveOpenArt(std::string_view label);
    void openOrShut();
    void pressTrigger(const KestorTrigger& trigger);
    void tapKeyControl();

    const KestorWeaponRow& row_;
    std::map<std::string, SoundAsset, std::less<>> sounds_;
};

}  // namespace beltsim
