/*
 * Drives the four riser belts from one class, with a table row supplying each belt's cues. Key
 * taps enter at playHenshinSound and advance one step each, while trigger taps enter at
 * pullTrigger, which transforms, runs a finish or just plays the trigger cue. Both paths share the
 * flags in the root's riderMember: the insert step sets indriver, transform needs it and sets
 * isHenshin, and from then on key taps do nothing here. Sounds are looked up by name in sounds_,
 * which the frame 1 script fills from cuesOf, so a cue has to be listed there before any step can
 * play it.
 */
#include "belts/RiserBeltClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <vector>

namespace beltsim {

// The cues that differ between the four riser belts.
struct RiserRow {
    std::string_view className;
    std::string_view beltId;
    std::string_view startCue;
    std::string_view insertCue;
    std::string_view waitingLoop;
    std::string_view transformationCue;
    std::string_view triggerCue;
    std::string_view blastCue;
    std::string_view dockedExtraCue;
};

// How a finish plays, by key, chosen at the trigger tap. The first row whose
// belt and key match (empty matches any) is taken.
struct RiserFinishRow {
    std::string_view beltId;
    std::string_view keyId;
    bool stopsBeforeName;        // stop every sound when the trigger cue completes
    std::string_view blastCue;   // "" is the belt's blast cue
    std::string_view finishCue;  // "" is the key's finishSound
};

namespace {

constexpr Repeat riserLoop{999};

// clang-format off
constexpr RiserRow riserRows[] = {
    // class                  belt            start                     insert                 waiting loop            transformation                   trigger                     blast                      docked extra
    {"BrennockBeltClip",     "brennock",     "brennockSound",          "brennockInsertSound", "brennockLoopSound",    "brennockHenshinSound",          "brennockFireBSound",       "brennockBlastSound",      "brennockFeverSound"},
    {"CalvenorBeltClip",     "calvenor",     "calvenorStartupSound",   "calvenorInsertSound", "calvenorLoopSound",    "calvenorSlashRiseSound",        "calvenorAttackBSound",     "brennockBlastSound",      "calvenorRushSound"},
    {"YorvaneShotBeltClip",  "yorvaneShot",  "yorvaneShotStartSound",  "yorvaneInsertSound",  "yorvaneShotLoopSound", "yorvaneShotThinkNetRiseSound",  "yorvaneShotFireBSound",    "yorvaneShotBurstSound",   "yorvaneShotCannonSound"},
    {"YorvaneSlashBeltClip", "yorvaneSlash", "yorvaneSlashStartSound", "yorvaneInsertSound",  "yorvaneSlashLoopSound","yorvaneSlashThinkNetRiseSound", "yorvaneSlashAttackBSound", "yorvaneSlashEnergySound", "yorvaneSlashFallSound"},
};

// Order matters because the first match wins, and the catch-all row must stay last so that a
// finish always finds a row. On calvenor with bolgrim, the first row fails on the key and the
// second matches, giving the belt's own brennockBlastSound and then bolgrimShotriseFinishSound.
constexpr RiserFinishRow finishRows[] = {
    {"calvenor", "corvinade", false, "calvenorRainSound", ""},
    {"",         "bolgrim",   true,  "",                  "bolgrimShotriseFinishSound"},
    {"",         "",          true,  "",                  ""},
};
// clang-format on

// Cues every riser shares.
constexpr std::string_view leadInCue = "vantorDriverAuthoriserBeforeSound";
constexpr std::string_view transformationWaitCue = "brennockHenshinWaitSound";
constexpr std::string_view dockedWaitCue = "brennockFeverWaitSound";
constexpr std::string_view cauldryWaitFullCue = "cauldryWaitFullSound";
constexpr std::string_view cauldryFullCue = "cauldryFullSound";
constexpr std::string_view cauldryFinishNameCue = "cauldryFinishNameSound";
constexpr std::string_view cauldryFinishCue = "cauldryFinishSound";
constexpr std::string_view warningLoopCue = "ambrowWarningLoopSound";

// The authorise chain of the insert step, chosen at the tap: the lead-in, then
// the row's cue, then the waiting loop (with the warning loop before it).
struct AuthoriseRow {
    std::string_view keyId;  // "" matches any key
    bool needsOwnCue;        // the key has an authorise cue of its own
    std::string_view cue;    // "" is the key's own authorizeSound
    bool warns;
};

// clang-format off
constexpr AuthoriseRow authoriseRows[] = {
    {"cauldry", false, "cauldryAuthorizeSound",       false},
    {"",        true,  "",                            false},
    {"orbisk",  false, "vantorDriverAuthoriserSound", true},
    {"keplow",  false, "vantorDriverAuthoriserSound", true},
    {"",        false, "vantorDriverAuthoriserSound", false},
};
// clang-format on

std::vector<std::string> cuesOf(const RiserRow& row) {
    std::vector<std::string> cues = {
        std::string(leadInCue),         std::string(transformationWaitCue), std::string(dockedWaitCue),
        std::string(cauldryWaitFullCue), std::string(cauldryFullCue),       std::string(cauldryFinishNameCue),
        std::string(cauldryFinishCue),  std::string(warningLoopCue),
    };
    // The belt's own row comes next; a cue added to RiserRow has to be added to this list too, or
    // sound() will return an empty asset for it.
    for (std::string_view cue : {row.startCue, row.insertCue, row.waitingLoop, row.transformationCue,
                                 row.triggerCue, row.blastCue, row.dockedExtraCue})
        cues.emplace_back(cue);
    // An empty cue here means the key brings its own sound, so there is no name to load. The
    // shared authoriser cue is added once per row that names it; the repeats just overwrite the
    // same entry in sounds_.
    for (const AuthoriseRow& a : authoriseRows)
        if (!a.cue.empty()) cues.emplace_back(a.cue);
    // Rows tied to another belt are skipped, so calvenorRainSound is listed for calvenor alone,
    // while rows with an empty belt add their cues to all four.
    for (const RiserFinishRow& f : finishRows) {
        if (!f.beltId.empty() && f.beltId != row.beltId) continue;
        for (std::string_view cue : {f.blastCue, f.finishCue})
            if (!cue.empty()) cues.emplace_back(cue);
    }
    return cues;
}

// Registers one factory per row during static initialisation, so all four class names create the
// same C++ type. The factory lambda keeps a reference to its row, which stays valid because
// riserRows has static storage.
const std::vector<FactoryRegistrar> registrars = [] {
    std::vector<FactoryRegistrar> list;
    for (const RiserRow& row : riserRows) {
        BehaviourInfo info{.className = std::string(row.className),
                           .children = {"activeButtonOver", "activeButton", "areaKeyUnder", "metalKey"},
                           .cues = cuesOf(row),
                           .arrivalCues = {std::string(row.startCue)}};
        list.emplace_back(std::move(info), [&row] { return std::unique_ptr<Clip>(new RiserBeltClip(row)); });
    }
    return list;
}();

// Trigger branches: the first whose condition holds runs.
struct TriggerBranch {
    bool (*condition)(const RiderMember&);
    enum class Effect { transform, finish, triggerCue } effect;
};

// The conditions overlap, so their order decides. With a key inserted and no transformation yet, a
// pull transforms even if isFinish is set; after that an armed isFinish selects the finish. The
// last condition is always true, so a pull that fits neither still plays the trigger cue.
constexpr TriggerBranch triggerBranches[] = {
    {[](const RiderMember& m) { return !m.isHenshin && m.itemSelect.indriver; }, TriggerBranch::Effect::transform},
    {[](const RiderMember& m) { return m.isFinish; }, TriggerBranch::Effect::finish},
    {[](const RiderMember&) { return true; }, TriggerBranch::Effect::triggerCue},
};

}  // namespace

// Only a reference to the row is kept, so the row must outlive the clip; the rows in riserRows do.
RiserBeltClip::RiserBeltClip(const RiserRow& row) : row_(row) {
    addFrameScript(1, [this] { comeOnScreen(); });
}

void RiserBeltClip::comeOnScreen() {
    // The map has to be filled before the start cue below is looked up in it.
    for (const std::string& cue : cuesOf(row_)) sounds_[cue] = root().commonSound(cue);
    // The belt comes on screen docked, so finishes take the longer path until the riser is taken
    // out.
    isOpenBrennock = false;
    chain(this).with(sound(row_.startCue));
    if (Clip* trigger = child("activeButtonOver")) trigger->onTap([this](const TapEvent&) { pullTrigger(); });
}

SimulatorRoot& RiserBeltClip::root() const { return SimulatorRoot::of(*this); }

SoundAsset RiserBeltClip::sound(std::string_view cueName) const {
    auto it = sounds_.find(cueName);
    // An unknown name gives an empty asset instead of an error, so a misspelt cue shows up only as
    // a missing sound.
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

// ---- key steps -------------------------------------------------------------

namespace {

struct RiserKeyStep {
    bool (RiserBeltClip::*condition)() const;
    void (RiserBeltClip::*effect)(Clip*);
};

}  // namespace

// Runs the first step whose condition still holds, then returns, so one tap makes one step. Each
// effect sets the flag its own condition tests: from a fresh key, tap one sets ready, tap two
// isReadyHenshin and tap three indriver. A fourth tap finds no step left and does nothing until
// the trigger is pulled.
void RiserBeltClip::playHenshinSound(Clip* areaLid, bool) {
    RiderMember& m = root().riderMember;
    if (m.isHenshin) return;
    // This belt has no separate authorise tap, so the flag is set on every key tap before the
    // transformation; the authorise cues are played by insert.
    m.isAuthorize = true;
    static constexpr RiserKeyStep steps[] = {
        {&RiserBeltClip::needsOpen, &RiserBeltClip::open},
        {&RiserBeltClip::needsSeat, &RiserBeltClip::seat},
        {&RiserBeltClip::needsInsert, &RiserBeltClip::insert},
    };
    for (const RiserKeyStep& step : steps) {
        if ((this->*step.condition)()) {
            (this->*step.effect)(areaLid);
            return;
        }
    }
}

bool RiserBeltClip::needsOpen() const { return !root().riderMember.itemSelect.ready; }
bool RiserBeltClip::needsSeat() const { return !root().riderMember.isReadyHenshin; }
bool RiserBeltClip::needsInsert() const { return !root().riderMember.itemSelect.indriver; }

void RiserBeltClip::open(Clip* areaLid) {
    if (areaLid) areaLid->gotoAndPlay("active");
    // Set even when there is no lid clip, so the next tap moves on to seat in either case.
    root().riderMember.itemSelect.ready = true;
}

// Moves the key's picture from the holder's over-slot to the belt's own under-slot. The over-slot
// belongs to the parent clip, not to this one, hence the lookup through parent().
void RiserBeltClip::seat(Clip*) {
    if (Clip* over = parent() ? parent()->child("areaKeyOver") : nullptr) over->gotoAndStop("none");
    if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("ready");
    RiderMember& m = root().riderMember;
    m.isReadyHenshin = true;
    // Cleared so that insert plays the under-slot's "active" animation for this key.
    m.metalIndriver = false;
}

void RiserBeltClip::insert(Clip*) {
    RiderMember& m = root().riderMember;
    root().stopAllSounds();
    const ItemSelect& key = m.itemSelect;
    const AuthoriseRow* authorise = nullptr;
    // The first matching row wins. An orbisk key with its own authorizeSound stops at the second
    // row and gets no warning loop; without one it reaches the third row and gets the shared cue
    // plus the warning. Cauldry is tested first, so its fixed cue wins over any authorizeSound.
    // The last row matches everything, which keeps authorise from being null below.
    for (const AuthoriseRow& a : authoriseRows) {
        if (!a.keyId.empty() && a.keyId != key.name) continue;
        if (a.needsOwnCue && !key.authorizeSound) continue;
        authorise = &a;
        break;
    }
    // The row is fixed at the tap, but a key's own authorizeSound is read from riderMember inside
    // the lambda rather than captured, so it belongs to the key selected when the lambda runs.
    chain(this)
        .with(sound(row_.insertCue))
        .play(sound(leadInCue))
        .play([this, cue = authorise->cue] {
            return cue.empty() ? root().riderMember.itemSelect.authorizeSound : sound(cue);
        })
        .with(authorise->warns ? sound(warningLoopCue) : SoundAsset{}, riserLoop)
        .with(sound(row_.waitingLoop), riserLoop);
    if (!m.metalIndriver) {
        if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("active");
    }
    m.metalIndriver = true;
    m.itemSelect.indriver = true;
}

// ---- trigger ---------------------------------------------------------------

void RiserBeltClip::pullTrigger() {
    if (Clip* drawn = child("activeButton")) drawn->gotoAndPlay("active");
    const RiderMember& m = root().riderMember;
    // Only the first branch that holds is run; the return after the switch ends the search.
    for (const TriggerBranch& branch : triggerBranches) {
        if (!branch.condition(m)) continue;
        switch (branch.effect) {
            case TriggerBranch::Effect::transform:
                transform();
                break;
            case TriggerBranch::Effect::finish:
                for (const RiserFinishRow& f : finishRows) {
                    if (!f.beltId.empty() && f.beltId != row_.beltId) continue;
                    if (!f.keyId.empty() && f.keyId != m.itemSelect.name) continue;
                    finish(f);
                    // Leaves only the row loop; the break after it ends the switch case.
                    break;
                }
                break;
            case TriggerBranch::Effect::triggerCue:
                chain(this).with(sound(row_.triggerCue));
                break;
        }
        return;
    }
}

void RiserBeltClip::transform() {
    RiderMember& m = root().riderMember;
    // Cuts off the waiting and warning loops started by insert, which would otherwise go on under
    // the transformation.
    root().stopAllSounds();
    chain(this)
        .with(sound(row_.transformationCue))
        .play(sound(transformationWaitCue))
        .with([this] { return root().riderMember.itemSelect.henshinSound; });
    // Cauldry gets a second chain of its own, so its two extra cues do not hold up the steps of
    // the main one.
    if (m.itemSelect.name == "cauldry") chain(this).play(sound(cauldryWaitFullCue)).with(sound(cauldryFullCue));
    // Set at once rather than when the cues end, so another pull during them goes on to the finish
    // or the plain trigger cue instead of transforming again.
    m.isHenshin = true;
}

void RiserBeltClip::finish(const RiserFinishRow& finishRow) {
    RiderMember& m = root().riderMember;
    root().stopAllSounds();
    // Used up at the start, so once transformed, further pulls play the plain trigger cue until
    // the finish is armed again.
    m.isFinish = false;
    // The later steps hold finishRow by reference, which works because the row lives in the static
    // finishRows table and not on the caller's stack.
    chain(this)
        .play(sound(row_.triggerCue))
        .then([this, stops = finishRow.stopsBeforeName] {
            if (stops) root().stopAllSounds();
        })
        .play([this] { return root().riderMember.itemSelect.finishNameSound; })
        .then([this, &finishRow] { playFinishTail(finishRow); });
}

// After the finish name: the blast cue, then (docked) the docked wait with the
// extra cue, then the finish cue. The dock state is read here, so a dock switch
// tapped earlier in the chain decides the branch.
void RiserBeltClip::playFinishTail(const RiserFinishRow& finishRow) {
    // An empty field falls back to the belt's row: calvenor with corvinade plays
    // calvenorRainSound, and calvenor with another key plays brennockBlastSound.
    SoundAsset blast = sound(finishRow.blastCue.empty() ? row_.blastCue : finishRow.blastCue);
    auto playFinishCue = [this, &finishRow] {
        SimulatorRoot& r = root();
        ItemSelect& key = r.riderMember.itemSelect;
        SoundAsset finishCue = finishRow.finishCue.empty() ? key.finishSound : sound(finishRow.finishCue);
        if (finishCue) finishCue.play();
        // The plain cauldry finish is put back for the key selected now: written
        // into another key picked during the chain, it would replace that key's
        // own cues, and a cauldry picked during it gets its mode text cleared.
        if (key.name == "cauldry") {
            r.textCauldry.clear();
            key.finishNameSound = sound(cauldryFinishNameCue);
            key.finishSound = sound(cauldryFinishCue);
        }
    };
    // Tested before the blast starts, so a dock switch tapped during the blast no longer changes
    // this finish.
    if (isOpenBrennock) {
        chain(this).play(blast).then(playFinishCue);
        return;
    }
    chain(this).play(blast).then([this, playFinishCue] {
        // The finish cue hangs on the docked wait cue alone. The extra cue runs on a separate
        // chain, so its length does not delay the finish.
        Chain wait = chain(this);
        wait.play(sound(dockedWaitCue));
        chain(this).with(sound(row_.dockedExtraCue));
        wait.then(playFinishCue);
    });
}

}  // namespace beltsim
