/*
 * Passes a data-unit reset on to the child "baseUnit"; without a UnitBaseClip there, nothing
 * happens.
 */
#include "weapons/FennickUnitClip.h"

#include "platform/Behaviours.h"
#include "weapons/UnitBaseClip.h"

namespace beltsim {

void FennickUnitClip::clearDataUnit() {
    if (auto* base = dynamic_cast<UnitBaseClip*>(child("baseUnit"))) base->clearDataUnit();
}

BELTSIM_BEHAVIOUR(FennickUnitClip, .children = {"baseUnit"}, .labels = {"none", "active"});

}  // namespace beltsim
