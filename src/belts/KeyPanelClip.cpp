/*
 * Ejects keys for a whole table of belts with one class: keyPanelRows holds what differs between
 * them, and a factory is registered per row. A tap on removeButton, or a direct call to a clear
 * method, ends in eject, which stops sounds, moves the row's parts, runs its hooks, clears the
 * member record and puts the panel back to "none". The mirel row adds a third state with a lighter
 * way out that bypasses eject.
 */
#include "belts/KeyPanelClip.h"

#include "belts/LeverBeltClip.h"
#include "belts/OlvatBeltClip.h"
#include "belts/QuelmBeltClip.h"
#include "belts/VantorBeltClip.h"
#include "core/SimulatorRoot.h"
#include "core/UnitDriver.h"
#include "platform/Behaviours.h"

#include <charconv>
#include <memory>
#include <string>

namespace beltsim {

namespace {

// The fennick-family units keep authorisation state of their own, which an
// eject resets.
void clearFennickFamilyUnit(SimulatorRoot& root) {
    // As the vantor row's afterClear this runs once clearMemberData is done, so it relies on
    // unitName outliving that clear.
    const std::string& unit = root.riderMember.unitName;
    if (unit != "unit_fennick" && unit != "unit_galdry") return;
    auto* belt = dynamic_cast<VantorBeltClip*>(root.findChild("areaVantorDriver"));
    if (!belt) return;
    if (auto* driver = dynamic_cast<UnitDriver*>(belt->getUnitExist())) driver->clearDataUnit();
}

// The olvat belt forgets its card, order and weapon, then its metal key and
// key-under slot go to "none".
void clearOlvatBelt(SimulatorRoot& root) {
    if (auto* belt = dynamic_cast<OlvatBeltClip*>(root.findChild("areaOlvatDriver"))) belt->clearOlvatData();
    movePanelPart(root, {"areaOlvatDriver/metalKey", "none"});
    movePanelPart(root, {"areaOlvatDriver/areaKeyUnder", "none"});
}

QuelmBeltClip* quelmBelt(SimulatorRoot& root) {
    return dynamic_cast<QuelmBeltClip*>(root.findChild("areaQuelmDriver"));
}

// The quelm doors close only when a key was in the belt.
void closeQuelmDoors(SimulatorRoot& root) {
    if (QuelmBeltClip* belt = quelmBelt(root)) belt->closeDoors();
}

// Unlike the doors, the scan is cleared on silent ejects too, because the quelm row hangs this
// function on beltReset and not on keyInReset.
void clearQuelmScan(SimulatorRoot& root) {
    if (QuelmBeltClip* belt = quelmBelt(root)) belt->clearScan();
}

// Paths of the rows are kept alive for the life of the program.
std::string_view keep(std::string text) {
    // Each string sits behind its own pointer because the vector may move its elements as it
    // grows; a short string stored in place would move with them and leave the returned view
    // dangling.
    static std::vector<std::unique_ptr<std::string>> texts;
    texts.push_back(std::make_unique<std::string>(std::move(text)));
    return *texts.back();
}

// A riser: the holder's key-over slot, then the belt clip's key-under slot and metal key.
KeyPanelRow riserRow(std::string_view className, std::string_view beltId, std::string_view outCue,
                     std::string_view holder, std::string_view belt) {
    // The calvenor row passes "areaCalvenorDriver" and "yorvane", which gives
    // "areaCalvenorDriver/areaKeyOver", "areaCalvenorDriver/yorvane/areaKeyUnder" and
    // "areaCalvenorDriver/yorvane/metalKey".
    std::string h(holder), b(belt);
    return {.className = className,
            .beltId = beltId,
            .outCue = outCue,
            .resetParts = {{keep(h + "/areaKeyOver"), "none"},
                           {keep(h + "/" + b + "/areaKeyUnder"), "none"},
                           {keep(h + "/" + b + "/metalKey"), "none"}}};
}

// The lever belts keep the lever's state of their own, which their eject
// resets after the key parts.
template <const char* area>
void clearLever(SimulatorRoot& root) {
    if (auto* belt = dynamic_cast<LeverBeltClip*>(root.findChild(area))) belt->clearDataDunmarr();
}
// Named arrays, since a string literal cannot be a template argument; clearLever then needs no
// captured state and fits the plain function pointer in beltReset.
constexpr char dunmarrArea[] = "areaDunmarrDriver";
constexpr char essavelArea[] = "areaEssavelDriver";

// A lever belt: its key-under slot and metal key, then the lever's reset.
KeyPanelRow leverRow(std::string_view className, std::string_view beltId, std::string_view outCue,
                     std::string_view area, void (*clearLeverState)(SimulatorRoot&)) {
    std::string a(area);
    return {.className = className,
            .beltId = beltId,
            .outCue = outCue,
            .resetParts = {{keep(a + "/areaKeyUnder"), "none"}, {keep(a + "/metalKey"), "none"}},
            .beltReset = clearLeverState};
}

// One row per belt.
const std::vector<KeyPanelRow>& keyPanelRows() {
    // Built once, on first use. The registered factories and the panels hold references into this
    // vector, so the rows must not be added to, moved or removed afterwards.
    static const std::vector<KeyPanelRow> rows = {
        {.className = "VantorKeyPanelClip",
         .beltId = "vantor",
         .removeOnlyOnOwnBelt = true,
         .outCue = "vantorDriverOutSound",
         .resetParts = {{"areaVantorDriver/areaKeyOver", "none"},
                        {"areaVantorDriver/areaKeyUnder", "none"},
                        {"areaVantorDriver/areaUnit/0", "none", PanelPart::Move::stop, true},
                        {"areaVantorDriver/metalKey", "none"},
                        {"areaVantorDriver/animationScan2", "none"}},
         .afterClear = clearFennickFamilyUnit},
        {.className = "MirelKeyPanelClip",
         .beltId = "mirel",
         .outCue = "mirelDriverOutSound",
         .keyInParts = {{"areaMirelDriver/panelRight", "unactive", PanelPart::Move::play}},
         .resetParts = {{"areaMirelDriver/areaKeyUnder", "none"},
                        {"areaMirelDriver/metalKey", "none"},
                        {"areaMirelDriver/led", "none"}},
         .thirdState = "mirelzero",
         .thirdStateOutParts = {{"areaMirelDriver/led", "none"}}},
        {.className = "QuelmKeyPanelClip",
         .beltId = "quelm",
         .outCue = "quelmdriverOutSound",
         .resetParts = {{"areaQuelmDriver/metalKey", "none"}, {"areaQuelmDriver/areaKeyUnder", "none"}},
         .keyInReset = closeQuelmDoors,
         .beltReset = clearQuelmScan},
        {.className = "OlvatKeyPanelClip",
         .beltId = "olvatdriver",
         .outCue = "quelmdriverOutSound",
         .beltReset = clearOlvatBelt},
        riserRow("BrennockKeyPanelClip", "brennock", "brennockOutSound", "areaBrennockDriver", "brennock"),
        riserRow("CalvenorKeyPanelClip", "calvenor", "calvenorOutSound", "areaCalvenorDriver", "yorvane"),
        riserRow("YorvaneShotKeyPanelClip", "yorvaneShot", "yorvaneOutSound", "areaYorvaneShotDriver", "yorvane"),
        riserRow("YorvaneSlashKeyPanelClip", "yorvaneSlash", "calvenorOutSound", "areaYorvaneSlashDriver", "yorvane"),
        leverRow("DunmarrKeyPanelClip", "dunmarr", "dunmarrOutSound", "areaDunmarrDriver", clearLever<dunmarrArea>),
        leverRow("EssavelKeyPanelClip", "essavel", "essavelOutSound", "areaEssavelDriver", clearLever<essavelArea>),
    };
    return rows;
}

const bool registered = [] {
    for (const KeyPanelRow& row : keyPanelRows()) {
        BehaviourInfo info{.className = std::string(row.className),
                           .children = {"activeButton", "removeButton"},
                           .labels = {"none", "remove"},
                           .cues = {std::string(row.outCue)}};
        if (!row.thirdState.empty()) {
            info.children.emplace_back("outMirelButton");
            info.labels.emplace_back(row.thirdState);
        }
        FactoryRegistrar(std::move(info), [&row] { return std::make_unique<KeyPanelClip>(row); });
    }
    return true;
}();

}  // namespace

// Walks one segment per turn and ends with null at the first one not found; an empty path gives
// the root itself. For "areaVantorDriver/areaUnit/0" it finds areaVantorDriver by name, areaUnit
// under it by name, then takes child 0.
Clip* clipAtPath(Clip& root, std::string_view path) {
    Clip* c = &root;
    while (c && !path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
        // Only a segment that is a number to its last character counts as an index; "0a", or a
        // number too large for size_t, is looked up by name.
        bool isIndex = ec == std::errc() && end == part.data() + part.size();
        c = isIndex ? c->childAt(index) : c->findChild(part);
        // The npos test ends the walk: npos + 1 wraps to 0, so without it the last segment would
        // be taken again on the next turn.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return c;
}

void movePanelPart(SimulatorRoot& root, const PanelPart& part) {
    Clip* clip = clipAtPath(root, part.path);
    if (!clip) return;
    if (part.move == PanelPart::Move::play) clip->gotoAndPlay(part.label);
    else clip->gotoAndStop(part.label);
}

KeyPanelClip::KeyPanelClip(const KeyPanelRow& row) : row_(row) {
    addFrameScript(1, [this] { stop(); });
    // removeButton exists on frame 2 only, a fresh instance each time.
    addFrameScript(2, [this] {
        stop();
        if (Clip* remove = child("removeButton")) remove->onTap([this](const TapEvent&) { onRemoveButton(); });
    });
    if (!row.thirdState.empty()) {
        addFrameScript(3, [this] {
            stop();
            if (Clip* out = child("outMirelButton")) out->onTap([this](const TapEvent&) { onOutMirelButton(); });
        });
    }
}

void KeyPanelClip::onCreated() {
    outSound_ = SimulatorRoot::of(*this).commonSound(row_.outCue);
    // activeButton spans both states, so it is wired once.
    if (Clip* active = child("activeButton")) {
        active->onTap([this](const TapEvent&) {
            if (Clip* menu = SimulatorRoot::of(*this).child("areaMenuList")) menu->gotoAndStop("active");
        });
    }
}

void KeyPanelClip::onRemoveButton() {
    // The vantor row sets this flag, so its button does nothing while another belt is active. The
    // test sits here and not in eject, so direct calls to the clear methods are not held back by
    // it.
    if (row_.removeOnlyOnOwnBelt && SimulatorRoot::of(*this).riderMember.henshinBelt != row_.beltId) return;
    clearTembrilKey();
}

void KeyPanelClip::clearTembrilKey() { eject(Eject::withSound); }

// Silent still stops all sounds. Beside the out cue it skips keyInParts, keyInReset, the unit
// steps and afterClear.
void KeyPanelClip::clearTembrilKeyNosound() { eject(Eject::silent); }

void KeyPanelClip::clearTembrilKeyNotPanel() { eject(Eject::silent); }

// Leaves resetParts and the belt hooks alone: on the mirel row only the led goes to "none", while
// the key-under slot and the metal key are not moved.
void KeyPanelClip::onOutMirelButton() {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    root.stopAllSounds();
    root.numberPressKey = 1;
    root.clearMemberData();
    for (const PanelPart& part : row_.thirdStateOutParts) movePanelPart(root, part);
    gotoAndStop("none");
}

void KeyPanelClip::eject(Eject kind) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    const bool withSound = kind == Eject::withSound;
    root.stopAllSounds();
    // Tested before clearMemberData clears the record that holds both flags, and after
    // stopAllSounds so that the out cue is not cut off.
    if (withSound && (root.riderMember.itemSelect.indriver || root.riderMember.metalIndriver)) {
        outSound_.play();
        for (const PanelPart& part : row_.keyInParts) movePanelPart(root, part);
        if (row_.keyInReset) row_.keyInReset(root);
    }
    // On the vantor row a sounding eject goes through five parts and a silent one through four,
    // leaving out "areaVantorDriver/areaUnit/0".
    for (const PanelPart& part : row_.resetParts)
        if (withSound || !part.isUnitStep) movePanelPart(root, part);
    if (row_.beltReset) row_.beltReset(root);
    root.numberPressKey = 1;
    root.clearMemberData();
    if (withSound && row_.afterClear) row_.afterClear(root);
    gotoAndStop("none");
}

}  // namespace beltsim
