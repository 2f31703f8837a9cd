/*
 * Runs the device menu, whose unit, belt and weapon pages are frames of one clip. Arriving at a
 * page stops there and wires its items, each with a handler and an id from the tables below. The
 * handler changes the root's record and the clips on screen, then sends the menu back to its
 * "none" label. The steps of a choice are ordered around two resets: sounds are stopped before a
 * new cue starts, and a belt change clears the record before the new belt's values go in.
 */
#include "menus/DeviceMenuClip.h"

#include "belts/KeyPanelClip.h"
#include "belts/VantorBeltClip.h"
#include "core/SimulatorRoot.h"
#include "menus/KeyMenuTargets.h"
#include "platform/Behaviours.h"

#include <vector>

namespace beltsim {

namespace {

// Frame numbers of the pages; they have to agree with where the labels unit, henshinbelt and
// weapon stand in the clip.
constexpr int unitPage = 2;
constexpr int beltPage = 3;
constexpr int weaponPage = 4;

// The belt items of the belt page other than the two vantor items.
struct BeltItem {
    std::string_view item;
    std::string_view beltId;
};

constexpr BeltItem beltItems[] = {
    {"menuItemMirel", "mirel"},
    {"menuItemQuelm", "quelm"},
    {"menuItemOlvatdriver", "olvatdriver"},
    {"menuItemBrennock", "brennock"},
    {"menuItemCalvenor", "calvenor"},
    {"menuItemYorvaneShot", "yorvaneShot"},
    {"menuItemYorvaneSlash", "yorvaneSlash"},
    {"menuItemDunmarr", "dunmarr"},
    {"menuItemEssavel", "essavel"},
};

// The unit page: the unit each item attaches and the cue it plays after.
struct UnitItem {
    std::string_view item;
    std::string_view unitName;
    std::string_view cue;
};

constexpr UnitItem unitItems[] = {
    {"menuItemHolmatUnit", "unit_holmat", "holmatDriverSound"},
    {"menuItemFennickUnit", "unit_fennick", "fennickDriverInsertSound"},
    {"menuItemGaldryUnit", "unit_galdry", "galdryStartSound"},
};

// The weapon page: the weapon area's label and the start cue ("" plays none:
// the jacker plays its own as it comes on screen).
struct WeaponItem {
    std::string_view item;
    std::string_view weaponLabel;
    std::string_view startCue;
};

constexpr WeaponItem weaponItems[] = {
    {"menuItemKestorbrandel", "kestorbrandel", "kestorbrandelStartSound"},
    {"menuItemKestorshotgun", "kestorshotgun", "kestorshotgunStartSound"},
    {"menuItemKestorarrow", "kestorarrow", "kestorarrowStartSound"},
    {"menuItemQuelmjacker", "quelmjacker", ""},
};

std::vector<std::string> menuChildren() {
    std::vector<std::string> out = {"menuItem01", "menuItem01red"};
    for (const BeltItem& i : beltItems) out.emplace_back(i.item);
    for (const UnitItem& i : unitItems) out.emplace_back(i.item);
    for (const WeaponItem& i : weaponItems) out.emplace_back(i.item);
    out.insert(out.end(), {"buttonClose", "buttonDriverClose", "buttonWeaponClose"});
    return out;
}

// An empty start cue is left out, as it names no sound to declare.
std::vector<std::string> menuCues() {
    std::vector<std::string> out;
    for (const UnitItem& i : unitItems) out.emplace_back(i.cue);
    for (const WeaponItem& i : weaponItems)
        if (!i.startCue.empty()) out.emplace_back(i.startCue);
    return out;
}

}  // namespace

DeviceMenuClip::DeviceMenuClip() {
    addFrameScript(1, [this] { stop(); });
    addFrameScript(unitPage, [this] { showUnitPage(); });
    addFrameScript(beltPage, [this] { showBeltPage(); });
    addFrameScript(weaponPage, [this] { showWeaponPage(); });
}

// An unknown cue gives an empty asset. The sounds are created by the pages that use them, so a cue
// is found once its page has been shown.
SoundAsset DeviceMenuClip::sound(std::string_view cueName) const {
    auto it = sounds_.find(cueName);
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

// The tap handler keeps arg as a view, so it must point to text that outlives the menu; the ids
// passed here are literals from the tables.
void DeviceMenuClip::wireItem(std::string_view item, void (DeviceMenuClip::*handler)(std::string_view),
                              std::string_view arg) {
    if (Clip* c = child(item)) c->onTap([this, handler, arg](const TapEvent&) { (this->*handler)(arg); });
}

void DeviceMenuClip::showUnitPage() {
    stop();
    SimulatorRoot& root = SimulatorRoot::of(*this);
    for (const UnitItem& i : unitItems) {
        // The check makes each sound once, however often the page is shown.
        if (!sounds_.count(i.cue)) sounds_[std::string(i.cue)] = root.commonSound(i.cue);
        wireItem(i.item, &DeviceMenuClip::onUnitItem, i.unitName);
    }
    if (Clip* b = child("buttonClose")) b->onTap([this](const TapEvent&) { close(); });
}

void DeviceMenuClip::showBeltPage() {
    stop();
    const RiderMember& m = SimulatorRoot::of(*this).riderMember;
    const bool onVantor = m.henshinBelt == "vantor";
    wireItem("menuItem01", &DeviceMenuClip::onPlainVantorItem, {});
    wireItem("menuItem01red", &DeviceMenuClip::onRedVantorItem, {});
    for (const BeltItem& i : beltItems) wireItem(i.item, &DeviceMenuClip::onBeltItem, i.beltId);
    if (Clip* b = child("buttonDriverClose")) b->onTap([this](const TapEvent&) { close(); });

    // Mark the item of the belt on screen.
    auto mark = [this](std::string_view item, bool on) {
        if (Clip* c = findChild(item)) c->gotoAndStop(on ? "active" : "none");
    };
    mark("menuItem01", onVantor && !m.isJurnetRed);
    mark("menuItem01red", onVantor && m.isJurnetRed);
    for (const BeltItem& i : beltItems) mark(i.item, m.henshinBelt == i.beltId);
}

void DeviceMenuClip::showWeaponPage() {
    stop();
    SimulatorRoot& root = SimulatorRoot::of(*this);
    for (const WeaponItem& i : weaponItems) {
        if (!i.startCue.empty() && !sounds_.count(i.startCue)) sounds_[std::string(i.startCue)] = root.commonSound(i.startCue);
        wireItem(i.item, &DeviceMenuClip::onWeaponItem, i.weaponLabel);
    }
    if (Clip* b = child("buttonWeaponClose")) b->onTap([this](const TapEvent&) { close(); });
}

void DeviceMenuClip::close() { gotoAndStop("none"); }

// Expects an id that is also a frame label of the root. It ends by closing this menu, so callers
// need no close of their own.
void DeviceMenuClip::selectHenshinBelt(std::string_view beltId) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    root.stopAllSounds();
    root.clearMemberData();
    root.numberPressKey = 1;
    // The belt comes afresh, also when it is the one on screen.
    root.gotoAndStopAfresh(beltId);
    RiderMember& m = root.riderMember;
    // The belt always starts with the plain colour and unit. The red item must therefore attach
    // its unit after this call, or its values would be overwritten.
    m.isJurnetRed = false;
    m.unitName = "unit_vantor";
    m.henshinBelt = std::string(beltId);
    if (Clip* weapon = root.findChild("areaWeapon")) weapon->gotoAndStop("none");
    if (Clip* panel = root.findChild("displaySelectWeapon")) panel->gotoAndStop("none");
    gotoAndStop("none");
}

void DeviceMenuClip::onBeltItem(std::string_view beltId) { selectHenshinBelt(beltId); }

// Does nothing when the form area is absent or is of another type.
void DeviceMenuClip::refreshFormBody() {
    if (auto* form = dynamic_cast<FormBodyTarget*>(SimulatorRoot::of(*this).findChild("areaForm")))
        form->displayFormBody({});
}

// The base colour of the main belt and the unit it wears with it.
void DeviceMenuClip::attachVantorUnit(std::string_view unitName, bool isRed) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    auto* belt = dynamic_cast<VantorBeltClip*>(root.findChild("areaVantorDriver"));
    if (belt) {
        if (Clip* base = belt->findChild("vantorBase")) base->gotoAndStop(isRed ? "active" : "none");
        belt->changeUnitDriver(unitName);
    }
    // The record takes the unit and colour even when the belt clip isn't found, so it doesn't
    // depend on what is on screen.
    root.riderMember.unitName = std::string(unitName);
    root.riderMember.isJurnetRed = isRed;
}

