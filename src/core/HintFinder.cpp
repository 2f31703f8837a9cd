#include "core/HintFinder.h"

#include "core/SimulatorRoot.h"
#include "core/SplashClip.h"

#include <span>

namespace beltsim {

namespace {

using Condition = bool (*)(const RiderMember&);

// Where a row's path starts: the root, the belt's holder on the root, the
// clip that takes the belt's key taps (inside the holder on the riser belts),
// or the first key of the key menu's open page.
enum class Base { root, holder, belt, menuKey };

struct HintRow {
    Condition when;
    Base base;
    std::string_view path;
};

// Menu pages that offer no keys (authorise keys, cards).
constexpr std::string_view pagesWithoutKeys[] = {"quelm", "olvatcard"};

bool always(const RiderMember&) { return true; }
bool noKey(const RiderMember& m) { return m.itemSelect.name.empty(); }
bool noKeyOnKeyPage(const RiderMember& m) {
    if (!noKey(m)) return false;
    for (std::string_view page : pagesWithoutKeys)
        if (m.selectMenu == page) return false;
    return true;
}
bool lidClosed(const RiderMember& m) { return !m.itemSelect.ready; }
bool notSeated(const RiderMember& m) { return !m.isReadyHenshin; }
bool notIn(const RiderMember& m) { return !m.itemSelect.indriver; }
bool seatedNotIn(const RiderMember& m) { return m.isReadyHenshin && !m.itemSelect.indriver; }
bool lidOpenNotSeated(const RiderMember& m) { return m.itemSelect.ready && !m.isReadyHenshin; }
// A metal key half in: only its metal button completes the insertion.
bool metalWaiting(const RiderMember& m) { return m.metalIndriver && !m.itemSelect.indriver && !m.isHenshin; }
// An add-on unit authorises once the lid is open.
bool unitToAuthorise(const RiderMember& m) { return m.itemSelect.ready && !m.isAuthorize; }
bool authorisedLidClosed(const RiderMember& m) { return m.isAuthorize && !m.itemSelect.ready; }
bool inNotTransformed(const RiderMember& m) { return m.itemSelect.indriver && !m.isHenshin; }
bool transformedIn(const RiderMember& m) { return m.isHenshin && m.itemSelect.indriver; }
bool transformedNotArmed(const RiderMember& m) { return transformedIn(m) && !m.isFinish; }
bool armed(const RiderMember& m) { return transformedIn(m) && m.isFinish; }
bool inDriver(const RiderMember& m) { return m.itemSelect.indriver; }

// Open panels and menus come first, on every belt: close what covers the
// belt, or pick a key when there is none.
// clang-format off
constexpr HintRow sharedRows[] = {
    {always,         Base::root,    "areaNoti/buttonClose"},
    {always,         Base::root,    "areaMenuOther/buttonClose"},
    {always,         Base::root,    "areaMenuOther/buttonDriverClose"},
    {always,         Base::root,    "areaMenuOther/buttonWeaponClose"},
    {noKeyOnKeyPage, Base::menuKey, ""},
    {always,         Base::root,    "areaMenuList/closeAreaBuckle"},
    {noKey,          Base::root,    "displaySelectLumbrel/activeButton"},
};

// The main belt: scan, lid, ready, press, then a finish by the key.
constexpr HintRow vantorRows[] = {
    {metalWaiting,        Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/metalButton"},
    {unitToAuthorise,     Base::belt, "areaUnit/unitDriver/baseUnit/activeButton"},
    {unitToAuthorise,     Base::belt, "areaUnit/unitDriver/authoriser/activeButtonOver"},
    {authorisedLidClosed, Base::belt, "areaKeyOver/areaTembrilkey/ridecard/areaLid"},
    {notIn,               Base::belt, "areaKeyOver/areaTembrilkey/ridecard/baseTembril"},
    {notIn,               Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/baseTembril"},
    {transformedIn,       Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/baseTembril"},
};

// One slot: lid, ready, press, then a finish by the key.
constexpr HintRow slotRows[] = {
    {metalWaiting,  Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/metalButton"},
    {lidClosed,     Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/areaLid"},
    {notIn,         Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/baseTembril"},
    {transformedIn, Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/baseTembril"},
};

// As one slot, with the scan offered between the lid and the ready step.
constexpr HintRow quelmRows[] = {
    {metalWaiting,     Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/metalButton"},
    {lidClosed,        Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/areaLid"},
    {lidOpenNotSeated, Base::belt, "scanButton"},
    {notIn,            Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/baseTembril"},
    {transformedIn,    Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/baseTembril"},
};

// The riser belts: lid and seat in the over-slot, insert below, the trigger
// transforms; the key's top button arms and the trigger finishes.
constexpr HintRow riserRows[] = {
    {lidClosed,           Base::holder, "areaKeyOver/areaTembrilkey/ridecard/areaLid"},
    {notSeated,           Base::holder, "areaKeyOver/areaTembrilkey/ridecard/baseTembril"},
    {seatedNotIn,         Base::belt,   "areaKeyUnder/areaTembrilkey/ridecard/baseTembril"},
    {inNotTransformed,    Base::belt,   "activeButtonOver"},
    {transformedNotArmed, Base::belt,   "areaKeyUnder/areaTembrilkey/ridecard/activeButtonOver"},
    {armed,               Base::belt,   "activeButtonOver"},
};

// The lever belts: two pushes seat and insert the key; the lever then
// transforms, arms and finishes in turn.
constexpr HintRow leverRows[] = {
    {notIn,    Base::belt, "areaKeyUnder/areaTembrilkey/ridecard/baseTembril"},
    {inDriver, Base::belt, "leverButton"},
};
// clang-format on

struct BeltHints {
    std::string_view beltId;
    std::string_view holder;
    std::string_view belt;
    std::span<const HintRow> rows;
};

constexpr BeltHints beltHints[] = {
    {"vantor", "areaVantorDriver", "areaVantorDriver", vantorRows},
    {"mirel", "areaMirelDriver", "areaMirelDriver", slotRows},
    {"quelm", "areaQuelmDriver", "areaQuelmDriver", quelmRows},
    {"olvatdriver", "areaOlvatDriver", "areaOlvatDriver", slotRows},
    {"brennock", "areaBrennockDriver", "areaBrennockDriver/brennock", riserRows},
    {"calvenor", "areaCalvenorDriver", "areaCalvenorDriver/yorvane", riserRows},
    {"yorvaneShot", "areaYorvaneShotDriver", "areaYorvaneShotDriver/yorvane", riserRows},
    {"yorvaneSlash", "areaYorvaneSlashDriver", "areaYorvaneSlashDriver/yorvane", riserRows},
    {"dunmarr", "areaDunmarrDriver", "areaDunmarrDriver", leverRows},
    {"essavel", "areaEssavelDriver", "areaEssavelDriver", leverRows},
};

constexpr std::string_view menuPage = "areaMenuList/areaBuckle";
constexpr std::string_view menuItemPrefix = "menuItem";

}  // namespace

std::string HintFinder::next() const {
    const App& app = root_.app();
    // The start screen: the play button once its intro has played.
    if (root_.currentFrame() == 1) {
        auto* splash = dynamic_cast<const SplashClip*>(root_.findChild("playButton"));
        return splash && splash->isReady && splash->tappable() ? "playButton" : "";
    }
    const RiderMember& m = root_.riderMember;
    const BeltHints* belt = nullptr;
    for (const BeltHints& b : beltHints)
        if (b.beltId == m.henshinBelt) belt = &b;

    auto tappableAt = [&](const std::string& path) {
        const Clip* clip = app.findPath(path);
        return clip && clip->tappable();
    };
    auto pathOf = [&](const HintRow& row) -> std::string {
        switch (row.base) {
            case Base::root: return std::string(row.path);
            case Base::holder: return belt ? std::string(belt->holder) + "/" + std::string(row.path) : "";
            case Base::belt: return belt ? std::string(belt->belt) + "/" + std::string(row.path) : "";
            case Base::menuKey: break;
        }
        const Clip* page = app.findPath(menuPage);
        if (!page) return "";
        for (const auto& item : page->children())
            if (item->name().starts_with(menuItemPrefix) && item->tappable())
                return std::string(menuPage) + "/" + item->name();
        return "";
    };
    auto firstOf = [&](std::span<const HintRow> rows) -> std::string {
        for (const HintRow& row : rows) {
            if (!row.when(m)) continue;
            std::string path = pathOf(row);
            if (!path.empty() && tappableAt(path)) return path;
        }
        return "";
    };
    std::string hint = firstOf(sharedRows);
    if (hint.empty() && belt) hint = firstOf(belt->rows);
    return hint;
}

}  // namespace beltsim
