/*
 * Plays two cue chains, one per control: the lever's starts over whatever is sounding, while the
 * clock-up's first stops every sound of the app. The base class loads the cues and then calls
 * comeOnScreen to wire both taps.
 */
#include "weapons/RuvexMoskinClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

namespace {
const std::vector<std::string> ruvexCues = {"ruvexMoskinLeverSound", "ruvexMaximumRiderPowerSound",
                                            "ruvexClockupSound",     "ruvexClockupLoopSound",
                                            "ruvexClockupEndLoopSound", "ruvexClockoverSound"};
constexpr Repeat clockUpLoop{6};
constexpr Repeat clockUpEndLoop{3};
}  // namespace

RuvexMoskinClip::RuvexMoskinClip() : SummonedWeaponClip(ruvexCues) {}

void RuvexMoskinClip::comeOnScreen() {
    onTapOf("moskinLever", [this] { pullLever(); });
    onTapOf("ruvexClockup", [this] { clockUp(); });
}

void RuvexMoskinClip::pullLever() {
    playPart("moskinLever", "active");
    cues().play(sound("ruvexMoskinLeverSound")).with(sound("ruvexMaximumRiderPowerSound"));
}

// In order: the clock-up cue once, its loop six times, the end loop three times, then the
// clock-over; each step waits for the one before.
void RuvexMoskinClip::clockUp() {
    stopEverySound();
    cues()
        .play(sound("ruvexClockupSound"))
        .play(sound("ruvexClockupLoopSound"), clockUpLoop)
        .play(sound("ruvexClockupEndLoopSound"), clockUpEndLoop)
        .with(sound("ruvexClockoverSound"));
}

BELTSIM_BEHAVIOUR(RuvexMoskinClip, .children = {"moskinLever", "ruvexClockup"}, .cues = ruvexCues);

}  // namespace beltsim
