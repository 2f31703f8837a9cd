/*
 * Registers one behaviour per row of a table at static initialisation, all built from the same
 * clip class with a different start cue. A clip made by such a factory runs its arrival up to
 * frame 47, where its script halts it and starts the cue.
 */
#include "weapons/SummonWeaponClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <string>
#include <vector>

namespace beltsim {

namespace {

// The start cue of each summon class; the hobbart's summon has no behaviour
// of its own and "olvatweapon_none" is empty.
struct SummonRow {
    std::string_view className;
    std::string_view startCue;
    std::string_view weapon;  // the weapon inside, by instance name
};

constexpr SummonRow summonRows[] = {
    {"WemblyBusterSummonClip", "wemblyBusterSound", "vx5Weapon"},
    {"PemmitSummonClip", "pefectmoskinStartSound", "pefectmoskinWeapon"},
    {"TandrelSummonClip", "tandrellasherStartSound", "tandrellasherWeapon"},
    {"PlintSummonClip", "plintStartSound", "pallonSword"},
};

const std::vector<FactoryRegistrar> registrars = [] {
    std::vector<FactoryRegistrar> list;
    for (const SummonRow& row : summonRows) {
        // The factory captures this view by value and the clip keeps it too; that holds because it
        // points at a string literal, which lives as long as the program.
        std::string_view cue = row.startCue;
        std::vector<std::string> children = {std::string(row.weapon)};
        // This summon carries a second clip beside its weapon, so its row yields two children and
        // the others one.
        if (row.weapon == "pefectmoskinWeapon") children.emplace_back("ruvexMoskin");
        list.emplace_back(BehaviourInfo{.className = std::string(row.className),
                                        .children = children,
                                        .cues = {std::string(cue)}},
                          [cue] { return std::unique_ptr<Clip>(new SummonWeaponClip(cue)); });
    }
    return list;
}();

}  // namespace

SummonWeaponClip::SummonWeaponClip(std::string_view startCue) : startCue_(startCue) {
    addFrameScript(arrivalFrame, [this] {
        stop();
        chain(this).with(SimulatorRoot::of(*this).commonSound(startCue_));
    });
}

}  // namespace beltsim
