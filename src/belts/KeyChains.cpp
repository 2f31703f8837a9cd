#include "belts/KeyChains.h"

#include "core/SimulatorRoot.h"
#include "platform/Chain.h"

#include <array>

namespace beltsim {

namespace {

// The key's own transformation cue in the key chain table.
constexpr std::string_view keyHenshinAdd = "@henshinAdd";

// What plays after the press cue, by key: two cues one after the other.
struct KeyChainRow {
    std::string_view keyId;  // "" is every other key
    std::array<std::string_view, 2> cues;
};

constexpr KeyChainRow keyChainRows[] = {
    {"lorvish", {"lorvishMirelSound", keyHenshinAdd}},
    {"olvat", {"olvatPressSound", keyHenshinAdd}},
    {"fennick", {"fennickRiseSound", keyHenshinAdd}},
    {"galdry", {"galdryRiseSound", keyHenshinAdd}},
    {"gastrel", {keyHenshinAdd, "gastrelType1Sound"}},
    {"", {keyHenshinAdd, ""}},
};

// One finish branch. The name cue plays first; then the closing cue with the
// wait cue (or, without a wait cue, the closing cue alone); the tail cue
// follows.
struct FinishBranch {
    std::string_view keyId;    // "" matches any key
    int minFinishNumber;       // the branch needs at least this many finishes counted
    bool needsNoWeaponMode;    // the root's textCauldry is ""
    std::string_view nameCue;  // belt cue; "" is the key's finishNameSound
    bool usesWaitCue;          // name → (closing + wait); wait → tail. Else name → closing → tail
    std::string_view tailCue;  // belt cue; "" is the key's finishSound
    bool isRegular;            // the closing steps follow the tail and the count resets at the end
};

// clang-format off
constexpr FinishBranch finishBranches[] = {
    {"pildrum", 2, false, "pildrumFinishName2Sound", true,  "",                     false},
    {"lorvish", 2, false, "lorvishFinishName2Sound", true,  "lorvishFinish2Sound",  false},
    {"galdry",  2, false, "galdryFinishNameSound",   false, "galdryFinishSound",    false},
    {"galdry",  0, true,  "galdryLifeOnSound",       true,  "galdryLifeOnEndSound", false},
    {"",        0, false, "",                        true,  "",                     true},
};
// clang-format on

// Keys that alternate a regular finish with a second finish: their count is
// kept after the regular one.
constexpr std::string_view secondFinishKeys[] = {"pildrum", "lorvish"};

// The galdry weapon shown after a regular finish, by the mode its top button set.
struct GaldryWeapon {
    std::string_view textCauldry;
    std::string_view weaponLabel;
};

constexpr GaldryWeapon galdryWeapons[] = {
    {"03arrow", "kestorarrow"},
    {"03blade", "kestorbrandel"},
    {"03bullet", "kestorshotgun"},
};

constexpr std::string_view cauldryFinishName = "cauldryFinishNameSound";
constexpr std::string_view cauldryFinish = "cauldryFinishSound";

bool isSecondFinishKey(std::string_view keyId) {
    for (std::string_view k : secondFinishKeys)
        if (k == keyId) return true;
    return false;
}

void closeRegularFinish(SimulatorRoot& root, const FinishCues& cues) {
    ItemSelect& key = root.riderMember.itemSelect;
    if (key.name == "galdry") {
        for (const GaldryWeapon& weapon : galdryWeapons) {
            if (weapon.textCauldry != root.textCauldry) continue;
            if (Clip* area = root.child("areaWeapon")) area->gotoAndStop(weapon.weaponLabel);
            if (Clip* panel = root.child("displaySelectWeapon")) panel->gotoAndStop("remove");
        }
    }
    if (key.name == "cauldry") {
        root.textCauldry.clear();
        key.finishNameSound = cues.cue(cauldryFinishName);
        key.finishSound = cues.cue(cauldryFinish);
    }
    if (!isSecondFinishKey(key.name)) *cues.finishNumber = 0;
}

void playFinishBranch(const Clip& owner, SimulatorRoot& root, const FinishCues& cues, const FinishBranch& branch) {
    if (!branch.isRegular) *cues.finishNumber = 0;
    SimulatorRoot* r = &root;
    Chain c = chain(&owner);
    c.play([r, cues, name = branch.nameCue] {
        return name.empty() ? r->riderMember.itemSelect.finishNameSound : cues.cue(name);
    });
    if (branch.usesWaitCue) {
        c.with(cues.closing).play(cues.cue(cues.waitCue));
    } else {
        c.play(cues.closing);
    }
    c.with([r, cues, tail = branch.tailCue] { return tail.empty() ? r->riderMember.itemSelect.finishSound : cues.cue(tail); });
    if (branch.isRegular) c.then([r, cues] { closeRegularFinish(*r, cues); });
}

}  // namespace

const std::vector<std::string>& keyChainCues() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const KeyChainRow& row : keyChainRows)
            for (std::string_view cue : row.cues)
                if (!cue.empty() && cue != keyHenshinAdd) out.emplace_back(cue);
        return out;
    }();
    return list;
}

const std::vector<std::string>& finishBranchCues() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const FinishBranch& branch : finishBranches)
            for (std::string_view cue : {branch.nameCue, branch.tailCue})
                if (!cue.empty()) out.emplace_back(cue);
        out.emplace_back(cauldryFinishName);
        out.emplace_back(cauldryFinish);
        return out;
    }();
    return list;
}

void playKeyChain(const Clip& owner, SimulatorRoot& root, const BeltCue& cue) {
    const std::string& keyId = root.riderMember.itemSelect.name;
    const KeyChainRow* row = &keyChainRows[std::size(keyChainRows) - 1];
    for (const KeyChainRow& r : keyChainRows) {
        if (r.keyId == keyId) {
            row = &r;
            break;
        }
    }
    Chain c = chain(&owner);
    for (std::string_view name : row->cues) {
        if (name.empty()) break;
        c.play([r = &root, cue, name] { return name == keyHenshinAdd ? r->riderMember.itemSelect.henshinAddSound : cue(name); });
    }
}

void startFinishBranch(const Clip& owner, SimulatorRoot& root, const FinishCues& cues) {
    const ItemSelect& key = root.riderMember.itemSelect;
    if (!key.finishNameSound) {
        *cues.finishNumber = 0;
        chain(&owner).with(cues.closing);
        return;
    }
    for (const FinishBranch& branch : finishBranches) {
        if (!branch.keyId.empty() && branch.keyId != key.name) continue;
        if (*cues.finishNumber < branch.minFinishNumber) continue;
        if (branch.needsNoWeaponMode && !root.textCauldry.empty()) continue;
        playFinishBranch(owner, root, cues, branch);
        return;
    }
}

}  // namespace beltsim
