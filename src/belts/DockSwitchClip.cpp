/*
 * Toggles a riser in and out of its holder on a tap, choosing the holder and the cues by the
 * active belt. dockRows ties a belt id to its holder clip and cue pair; onCreated loads those cues
 * into cues_, and toggleDock picks the row matching henshinBelt. The in or out state lives in the
 * belt's isOpenBrennock, not in this switch.
 */
#include "belts/DockSwitchClip.h"

#include "belts/RiserHolderClip.h"
#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

namespace {

// The holder each riser belt sits in and the cues of its switch.
struct DockRow {
    std::string_view beltId;
    std::string_view holder;
    std::string_view dockCue;
    std::string_view undockCue;
};
constexpr DockRow dockRows[] = {
    {"brennock", "areaBrennockDriver", "brennockDockSound", "brennockUndockSound"},
    {"calvenor", "areaCalvenorDriver", "calvenorDockSound", "calvenorUndockSound"},
    {"yorvaneShot", "areaYorvaneShotDriver", "brennockDockSound", "brennockUndockSound"},
    {"yorvaneSlash", "areaYorvaneSlashDriver", "brennockDockSound", "brennockUndockSound"},
};

}  // namespace

DockSwitchClip::DockSwitchClip() {
    addFrameScript(1, [this] { stop(); });
}

void DockSwitchClip::onCreated() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    for (const DockRow& row : dockRows) {
        // Three rows share the brennock pair, so the count test cuts eight names to four lookups.
        // The map's string_view keys point at the table's literals, which last as long as the
        // program.
        for (std::string_view name : {row.dockCue, row.undockCue})
            if (!cues_.count(name)) cues_[name] = root.commonSound(name);
    }
    if (Clip* button = child("activeButton")) button->onTap([this](const TapEvent&) { toggleDock(); });
}

// Acts on the holder of the active belt; with no riser on screen it does nothing.
void DockSwitchClip::toggleDock() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    for (const DockRow& row : dockRows) {
        if (row.beltId != root.riderMember.henshinBelt) continue;
        auto* holder = dynamic_cast<RiserHolderClip*>(root.findChild(row.holder));
        RiserDock* belt = holder ? holder->riserBelt() : nullptr;
        if (!belt) return;
        // True means the riser is out, on each belt of the table and not just brennock: a tap then
        // docks it, and the next tap undocks it.
        if (belt->isOpenBrennock) {
            holder->dock();
            belt->isOpenBrennock = false;
            cues_[row.dockCue].play();
        } else {
            holder->undock();
            belt->isOpenBrennock = true;
            cues_[row.undockCue].play();
        }
        return;
    }
}

BELTSIM_BEHAVIOUR(DockSwitchClip, .children = {"activeButton"},
                  .cues = {"brennockDockSound", "brennockUndockSound", "calvenorDockSound", "calvenorUndockSound"});

}  // namespace beltsim
