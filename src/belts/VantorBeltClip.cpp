/*
 * Runs the vantor belt from key taps, the impact button and the metal key. Before the
 * transformation playHenshinSound makes one step per tap, chosen from flags in the root's
 * riderMember, and press sets isHenshin; after it the same taps go to playFinishSound. The unit
 * name decides who authorises the key and which press and closing cues are used. The impact button
 * raises a level held in textFinishString, which sets the closing cue of the next finish and is
 * then cleared. Cues are found by name in sounds_, filled from vantorCues on frame 1.
 */
#include "belts/VantorBeltClip.h"

#include "belts/KeyChains.h"
#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <vector>

namespace beltsim {

namespace {

constexpr Repeat waitingLoop{9999};
constexpr Repeat secondaryLoop{999};

// Units by unitName. Add-on units authorise the key themselves; the fennick
// family also changes the press cue, adds a cue to the transformation and
// changes the closing cue of every finish. Any other name is a plain unit.
struct UnitClass {
    std::string_view unitName;
    bool isAddOn;
    bool isFennickFamily;
};

constexpr UnitClass unitClasses[] = {
    {"unit_vantor", false, false},
    {"unit_vantorred", false, false},
    {"unit_holmat", true, false},
    {"unit_fennick", true, true},
    {"unit_galdry", true, true},
};

// Gives null for a name outside the table; the two callers check for it and answer false, which is
// how such a unit comes to act as a plain one.
const UnitClass* unitClassOf(std::string_view unitName) {
    for (const UnitClass& u : unitClasses)
        if (u.unitName == unitName) return &u;
    return nullptr;
}

// Keys whose authorisation also starts the warning loop.
constexpr std::string_view warningLoopKeys[] = {"orbisk", "keplow"};

// The impact button's levels: each tap moves one row on; the last row stays.
struct ImpactLevel {
    // Compared with textFinishString, where "" means no level has been chosen since the last press
    // or finish.
    std::string_view before;
    std::string_view after;
    std::string_view callCue;
    std::string_view closingCue;         // plain and holmat units
    std::string_view fennickClosingCue;  // fennick-family units
};

// clang-format off
constexpr ImpactLevel impactLevels[] = {
    {"",     "bit",  "vantordriverBitSound",  "vantordriverBitFinishSound",  "fennickDriverBitFinishSound"},
    {"bit",  "byte", "vantordriverByteSound", "vantordriverByteFinishSound", "fennickDriverByteFinishSound"},
    {"byte", "kilo", "vantordriverKiloSound", "vantordriverKiloFinishSound", "fennickDriverKiloFinishSound"},
    {"kilo", "mega", "vantordriverMegaSound", "vantordriverMegaFinishSound", "fennickDriverMegaFinishSound"},
    {"mega", "giga", "vantordriverGigaSound", "vantordriverGigaFinishSound", "fennickDriverGigaFinishSound"},
    {"giga", "tera", "vantordriverTeraSound", "vantordriverTeraFinishSound", "fennickDriverTeraFinishSound"},
    {"tera", "tera", "vantordriverTeraSound", "vantordriverTeraFinishSound", "fennickDriverTeraFinishSound"},
};
// clang-format on

// Every cue the belt creates, in one list: they are made when it comes on screen.
const std::vector<std::string>& vantorCues() {
    // Built on the first call and shared afterwards, so it is ready whether the behaviour
    // registration or a belt asks for it first.
    static const std::vector<std::string> cues = [] {
        std::vector<std::string> list = {
            "vantorDriverSound",
            // authorisation
            "vantorDriverAuthoriserScanSound", "vantorDriverAuthoriserBeforeSound", "vantorDriverAuthoriserSound",
            "vantorDriverAuthoriserLoopSound", "ambrowWarningLoopSound",
            // press
            "vantorDriverTembrilSound", "vantorDriverPressSound", "fennickDriverTembrilSound",
            // thessick key
            "thessickCloseSound", "thessickLoopBeforeHenshinSound", "thessickErrorSound", "thessickTryagainSound",
            // finish
            "vantorDriverImpactSound", "fennickDriverFinishSound", "vantordriverWaitFinishSound",
        };
        // The key chains and finish branches find their cues through this belt's sound(), so their
        // names have to be loaded here as well.
        for (const std::string& cue : keyChainCues()) list.push_back(cue);
        for (const std::string& cue : finishBranchCues()) list.push_back(cue);
        for (const ImpactLevel& level : impactLevels) {
            if (level.before == level.after) continue;  // the last row repeats the one before it
            list.emplace_back(level.callCue);
            list.emplace_back(level.closingCue);
            list.emplace_back(level.fennickClosingCue);
        }
        return list;
    }();
    return cues;
}

template <std::size_t N>
bool contains(const std::string_view (&list)[N], std::string_view value) {
    for (std::string_view item : list)
        if (item == value) return true;
    return false;
}

}  // namespace

VantorBeltClip::VantorBeltClip() {
    addFrameScript(1, [this] { comeOnScreen(); });
}

void VantorBeltClip::comeOnScreen() {
    // Must run before the start cue below, since sound() reads only this map.
    for (const std::string& cue : vantorCues()) sounds_[cue] = root().commonSound(cue);
    finishNumber = 0;
    textFinishString.clear();
    impactButtonSound = SoundAsset{};
    vantorDriverFinishSoundCustom = SoundAsset{};
    chain(this).with(sound("vantorDriverSound"));
    if (Clip* impact = child("impactButton")) impact->onTap([this](const TapEvent&) { pressImpactButton(); });
    if (Clip* metal = child("metalKey")) metal->onTap([this](const TapEvent&) { tapMetalKey(); });
}

SimulatorRoot& VantorBeltClip::root() const { return SimulatorRoot::of(*this); }

SoundAsset VantorBeltClip::sound(std::string_view cueName) const {
    auto it = sounds_.find(cueName);
    // A name that was not loaded gives an empty asset and no error, so new cues must also be added
    // to vantorCues.
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

bool VantorBeltClip::isAddOnUnit() const {
    const UnitClass* u = unitClassOf(root().riderMember.unitName);
    return u && u->isAddOn;
}

bool VantorBeltClip::isFennickUnit() const {
    const UnitClass* u = unitClassOf(root().riderMember.unitName);
    return u && u->isFennickFamily;
}

bool VantorBeltClip::isKey(std::string_view keyId) const { return root().riderMember.itemSelect.name == keyId; }

// The unit is the child at index 0 of areaUnit, the place where changeUnitDriver puts it.
Clip* VantorBeltClip::getUnitExist() const {
    Clip* area = child("areaUnit");
    return area ? area->childAt(0) : nullptr;
}

// Swaps only the clip. The unit checks read riderMember.unitName, so the caller has to set that as
// well, as UnitPanelClip does.
void VantorBeltClip::changeUnitDriver(std::string_view className) {
    Clip* area = child("areaUnit");
    if (!area) return;
    std::unique_ptr<Clip> unit = app().createClip(className, "unitDriver");
    // The new unit is created before the old one is touched, so a class name that yields no clip
    // leaves the current unit in place.
    if (!unit) return;
    // Fetched before the insertion, which pushes the old unit from index 0 to 1; looking it up
    // afterwards would return the new one.
    Clip* old = area->childAt(0);
    area->addChildAt(std::move(unit), 0);
    if (old) area->removeChild(old);
}

// ---- key steps -------------------------------------------------------------

namespace {

// Before the transformation a key tap runs the first step whose condition holds.
struct KeyStep {
    bool (VantorBeltClip::*condition)() const;
    void (VantorBeltClip::*effect)(Clip*, bool);
};

}  // namespace

// Once transformed, every key tap is a finish. Before that, a plain unit with a fresh key takes
// four taps: authorize, openLid, setReady, press. An add-on unit opens the lid on the first tap
// and stays there until isAuthorize is set from elsewhere, then goes on to ready and press.
void VantorBeltClip::playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) {
    if (root().riderMember.isHenshin) {
        playFinishSound();
        return;
    }
    static constexpr KeyStep steps[] = {
        {&VantorBeltClip::needsLidOnly, &VantorBeltClip::openLidOnly},
        {&VantorBeltClip::needsAuthorize, &VantorBeltClip::authorize},
        {&VantorBeltClip::needsLid, &VantorBeltClip::openLid},
        {&VantorBeltClip::needsReady, &VantorBeltClip::setReady},
        {&VantorBeltClip::needsPress, &VantorBeltClip::press},
    };
    for (const KeyStep& step : steps) {
        if ((this->*step.condition)()) {
            (this->*step.effect)(areaLid, isMetalNotReadyHenshin);
            return;
        }
    }
}

// Must be tested before needsAuthorize, which holds for add-on units too and would let the belt
// authorise a key that the unit has to authorise.
bool VantorBeltClip::needsLidOnly() const { return isAddOnUnit() && !root().riderMember.isAuthorize; }
bool VantorBeltClip::needsAuthorize() const { return !root().riderMember.isAuthorize; }
bool VantorBeltClip::needsLid() const { return !root().riderMember.itemSelect.ready; }
bool VantorBeltClip::needsReady() const { return !root().riderMember.isReadyHenshin; }
bool VantorBeltClip::needsPress() const { return !root().riderMember.itemSelect.indriver; }

void VantorBeltClip::openLidOnly(Clip* areaLid, bool) {
    // The unit authorises; until then a tap only opens the lid.
    if (!root().riderMember.itemSelect.ready) openLid(areaLid, false);
}

void VantorBeltClip::authorize(Clip*, bool) {
    root().stopAllSounds();
    if (Clip* over = child("areaKeyOver")) over->gotoAndPlay("authorize");
    if (Clip* scan = child("animationScan")) scan->gotoAndPlay("active");
    if (Clip* scan2 = child("animationScan2")) scan2->gotoAndPlay("active");
    // Set without waiting for the cues, so a tap while they play already moves on to the lid.
    root().riderMember.isAuthorize = true;
    chain(this)
        .with(sound("vantorDriverAuthoriserScanSound"))
        .play(sound("vantorDriverAuthoriserBeforeSound"))
        .play([this] {
            // A key without an authorise cue of its own falls back to the belt's general one.
            const SoundAsset& own = root().riderMember.itemSelect.authorizeSound;
            return own ? own : sound("vantorDriverAuthoriserSound");
        })
        .with(sound("vantorDriverAuthoriserLoopSound"), waitingLoop)
        .with(
            [this] {
                return contains(warningLoopKeys, root().riderMember.itemSelect.name) ? sound("ambrowWarningLoopSound")
                                                                                     : SoundAsset{};
            },
            secondaryLoop);
}

void VantorBeltClip::openLid(Clip* areaLid, bool) {
    if (areaLid) areaLid->gotoAndPlay("active");
    // Set even when areaLid is null, so a missing lid clip does not hold up the later steps.
    root().riderMember.itemSelect.ready = true;
}

void VantorBeltClip::setReady(Clip*, bool) {
    Clip* over = child("areaKeyOver");
    // With an add-on unit the over-slot is emptied at once and the under-slot shows the key
    // directly, without the over-slot's own "ready" animation.
    if (isAddOnUnit()) {
        if (over) over->gotoAndStop("none");
        if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("ready");
    } else if (over) {
        over->gotoAndPlay("ready");  // the over-slot hands the key to the under-slot at its end
    }
    RiderMember& m = root().riderMember;
    m.isReadyHenshin = true;
    // Marks the key as not yet pushed in, so the next press animates the unit and the under-slot.
    m.metalIndriver = false;
}

void VantorBeltClip::press(Clip*, bool isMetalNotReadyHenshin) {
    RiderMember& m = root().riderMember;
    // Already true when a thessick key is pressed again after its incomplete insertion, so the
    // unit and slot are not animated in a second time.
    if (!m.metalIndriver) {
        if (Clip* unit = getUnitExist()) unit->gotoAndPlay("active");
        if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("active");
    }
    // Ends the authorisation loops, or the thessick waiting loop, before the press is heard.
    root().stopAllSounds();
    // Each press starts a new count of finishes and drops any chosen level.
    // vantorDriverFinishSoundCustom needs no reset, because a finish without a level overwrites
    // it.
    finishNumber = 0;
    textFinishString.clear();
    impactButtonSound = SoundAsset{};

    // The fennick family plays the plain press cue here and its own tembril cue once that has
    // ended; other units get the tembril cue straight away.
    SoundAsset pressCue = sound(isFennickUnit() ? "vantorDriverPressSound" : "vantorDriverTembrilSound");
    if (isKey("thessick")) {
        if (isMetalNotReadyHenshin) {
            thessickInsertion(pressCue);
            // Returns with indriver and isHenshin still unset, so the next key tap comes back to
            // press instead of playing a finish.
            return;  // the metal button completes the insertion
        }
        pressCue = sound("thessickCloseSound");
    }

    // The key's chain starts when the press cue ends: its row is chosen then.
    chain(this)
        .play(pressCue)
        .then([this] { root().stopAllSounds(); })
        .with([this] { return isFennickUnit() ? sound("fennickDriverTembrilSound") : SoundAsset{}; })
        .then([this] { playKeyChain(*this, root(), [this](std::string_view cue) { return sound(cue); }); });

    if (Clip* scan2 = child("animationScan2")) scan2->gotoAndStop("none");
    // Both flags are set at the tap, not at the end of the chain, so a tap during the
    // transformation cues already plays a finish.
    m.itemSelect.indriver = true;
    m.isHenshin = true;
}

// Tells the first incomplete press from a repeat by metalIndriver. The first press finds it false,
// sets it and starts the waiting loop; a second press with the metal button still not ready finds
// it true and plays the error sequence, which ends in the same loop. Once isMetalNotReadyHenshin
// comes in false, press skips this method and completes the insertion with the close cue.
void VantorBeltClip::thessickInsertion(SoundAsset pressCue) {
    RiderMember& m = root().riderMember;
    if (!m.metalIndriver) {
        // The first, incomplete insertion: wait for the metal button.
        m.metalIndriver = true;
        chain(this).play(pressCue).with(sound("thessickLoopBeforeHenshinSound"), waitingLoop);
        return;
    }
    // The body was pressed again instead of the metal button.
    if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("finish");
    chain(this)
        .play(sound("vantorDriverPressSound"))
        .play(sound("thessickErrorSound"))
        .with([this] { return defaultClosingCue(); })
        .play(sound("vantordriverWaitFinishSound"))
        .play(sound("thessickTryagainSound"))
        .with(sound("thessickLoopBeforeHenshinSound"), waitingLoop);
}

SoundAsset VantorBeltClip::defaultClosingCue() const {
    return sound(isFennickUnit() ? "fennickDriverFinishSound" : "vantorDriverImpactSound");
}

// ---- finish ----------------------------------------------------------------

void VantorBeltClip::playFinishSound() {
    root().stopAllSounds();
    if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("finish");
    ++finishNumber;
    // Only a finish without a chosen level gets the default. After two impact taps on a holmat
    // unit the text is "byte" and vantordriverByteFinishSound is kept.
    if (textFinishString.empty()) vantorDriverFinishSoundCustom = defaultClosingCue();
    if (isKey("thessick")) {
        if (Clip* metal = child("metalKey")) metal->gotoAndPlay("finish");
    }
    // The finish branch starts only when the press cue has ended, so an impact tap made during
    // that cue still changes the closing cue of this finish.
    chain(this).play(sound("vantorDriverPressSound")).then([this] {
        startFinishBranch(*this, root(),
                          FinishCues{.cue = [this](std::string_view cue) { return sound(cue); },
                                     .closing = [this] { return vantorDriverFinishSoundCustom; },
                                     .waitCue = "vantordriverWaitFinishSound",
                                     .finishNumber = &finishNumber});
        // A chosen level serves one finish.
        impactButtonSound = SoundAsset{};
        // Without this the next finish would reuse the level and the next impact tap would climb
        // from it. The closing cue itself is left as it is, because the branch just started reads
        // it through its closing callback.
        textFinishString.clear();
    });
}

// ---- impact button and metal key -------------------------------------------

void VantorBeltClip::pressImpactButton() {
    // Levels count only after the transformation; an earlier tap would be wiped by press in any
    // case.
    if (!root().riderMember.isHenshin) return;
    // The current text picks the row. From "" three taps give "bit", "byte" and "kilo"; at "tera"
    // the last row matches itself, so further taps replay its cue without climbing.
    for (const ImpactLevel& level : impactLevels) {
        if (level.before != textFinishString) continue;
        if (Clip* scan = child("animationScan")) scan->gotoAndPlay("active");
        if (Clip* impact = child("impactButton")) impact->gotoAndPlay("active");
        textFinishString = std::string(level.after);
        impactButtonSound = sound(level.callCue);
        // The closing cue is settled at the tap from the unit fitted then, so a unit change before
        // the finish does not alter it.
        vantorDriverFinishSoundCustom = sound(isFennickUnit() ? level.fennickClosingCue : level.closingCue);
        chain(this).with(impactButtonSound);
        return;
    }
}

void VantorBeltClip::tapMetalKey() {
    // Gives the thessick key a second way to play a finish, besides tapping its body; for other
    // keys the metal key does nothing here.
    if (root().riderMember.isHenshin && isKey("thessick")) playFinishSound();
}

BELTSIM_BEHAVIOUR(VantorBeltClip,
                  .children = {"areaKeyOver", "areaKeyUnder", "areaUnit", "impactButton", "metalKey", "animationScan",
                               "animationScan2"},
                  .cues = vantorCues(),
                  .arrivalCues = {"vantorDriverSound"});

}  // namespace beltsim
