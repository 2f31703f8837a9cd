/*
 * Lets the player light up to four modes and then spend them all on one trigger press.
 * COMMONMOSKIN holds the modes set so far in tap order, and its size alone decides which kind of
 * finish the trigger plays. Both the trigger and the sword/gun switch put out the lights and empty
 * that list, while isGunMode outlasts a trigger press and picks between the sword and gun cues.
 */
#include "weapons/PemmitPerfectWeaponClip.h"

#include "platform/Behaviours.h"

#include <algorithm>

namespace beltsim {

namespace {

// One row per mode. COMMONMOSKIN stores the mode text, not the button name, and the two can
// differ: "hessock" is set by pefectMoskinBee.
struct MoskinMode {
    std::string_view mode;
    std::string_view button;
    std::string_view led;
    std::string_view pressCue;
    std::string_view swordFinish;
    std::string_view gunFinish;
};

// clang-format off
constexpr MoskinMode moskinModes[] = {
    {"pemmit",  "pefectMoskinPemmit",  "ledPemmit",  "pefectmoskinPemmitSound",  "pefectmoskinPemmitFinishSound",  "pefectmoskinPemmitGunFinishSound"},
    {"wollun",  "pefectMoskinWollun",  "ledWollun",  "pefectmoskinWollunSound",  "pefectmoskinWollunFinishSound",  "pefectmoskinWollunGunFinishSound"},
    {"trimble", "pefectMoskinTrimble", "ledTrimble", "pefectmoskinTrimbleSound", "pefectmoskinTrimbleFinishSound", "pefectmoskinTrimbleGunFinishSound"},
    {"hessock", "pefectMoskinBee",     "ledHessock", "pefectmoskinHessockSound", "pefectmoskinHessockFinishSound", "pefectmoskinHessockGunFinishSound"},
};
// clang-format on

constexpr std::size_t allModes = std::size(moskinModes);

const MoskinMode* modeOf(std::string_view mode) {
    for (const MoskinMode& m : moskinModes)
        if (m.mode == mode) return &m;
    return nullptr;
}

// Built on the first call and then shared by the constructor and the registration, so both work
// from the same cue names.
const std::vector<std::string>& pemmitCues() {
    static const std::vector<std::string> cues = [] {
        std::vector<std::string> list = {
            "pefectmoskinPowerSound",          "pefectmoskinAllMoskinCombineSound",
            "pefectmoskinConfirmSound",        "pefectmoskinMaximumRuvexTyphoonSound",
            "pefectmoskinMaximumRuvexCycloneSound", "pefectmoskinFinishSound",
            "pefectmoskinAttackSound",         "pefectmoskinAttackGunSound",
            "pefectmoskinSwordmodeSound",      "pefectmoskinGunmodeSound",
        };
        for (const MoskinMode& m : moskinModes) {
            list.emplace_back(m.pressCue);
            list.emplace_back(m.swordFinish);
            list.emplace_back(m.gunFinish);
        }
        return list;
    }();
    return cues;
}

std::vector<std::string> pemmitChildren() {
    std::vector<std::string> list = {"pefectMoskinBase", "pefectMoskinButton", "pefectChangeMode"};
    for (const MoskinMode& m : moskinModes) {
        list.emplace_back(m.button);
        list.emplace_back(m.led);
    }
    return list;
}

}  // namespace

PemmitPerfectWeaponClip::PemmitPerfectWeaponClip() : SummonedWeaponClip(pemmitCues()) {}

void PemmitPerfectWeaponClip::comeOnScreen() {
    isGunMode = false;
    isAllMoskin = false;
    COMMONMOSKIN.clear();
    for (const MoskinMode& m : moskinModes) onTapOf(m.button, [this, mode = m.mode] { pressMode(mode); });
    onTapOf("pefectMoskinButton", [this] { pullTrigger(); });
    onTapOf("pefectChangeMode", [this] { changeMode(); });
}

// Keeps the list free of duplicates. Its size is compared with the number of modes, so a repeated
// mode would count as a missing one.
void PemmitPerfectWeaponClip::pushUnique(std::string_view mode) {
    if (std::find(COMMONMOSKIN.begin(), COMMONMOSKIN.end(), mode) == COMMONMOSKIN.end())
        COMMONMOSKIN.emplace_back(mode);
}

void PemmitPerfectWeaponClip::playAllMoskinSound() {
    // With quick taps, several press chains can end after the fourth mode is set; isAllMoskin lets
    // just the first of them play the combine cue. If the trigger has emptied the list by then,
    // the size test fails and nothing plays.
    if (isAllMoskin || COMMONMOSKIN.size() != allModes) return;
    isAllMoskin = true;
    cues().with(sound("pefectmoskinAllMoskinCombineSound"));
}

// Clearing isAllMoskin lets the next full set play its combine cue. COMMONMOSKIN is not touched,
// since pullTrigger still has to count it afterwards.
void PemmitPerfectWeaponClip::clearAllLed() {
    isAllMoskin = false;
    for (const MoskinMode& m : moskinModes) stopPart(m.led, "none");
}

void PemmitPerfectWeaponClip::pressMode(std::string_view mode) {
    const MoskinMode* m = modeOf(mode);
    // A mode that is already set is ignored until the trigger or the switch empties the list.
    if (!m || std::find(COMMONMOSKIN.begin(), COMMONMOSKIN.end(), mode) != COMMONMOSKIN.end()) return;
    stopPart(m->led, "active");
    // Stored at the tap, before its cues have played, so a trigger press during them already
    // counts this mode.
    pushUnique(mode);
    cues()
        .play(sound(m->pressCue))
        .play(sound("pefectmoskinPowerSound"))
        .then([this] { playAllMoskinSound(); });
}

// One mode plays that mode's finish and four play the maximum. None, two or three fall through to
// the plain attack, and the set modes are lost all the same.
void PemmitPerfectWeaponClip::pullTrigger() {
    clearAllLed();
    if (COMMONMOSKIN.size() == 1) {
        const MoskinMode* m = modeOf(COMMONMOSKIN.front());
        if (m) cues().with(sound(isGunMode ? m->gunFinish : m->swordFinish));
    } else if (COMMONMOSKIN.size() == allModes) {
        cues()
            .play(sound("pefectmoskinConfirmSound"))
            // the body's mode when the confirm cue ends, not at the tap
            .play([this] {
                return sound(isGunMode ? "pefectmoskinMaximumRuvexCycloneSound" : "pefectmoskinMaximumRuvexTyphoonSound");
            })
            .with(sound("pefectmoskinFinishSound"));
    } else {
        cues().with(sound(isGunMode ? "pefectmoskinAttackGunSound" : "pefectmoskinAttackSound"));
    }
    // Emptied last, after the branches above have read the size and the first entry.
    COMMONMOSKIN.clear();
}

void PemmitPerfectWeaponClip::changeMode() {
    // Modes set before the switch are dropped, not carried over to the other body.
    clearAllLed();
    COMMONMOSKIN.clear();
    if (!isGunMode) {
        cues().with(sound("pefectmoskinGunmodeSound"));
        stopPart("pefectMoskinBase", "gun");
        isGunMode = true;
    } else {
        cues().with(sound("pefectmoskinSwordmodeSound"));
        stopPart("pefectMoskinBase", "sword");
        isGunMode = false;
    }
}

BELTSIM_BEHAVIOUR(PemmitPerfectWeaponClip, .children = pemmitChildren(), .cues = pemmitCues());

}  // namespace beltsim
