#include "core/HintFinder.h"

#include "core/SimulatorRoot.h"
#include "core/SplashClip.h"

#include <iterator>
#include <string_view>

namespace beltsim {

namespace {

// What a row asks of the state: every flag of need set, every flag of
// needNot clear. The flags are read once from the record.
enum Flag : unsigned {
    keyChosen = 1,
    lidOpen = 2,
    seated = 4,
    keyIn = 8,
    transformed = 16,
    armed = 32,
    authorised = 64,
    metalHalfIn = 128,  // a metal key half in: only its metal button completes the insertion
    keyPage = 256,      // the key menu's page offers keys (not authorise keys or cards)
};

// Where a row's path starts: the root, the belt's holder on the root, the
// clip that takes the belt's key taps (inside the holder on the riser belts),
// or the first key of the key menu's open page.
enum class Base : unsigned char { root, holder, belt, menuKey };
// A part of the key in one of the belt's slots, or no slot.
enum class Slot : unsigned char { none, over, under };

struct HintRow {
    unsigned short need;
    unsigned short needNot;
    Base base;
    Slot slot;
    const char* part;  // a path from the base (and slot), "" for the base itself
};

// The key's clip in each slot, by Slot.
constexpr const char* slotPaths[] = {"", "areaKeyOver/areaTembrilkey/ridecard", "areaKeyUnder/areaTembrilkey/ridecard"};

constexpr Base root = Base::root, holder = Base::holder, belt = Base::belt;
constexpr Slot none = Slot::none, over = Slot::over, under = Slot::under;

// clang-format off
// Open panels and menus come first, on every belt: close what covers the
// belt, or pick a key when there is none.
constexpr HintRow sharedRows[] = {
    {0,       0,         root,          none, "areaNoti/buttonClose"},
    {0,       0,         root,          none, "areaMenuOther/buttonClose"},
    {0,       0,         root,          none, "areaMenuOther/buttonDriverClose"},
    {0,       0,         root,          none, "areaMenuOther/buttonWeaponClose"},
    {keyPage, keyChosen, Base::menuKey, none, ""},
    {0,       0,         root,          none, "areaMenuList/closeAreaBuckle"},
    {0,       keyChosen, root,          none, "displaySelectLumbrel/activeButton"},
};

// The main belt: scan, lid, ready, press, then a finish by the key. An
// add-on unit authorises once the lid is open.
constexpr HintRow vantorRows[] = {
    {metalHalfIn,         0,          belt, under, "metalButton"},
    {lidOpen,             authorised, belt, none,  "areaUnit/unitDriver/baseUnit/activeButton"},
    {lidOpen,             authorised, belt, none,  "areaUnit/unitDriver/authoriser/activeButtonOver"},
    {authorised,          lidOpen,    belt, over,  "areaLid"},
    {0,                   keyIn,      belt, over,  "baseTembril"},
    {0,                   keyIn,      belt, under, "baseTembril"},
    {transformed | keyIn, 0,          belt, under, "baseTembril"},
};

// One slot: lid, ready, press, then a finish by the key.
constexpr HintRow slotRows[] = {
    {metalHalfIn,         0,       belt, under, "metalButton"},
    {0,                   lidOpen, belt, under, "areaLid"},
    {0,                   keyIn,   belt, under, "baseTembril"},
    {transformed | keyIn, 0,       belt, under, "baseTembril"},
};

// As one slot, with the scan offered between the lid and the ready step.
constexpr HintRow quelmRows[] = {
    {metalHalfIn,         0,       belt, under, "metalButton"},
    {0,                   lidOpen, belt, under, "areaLid"},
    {lidOpen,             seated,  belt, none,  "scanButton"},
    {0,                   keyIn,   belt, under, "baseTembril"},
    {transformed | keyIn, 0,       belt, under, "baseTembril"},
};

// The riser belts: lid and seat in the over-slot, insert below, the trigger
// transforms; the key's top button arms and the trigger finishes.
constexpr HintRow riserRows[] = {
    {0,                           lidOpen,     holder, over,  "areaLid"},
    {0,                           seated,      holder, over,  "baseTembril"},
    {seated,                      keyIn,       belt,   under, "baseTembril"},
    {keyIn,                       transformed, belt,   none,  "activeButtonOver"},
    {transformed | keyIn,         armed,       belt,   under, "activeButtonOver"},
    {transformed | keyIn | armed, 0,           belt,   none,  "activeButtonOver"},
};

// The lever belts: two pushes seat and insert the key; the lever then
// transforms, arms and finishes in turn.
constexpr HintRow leverRows[] = {
    {0,     keyIn, belt, under, "baseTembril"},
    {keyIn, 0,     belt, none,  "leverButton"},
};
// clang-format on

struct BeltHints {
    const char* beltId;
    const HintRow* rows;
    unsigned count;
};

template <std::size_t N>
constexpr BeltHints rowsOf(const char* beltId, const HintRow (&rows)[N]) {
    return {beltId, rows, N};
}

constexpr BeltHints beltHints[] = {
    rowsOf("vantor", vantorRows),      rowsOf("mirel", slotRows),         rowsOf("quelm", quelmRows),
    rowsOf("olvatdriver", slotRows),   rowsOf("brennock", riserRows),     rowsOf("calvenor", riserRows),
    rowsOf("yorvaneShot", riserRows),  rowsOf("yorvaneSlash", riserRows), rowsOf("dunmarr", leverRows),
    rowsOf("essavel", leverRows),
};

constexpr const char* menuPage = "areaMenuList/areaBuckle";

// The clip at a path of instance names below from, or nullptr.
const Clip* walk(const Clip* from, std::string_view path) {
    while (from && !path.empty()) {
        std::size_t slash = path.find('/');
        from = from->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return from;
}

unsigned flagsOf(const RiderMember& m) {
    const ItemSelect& key = m.itemSelect;
    unsigned f = 0;
    if (!key.name.empty()) f |= keyChosen;
    if (key.ready) f |= lidOpen;
    if (m.isReadyHenshin) f |= seated;
    if (key.indriver) f |= keyIn;
    if (m.isHenshin) f |= transformed;
    if (m.isFinish) f |= armed;
    if (m.isAuthorize) f |= authorised;
    if (m.metalIndriver && !key.indriver && !m.isHenshin) f |= metalHalfIn;
    if (m.selectMenu != "quelm" && m.selectMenu != "olvatcard") f |= keyPage;
    return f;
}

}  // namespace

std::string HintFinder::next() const {
    // The start screen: the play button once its intro has played.
    if (root_.currentFrame() == 1) {
        auto* splash = dynamic_cast<const SplashClip*>(root_.findChild("playButton"));
        return splash && splash->isReady && splash->tappable() ? "playButton" : "";
    }
    const RiderMember& m = root_.riderMember;
    const unsigned flags = flagsOf(m);
    // The belt clip, and the child of the root that holds it.
    const Clip* beltClip = root_.beltClipFor(m.henshinBelt);
    const Clip* holderClip = beltClip;
    while (holderClip && holderClip->parent() != &root_) holderClip = holderClip->parent();

    auto target = [&](const HintRow& row) -> const Clip* {
        if (row.base == Base::menuKey) {
            if (const Clip* page = walk(&root_, menuPage))
                for (const auto& item : page->children())
                    if (item->name().starts_with("menuItem") && item->tappable()) return item.get();
            return nullptr;
        }
        const Clip* base = row.base == Base::root ? &root_ : row.base == Base::holder ? holderClip : beltClip;
        return walk(walk(base, slotPaths[static_cast<int>(row.slot)]), row.part);
    };
    auto firstOf = [&](const HintRow* rows, unsigned count) -> const Clip* {
        for (unsigned i = 0; i < count; ++i) {
            const HintRow& row = rows[i];
            if ((flags & row.need) != row.need || (flags & row.needNot) != 0) continue;
            const Clip* clip = target(row);
            if (clip && clip->tappable()) return clip;
        }
        return nullptr;
    };
    const Clip* hint = firstOf(sharedRows, std::size(sharedRows));
    for (const BeltHints& b : beltHints)
        if (!hint && b.beltId == m.henshinBelt) hint = firstOf(b.rows, b.count);
    return hint ? App::pathOf(*hint) : "";
}

}  // namespace beltsim
