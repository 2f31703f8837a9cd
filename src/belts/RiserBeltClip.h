#pragma once

#include "belts/RiserHolderClip.h"
#include "core/BeltClip.h"
#include "platform/Sound.h"

#include <map>
#include <string>
#include <string_view>

namespace beltsim {

class SimulatorRoot;
struct RiserRow;
struct RiserFinishRow;

// A riser belt (brennock, calvenor, yorvaneShot, yorvaneSlash): a hand-held
// riser in a holder. Key taps open, seat and insert the key, which the riser
// authorises and waits on in a loop; its trigger transforms, and once the
// key's top button has armed the finish, plays the finish chain, longer while
// the riser is docked. One class serves the four belts through their cue row.
class RiserBeltClip : public BeltClip, public RiserDock {
public:
    explicit RiserBeltClip(const RiserRow& row);
    void playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) override;
    // A tap on activeButtonOver.
    void pullTrigger();

private:
    void comeOnScreen();
    SimulatorRoot& root() const;
    SoundAsset sound(std::string_view cueName) const;

    // Key steps, one per tap.
    bool needsOpen() const;
    bool needsSeat() const;
    bool needsInsert() const;
    void open(Clip* areaLid);
    void seat(Clip* areaLid);
    void insert(Clip* areaLid);

    void transform();
    void finish(const RiserFinishRow& finishRow);
    void playFinishTail(const RiserFinishRow& finishRow);

    const RiserRow& row_;
    std::map<std::string, SoundAsset, std::less<>> sounds_;
};

}  // namespace beltsim
