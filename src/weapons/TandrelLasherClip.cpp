/*
 * Keeps one flag, isFinish, between two buttons: the stamp sets it and leaves a loop waiting, and
 * the attack reads it to choose its cue and clears it.
 */
#include "weapons/TandrelLasherClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

namespace {
const std::vector<std::string> tandrelCues = {"tandrellasherAttackSound", "tandrellasherStampSound",
                                              "tandrellasherLoopSound", "tandrellasherTandrixSlashSound"};
constexpr Repeat waitingLoop{9999};
}  // namespace

TandrelLasherClip::TandrelLasherClip() : SummonedWeaponClip(tandrelCues) {}

void TandrelLasherClip::comeOnScreen() {
    isFinish = false;
    onTapOf("tandrellasherStampButton", [this] { stamp(); });
    onTapOf("tandrellasherAttackButton", [this] { attack(); });
}

void TandrelLasherClip::stamp() {
    stopEverySound();
    playPart("tandrellasherAnimation", "active");
    isFinish = true;
    cues().play(sound("tandrellasherStampSound")).with(sound("tandrellasherLoopSound"), waitingLoop);
}

// Stamp, attack, attack gives the slash and then the plain cue. Only the slash stops all sounds
// first, which ends the loop begun by the stamp; a plain attack sounds over whatever is playing.
void TandrelLasherClip::attack() {
    if (isFinish) {
        stopEverySound();
        cues().with(sound("tandrellasherTandrixSlashSound"));
        isFinish = false;
    } else {
        cues().with(sound("tandrellasherAttackSound"));
    }
}

BELTSIM_BEHAVIOUR(TandrelLasherClip,
                  .children = {"tandrellasherStampButton", "tandrellasherAttackButton", "tandrellasherAnimation"},
                  .cues = tandrelCues);

}  // namespace beltsim
