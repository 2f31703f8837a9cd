#pragma once

#include "core/BeltClip.h"
#include "menus/KeyMenuTargets.h"
#include "platform/Sound.h"

#include <map>
#include <string>
#include <string_view>

namespace beltsim {

class SimulatorRoot;

// The quelm belt: three key taps open the lid, set the key ready and press it
// in; then every key tap plays a finish. An authorise key set from the key
// menu opens the doors and changes the press and finish cues; the scan button,
// offered until the ready step, lets the key transform with its own cue.
class QuelmBeltClip : public BeltClip, public QuelmAuthorizeTarget {
public:
    QuelmBeltClip();
    void playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) override;
    void playFinishSound() override;
    void playAuthorizeQuelm(std::string_view keyName) override;

    // What the ejects of this belt's panels reset: the doors close (when
    // open), the scan is forgotten and its button hidden, the authorise key
    // is taken off.
    void closeDoors();
    void clearScan();
    void clearAuthorizeKey();

    bool isExistKeyAuthorize = false;
    bool isOpenDoor = false;
    bool pradowAuthorizeHenshin = false;

private:
    void comeOnScreen();
    SimulatorRoot& root() const;
    SoundAsset sound(std::string_view cueName) const;
    bool isKey(std::string_view keyId) const;
    bool isKeyInBelt() const;
    void openDoors();
    void playPart(std::string_view part, std::string_view label);

    bool needsLid() const;
    bool needsReady() const;
    bool needsPress() const;
    void openLid(Clip* areaLid, bool isMetalNotReadyHenshin);
    void setReady(Clip* areaLid, bool isMetalNotReadyHenshin);
    void press(Clip* areaLid, bool isMetalNotReadyHenshin);
    void thessickInsertion();
    SoundAsset henshinOrAbility() const;

    void tapScanButton();
    void tapMetalKey();

    std::map<std::string, SoundAsset, std::less<>> sounds_;
};

}  // namespace beltsim
