#include "belts/KeySlotClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

#include <array>
#include <string>
#include <vector>

namespace beltsim {

namespace {

struct SlotRow {
    KeySlotVariant variant;
    std::string_view className;
    std::array<int, 3> restFrames;  // the slot stops on reaching these (0: unused)
    int returnFrom;                 // on reaching this frame the slot moves back to returnTo and stops (0: none)
    int returnTo;
    int handOverFrame;              // on reaching this frame the sibling areaKeyUnder plays "ready" and the slot hides (0: none)
    std::string_view restLabel;     // after a swap the slot stops here ("": stays where it is)
    bool opensLid;                  // after a swap the new key's lid plays "active" (its key was opened before it was seated)
    bool isWeapon;                  // the key id is an argument and the holder hears of it first
    bool hasShield;                 // noneClick swallows taps with a "lock" log line
    std::array<std::string_view, 5> labels;  // labels the slot is moved to
};

// clang-format off
constexpr SlotRow slotRows[] = {
    // variant                        class name                    rests        back to   hand  rest label  lid    weapon shield labels
    {KeySlotVariant::vantorOver,      "VantorKeyOverSlotClip",      {1, 6, 0},   0,  0,    11,   "",         false, false, false, {"none", "show", "authorize", "ready"}},
    {KeySlotVariant::vantorUnder,     "VantorKeyUnderSlotClip",     {1, 6, 12},  18, 12,   0,    "",         true,  false, false, {"none", "ready", "active", "finish"}},
    {KeySlotVariant::mirelUnder,      "MirelKeyUnderSlotClip",      {1, 12, 18}, 24, 18,   0,    "show",     false, false, false, {"none", "show", "ready", "active", "finish"}},
    {KeySlotVariant::riserOver,       "RiserKeyOverSlotClip",       {1, 0, 0},   0,  0,    0,    "show",     false, false, false, {"none", "show"}},
    {KeySlotVariant::riserUnder,      "RiserKeyUnderSlotClip",      {1, 7, 13},  0,  0,    0,    "",         true,  false, false, {"none", "ready", "active"}},
    {KeySlotVariant::leverRiserUnder, "LeverRiserKeyUnderSlotClip", {1, 7, 13},  0,  0,    0,    "display",  false, false, false, {"none", "display", "ready", "active"}},
    {KeySlotVariant::quelmUnder,      "QuelmKeyUnderSlotClip",      {1, 7, 13},  19, 13,   0,    "display",  false, false, false, {"none", "display", "ready", "active", "finish"}},
    {KeySlotVariant::olvatUnder,      "OlvatKeyUnderSlotClip",      {1, 7, 12},  18, 12,   0,    "display",  false, false, false, {"none", "display", "ready", "active", "finish"}},
    {KeySlotVariant::weapon,          "WeaponKeySlotClip",          {1, 0, 0},   0,  0,    0,    "display",  false, true,  false, {"none", "display"}},
    {KeySlotVariant::quelmJacker,     "QuelmJackerKeySlotClip",     {1, 0, 0},   0,  0,    0,    "display",  false, true,  true,  {"none", "display"}},
};
// clang-format on

const SlotRow& rowOf(KeySlotVariant variant) {
    for (const SlotRow& row : slotRows)
        if (row.variant == variant) return row;
    return slotRows[0];
}

BehaviourInfo infoOf(const SlotRow& row) {
    BehaviourInfo info{.className = std::string(row.className), .children = {"areaTembrilkey"}};
    if (row.hasShield) info.children.emplace_back("noneClick");
    for (std::string_view label : row.labels)
        if (!label.empty()) info.labels.emplace_back(label);
    return info;
}

// One C++ class under every library class name of the family.
const std::vector<FactoryRegistrar> registrars = [] {
    std::vector<FactoryRegistrar> list;
    for (const SlotRow& row : slotRows) {
        KeySlotVariant variant = row.variant;
        list.emplace_back(infoOf(row), [variant] { return std::unique_ptr<Clip>(new KeySlotClip(variant)); });
    }
    return list;
}();

}  // namespace

KeySlotClip::KeySlotClip(KeySlotVariant variant) : variant_(variant) {
    const SlotRow& row = rowOf(variant);
    for (int frame : row.restFrames)
        if (frame != 0) addFrameScript(frame, [this] { stop(); });
    if (row.returnFrom != 0) addFrameScript(row.returnFrom, [this, to = row.returnTo] { gotoAndStop(to); });
    if (row.handOverFrame != 0) {
        addFrameScript(row.handOverFrame, [this] {
            if (Clip* under = parent() ? parent()->child("areaKeyUnder") : nullptr) under->gotoAndPlay("ready");
            gotoAndStop("none");
        });
    }
    addFrameScript(1, [this] { onFirstFrame(); });
}

void KeySlotClip::onFirstFrame() {
    const SlotRow& row = rowOf(variant_);
    if (row.isWeapon) takeHolder();
    if (row.hasShield) armShield();
}

void KeySlotClip::takeHolder() {
    for (Clip* c = parent(); c; c = c->parent()) {
        if (dynamic_cast<KeyHolder*>(c)) {
            holder_ = c->ref();
            return;
        }
    }
    holder_ = ClipRef{};
}

void KeySlotClip::armShield() {
    // Frame 1 comes back with every "none"; arm each noneClick instance once.
    Clip* shield = child("noneClick");
    if (!shield || armedShield_.get() == shield) return;
    shield->onTap([this](const TapEvent&) { app().log("lock"); });
    armedShield_ = shield->ref();
}

void KeySlotClip::reloadTembrilKey() { reloadTembrilKey(SimulatorRoot::of(*this).riderMember.itemSelect.name); }

void KeySlotClip::reloadTembrilKey(std::string_view keyId) {
    const SlotRow& row = rowOf(variant_);
    if (row.isWeapon) {
        if (auto* holder = dynamic_cast<KeyHolder*>(holder_.get())) holder->playTembrilKey(keyId);
    }

    Clip* container = child("areaTembrilkey");
    if (!container || !container->childAt(0)) return;
    ClipRef old = container->childAt(0)->ref();
    SimulatorRoot::of(*this).reloadTembrilKey(container, keyId);
    if (old) return;  // nothing was drawn: the old key (or the placeholder) stays as it was

    if (!row.restLabel.empty()) gotoAndStop(row.restLabel);
    if (row.opensLid) {
        if (Clip* lid = container->childAt(0)->child("areaLid")) lid->gotoAndPlay("active");
    }
}

}  // namespace beltsim
