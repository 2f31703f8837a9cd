/*
 * Runs a jacker that a lever or a key arms and a trigger fires; three flags hold its state: lever
 * pulled, key in, armed. Frame 1 fills the sound map, clears the flags and wires the taps. Pulling
 * the lever or receiving a key arms it over a waiting loop, and the trigger looks up the finish
 * for the current lever and key, then disarms. Arming, firing and taking the key out first stop
 * every sound of the app, which is what ends a waiting loop.
 */
#include "weapons/QuelmJackerClip.h"

#include "core/SimulatorRoot.h"
#include "menus/KeyMenuPanelClip.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <array>
#include <vector>

namespace beltsim {

namespace {

constexpr Repeat waitingLoop{9999};

// The value of the key menu panel's isOtherMenu that sends the next pick here.
constexpr std::string_view menuValue = "quelmjacker";

// What an armed trigger press plays, by lever and key.
struct BreakChain {
    bool isOpenJacker;
    bool isExistTembril;
    std::array<std::string_view, 2> cues;
};

// There is no row with both flags false, because isFinish is set only together with one of them.
// Pulling the lever and then putting a key in gives true and true, so the third row plays.
constexpr BreakChain breakChains[] = {
    {true, false, {"quelmjackerJackingBreakSound", "quelmjackerNIMBETEnterpriseSound"}},
    {false, true, {"quelmjackerHackingBreakSound", "quelmjackerNIMBETEnterpriseSound"}},
    {true, true, {"quelmjackerBreakSound", "quelmjackerNIMBETEnterprise2Sound"}},
};

// What pulling the lever plays when it arms the jacker, by key: the rise cues
// one after the other, then the waiting loop.
struct LeverChain {
    bool isExistTembril;
    std::array<std::string_view, 2> rise;
    std::string_view loop;
};

// The key row is reached when a key stays in after a finish: the trigger clears the lever and
// isFinish but not isExistTembril, so the next pull arms again and lands here.
constexpr LeverChain leverChains[] = {
    {false, {"quelmjackerJackriseSound", ""}, "quelmjackerLoopSound"},
    {true, {"quelmjackerQuelmriseSound", "quelmjackerQuelmBeforeLoopSound"}, "quelmjackerQuelmLoopSound"},
};

// Serves both the registration below and the filling of sounds_, so a cue played here must be in
// this list, or sound() returns an empty asset for it.
const std::vector<std::string>& jackerCues() {
    static const std::vector<std::string> cues = {
        "quelmjackerStartSound",          "quelmjackerAttackSound",
        "quelmjackerJackriseSound",       "quelmjackerLoopSound",
        "quelmjackerJackingBreakSound",   "quelmjackerNIMBETEnterpriseSound",
        "quelmjackerQuelmBeforeLoopSound", "quelmjackerQuelmLoopSound",
        "quelmjackerHackingBreakSound",   "quelmjackerBreakSound",
        "quelmjackerNIMBETEnterprise2Sound", "quelmjackerQuelmriseSound",
        // The quelm belt's key-out cue, shared by name.
        "quelmdriverOutSound",            "quelmjackerTembrilkeyConfirmedSound",
    };
    return cues;
}

}  // namespace

QuelmJackerClip::QuelmJackerClip() {
    addFrameScript(1, [this] { comeOnScreen(); });
}

SimulatorRoot& QuelmJackerClip::root() const { return SimulatorRoot::of(*this); }

SoundAsset QuelmJackerClip::sound(std::string_view cueName) const {
    auto it = sounds_.find(cueName);
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

void QuelmJackerClip::comeOnScreen() {
    // The map has to be filled before the next line looks up the start cue in it.
    for (const std::string& cue : jackerCues()) sounds_[cue] = root().commonSound(cue);
    chain(this).with(sound("quelmjackerStartSound"));
    isOpenJacker = isExistTembril = isFinish = false;

    // The key drawn in the slot keeps its own buttons to itself; the slot's
    // noneClick shield above it still answers.
    if (Clip* slot = child("areaKeyUnder")) {
        if (Clip* keys = slot->child("areaTembrilkey")) keys->setTapEnabled(false, TapScope::subtree);
    }
    if (Clip* lever = child("jackerLeverOver")) lever->onTap([this](const TapEvent&) { pullLever(); });
    if (Clip* summon = child("tembrilkeySummon")) summon->onTap([this](const TapEvent&) { tapKeyControl(); });
    if (Clip* trigger = child("activeButtonOver")) trigger->onTap([this](const TapEvent&) { pressTrigger(); });
}

void QuelmJackerClip::pullLever() {
    if (isOpenJacker) return;
    if (Clip* lever = child("jackerLever")) lever->gotoAndPlay("active");
    isOpenJacker = true;
    if (isFinish) return;  // already armed by a key: the lever only moves
    isFinish = true;
    root().stopAllSounds();
    for (const LeverChain& row : leverChains) {
        if (row.isExistTembril != isExistTembril) continue;
        Chain c = chain(this);
        for (std::string_view cue : row.rise)
            if (!cue.empty()) c.play(sound(cue));
        c.with(sound(row.loop), waitingLoop);
        return;
    }
}

// Arms whatever the lever's position and leaves isOpenJacker as it is, so the next trigger press
// plays the second break row with the lever at rest and the third with it pulled.
void QuelmJackerClip::playTembrilKey(std::string_view) {
    isFinish = true;
    isExistTembril = true;
    root().stopAllSounds();
    chain(this).play(sound("quelmjackerTembrilkeyConfirmedSound")).with(sound("quelmjackerLoopSound"), waitingLoop);
}

// One control with two jobs: with no key in, it opens the key menu so that a pick can arrive
// through playTembrilKey; with one in, it takes the key out and disarms.
void QuelmJackerClip::tapKeyControl() {
    if (!isExistTembril) {
        // The cast gives null both when the child is missing and when it has another type, and the
        // tap then does nothing.
        auto* panel = dynamic_cast<KeyMenuPanelClip*>(root().findChild("areaMenuList"));
        if (!panel) return;
        panel->isOtherMenu = std::string(menuValue);
        panel->gotoAndStop("active");
        return;
    }
    root().stopAllSounds();
    isFinish = false;
    isExistTembril = false;
    chain(this).with(sound("quelmdriverOutSound"));
    if (Clip* slot = child("areaKeyUnder")) slot->gotoAndStop("none");
}

void QuelmJackerClip::pressTrigger() {
    if (Clip* art = child("activeButton")) art->gotoAndPlay("active");
    if (!isFinish) {
        chain(this).with(sound("quelmjackerAttackSound"));
        return;
    }
    root().stopAllSounds();
    for (const BreakChain& row : breakChains) {
        if (row.isOpenJacker != isOpenJacker || row.isExistTembril != isExistTembril) continue;
        chain(this).play(sound(row.cues[0])).play(sound(row.cues[1]));
        break;
    }
    if (Clip* lever = child("jackerLever")) lever->gotoAndStop("none");
    isOpenJacker = false;
    isFinish = false;
}

BELTSIM_BEHAVIOUR(QuelmJackerClip,
                  .children = {"activeButtonOver", "activeButton", "jackerLeverOver", "jackerLever",
                               "tembrilkeySummon", "areaKeyUnder", "areaKeyUnder/areaTembrilkey",
                               "areaKeyUnder/noneClick"},
                  .cues = jackerCues(),
                  .arrivalCues = {"quelmjackerStartSound"});

}  // namespace beltsim
