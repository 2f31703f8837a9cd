#pragma once

#include "belts/KeySlotClip.h"
#include "platform/Clip.h"
#include "platform/Sound.h"

#include <map>
#include <string>
#include <string_view>

namespace beltsim {

class SimulatorRoot;

// The quelm jacker (areaQuelmJacker of the weapon area): a pull lever and a
// key slot arm it, the next trigger press plays one of three breaking
// finishes, chosen by lever and key, and disarms it. The key only chooses the
// finish; its own cues are never played. It never touches the belt's record.
class QuelmJackerClip : public Clip, public KeyHolder {
public:
    QuelmJackerClip();
    // The key slot hands over a key; the id itself is not used.
    void playTembrilKey(std::string_view keyName) override;

    bool isOpenJacker = false;    // the lever is pulled
    bool isExistTembril = false;  // a key is in
    bool isFinish = false;        // armed: the next trigger press plays a finish

private:
    void comeOnScreen();
    SimulatorRoot& root() const;
    SoundAsset sound(std::string_view cueName) const;
    void pullLever();
    void tapKeyControl();
    void pressTrigger();

    std::map<std::string, SoundAsset, std::less<>> sounds_;
};

}  // namespace beltsim