// Coming from another belt, the full belt change is needed and already resets the colour. On the
// vantor belt, going from red to plain swaps only the base and unit and takes out the key, so the
// belt clip stays.
void DeviceMenuClip::onPlainVantorItem(std::string_view) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    if (root.riderMember.henshinBelt != "vantor") {
        selectHenshinBelt("vantor");
        refreshFormBody();
        return;
    }
    if (!root.riderMember.isJurnetRed) return;  // already the plain belt: the menu stays open
    root.riderMember.isJurnetRed = false;
    attachVantorUnit("unit_vantor", false);
    if (auto* panel = dynamic_cast<KeyPanelClip*>(root.findChild("displaySelectLumbrel"))) panel->clearTembrilKeyNosound();
    refreshFormBody();
    close();
}

// Unlike the plain item, this one has no early return: choosing red while red attaches the unit
// again, clears the key and closes the menu.
void DeviceMenuClip::onRedVantorItem(std::string_view) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    if (root.riderMember.henshinBelt != "vantor") {
        selectHenshinBelt("vantor");
        attachVantorUnit("unit_vantorred", true);
        refreshFormBody();
        return;
    }
    root.riderMember.isJurnetRed = true;
    attachVantorUnit("unit_vantorred", true);
    if (auto* panel = dynamic_cast<KeyPanelClip*>(root.findChild("displaySelectLumbrel"))) panel->clearTembrilKeyNosound();
    refreshFormBody();
    close();
}

