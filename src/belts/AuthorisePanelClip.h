#pragma once

#include "platform/Clip.h"
#include "platform/Sound.h"

namespace beltsim {

// The quelm belt's authorise panel: "none" shows activeButton, which opens
// the key menu on its quelm page; "remove" also shows removeButton, which
// takes the authorise key off and ejects the key.
class AuthorisePanelClip : public Clip {
public:
    AuthorisePanelClip();

    // Stop all; the out cue and the doors closed when a key is in; the belt's
    // key parts, authorise key and scan cleared; the press position and the
    // record cleared; the key panel back to "none"; the pradow body shown.
    void clearTembrilKey();

private:
    void onCreated() override;

    SoundAsset outSound_;
};

}  // namespace beltsim
