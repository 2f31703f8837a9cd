#pragma once

#include "core/BeltClip.h"

namespace beltsim {

// Stands in for a belt whose own clip is not drawn yet: it plays the belt's
// start cue when it comes on screen and ignores key taps, so a belt switch
// always lands on a screen that works and can be left.
class PlaceholderBeltClip : public BeltClip {
public:
    PlaceholderBeltClip();
    void playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) override;

private:
    void comeOnScreen();
};

}  // namespace beltsim
