/*
 * Shows one body child at a time, chosen by the unit name in the rider record when frame 1 runs or
 * a caller asks again. Each change hides every listed body first, so two never stay visible
 * together.
 */
#include "menus/VantorFormClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

namespace beltsim {

namespace {

struct UnitBody {
    std::string_view unitName;
    std::string_view body;
};

constexpr UnitBody unitBodies[] = {
    {"unit_holmat", "holmat"},
    {"unit_fennick", "fennick"},
    {"unit_galdry", "galdry"},
    {"unit_vantorred", "vantorred"},
};
constexpr std::string_view plainBody = "vantor";
constexpr std::string_view bodies[] = {"vantor", "vantorred", "holmat", "fennick", "galdry"};

}  // namespace

VantorFormClip::VantorFormClip() {
    addFrameScript(1, [this] { displayFormBody(); });
}

void VantorFormClip::clearFormBody() {
    for (std::string_view body : bodies)
        if (Clip* c = child(body)) c->setVisible(false);
}

void VantorFormClip::displayFormBody(std::string_view) {
    clearFormBody();
    const std::string& unit = SimulatorRoot::of(*this).riderMember.unitName;
    std::string_view shown = plainBody;
    // A unit name without a row here, the empty one included, leaves the plain body chosen;
    // "unit_galdry" ends with "galdry".
    for (const UnitBody& row : unitBodies)
        if (row.unitName == unit) shown = row.body;
    if (Clip* c = child(shown)) c->setVisible(true);
}

BELTSIM_BEHAVIOUR(VantorFormClip, .children = {"vantor", "vantorred", "holmat", "fennick", "galdry"});

}  // namespace beltsim
