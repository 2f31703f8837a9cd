/*
 * Holds two fixed tap scripts, each entry a path through the clip tree with a time, and hands them
 * out as spans. The opening visits the nine other belts and returns to the plain vantor belt
 * through menuItem01. That order matters, because the round's key taps go to paths under
 * areaVantorDriver. The path parts are the child names that the menus and key clips use, so
 * renaming a child there means changing it here too.
 */
#include "core/WarmUpRound.h"

namespace beltsim {

namespace {

// The start screen opens its play button a few seconds in; then every
// belt from the device menu, with a key picked on each, back to the main belt.
constexpr WarmUp::Gesture opening[] = {
    {"", 3500},
    {"playButton", 2500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItemMirel", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItemQuelm", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItemOlvatdriver", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItemBrennock", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItemCalvenor", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItemYorvaneShot", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItemYorvaneSlash", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItemDunmarr", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItemEssavel", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
    {"beltMenuButton/activeButton", 500},
    {"areaMenuOther/menuItem01", 2500},
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuItem*", 1500},
};

// A key from a page of the key menu; scanned, put in, pressed, the
// finishes; then taken out.
constexpr WarmUp::Gesture round[] = {
    {"displaySelectLumbrel/activeButton", 700},
    {"areaMenuList/areaBuckle/menuSelect*", 400},
    {"areaMenuList/areaBuckle/menuItem*", 700},
    {"areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril", 2200},
    {"areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril", 900},
    {"areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril", 900},
    {"areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril", 2500},
    {"areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/activeButtonOver", 1200},
    {"areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/activeButtonOver", 1200},
    {"areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril", 1800},
    {"areaVantorDriver/impactButton", 600},
    {"areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril", 1800},
    {"displaySelectLumbrel/removeButton", 900},
};

}  // namespace

// After the first two entries come ten groups of four: open the belt menu, pick a belt, open the
// key panel, pick a key. The span views a constant array and stays valid for the whole run.
std::span<const WarmUp::Gesture> warmUpOpening() { return opening; }
// The order follows the key: it is tapped under areaKeyOver first and under areaKeyUnder after
// that. In KeyClip, baseTembril leads to the insertion and activeButtonOver to the top button. The
// last tap goes to removeButton, so the next round can start by picking a key again.
std::span<const WarmUp::Gesture> warmUpRound() { return round; }

}  // namespace beltsim
