/*
 * Plays a belt whose cues depend on the selected key and on whether an authorise key is set. Key
 * taps enter playHenshinSound, which runs the first open step of three until isHenshin is set and
 * plays finishes after that. Press and finish each look for the first matching row in a table and
 * build one chain from it, whose later steps read the key when they are reached. The key's
 * progress lives in the shared riderMember, while the authorise key, scan and doors are tracked by
 * flags here.
 */
#include "belts/QuelmBeltClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <vector>

namespace beltsim {

namespace {

constexpr Repeat waitingLoop{9999};
// For the loop that follows setting an authorise key; press ends it with stopAllSounds.
constexpr Repeat secondaryLoop{999};

// Which keys a row of the press or finish table is for.
enum class Keys { thessick, fenwaryOrBolgrim, other };
// Whether the row needs an authorise key set on the belt.
enum class Authorise { any, yes, no };

// The transformation by key and authorise key: the lead cue (with the wait
// cue started beside it, when there is one, and waited on instead), then the
// tail cue, with every sound stopped first when the row says so.
enum class PressTail {
    henshinAdd,        // the key's henshinAddSound
    henshinOrAbility,  // the key's henshinAddSound after a scan, else its abilitySound
};
// The rows cover each Keys value with and without an authorise key, so press finds exactly one. A
// new Keys value needs rows for both cases, or the key would go in without a cue.
struct PressRow {
    Keys keys;
    Authorise authorise;
    std::string_view leadCue;
    std::string_view waitCue;
    // The stop is queued after the lead cue and before the tail, so it cuts neither of them.
    bool stopsBeforeTail;
    PressTail tail;
};

// clang-format off
constexpr PressRow pressRows[] = {
    {Keys::thessick,         Authorise::any, "thessickCloseSound",          "",                              true,  PressTail::henshinAdd},
    {Keys::fenwaryOrBolgrim, Authorise::yes, "quelmdriverPerfectRiseSound", "",                              true,  PressTail::henshinAdd},
    {Keys::fenwaryOrBolgrim, Authorise::no,  "quelmdriverTembrilSound",     "",                              true,  PressTail::henshinAdd},
    {Keys::other,            Authorise::yes, "quelmdriverTembrilSound",     "",                              false, PressTail::henshinOrAbility},
    {Keys::other,            Authorise::no,  "quelmdriverBreakRiseSound",   "quelmdriverBreakRiseWaitSound", false, PressTail::henshinOrAbility},
};
// clang-format on

// A finish by key and authorise key: the lead cue (with the wait cue beside
// it, as in the press), then the tail.
enum class FinishTail {
    nameThenDestructionOrBreak,  // the key's finishNameSound → destruction or break cue → the key's finishSound
    abilityResettingCauldry,     // the key's abilitySound; the cauldry key's finish cues go back to their defaults
    ability,                     // the key's abilitySound
};
// There is no thessick row, because playFinishSound asks keysOf for the key without a metal press,
// which puts thessick under other.
struct FinishRow {
    Keys keys;
    Authorise authorise;
    std::string_view leadCue;
    std::string_view waitCue;
    FinishTail tail;
};

// clang-format off
constexpr FinishRow finishRows[] = {
    {Keys::fenwaryOrBolgrim, Authorise::any, "quelmdriverPressSound",     "",                              FinishTail::nameThenDestructionOrBreak},
    {Keys::other,            Authorise::yes, "quelmdriverTembrilSound",   "",                              FinishTail::abilityResettingCauldry},
    {Keys::other,            Authorise::no,  "quelmdriverBreakRiseSound", "quelmdriverBreakRiseWaitSound", FinishTail::ability},
};
// clang-format on

Keys keysOf(std::string_view keyId, bool isMetalPress) {
    // The same key can fall into two groups: "thessick" with isMetalPress true is Keys::thessick,
    // and with false it drops through to Keys::other. The fenwary and bolgrim keys ignore the
    // flag.
    if (keyId == "thessick" && isMetalPress) return Keys::thessick;
    if (keyId == "fenwary" || keyId == "bolgrim") return Keys::fenwaryOrBolgrim;
    return Keys::other;
}

bool matches(Authorise need, bool isSet) {
    // The inner comparison turns the need into a bool: yes matches a set key, no an unset one. For
    // no and false it reads false == false, a match.
    return need == Authorise::any || (need == Authorise::yes) == isSet;
}

// Every cue the belt creates, in one list: they are made when it comes on screen.
const std::vector<std::string>& quelmCues() {
    // A cue named in a table or method has to be listed here as well, or sound() will not find it
    // and gives an empty asset.
    static const std::vector<std::string> cues = {
        "quelmdriverSound",
        // authorise key
        "quelmdriverExtinctionEvolutionSound", "quelmdriverLoopSound",
        // press and finish
        "quelmdriverPressSound", "quelmdriverTembrilSound", "quelmdriverPerfectRiseSound", "quelmdriverBreakRiseSound",
        "quelmdriverBreakRiseWaitSound", "quelmdriverBreakSound", "quelmdriverDestructionSound", "quelmdriverErrorSound",
        // scan
        "vantorDriverAuthoriserScanSound", "vantorDriverAuthoriserBeforeSound", "vantorDriverAuthoriserSound",
        // thessick key
        "thessickCloseSound", "thessickLoopBeforeHenshinSound", "thessickTryagainSound",
        // cauldry key
        "cauldryFinishNameSound", "cauldryFinishSound",
    };
    return cues;
}

}  // namespace

QuelmBeltClip::QuelmBeltClip() {
    addFrameScript(1, [this] { comeOnScreen(); });
}

void QuelmBeltClip::comeOnScreen() {
    // Filled before the first use, since sound() reads only from this map.
    for (const std::string& cue : quelmCues()) sounds_[cue] = root().commonSound(cue);
    chain(this).with(sound("quelmdriverSound"));
    isExistKeyAuthorize = false;
    isOpenDoor = false;
    pradowAuthorizeHenshin = false;
    if (Clip* scan = child("scanButton")) {
        // Hidden at first: openLid shows the button, and setReady takes it away again.
        scan->setVisible(false);
        scan->onTap([this](const TapEvent&) { tapScanButton(); });
    }
    if (Clip* metal = child("metalKey")) metal->onTap([this](const TapEvent&) { tapMetalKey(); });
}

SimulatorRoot& QuelmBeltClip::root() const { return SimulatorRoot::of(*this); }

SoundAsset QuelmBeltClip::sound(std::string_view cueName) const {
    auto it = sounds_.find(cueName);
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

bool QuelmBeltClip::isKey(std::string_view keyId) const { return root().riderMember.itemSelect.name == keyId; }

bool QuelmBeltClip::isKeyInBelt() const {
    const RiderMember& m = root().riderMember;
    // The unfinished thessick insertion sets metalIndriver alone and counts as being in the belt
    // here. Places that need the finished insertion test indriver by itself.
    return m.itemSelect.indriver || m.metalIndriver;
}

void QuelmBeltClip::playPart(std::string_view part, std::string_view label) {
    // A part that is not on the current frame is passed over without notice.
    if (Clip* c = child(part)) c->gotoAndPlay(label);
}

void QuelmBeltClip::openDoors() {
    // isOpenDoor is not tested here, so callers check it first; otherwise doors already open would
    // run their opening again.
    playPart("quelmdoorLeft", "active");
    playPart("quelmdoorRight", "active");
    isOpenDoor = true;
}

void QuelmBeltClip::closeDoors() {
    // Checks for itself whether there is anything to close, so it can be called in either state.
    if (isOpenDoor) {
        playPart("quelmdoorLeft", "unactive");
        playPart("quelmdoorRight", "unactive");
    }
    isOpenDoor = false;
}

void QuelmBeltClip::clearScan() {
    if (Clip* scan = child("scanButton")) scan->setVisible(false);
    // With the scan forgotten, henshinOrAbility goes back to the key's abilitySound.
    pradowAuthorizeHenshin = false;
}

void QuelmBeltClip::clearAuthorizeKey() {
    if (Clip* key = child("keyAuthorize")) key->gotoAndStop("none");
    // Does not move the doors; closing them is left to closeDoors.
    isExistKeyAuthorize = false;
}

// ---- authorise key and scan ----------------------------------------------------

void QuelmBeltClip::playAuthorizeQuelm(std::string_view keyName) {
    // The key's name doubles as the frame label of the keyAuthorize clip.
    if (Clip* key = child("keyAuthorize")) key->gotoAndStop(keyName);
    // With a key already in the belt the doors open now. Otherwise press opens them when the key
    // goes in.
    if (root().riderMember.itemSelect.indriver && !isOpenDoor) openDoors();
    isExistKeyAuthorize = true;
    // The loop is decided when the first cue is over: with a key in the belt by then, the function
    // gives an empty asset, since no insertion is left to wait for.
    chain(this)
        .play(sound("quelmdriverExtinctionEvolutionSound"))
        .with([this] { return root().riderMember.itemSelect.indriver ? SoundAsset{} : sound("quelmdriverLoopSound"); },
              secondaryLoop);
}

void QuelmBeltClip::tapScanButton() {
    // From now on henshinOrAbility gives henshinAddSound. The flag also keeps openLid from
    // offering the scan again.
    pradowAuthorizeHenshin = true;
    if (Clip* scan = child("scanButton")) scan->setVisible(false);
    playPart("vantorScan", "active");
    chain(this)
        .with(sound("vantorDriverAuthoriserScanSound"))
        .play(sound("vantorDriverAuthoriserBeforeSound"))
        .with([this] {
            // A key with its own authorizeSound uses that one; the common cue fills in for the
            // others.
            const SoundAsset& own = root().riderMember.itemSelect.authorizeSound;
            return own ? own : sound("vantorDriverAuthoriserSound");
        });
}

// ---- key steps -------------------------------------------------------------

namespace {

// Before the transformation a key tap runs the first step whose condition holds.
struct KeyStep {
    // All effects share one signature so that they fit the table, though only openLid uses the lid
    // and only press the flag.
    bool (QuelmBeltClip::*condition)() const;
    void (QuelmBeltClip::*effect)(Clip*, bool);
};

}  // namespace

void QuelmBeltClip::playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) {
    RiderMember& m = root().riderMember;
    // Tested before the steps, so once the transformation is done none of them can run again.
    if (m.isHenshin) {
        playFinishSound();
        return;
    }
    m.isAuthorize = true;
    // The order matters: on the first tap all three conditions usually hold, and the earliest
    // wins. ready is set by the first tap, isReadyHenshin by the second, and only then is press
    // reached. When none holds, the tap does nothing more.
    static constexpr KeyStep steps[] = {
        {&QuelmBeltClip::needsLid, &QuelmBeltClip::openLid},
        {&QuelmBeltClip::needsReady, &QuelmBeltClip::setReady},
        {&QuelmBeltClip::needsPress, &QuelmBeltClip::press},
    };
    for (const KeyStep& step : steps) {
        if ((this->*step.condition)()) {
            (this->*step.effect)(areaLid, isMetalNotReadyHenshin);
            return;
        }
    }
}

bool QuelmBeltClip::needsLid() const { return !root().riderMember.itemSelect.ready; }
bool QuelmBeltClip::needsReady() const { return !root().riderMember.isReadyHenshin; }
bool QuelmBeltClip::needsPress() const { return !root().riderMember.itemSelect.indriver; }

void QuelmBeltClip::openLid(Clip* areaLid, bool) {
    if (areaLid) areaLid->gotoAndPlay("active");
    root().riderMember.itemSelect.ready = true;
    // Not offered again after a scan. As setReady hides the button, a scan is possible only
    // between the first and the second tap.
    if (!pradowAuthorizeHenshin) {
        if (Clip* scan = child("scanButton")) scan->setVisible(true);
    }
}

void QuelmBeltClip::setReady(Clip*, bool) {
    playPart("areaKeyUnder", "ready");
    RiderMember& m = root().riderMember;
    m.isReadyHenshin = true;
    // Makes the next press count as a first insertion.
    m.metalIndriver = false;
    if (Clip* scan = child("scanButton")) scan->setVisible(false);
}

SoundAsset QuelmBeltClip::henshinOrAbility() const {
    const ItemSelect& key = root().riderMember.itemSelect;
    // Called from inside a chain, so both the scan flag and the key are read when the tail is due.
    return pradowAuthorizeHenshin ? key.henshinAddSound : key.abilitySound;
}

void QuelmBeltClip::press(Clip*, bool isMetalNotReadyHenshin) {
    RiderMember& m = root().riderMember;
    // Skipped when metalIndriver is set, because the first insertion has already moved the key
    // part and opened the doors if they were due.
    if (!m.metalIndriver) {
        playPart("areaKeyUnder", "active");
        if (isExistKeyAuthorize && !isOpenDoor) openDoors();
    }
    root().stopAllSounds();  // this also ends the authorise key's loop

    // This must come before indriver and isHenshin are set: the insertion is not complete, and the
    // next tap has to reach press again.
    if (isKey("thessick") && isMetalNotReadyHenshin) {
        thessickInsertion();
        return;  // the metal button completes the insertion
    }

    // The unfinished thessick case has returned above, so a thessick key here is one whose
    // insertion is completed.
    const Keys keys = keysOf(m.itemSelect.name, true);
    for (const PressRow& row : pressRows) {
        // An ordinary key without an authorise key skips four rows and takes the fifth:
        // quelmdriverBreakRiseSound starts, quelmdriverBreakRiseWaitSound plays beside it and is
        // waited on, and then henshinOrAbility picks the tail.
        if (row.keys != keys || !matches(row.authorise, isExistKeyAuthorize)) continue;
        Chain c = chain(this);
        if (row.waitCue.empty()) {
            c.play(sound(row.leadCue));
        } else {
            c.with(sound(row.leadCue)).play(sound(row.waitCue));
        }
        if (row.stopsBeforeTail) c.then([this] { root().stopAllSounds(); });
        if (row.tail == PressTail::henshinAdd) {
            c.with([this] { return root().riderMember.itemSelect.henshinAddSound; });
        } else {
            c.with([this] { return henshinOrAbility(); });
        }
        break;
    }

    // Set as soon as the chain has been built, so a tap during the transformation sound is already
    // a finish.
    m.itemSelect.indriver = true;
    m.isHenshin = true;
}

void QuelmBeltClip::thessickInsertion() {
    RiderMember& m = root().riderMember;
    // metalIndriver tells the first press from a repeated one. Neither path sets indriver, so the
    // key stays unfinished until press is called with isMetalNotReadyHenshin false.
    if (!m.metalIndriver) {
        // The first, incomplete insertion: wait for the metal button.
        m.metalIndriver = true;
        chain(this).play(sound("quelmdriverPressSound")).with(sound("thessickLoopBeforeHenshinSound"), waitingLoop);
        return;
    }
    // The body was pressed again instead of the metal button.
    playPart("areaKeyUnder", "finish");
    chain(this)
        .play(sound("quelmdriverErrorSound"))
        .play(sound("thessickTryagainSound"))
        .with(sound("thessickLoopBeforeHenshinSound"), waitingLoop);
}

// ---- finish ----------------------------------------------------------------

void QuelmBeltClip::playFinishSound() {
    root().stopAllSounds();
    playPart("areaKeyUnder", "finish");
    if (isKey("thessick")) playPart("metalKey", "finish");

    // Fixed at the moment of the tap and used to choose the row. The authorise key counts only
    // while a key is in the belt.
    const bool isAuthorised = isExistKeyAuthorize && isKeyInBelt();
    const Keys keys = keysOf(root().riderMember.itemSelect.name, false);
    // The rows cover each group that keysOf can return here, for both authorise states, so one of
    // them always matches.
    for (const FinishRow& row : finishRows) {
        if (row.keys != keys || !matches(row.authorise, isAuthorised)) continue;
        Chain c = chain(this);
        if (row.waitCue.empty()) {
            c.play(sound(row.leadCue));
        } else {
            c.with(sound(row.leadCue)).play(sound(row.waitCue));
        }
        switch (row.tail) {
            case FinishTail::nameThenDestructionOrBreak:
                // Destruction or break is decided when the name cue completes.
                c.play([this] { return root().riderMember.itemSelect.finishNameSound; })
                    .play([this] {
                        return sound(isExistKeyAuthorize && isKeyInBelt() ? "quelmdriverDestructionSound"
                                                                          : "quelmdriverBreakSound");
                    })
                    .with([this] { return root().riderMember.itemSelect.finishSound; });
                break;
            case FinishTail::abilityResettingCauldry:
                c.then([this] {
                    SimulatorRoot& r = root();
                    ItemSelect& key = r.riderMember.itemSelect;
                    // Checked when the step runs, as another key may be selected by then. Only the
                    // cauldry key has text and finish cues to put back.
                    if (key.name != "cauldry") return;
                    r.textCauldry.clear();
                    key.finishNameSound = sound("cauldryFinishNameSound");
                    key.finishSound = sound("cauldryFinishSound");
                });
                // The reset is queued first and the shared abilitySound step follows it in the
                // same chain.
                [[fallthrough]];
            case FinishTail::ability:
                c.with([this] { return root().riderMember.itemSelect.abilitySound; });
                break;
        }
        return;
    }
}

void QuelmBeltClip::tapMetalKey() {
    // Does nothing before the transformation; afterwards it plays the same finish as a tap on the
    // key's body.
    if (root().riderMember.isHenshin && isKey("thessick")) playFinishSound();
}

// The arrival cue repeats the one that comeOnScreen starts, so the two have to be changed
// together.
BELTSIM_BEHAVIOUR(QuelmBeltClip,
                  .children = {"areaKeyUnder", "keyAuthorize", "quelmdoorLeft", "quelmdoorRight", "scanButton",
                               "vantorScan", "metalKey"},
                  .cues = quelmCues(),
                  .arrivalCues = {"quelmdriverSound"});

}  // namespace beltsim
