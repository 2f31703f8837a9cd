#include "core/SimulatorRoot.h"
#include "platform/Chain.h"

#include <string_view>

namespace beltsim {

namespace {

constexpr Repeat riserLoop{9999};
constexpr Repeat keyLoop{999};

// The four riser belts whose finish the top button arms, with their finish loop.
struct RiserRow {
    std::string_view belt;
    std::string_view finishLoop;
};
constexpr RiserRow riserBelts[] = {
    {"brennock", "brennockLoopFinishSound"},
    {"calvenor", "brennockLoopFinishSound"},
    {"yorvaneShot", "yorvaneShotLoopFinishSound"},
    {"yorvaneSlash", "yorvaneSlashLoopFinishSound"},
};

const RiserRow* riserRow(std::string_view belt) {
    for (const RiserRow& r : riserBelts)
        if (r.belt == belt) return &r;
    return nullptr;
}

// Keys whose transformed press arms the finish without the finish-armed sequence.
constexpr std::string_view armsSilently[] = {"galdry", "cauldry", "ruvex", "yembert", "morbet", "gundry"};

// The finish-armed sequence, first matching row. An empty key or belt matches
// any; an empty first cue is the key's own activeSound, an empty loop the
// finish loop of the belt active when the first cue completes.
struct FinishArmingRow {
    std::string_view key;
    std::string_view belt;
    std::string_view firstCue;
    std::string_view loopCue;
};
constexpr FinishArmingRow finishArming[] = {
    {"corvinade", "calvenor", "calvenorCorvinodeSound", "calvenorCorvinodeLoopFinishSound"},
    {"bolgrim", "", "bolgrimMilitaryHornSound", "bolgrimLoopFinishSound"},
    {"", "", "", ""},
};

// Charges of the transformed state: the charge cue, then stop all and loop.
struct ChargeRow {
    std::string_view key;
    std::string_view chargeCue;
    std::string_view loopCue;
};
constexpr ChargeRow charges[] = {
    {"ruvex", "taskelChargeSound", "taskelChargeLoopRuvexSound"},
    {"yembert", "taskelChargeSound", "taskelChargeLoopYembertSound"},
    {"morbet", "morbetChargeSound", "morbetChargeLoopSound"},
    {"gundry", "gundryFinalBulletSound", "gundryFinalBulletLoopSound"},
};

// What follows the completion of the first press's cue, by the key selected
// then: the four loop keys start their loop, cauldry plays one more cue.
struct FirstPressRow {
    std::string_view key;
    std::string_view cue;
    bool isLoop;
};
constexpr FirstPressRow firstPressRows[] = {
    {"olvat", "olvatLoopSound", true},
    {"morbet", "morbetActiveLoopSound", true},
    {"kimbrel", "kimbrelActiveLoopSound", true},
    {"jaskel", "jaskelActiveLoopSound", true},
    {"cauldry", "cauldryActiveSound", false},
};

bool isLoopKey(std::string_view key) {
    for (const FirstPressRow& r : firstPressRows)
        if (r.isLoop && r.key == key) return true;
    return false;
}

// Presses 2 and up, first matching row. An empty type or key matches any; an
// empty cue is the key's own abilitySound. rotateFirst plays the key's
// activeSound first and the cue when it completes.
struct PressRow {
    std::string_view typeKey;
    int position;
    std::string_view key;
    bool rotateFirst;
    std::string_view cue;
};
constexpr PressRow pressTable[] = {
    {"", 2, "cauldry", true, ""},
    {"", 2, "bolgrim", false, "bolgrimAbility2Sound"},
    {"", 2, "fenwary", false, "fenwaryAbility2Sound"},
    {"", 2, "", false, ""},
    {"three", 3, "pildrum", false, "pildrumAbility2Sound"},
    {"three", 3, "thessick", false, "thessickAbility2Sound"},
    {"three", 3, "keplow", false, "keplowAbiliti2Sound"},
    {"three", 3, "bolgrim", false, "bolgrimAbility3Sound"},
    {"three", 3, "fenwary", false, "fenwaryAbility3Sound"},
    {"three", 3, "ilverm", false, "ilvermAbility2Sound"},
    {"three", 3, "marlo", false, "marloAbility2Sound"},
    {"three", 3, "quibbet", false, "quibbetAbility2Sound"},
    {"three", 3, "tabnor", false, "tabnorAbility2Sound"},
    {"three", 3, "eskel", false, "eskelAbility2Sound"},
    {"three", 3, "worbin", false, "worbinAbility2Sound"},
    {"three", 3, "pennard", false, "pennardAbility2Sound"},
    {"three", 3, "pennardr", false, "pennardrAbility2Sound"},
    {"four", 3, "fennick", false, "fennickAbility2Sound"},
    {"four", 4, "fennick", false, "fennickAbility3Sound"},
    {"five", 3, "galdry", false, "galdry03AbilitySound"},
    {"five", 4, "galdry", false, "galdryThereAndMirelAbilitySound"},
    {"five", 5, "galdry", false, "galdryOutsidersAbilitySound"},
    {"six", 3, "cauldry", true, "cauldryAbility0PowerSound"},
    {"six", 4, "cauldry", true, "cauldryAbility2SpeedSound"},
    {"six", 5, "cauldry", true, "cauldryAbility3ElementRiseSound"},
    {"six", 6, "cauldry", true, "cauldryAbility4AllRiseSound"},
};

struct TypeRow {
    std::string_view typeKey;
    int lastPosition;
};
constexpr TypeRow pressPositions[] = {{"two", 2}, {"three", 3}, {"four", 4}, {"five", 5}, {"six", 6}};

int lastPositionOf(std::string_view typeKey) {
    for (const TypeRow& r : pressPositions)
        if (r.typeKey == typeKey) return r.lastPosition;
    return 2;  // the roster's common type
}

// The cauldry mode step of the transformed state; "all" and anything else
// has no row, so the mode stays and nothing plays.
struct CauldryModeRow {
    std::string_view before;
    std::string_view after;
    std::string_view finishNameCue;
    std::string_view finishCue;
    std::string_view beforeFinishCue;
};
constexpr CauldryModeRow cauldryModes[] = {
    {"", "power", "cauldryPowerFinishNameSound", "cauldryPowerFinishSound", "cauldryPowerBeforeFinishSound"},
    {"power", "speed", "cauldrySpeedFinishNameSound", "cauldrySpeedFinishSound", "cauldrySpeedBeforeFinishSound"},
    {"speed", "element", "cauldryElementFinishNameSound", "cauldryElementFinishSound",
     "cauldryElementBeforeFinishSound"},
    {"element", "all", "cauldryAllFinishNameSound", "cauldryAllFinishSound", "cauldryAllBeforeFinishSound"},
};

// The galdry weapon cycle. The "on" cue is both the cue played and the key's
// new finishNameSound.
struct GaldryWeaponRow {
    std::string_view before;
    std::string_view after;
    std::string_view onCue;
    std::string_view finishCue;
};
constexpr GaldryWeaponRow galdryWeapons[] = {
    {"", "03arrow", "galdryArrowOnSound", "galdryWeaponMaterializeSound"},
    {"03life", "03arrow", "galdryArrowOnSound", "galdryWeaponMaterializeSound"},
    {"03arrow", "03blade", "galdryBladeOnSound", "galdryWeaponMaterializeSound"},
    {"03blade", "03bullet", "galdryBulletOnSound", "galdryWeaponMaterializeSound"},
    {"03bullet", "03life", "galdryLifeOnSound", "galdryLifeOnEndSound"},
};

template <class Row, std::size_t N>
const Row* rowWhere(const Row (&rows)[N], auto matches) {
    for (const Row& r : rows)
        if (matches(r)) return &r;
    return nullptr;
}

bool contains(const auto& list, std::string_view value) {
    for (std::string_view v : list)
        if (v == value) return true;
    return false;
}

// On the four riser belts a transformed press arms the finish and, for
// most keys, starts the finish-armed sequence.
void armFinish(SimulatorRoot& root) {
    RiderMember& m = root.riderMember;
    const ItemSelect& key = m.itemSelect;
    if (!riserRow(m.henshinBelt)) return;
    m.isFinish = true;
    if (contains(armsSilently, key.name)) return;
    const FinishArmingRow* row = rowWhere(finishArming, [&](const FinishArmingRow& r) {
        return (r.key.empty() || r.key == key.name) && (r.belt.empty() || r.belt == m.henshinBelt);
    });
    SoundAsset first = row->firstCue.empty() ? key.activeSound : root.cue(row->firstCue);
    root.stopAllSounds();
    chain(&root).play(first).play(
        [&root, loop = row->loopCue] {
            if (!loop.empty()) return root.cue(loop);
            const RiserRow* belt = riserRow(root.riderMember.henshinBelt);
            return belt ? root.cue(belt->finishLoop) : SoundAsset{};
        },
        riserLoop);
}

// The cauldry mode step: new finish cues, then rotate, the before-finish cue
// and the finish loop.
void stepCauldryMode(SimulatorRoot& root) {
    ItemSelect& key = root.riderMember.itemSelect;
    const CauldryModeRow* row =
        rowWhere(cauldryModes, [&](const CauldryModeRow& r) { return r.before == root.textCauldry; });
    if (!row) return;
    root.textCauldry = std::string(row->after);
    key.finishNameSound = root.cue(row->finishNameCue);
    key.finishSound = root.cue(row->finishCue);
    root.stopAllSounds();
    chain(&root)
        .play(key.activeSound)
        .play(root.cue(row->beforeFinishCue))
        .play(root.cue("cauldryFinishLoopSound"), keyLoop);
}

// The key's own charge or mode once transformed, on every belt.
void chargeOrStepMode(SimulatorRoot& root) {
    const std::string& id = root.riderMember.itemSelect.name;
    if (const ChargeRow* c = rowWhere(charges, [&](const ChargeRow& r) { return r.key == id; })) {
        chain(&root)
            .play(root.cue(c->chargeCue))
            .then([&root] { root.stopAllSounds(); })
            .play(root.cue(c->loopCue), keyLoop);
    } else if (id == "galdry") {
        root.customGaldryFinishSound(true);
    } else if (id == "cauldry") {
        stepCauldryMode(root);
    }
}

// The first press: the voice, and on its completion what the key selected
// then asks for.
void firstPress(SimulatorRoot& root) {
    chain(&root).play(root.riderMember.itemSelect.activeSound).then([&root] {
        const std::string& now = root.riderMember.itemSelect.name;
        const FirstPressRow* row = rowWhere(firstPressRows, [&](const FirstPressRow& r) { return r.key == now; });
        if (!row) return;
        if (!row->isLoop) {
            root.cue(row->cue).play();
            return;
        }
        root.stopAllLoopSound();
        SoundHandle loop = root.cue(row->cue).play(keyLoop);
        if (!loop.empty()) root.soundLoopArray.push_back(loop);
    });
}

// Presses 2 and up: the first matching row of the press table; no row plays
// nothing.
void laterPress(SimulatorRoot& root, int p) {
    const ItemSelect& key = root.riderMember.itemSelect;
    if (p == 2 && isLoopKey(key.name)) root.stopAllLoopSound();
    const PressRow* row = rowWhere(pressTable, [&](const PressRow& r) {
        return r.position == p && (r.typeKey.empty() || r.typeKey == key.typeKey) &&
               (r.key.empty() || r.key == key.name);
    });
    if (!row) return;
    // A row's own cue is a bank cue, the same whenever it is read; without
    // one the press plays the ability cue of the key selected at that step.
    CueSource pressCue = row->cue.empty()
                             ? CueSource([&root] { return root.riderMember.itemSelect.abilitySound; })
                             : CueSource(root.cue(row->cue));
    if (row->rotateFirst) chain(&root).play(key.activeSound).play(pressCue);
    else chain(&root).play(pressCue);
}

}  // namespace

// The key's top button: once the key is in and transformed, the finish arming
// and the key's charges and modes; before that, one step of its press cycle.
void SimulatorRoot::playActiveSound() {
    const RiderMember& m = riderMember;
    const ItemSelect& key = m.itemSelect;
    if (key.name.empty()) return;

    if (m.isAuthorize && key.indriver && m.isHenshin) {
        armFinish(*this);
        chargeOrStepMode(*this);
        return;
    }

    const int p = numberPressKey;
    if (p == 1) firstPress(*this);
    else laterPress(*this, p);
    numberPressKey = p + 1 > lastPositionOf(key.typeKey) ? 1 : p + 1;
}

// One step of the galdry weapon cycle: the finish cues the belts will play,
// and the weapon's call cue when asked for.
void SimulatorRoot::customGaldryFinishSound(bool playCue) {
    const GaldryWeaponRow* row =
        rowWhere(galdryWeapons, [&](const GaldryWeaponRow& r) { return r.before == textCauldry; });
    if (!row) return;
    textCauldry = std::string(row->after);
    ItemSelect& key = riderMember.itemSelect;
    key.finishNameSound = cue(row->onCue);
    key.finishSound = cue(row->finishCue);
    if (playCue) key.finishNameSound.play();
}

}  // namespace beltsim
