/*
 * Plays a weapon's card and attack cues, with isFinish deciding which attack is heard: pushing the
 * card arms the finish, the next attack uses it up, and later ones are ordinary again.
 */
#include "weapons/HobbartClip.h"

#include "platform/Behaviours.h"

namespace beltsim {

namespace {
const std::vector<std::string> hobbartCues = {"hobbartAttackSound", "hobbartPushCardSound", "hobbartFinishSound"};
}

HobbartClip::HobbartClip() : SummonedWeaponClip(hobbartCues) {}

void HobbartClip::comeOnScreen() {
    // A finish armed before the clip came on screen doesn't carry over.
    isFinish = false;
    onTapOf("cardButton", [this] { pushCard(); });
    onTapOf("attackButton", [this] { attack(); });
}

void HobbartClip::pushCard() {
    playPart("animtionPushCard", "active");
    isFinish = true;
    cues().with(sound("hobbartPushCardSound"));
}

void HobbartClip::attack() {
    stopPart("animtionPushCard", "none");
    if (isFinish) {
        cues().with(sound("hobbartFinishSound"));
        isFinish = false;
    } else {
        cues().with(sound("hobbartAttackSound"));
    }
}

BELTSIM_BEHAVIOUR(HobbartClip, .children = {"cardButton", "attackButton", "animtionPushCard"}, .cues = hobbartCues);

}  // namespace beltsim
