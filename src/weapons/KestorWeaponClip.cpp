/*
 * Runs the kestor weapons as one state machine driven by a table, where each row holds one
 * weapon's part names and cue names. The rows are registered at start-up, and a clip built on its
 * row looks up its cues and hooks its taps when it comes on screen. Opening and shutting moves the
 * weapon through its charge cycle, and a trigger press picks what to play from that state. While a
 * key is in, presses use the keyed chains instead, with the key's own cues mixed in. Chain steps
 * written as lambdas read the state when their turn comes, not at the tap.
 */
#include "weapons/KestorWeaponClip.h"

#include "core/SimulatorRoot.h"
#include "menus/KeyMenuPanelClip.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <array>
#include <vector>

namespace beltsim {

namespace {

constexpr Repeat waitingLoop{9999};

// A chain entry that stands for one of the inserted key's cues.
constexpr std::string_view keyFinishName = "@finishName";
constexpr std::string_view keyFinishWeapon = "@finishWeapon";

// The cues every kestor weapon creates under the same names.
constexpr std::string_view confirmedCue = "kestorTembrilkeyConfirmedSound";
constexpr std::string_view keyOutCue = "kestorTembrilkeyOutSound";
constexpr std::string_view kestorCue = "kestorKestorSound";
constexpr std::string_view chargeriseCue = "kestorChargeriseSound";
constexpr std::string_view fullChargeCue = "kestorFullChargeSound";
constexpr std::string_view sharedCues[] = {confirmedCue, keyOutCue, kestorCue, chargeriseCue, fullChargeCue};

using KeyedChain = std::array<std::string_view, 4>;  // played one after the other; "" ends it

}  // namespace

// One trigger of a weapon: its touch area and art, and what it plays in
// each state, with and without a key.
struct KestorTrigger {
    // touchArea and art are looked up with child(), so each is a single name. Only fireArt here
    // and openArt in the row are walked as slash paths.
    std::string_view touchArea;
    std::string_view art;
    std::string_view fireArt;       // played "active" before the keyless attack when open ("": none)
    bool instructionsStopAll;       // the keyless press on a fresh weapon stops every sound first
    std::string_view instructions;  // fresh, no key
    std::string_view chargeAttack;  // charge, no key
    std::string_view kaban;         // full charge, no key (drops it to open)
    std::string_view attack;        // open, no key, over whatever plays
    KeyedChain keyedShut;           // fresh or charge, key in
    KeyedChain keyedOpen;           // open, key in
    KeyedChain keyedFull;           // full charge, key in
};

// One kestor weapon: the parts it opens with and the cues of its cycle.
struct KestorWeaponRow {
    std::string_view className;
    std::string_view menuValue;                  // isOtherMenu while the key menu is open for it
    std::array<std::string_view, 2> openControls;
    bool turnsHolder;                            // the holder clip is the first of the open art
    std::array<std::string_view, 4> openArt;     // played "active" on opening, "unactive" on shutting
    std::string_view rise;                       // the first opening
    std::string_view loopCharge;
    std::string_view loopFullCharge;
    std::string_view loopFinish;                 // the key-in loop
    std::array<KestorTrigger, 2> triggers;       // a second one with an empty touch area is absent
};

namespace {

constexpr std::string_view scopePath = "rotateButton/sightbarButton/sightbarChildButton/scopeButton";

// clang-format off
const KestorWeaponRow weaponRows[] = {
    {"KestorBrandelClip", "kestorbrandelMenu", {"cricleButton", ""}, false, {"bladeButton", "", "", ""},
     "kestorbrandelBladeriseSound", "kestorbrandelLoopChargeSound", "kestorbrandelLoopFullChargeSound",
     "kestorbrandelLoopFinishSound",
     {{{"activeOverButton", "activeButton", "", true,
        "kestorbrandelInstructionsSound", "kestorbrandelChargeSound", "kestorbrandelKabanStlashSound",
        "kestorbrandelAttackSound",
        {keyFinishName, kestorCue, keyFinishWeapon, ""},
        {keyFinishName, "kestorbrandelTembrilKabanStlashSound", keyFinishWeapon, "kestorbrandelTembrilKabanStlashFinishSound"},
        {keyFinishName, "kestorbrandelTembrilKabanDynamicSound", keyFinishWeapon, "kestorbrandelTembrilKabanDynamicFinishSound"}},
       {}}}},
    {"KestorShotgunClip", "kestorshotgunMenu", {"rotateOverButton", ""}, true,
     {"rotateButton", "rotateButton/sightbarButton/sightbarChildButton", scopePath, ""},
     "kestorshotgunShotgunriseSound", "kestorshotgunLoopChargeSound", "kestorshotgunLoopFullChargeSound",
     "kestorshotgunLoopFinishSound",
     {{{"activeOverButton", "activeButton", "rotateButton/sightbarButton/sightbarChildButton/scopeButton/fireButton", true,
        "kestorshotgunInstructionsSound", "kestorshotgunChargeSound", "kestorshotgunKabanShotSound",
        "kestorshotgunAttackSound",
        {keyFinishName, kestorCue, keyFinishWeapon, ""},
        {keyFinishName, "kestorshotgunTembrilKabanShotSound", keyFinishWeapon, "kestorshotgunTembrilKabanShotFinishSound"},
        {keyFinishName, "kestorshotgunTembrilKabanBusterSound", keyFinishWeapon, "kestorshotgunTembrilKabanBusterFinishSound"}},
       {}}}},
    {"KestorArrowClip", "kestorarrowMenu", {"wingButton", "wing2Button"}, false, {"wingButton", "wing2Button", "", ""},
     "kestorarrowArrowriseSound", "kestorarrowLoopChargeSound", "kestorarrowLoopFullChargeSound",
     "kestorarrowLoopFinishSound",
     {{// The blade trigger plays cues of its own with a key, never the key's.
       {"activeOverButton", "activeButton", "", true,
        "kestorarrowInstructionsSound", "kestorarrowBladeChargeSound", "kestorarrowKabanSlashSound",
        "kestorarrowBladeAttackSound",
        {"kestorarrowBladeKabanKestorSound", "", "", ""},
        {"kestorarrowTembrilKabanSlashSound", "", "", ""},
        {"kestorarrowBladeKabanKestorSound", "", "", ""}},
       {"arrowOverButton", "arrowButton", "", false,
        "kestorarrowPullSound", "kestorarrowArrowChargeSound", "kestorarrowKabanShootSound",
        "kestorarrowArrowAttackSound",
        {keyFinishName, kestorCue, keyFinishWeapon, ""},
        {keyFinishName, "kestorarrowTembrilKabanShootSound", keyFinishWeapon, "kestorarrowTembrilKabanShootFinishSound"},
        {keyFinishName, "kestorarrowTembrilKabanStrikeSound", keyFinishWeapon, "kestorarrowTembrilKabanStrikeFinishSound"}}}}},
};
// clang-format on

bool isKeyCue(std::string_view name) { return name == keyFinishName || name == keyFinishWeapon; }

// Adds a cue once, in the order first met. Blanks and the two key placeholders are left out, since
// they name no cue of the weapon. For the arrow, kestorarrowBladeKabanKestorSound stands in both
// keyedShut and keyedFull but enters the list once.
void addCue(std::vector<std::string>& list, std::string_view cue) {
    if (cue.empty() || isKeyCue(cue)) return;
    for (const std::string& c : list)
        if (c == cue) return;
    list.emplace_back(cue);
}

// Every cue a weapon creates when it comes on screen.
std::vector<std::string> cuesOf(const KestorWeaponRow& row) {
    // Registration and comeOnScreen both use this list, so a cue field added to the row or trigger
    // struct must be gathered here too. Otherwise sound() finds nothing under its name and returns
    // an empty asset.
    std::vector<std::string> list;
    for (std::string_view cue : sharedCues) addCue(list, cue);
    for (std::string_view cue : {row.rise, row.loopCharge, row.loopFullCharge, row.loopFinish}) addCue(list, cue);
    for (const KestorTrigger& t : row.triggers) {
        for (std::string_view cue : {t.instructions, t.chargeAttack, t.kaban, t.attack}) addCue(list, cue);
        for (const KeyedChain* keyed : {&t.keyedShut, &t.keyedOpen, &t.keyedFull})
            for (std::string_view cue : *keyed) addCue(list, cue);
    }
    return list;
}

BehaviourInfo infoOf(const KestorWeaponRow& row) {
    BehaviourInfo info{.className = std::string(row.className),
                       .children = {"tembrilkeySummon", "areaKeyUnder", "areaKeyUnder/areaTembrilkey"},
                       .cues = cuesOf(row)};
    // Keeps each path once: the arrow's wingButton is both an open control and open art, yet it is
    // listed a single time.
    auto add = [&info](std::string_view path) {
        if (path.empty()) return;
        for (const std::string& c : info.children)
            if (c == path) return;
        info.children.emplace_back(path);
    };
    for (std::string_view path : row.openControls) add(path);
    for (std::string_view path : row.openArt) add(path);
    for (const KestorTrigger& t : row.triggers) {
        add(t.touchArea);
        add(t.art);
        add(t.fireArt);
    }
    return info;
}

// Built during static initialisation, after weaponRows, which is defined earlier in this file.
// Each factory refers to its row in the table rather than to a copy, and the clip keeps that
// reference as row_, so the table must outlive every clip.
const std::vector<FactoryRegistrar> registrars = [] {
    std::vector<FactoryRegistrar> list;
    for (const KestorWeaponRow& row : weaponRows)
        list.emplace_back(infoOf(row), [&row] { return std::unique_ptr<Clip>(new KestorWeaponClip(row)); });
    return list;
}();

// Follows a slash path one name at a time and gives null at the first missing part. An empty path
// returns the starting clip itself, which is why callers test for "" before calling.
Clip* childAtPath(Clip* from, std::string_view path) {
    Clip* c = from;
    while (c && !path.empty()) {
        std::size_t slash = path.find('/');
        // With "rotateButton/sightbarButton" the slash is at 12, so the first step looks up
        // rotateButton and the second sightbarButton. On the last name find gives npos, substr
        // takes the whole rest, and the path then becomes empty to end the loop.
        c = c->child(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return c;
}

}  // namespace

KestorWeaponClip::KestorWeaponClip(const KestorWeaponRow& row) : row_(row) {
    addFrameScript(1, [this] { comeOnScreen(); });
}

SimulatorRoot& KestorWeaponClip::root() const { return SimulatorRoot::of(*this); }

// Uses find rather than operator[], so asking for an unknown name yields an empty asset and adds
// nothing to the map.
SoundAsset KestorWeaponClip::sound(std::string_view cueName) const {
    auto it = sounds_.find(cueName);
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

// Swaps a placeholder for the cue of the key now held. pressTrigger calls it from inside chain
// steps, so a key taken out before the step is reached gives an empty asset.
SoundAsset KestorWeaponClip::cueOf(std::string_view name) const {
    if (name == keyFinishName) return tembrilKey.finishNameSound;
    if (name == keyFinishWeapon) return tembrilKey.finishWeaponSound;
    return sound(name);
}

// Puts the weapon back to fresh with no key, whatever it was doing before, and then hooks the
// taps.
void KestorWeaponClip::comeOnScreen() {
    for (const std::string& cue : cuesOf(row_)) sounds_[cue] = root().commonSound(cue);
    isMemberUse = isOpenBlade = isShotrise = isFullCharge = isExistTembril = false;
    tembrilKey = TembrilKey{};
    // Only the shotgun's row turns its holder; for the others the reference stays empty and
    // moveOpenArt passes over it.
    shotgun = row_.turnsHolder && parent() ? parent()->ref() : ClipRef{};

    // The key drawn in the slot is only shown: its own buttons do nothing here.
    if (Clip* slot = child("areaKeyUnder")) slot->setTapEnabled(false, TapScope::subtree);
    // The arrow has two open controls and both call openOrShut, so tapping either wing moves both.
    for (std::string_view control : row_.openControls) {
        if (Clip* c = control.empty() ? nullptr : child(control)) c->onTap([this](const TapEvent&) { openOrShut(); });
    }
    for (const KestorTrigger& trigger : row_.triggers) {
        if (Clip* c = trigger.touchArea.empty() ? nullptr : child(trigger.touchArea))
            c->onTap([this, &trigger](const TapEvent&) { pressTrigger(trigger); });
    }
    if (Clip* summon = child("tembrilkeySummon")) summon->onTap([this](const TapEvent&) { tapKeyControl(); });
}

// A full cycle reads fresh, open, charge, fullCharge: the first opening sets isMemberUse, shutting
// leaves it set, and reopening sets isFullCharge. A keyless press at full charge drops back to
// open. Fresh does not return until comeOnScreen clears isMemberUse.
KestorWeaponClip::State KestorWeaponClip::state() const {
    if (isOpenBlade) return isFullCharge ? State::fullCharge : State::open;
    return isMemberUse ? State::charge : State::fresh;
}

bool KestorWeaponClip::findInArray(std::string_view keyId) {
    // Cleared before the lookup, so an id the roster lacks cannot leave the cues of an earlier key
    // behind.
    tembrilKey = TembrilKey{};
    const LumbrelRow* row = root().findRow(keyId);
    if (!row) return false;
    tembrilKey.abilitySound = row->abilitySound;
    tembrilKey.finishNameSound = row->finishNameSound;
    tembrilKey.finishWeaponSound = row->finishWeaponSound;
    return true;
}

Clip::CueReach KestorWeaponClip::cuesInReach(std::vector<int>& out) const {
    // An empty asset has no def and so no index to report; without a key this adds nothing.
    for (const SoundAsset* a : {&tembrilKey.abilitySound, &tembrilKey.finishNameSound, &tembrilKey.finishWeaponSound})
        if (a->def()) out.push_back(static_cast<int>(a->def()->index));
    return CueReach::adds;
}

// A second key is ignored until tapKeyControl has taken the first one out. The flag is set before
// the lookup, so an id the roster lacks still counts as a key: presses then use the keyed chains,
// with the key's own steps empty.
void KestorWeaponClip::playTembrilKey(std::string_view keyName) {
    if (isExistTembril) return;
    isExistTembril = true;
    root().stopAllSounds();
    findInArray(keyName);
    // The last step looks at isOpenBlade only after the confirm and ability cues, so the finish
    // loop follows if the weapon is open by then, and nothing loops if it is shut.
    chain(this)
        .play(sound(confirmedCue))
        .play([this] { return tembrilKey.abilitySound; })
        .with([this] { return isOpenBlade ? sound(row_.loopFinish) : SoundAsset{}; }, waitingLoop);
}

// Sends the holder, if there is one, and then each open part to the same label. A missing part is
// skipped and the rest still move.
void KestorWeaponClip::moveOpenArt(std::string_view label) {
    if (Clip* holder = shotgun.get()) holder->gotoAndPlay(label);
    for (std::string_view path : row_.openArt) {
        if (Clip* art = path.empty() ? nullptr : childAtPath(this, path)) art->gotoAndPlay(label);
    }
}

// One control toggles the weapon. Shutting leads to charge from either open state, and any opening
// after the first leads to full charge, even if the last full charge was already used up by a
// press.
void KestorWeaponClip::openOrShut() {
    if (isOpenBlade) {
        moveOpenArt("unactive");
        isOpenBlade = false;
        isShotrise = true;
        // Full charge belongs to an open weapon only, so it is dropped here and has to be earned
        // again by reopening.
        isFullCharge = false;
        root().stopAllSounds();
        chain(this).play(sound(chargeriseCue)).with(sound(row_.loopCharge), waitingLoop);
        return;
    }
    moveOpenArt("active");
    isOpenBlade = true;
    auto keyInLoop = [this] { return isExistTembril ? sound(row_.loopFinish) : SoundAsset{}; };
    // The first opening has its own cue and, unlike the later ones, leaves running sounds alone.
    // Without a key nothing loops after it.
    if (!isMemberUse) {
        isMemberUse = true;
        chain(this).play(sound(row_.rise)).with(keyInLoop, waitingLoop);
        return;
    }
    isShotrise = false;
    isFullCharge = true;
    root().stopAllSounds();
    // A reopened weapon loops either way; the key only decides which loop is heard.
    chain(this)
        .play(sound(fullChargeCue))
        .with([this] { return sound(isExistTembril ? row_.loopFinish : row_.loopFullCharge); }, waitingLoop);
}

void KestorWeaponClip::pressTrigger(const KestorTrigger& trigger) {
    if (Clip* art = child(trigger.art)) art->gotoAndPlay("active");
    // Read once before anything changes, because the full charge case below clears isFullCharge.
    const State now = state();
    // A keyed press changes no state. At full charge the charge is not used up, so further presses
    // keep playing keyedFull until the weapon is shut or the key is taken out.
    if (isExistTembril) {
        root().stopAllSounds();
        const KeyedChain& keyed = now == State::open         ? trigger.keyedOpen
                                  : now == State::fullCharge ? trigger.keyedFull
                                                             : trigger.keyedShut;
        Chain c = chain(this);
        // Each non-empty entry becomes one step. A shut brandel gets three: the key's finish name,
        // kestorKestorSound and the key's finish weapon cue. The cue view is captured by value
        // because the loop variable is gone when the step runs; its text lives in the table.
        for (std::string_view cue : keyed)
            if (!cue.empty()) c.play([this, cue] { return cueOf(cue); });
        return;
    }
    switch (now) {
        case State::fresh:
            // The arrow's pull is the exception: its trigger has this flag off and plays over what
            // is already sounding.
            if (trigger.instructionsStopAll) root().stopAllSounds();
            chain(this).with(sound(trigger.instructions));
            break;
        case State::charge:
            root().stopAllSounds();
            chain(this).with(sound(trigger.chargeAttack));
            break;
        case State::fullCharge:
            // Uses up the charge while the weapon stays open, so the next keyless press is a plain
            // attack. Another kaban needs a shut and a reopening.
            isFullCharge = false;
            root().stopAllSounds();
            chain(this).with(sound(trigger.kaban));
            break;
        case State::open:
            // The shotgun's fireButton is the one part moved here; the other triggers leave
            // fireArt empty.
            if (Clip* fire = trigger.fireArt.empty() ? nullptr : childAtPath(this, trigger.fireArt))
                fire->gotoAndPlay("active");
            chain(this).with(sound(trigger.attack));
            break;
    }
}

// The same control asks for a key when none is in and removes the one that is.
void KestorWeaponClip::tapKeyControl() {
    if (!isExistTembril) {
        auto* panel = dynamic_cast<KeyMenuPanelClip*>(root().findChild("areaMenuList"));
        if (!panel) return;
        // Set before the panel moves to "active", so the panel already holds this weapon's value
        // when it opens.
        panel->isOtherMenu = std::string(row_.menuValue);
        panel->gotoAndStop("active");
        return;
    }
    // Open and charge flags are left as they are, so an open weapon stays open. Its loop is cut
    // here and not started again without the key.
    root().stopAllSounds();
    isExistTembril = false;
    chain(this).with(sound(keyOutCue));
    // Emptying the key also stops cuesInReach from reporting its cues.
    tembrilKey = TembrilKey{};
    if (Clip* slot = child("areaKeyUnder")) slot->gotoAndStop("none");
}

}  // namespace beltsim
