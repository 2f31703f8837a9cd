#pragma once

#include "platform/Clip.h"

#include <string>

namespace beltsim {

// The key menu panel (root child areaMenuList): "none" shows nothing, "active"
// shows the menu (areaBuckle, built afresh on every opening) and its close
// button. isOtherMenu names where the next key pick goes: "" for the active
// belt, or the weapon that asked for a key.
class KeyMenuPanelClip : public Clip {
public:
    KeyMenuPanelClip();
    std::string isOtherMenu;
    // Hides the panel; every arrival at "none" clears isOtherMenu.
    void closeMenu();

private:
    void onCloseButton();
};

}  // namespace beltsim
