#pragma once

#include "platform/Clip.h"
#include "platform/ClipRef.h"

#include <string_view>

namespace beltsim {

// The slots that draw the selected key on a belt or a weapon.
enum class KeySlotVariant {
    vantorOver,
    vantorUnder,
    mirelUnder,
    riserOver,
    riserUnder,
    leverRiserUnder,
    quelmUnder,
    olvatUnder,
    weapon,
    quelmJacker,
};

// A weapon that holds a key slot is told about a key before it is drawn.
class KeyHolder {
public:
    virtual ~KeyHolder() = default;
    virtual void playTembrilKey(std::string_view keyName) = 0;
};

class KeySlotClip : public Clip {
public:
    explicit KeySlotClip(KeySlotVariant variant);
    KeySlotVariant variant() const { return variant_; }
    // Belt slots: draw a fresh clip of the selected key.
    void reloadTembrilKey();
    // Weapon slots: tell the holder, then draw a fresh clip of this key.
    void reloadTembrilKey(std::string_view keyId);

private:
    void onFirstFrame();
    void takeHolder();
    void armShield();

    KeySlotVariant variant_;
    ClipRef holder_;       // weapon slots: the nearest ancestor that is a KeyHolder
    ClipRef armedShield_;  // quelm jacker slot: the noneClick that logs "lock"
};

}  // namespace beltsim
