#pragma once

#include "core/BeltClip.h"
#include "platform/ClipRef.h"
#include "platform/Sound.h"

#include <map>
#include <string>
#include <string_view>

namespace beltsim {

class SimulatorRoot;
struct LeverRow;

// A lever belt (dunmarr, essavel): key taps seat and insert the key, which
// the belt waits on in a loop. Opening the lever forces the key's lid open
// and transforms; from then on closing it arms the finish and opening it
// plays the finish, whose ending alternates between two. One class serves
// both belts through their cue row.
class LeverBeltClip : public BeltClip {
public:
    explicit LeverBeltClip(const LeverRow& row);
    void playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) override;
    // A tap on leverButton.
    void pullLever();
    // Puts the lever back to closed and forgets the key's lid and the ending.
    void clearDataDunmarr();

    bool isOpenForce = false;
    ClipRef dunmarrTembrilKey;  // the lid of the key last pushed; empty once that key is gone
    bool isDystopia = false;

private:
    void comeOnScreen();
    SimulatorRoot& root() const;
    SoundAsset sound(std::string_view cueName) const;
    void moveLever(std::string_view label);

    void insert();
    void transform();
    void finish();
    void arm();

    const LeverRow& row_;
    std::map<std::string, SoundAsset, std::less<>> sounds_;
};

}  // namespace beltsim