// The sounds are stopped after the key is cleared, so anything the clearing started is cut off
// too. The unit is recorded even if the belt isn't there to wear it.
void DeviceMenuClip::displayUnitJurnet(std::string_view unitName) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    if (Clip* panel = root.findChild("displaySelectUnit")) panel->gotoAndStop("remove");
    if (auto* belt = dynamic_cast<VantorBeltClip*>(root.findChild("areaVantorDriver"))) belt->changeUnitDriver(unitName);
    root.riderMember.unitName = std::string(unitName);
    if (auto* keyPanel = dynamic_cast<KeyPanelClip*>(root.findChild("displaySelectLumbrel"))) keyPanel->clearTembrilKey();
    root.stopAllSounds();
    close();
}

void DeviceMenuClip::onUnitItem(std::string_view unitName) {
    // The name is looked up again to find its cue; a name outside the table changes nothing.
    for (const UnitItem& i : unitItems) {
        if (i.unitName != unitName) continue;
        displayUnitJurnet(unitName);
        // After the stop of the attach, so the unit's cue is heard.
        sound(i.cue).play();
        refreshFormBody();
        return;
    }
}

void DeviceMenuClip::onWeaponItem(std::string_view weaponLabel) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    for (const WeaponItem& i : weaponItems) {
        if (i.weaponLabel != weaponLabel) continue;
        if (Clip* area = root.findChild("areaWeapon")) area->gotoAndStop(weaponLabel);
        if (Clip* panel = root.findChild("displaySelectWeapon")) panel->gotoAndStop("remove");
        // The quelmjacker row has an empty cue and skips this step. Unlike a unit choice, a weapon
        // choice leaves the key and the playing sounds as they are.
        if (!i.startCue.empty()) sound(i.startCue).play();
        close();
        return;
    }
}

BELTSIM_BEHAVIOUR(DeviceMenuClip, .children = menuChildren(), .labels = {"none", "unit", "henshinbelt", "weapon"},
                  .cues = menuCues());

}  // namespace beltsim
