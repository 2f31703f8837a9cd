/*
 * Turns taps on the key, the top button, the right panel and the metal key into animations and cue
 * chains. What a tap means depends on the shared riderMember flags: key taps work through lid,
 * ready and press until isHenshin is set, and start finishes afterwards. isHenshin without an
 * inserted key marks the keyless form, where the top button plays attacks instead of choosing a
 * level. Both uses share numberFinish, so setReady and enterMirelZero put it back to 0. Cues come
 * from sounds_, which is filled on frame 1 before a step can play.
 */
#include "belts/MirelBeltClip.h"

#include "belts/KeyChains.h"
#include "belts/KeyPanelClip.h"
#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <vector>

namespace beltsim {

namespace {

// Keeps the thessick loop going while the belt waits for the metal button.
constexpr Repeat waitingLoop{9999};

// The finish levels of the top button after a key transformation: each tap
// moves one row on, the last row stays.
struct FinishLevel {
    // The row applies when numberFinish equals this.
    int before;
    // Becomes the new numberFinish and the level shown. In the last row it equals before, so
    // tapping on at 10 repeats level 10.
    int after;
    std::string_view nameCue;
    // Kept for the next finish, not played at the tap.
    std::string_view closingCue;
};

// clang-format off
constexpr FinishLevel finishLevels[] = {
    {0,  1,  "mirelDriverFinish1NameSound",  "mirelDriverFinish1Sound"},
    {1,  2,  "mirelDriverFinish2NameSound",  "mirelDriverFinish2Sound"},
    {2,  3,  "mirelDriverFinish3NameSound",  "mirelDriverFinish3Sound"},
    {3,  4,  "mirelDriverFinish4NameSound",  "mirelDriverFinish4Sound"},
    {4,  5,  "mirelDriverFinish5NameSound",  "mirelDriverFinish5Sound"},
    {5,  6,  "mirelDriverFinish6NameSound",  "mirelDriverFinish6Sound"},
    {6,  7,  "mirelDriverFinish7NameSound",  "mirelDriverFinish7Sound"},
    {7,  8,  "mirelDriverFinish8NameSound",  "mirelDriverFinish8Sound"},
    {8,  9,  "mirelDriverFinish9NameSound",  "mirelDriverFinish9Sound"},
    {9,  10, "mirelDriverFinish10NameSound", "mirelDriverFinish10Sound"},
    {10, 10, "mirelDriverFinish10NameSound", "mirelDriverFinish10Sound"},
};
// clang-format on

// The attacks of the keyless form: each tap moves one row on; the last one
// holds until its cue completes, which puts the counter back to 0.
struct MirelZeroAttack {
    int before;
    int after;
    std::string_view cue;
    // When true, completion of the cue resets the counter; the other rows leave it at after.
    bool endsTheRound;
};

constexpr MirelZeroAttack mirelZeroAttacks[] = {
    {0, 1, "mirelZeroRiderKickSound", false},
    {1, 2, "mirelZeroRiderPunchSound", false},
    {2, 2, "mirelZeroShockwareSound", true},
};

// Every cue the belt creates, in one list: they are made when it comes on screen.
const std::vector<std::string>& mirelCues() {
    // Built once, on the first call, so registration and loading use the same list. A cue left out
    // here is not loaded, and sound() then returns a default SoundAsset for it.
    static const std::vector<std::string> cues = [] {
        std::vector<std::string> list = {
            "mirelDriverSound",
            // press
            "mirelDriverPlovishSound", "mirelDriverWaitSound", "mirelDriverPressSound",
            // thessick key
            "thessickCloseSound", "thessickLoopBeforeHenshinSound", "thessickErrorSound", "thessickTryagainSound",
            // finish
            "mirelDriverFinish0Sound", "mirelDriverWaitFinishSound",
            // mirelzero form
            "mirelZeroHenshinSound",
        };
        for (const std::string& cue : keyChainCues()) list.push_back(cue);
        for (const std::string& cue : finishBranchCues()) list.push_back(cue);
        for (const FinishLevel& level : finishLevels) {
            if (level.before == level.after) continue;  // the last row repeats the one before it
            list.emplace_back(level.nameCue);
            list.emplace_back(level.closingCue);
        }
        for (const MirelZeroAttack& attack : mirelZeroAttacks) list.emplace_back(attack.cue);
        return list;
    }();
    return cues;
}

// Gives null when the panel is absent or is another kind of clip, so callers test the result.
KeyPanelClip* keyPanel(SimulatorRoot& root) {
    return dynamic_cast<KeyPanelClip*>(root.findChild("displaySelectLumbrel"));
}

}  // namespace

MirelBeltClip::MirelBeltClip() {
    addFrameScript(1, [this] { comeOnScreen(); });
}

void MirelBeltClip::comeOnScreen() {
    // The map is filled before the start cue is fetched from it.
    for (const std::string& cue : mirelCues()) sounds_[cue] = root().commonSound(cue);
    numberFinish = 0;
    finishNumber = 0;
    mirelDriverFinishSoundCustom = SoundAsset{};
    chain(this).with(sound("mirelDriverSound"));
    if (Clip* top = child("activeButtonOver")) top->onTap([this](const TapEvent&) { pressTopButton(); });
    if (Clip* panel = child("panelRight")) panel->onTap([this](const TapEvent&) { tapPanelRight(); });
    if (Clip* metal = child("metalKey")) metal->onTap([this](const TapEvent&) { tapMetalKey(); });
}

SimulatorRoot& MirelBeltClip::root() const { return SimulatorRoot::of(*this); }

// An unknown name gives a default SoundAsset, so callers can pass the result on to a chain without
// a check.
SoundAsset MirelBeltClip::sound(std::string_view cueName) const {
    auto it = sounds_.find(cueName);
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

bool MirelBeltClip::isKey(std::string_view keyId) const { return root().riderMember.itemSelect.name == keyId; }

// The part is looked up at the moment of use and skipped if missing, so a step still sets its
// flags and plays its sounds without the animation.
void MirelBeltClip::playPart(std::string_view part, std::string_view label) {
    if (Clip* c = child(part)) c->gotoAndPlay(label);
}

void MirelBeltClip::stopPart(std::string_view part, std::string_view label) {
    if (Clip* c = child(part)) c->gotoAndStop(label);
}

// The belt's level display: frame 1 shows no level, frame N + 1 level N.
void MirelBeltClip::showLevel(int level) {
    if (Clip* display = child("levelDisplay")) display->gotoAndStop(level + 1);
}

// ---- key steps -------------------------------------------------------------

namespace {

// Before the transformation a key tap runs the first step whose condition holds.
struct KeyStep {
    // Conditions and effects are held as member pointers, so the effects share one signature even
    // where they ignore an argument.
    bool (MirelBeltClip::*condition)() const;
    void (MirelBeltClip::*effect)(Clip*, bool);
};

}  // namespace

// Three taps on a fresh key run openLid, setReady and press in turn. A key that still needs its
// lid opened when isReadyHenshin is already set goes from openLid straight to press.
void MirelBeltClip::playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) {
    RiderMember& m = root().riderMember;
    if (m.isHenshin) {
        playFinishSound();
        return;
    }
    m.isAuthorize = true;  // no scan on this belt: every key tap authorises
    static constexpr KeyStep steps[] = {
        {&MirelBeltClip::needsLid, &MirelBeltClip::openLid},
        {&MirelBeltClip::needsReady, &MirelBeltClip::setReady},
        {&MirelBeltClip::needsPress, &MirelBeltClip::press},
    };
    // Returning after the first match limits a tap to one step. Without it openLid would set ready
    // and the loop would go on to set the key ready and press it in the same tap.
    for (const KeyStep& step : steps) {
        if ((this->*step.condition)()) {
            (this->*step.effect)(areaLid, isMetalNotReadyHenshin);
            return;
        }
    }
}

bool MirelBeltClip::needsLid() const { return !root().riderMember.itemSelect.ready; }
bool MirelBeltClip::needsReady() const { return !root().riderMember.isReadyHenshin; }
bool MirelBeltClip::needsPress() const { return !root().riderMember.itemSelect.indriver; }

void MirelBeltClip::openLid(Clip* areaLid, bool) {
    if (areaLid) areaLid->gotoAndPlay("active");
    // Set even when there is no lid, so such a key still moves on at the next tap.
    root().riderMember.itemSelect.ready = true;
}

// Drops any level and closing cue left from before, so the first finish uses finish 0 unless the
// top button picks a level. Clearing metalIndriver lets the coming press animate the key and the
// left panel.
void MirelBeltClip::setReady(Clip*, bool) {
    playPart("areaKeyUnder", "ready");
    RiderMember& m = root().riderMember;
    m.isReadyHenshin = true;
    m.metalIndriver = false;
    numberFinish = 0;
    mirelDriverFinishSoundCustom = SoundAsset{};
    showLevel(0);
}

void MirelBeltClip::press(Clip*, bool isMetalNotReadyHenshin) {
    RiderMember& m = root().riderMember;
    // On a second press after an incomplete thessick insertion metalIndriver is already true, so
    // these animations do not run again.
    if (!m.metalIndriver) {
        playPart("areaKeyUnder", "active");
        playPart("panelLeft", "active");  // its sequence opens the right panel
    }
    root().stopAllSounds();
    // playFinishSound increments before it starts a branch, so the first finish after a press has
    // number 1.
    finishNumber = 0;

    if (isKey("thessick")) {
        // The early return leaves indriver and isHenshin false, so the next key tap reaches
        // press() again, and thessickInsertion() recognises the repeat by metalIndriver.
        if (isMetalNotReadyHenshin) {
            thessickInsertion();
            return;  // the metal button completes the insertion
        }
        chain(this).play(sound("thessickCloseSound")).play([this] {
            return root().riderMember.itemSelect.henshinAddSound;
        });
    } else {
        // Nothing is stopped between the wait cue and the key's chain.
        chain(this)
            .with(sound("mirelDriverPlovishSound"))
            .play(sound("mirelDriverWaitSound"))
            .then([this] { playKeyChain(*this, root(), [this](std::string_view cue) { return sound(cue); }); });
    }

    // Both are set while the cues still play, so a key tap during them already counts as a finish.
    m.itemSelect.indriver = true;
    m.isHenshin = true;
}

void MirelBeltClip::thessickInsertion() {
    RiderMember& m = root().riderMember;
    if (!m.metalIndriver) {
        // The first, incomplete insertion: wait for the metal button.
        m.metalIndriver = true;
        // The loop begins when the first cue completes; the next press stops it through
        // stopAllSounds.
        chain(this).play(sound("mirelDriverPlovishSound")).with(sound("thessickLoopBeforeHenshinSound"), waitingLoop);
        return;
    }
    // The body was pressed again instead of the metal button.
    playPart("areaKeyUnder", "finish");
    // The repeat plays four cues in a row and falls back into the same waiting loop. No flag
    // changes, so pressing again gives the same result.
    chain(this)
        .play(sound("mirelDriverPressSound"))
        .play(sound("thessickErrorSound"))
        .play(sound("mirelDriverFinish0Sound"))
        .play(sound("thessickTryagainSound"))
        .with(sound("thessickLoopBeforeHenshinSound"), waitingLoop);
}

// ---- finish ----------------------------------------------------------------

FinishCues MirelBeltClip::finishCues() {
    // The lambdas and the counter pointer refer to this belt, so the result must not outlive it.
    // The closing cue is fetched by a call, which gives its value at that moment, and the counter
    // is shared by address.
    return FinishCues{.cue = [this](std::string_view cue) { return sound(cue); },
                      .closing = [this] { return mirelDriverFinishSoundCustom; },
                      .waitCue = "mirelDriverWaitFinishSound",
                      .finishNumber = &finishNumber};
}

void MirelBeltClip::playFinishSound() {
    root().stopAllSounds();
    playPart("areaKeyUnder", "finish");
    ++finishNumber;
    // 0 means that no level was picked; otherwise the cue stored by advanceFinishLevel stays.
    // After picking level 3, one finish gets mirelDriverFinish3Sound, and the next gets
    // mirelDriverFinish0Sound unless a level is picked again.
    if (numberFinish == 0) mirelDriverFinishSoundCustom = sound("mirelDriverFinish0Sound");
    if (isKey("thessick")) playPart("metalKey", "finish");
    chain(this).play(sound("mirelDriverPressSound")).then([this] {
        // The level can be reset right after the start, because the branch is handed the closing
        // cue and not numberFinish.
        startFinishBranch(*this, root(), finishCues());
        numberFinish = 0;  // a chosen level serves one finish
        showLevel(0);
    });
}

// ---- top button --------------------------------------------------------------

void MirelBeltClip::pressTopButton() {
    root().stopAllSounds();
    const RiderMember& m = root().riderMember;
    // press() sets indriver together with isHenshin, while enterMirelZero() sets isHenshin alone,
    // so the second test picks out the keyless form.
    if (!m.isHenshin) enterMirelZero();
    else if (!m.itemSelect.indriver) playMirelZeroAttack();
    else advanceFinishLevel();
}

void MirelBeltClip::enterMirelZero() {
    SimulatorRoot& r = root();
    KeyPanelClip* panel = keyPanel(r);
    // The form is entered with or without the panel; just the panel's own changes are skipped when
    // it is missing.
    if (panel) panel->clearTembrilKeyNotPanel();
    playPart("animationFinish", "active");
    r.riderMember.isHenshin = true;
    playPart("led", "active");
    // The attack table covers 0 to 2, so a leftover level such as 5 would match no row and the
    // button would stay silent.
    numberFinish = 0;
    showLevel(0);
    if (panel) panel->gotoAndStop("mirelzero");
    chain(this).with(sound("mirelZeroHenshinSound"));
}

void MirelBeltClip::playMirelZeroAttack() {
    for (const MirelZeroAttack& attack : mirelZeroAttacks) {
        if (attack.before != numberFinish) continue;
        playPart("led", "active");
        playPart("animationFinish", "active");
        // Moved on before the cue completes, so quick taps go kick, punch, shockware. At 2 a
        // further tap plays shockware again, until its completion starts the round over at 0.
        numberFinish = attack.after;
        // Held in a variable so that the last row can add its closing step to the same chain.
        Chain c = chain(this);
        c.play(sound(attack.cue));
        if (attack.endsTheRound) {
            c.then([this] {
                stopPart("led", "none");
                numberFinish = 0;
            });
        }
        return;
    }
    // A counter outside the table has no attack: nothing plays.
}

void MirelBeltClip::advanceFinishLevel() {
    // A tap at level 3 sets numberFinish to 4, moves the display to frame 5, plays the level 4
    // name and stores the level 4 closing cue for the next finish.
    for (const FinishLevel& level : finishLevels) {
        if (level.before != numberFinish) continue;
        playPart("led", "active");
        playPart("animationFinish", "active");
        numberFinish = level.after;
        showLevel(level.after);
        mirelDriverFinishSoundCustom = sound(level.closingCue);
        chain(this).with(sound(level.nameCue));
        return;
    }
}

// ---- right panel and metal key -----------------------------------------------

void MirelBeltClip::tapPanelRight() {
    // Before a transformation the right panel does nothing; afterwards the clearing is left to the
    // key panel, if there is one.
    if (!root().riderMember.isHenshin) return;
    if (KeyPanelClip* panel = keyPanel(root())) panel->clearTembrilKey();
}

void MirelBeltClip::tapMetalKey() {
    // Goes through playFinishSound, so this tap raises finishNumber and uses up a chosen level
    // just as a key tap does.
    if (root().riderMember.isHenshin && isKey("thessick")) playFinishSound();
}

// The child names match those looked up with child() above. The cue list is the one comeOnScreen
// loads, so a cue added to mirelCues() reaches both places.
BELTSIM_BEHAVIOUR(MirelBeltClip,
                  .children = {"areaKeyUnder", "activeButtonOver", "animationFinish", "led", "panelLeft", "panelRight",
                               "metalKey", "levelDisplay"},
                  .cues = mirelCues(),
                  .arrivalCues = {"mirelDriverSound"});

}  // namespace beltsim
