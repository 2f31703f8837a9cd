/*
 * Serves all the key classes of the library with one C++ class, whose differences lie in a table.
 * At start-up each table row registers its class name with a factory that passes the row's variant
 * to the clip. When frame 1 runs, the clip wires its parts; a later tap looks up the row again,
 * plays the part's animation and calls the root, which holds the key's state.
 */
#include "keys/KeyClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

#include <string>
#include <vector>

namespace beltsim {

namespace {

// One row per library class of the key family.
struct KeyVariantRow {
    std::string_view className;
    KeyVariant variant;
    std::string_view pressedButton;  // path of the part whose "active" sequence is the press animation
    // False keeps activeButton off the list of children the class declares.
    bool hasOwnActiveButton;
    bool opensLidOnPress;            // first press opens the lid and marks the key ready
    bool isMetal;                    // body and lid pass true; has a metal button
};

constexpr KeyVariantRow keyVariants[] = {
    {"KeyClip", KeyVariant::plain, "activeButton", true, false, false},
    {"LidOnPressKeyClip", KeyVariant::lidOnPress, "activeButton", true, true, false},
    {"TaskelKeyClip", KeyVariant::taskel, "taskel/activeButton", true, false, false},
    {"TaskelOnlyKeyClip", KeyVariant::taskelOnly, "taskel/activeButton", false, false, false},
    {"DialKeyClip", KeyVariant::dial, "rotateButton", true, false, false},
    {"MetalKeyClip", KeyVariant::metal, "activeButton", true, false, true},
};

const KeyVariantRow& rowOf(KeyVariant variant) {
    for (const KeyVariantRow& row : keyVariants)
        if (row.variant == variant) return row;
    // A variant without a row behaves as the plain key, so the plain row has to stay first.
    return keyVariants[0];
}

// When the thessick metal button may complete an insertion, by active belt.
// The belts that fire their finish from their own controls let it play after
// the transformation too; the others ignore it once transformed.
struct MetalButtonRule {
    std::string_view beltId;
    bool worksWhenTransformed;
};

constexpr MetalButtonRule metalButtonRules[] = {
    {"vantor", false},   {"mirel", false},       {"quelm", false},        {"olvatdriver", false},
    {"brennock", true},  {"calvenor", true},     {"yorvaneShot", false},  {"yorvaneSlash", false},
    {"dunmarr", true},   {"essavel", true},
};
constexpr bool metalButtonDefaultWorksWhenTransformed = false;

bool metalButtonWorksWhenTransformed(std::string_view beltId) {
    for (const MetalButtonRule& rule : metalButtonRules)
        if (rule.beltId == beltId) return rule.worksWhenTransformed;
    return metalButtonDefaultWorksWhenTransformed;
}

// For "taskel/activeButton" this asks for taskel, then for activeButton inside it. A missing part
// gives null, and an empty path gives the starting clip.
Clip* childAtPath(Clip* from, std::string_view path) {
    Clip* c = from;
    while (c && !path.empty()) {
        std::size_t slash = path.find('/');
        c = c->child(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return c;
}

std::vector<std::string> childrenOf(const KeyVariantRow& row) {
    std::vector<std::string> names = {"baseTembril", "areaLid", "activeButtonOver"};
    if (row.hasOwnActiveButton) names.emplace_back("activeButton");
    // Adds the press part only when it isn't activeButton, which would otherwise be listed twice.
    // The taskel row yields both activeButton and taskel/activeButton; the taskelOnly row yields
    // just the latter.
    if (row.pressedButton != "activeButton") names.emplace_back(row.pressedButton);
    if (row.isMetal) names.emplace_back("metalButton");
    return names;
}

// One C++ class under every library class name of the family.
const std::vector<FactoryRegistrar> registrars = [] {
    std::vector<FactoryRegistrar> list;
    for (const KeyVariantRow& row : keyVariants) {
        // Copied so that the factory below keeps the value after the loop has ended.
        KeyVariant variant = row.variant;
        list.emplace_back(BehaviourInfo{.className = std::string(row.className), .children = childrenOf(row)},
                          [variant] { return std::unique_ptr<Clip>(new KeyClip(variant)); });
    }
    return list;
}();

}  // namespace

KeyClip::KeyClip(KeyVariant variant) : variant_(variant) {
    addFrameScript(1, [this] { registerTaps(); });
}

// Each part is optional: one that the clip lacks is skipped. Body and lid share a handler, so a
// tap on either inserts the key.
void KeyClip::registerTaps() {
    if (Clip* over = child("activeButtonOver")) over->onTap([this](const TapEvent&) { pressTopButton(); });
    if (Clip* body = child("baseTembril")) body->onTap([this](const TapEvent&) { insert(); });
    if (Clip* lid = child("areaLid")) lid->onTap([this](const TapEvent&) { insert(); });
    if (rowOf(variant_).isMetal) {
        if (Clip* metal = child("metalButton")) metal->onTap([this](const TapEvent&) { pressMetalButton(); });
    }
}

Clip* KeyClip::pressedButton() { return childAtPath(this, rowOf(variant_).pressedButton); }

void KeyClip::pressTopButton() {
    if (Clip* button = pressedButton()) button->gotoAndPlay("active");
    SimulatorRoot& root = SimulatorRoot::of(*this);
    ItemSelect& key = root.riderMember.itemSelect;
    // Once ready is set, later presses leave the lid alone. The flag is set before
    // playActiveSound, which therefore runs with the key already marked ready.
    if (rowOf(variant_).opensLidOnPress && !key.ready) {
        if (Clip* lid = child("areaLid")) lid->gotoAndPlay("active");
        key.ready = true;
    }
    root.playActiveSound();
}

void KeyClip::insert() {
    // A metal key passes true here, which marks the insertion as still incomplete;
    // pressMetalButton later passes false to complete it.
    SimulatorRoot::of(*this).playHenshinSound(child("areaLid"), rowOf(variant_).isMetal);
}

void KeyClip::pressMetalButton() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    const RiderMember& m = root.riderMember;
    // Needs the metal key in the belt first. After the transformation the belt's rule decides:
    // with brennock the button still works, with mirel the tap does nothing.
    bool allowed = m.metalIndriver && (!m.isHenshin || metalButtonWorksWhenTransformed(m.henshinBelt));
    if (!allowed) return;
    if (Clip* metal = child("metalButton")) metal->gotoAndPlay("active");
    root.playHenshinSound(child("areaLid"), false);
}

}  // namespace beltsim
