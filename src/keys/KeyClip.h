#pragma once

#include "platform/Clip.h"

#include <string_view>

namespace beltsim {

// How a key clip differs from the plain template.
enum class KeyVariant {
    plain,       // top button presses activeButton
    lidOnPress,  // the first top-button press also opens the lid
    taskel,      // top button presses the add-on's activeButton
    taskelOnly,  // as taskel; the key has no activeButton of its own
    dial,        // top button turns rotateButton
    metal,       // body and lid start an incomplete insertion; metalButton completes it
};

// One key: turns taps on its parts into the root's key operations. The top
// button goes to playActiveSound, the body and the lid to playHenshinSound.
// It keeps no state; every decision reads the record at tap time.
class KeyClip : public Clip {
public:
    explicit KeyClip(KeyVariant variant);
    KeyVariant variant() const { return variant_; }

private:
    void registerTaps();
    void pressTopButton();
    void insert();
    void pressMetalButton();
    Clip* pressedButton();

    KeyVariant variant_;
};

}  // namespace beltsim
