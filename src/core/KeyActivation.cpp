#include "core/SimulatorRoot.h"

namespace beltsim {

// The key's top button. FIXME: only the no-key rule so far; the press cycle
// and the transformed branch land with the key activation work.
void SimulatorRoot::playActiveSound() {
    if (riderMember.itemSelect.name.empty()) return;
}

void SimulatorRoot::customGaldryFinishSound(bool playCue) { (void)playCue; }

}  // namespace beltsim
