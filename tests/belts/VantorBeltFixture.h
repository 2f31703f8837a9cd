#pragma once

#include "belts/VantorBeltClip.h"
#include "support/AppFixture.h"

#include <string>
#include <vector>

namespace beltsim::test {

// The main screen with the vantor belt, and the gestures a person makes on it.
class VantorBeltFixture : public AppFixture {
protected:
    // Long enough for every slot, lid and button sequence to reach its rest,
    // short against a cue.
    static constexpr double settleAnimationsMs = 400;

    void SetUp() override { startOnMainScreen(); }

    VantorBeltClip& belt() { return *dynamic_cast<VantorBeltClip*>(at("areaVantorDriver")); }

    // The path of a part of the key in whichever slot shows it now.
    std::string keyPath(const std::string& part = "baseTembril") {
        const std::string over = "areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard";
        const std::string under = "areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard";
        Clip* shown = app().findPath(over);
        const std::string& key = shown && shown->shownOnStage() ? over : under;
        return part.empty() ? key : key + "/" + part;
    }
    // A tap on the key's part, then time for the slots to move.
    void tapKey(const std::string& part = "baseTembril") {
        tap(keyPath(part));
        wait(settleAnimationsMs);
    }

    // Fits a unit as a person does: the red base from the belt page, an
    // add-on unit from the unit page (which ejects the key); the unit's own
    // cue is let play out.
    void attachUnit(const std::string& unitName) {
        struct UnitItem {
            const char* unitName;
            const char* opener;
            const char* item;
        };
        static constexpr UnitItem items[] = {
            {"unit_vantorred", "beltMenuButton/activeButton", "areaMenuOther/menuItem01red"},
            {"unit_holmat", "displaySelectUnit/activeButton", "areaMenuOther/menuItemHolmatUnit"},
            {"unit_fennick", "displaySelectUnit/activeButton", "areaMenuOther/menuItemFennickUnit"},
            {"unit_galdry", "displaySelectUnit/activeButton", "areaMenuOther/menuItemGaldryUnit"},
        };
        for (const UnitItem& u : items) {
            if (unitName != u.unitName) continue;
            tap(u.opener);
            tap(u.item);
            settle();
        }
        ASSERT_EQ(record().unitName, unitName);
        ASSERT_EQ(belt().getUnitExist()->symbolName(), unitName);
    }
    // The authorise control of the attached add-on unit.
    void authoriseWithUnit() {
        tap(record().unitName == "unit_holmat" ? "areaVantorDriver/areaUnit/unitDriver/authoriser/activeButtonOver"
                                               : "areaVantorDriver/areaUnit/unitDriver/baseUnit/activeButton");
        ASSERT_TRUE(record().isAuthorize);
    }

    // Selects the key and taps it up to the press step: with a plain unit
    // scan, lid, ready; with an add-on unit the unit's authorisation stands in
    // for the scan.
    void bringToPress(const std::string& keyId) {
        selectKeyForVantor(keyId);
        tapKey();  // scan, or the lid with an add-on unit
        if (!record().isAuthorize) authoriseWithUnit();
        if (!record().itemSelect.ready) tapKey();
        tapKey();  // ready
        ASSERT_TRUE(record().isReadyHenshin);
    }
    void transform(const std::string& keyId) {
        bringToPress(keyId);
        tapKey();
        ASSERT_TRUE(record().isHenshin);
        settle();
    }

    // The thessick key pushed in with its body, then completed with its metal button.
    void transformThessick() {
        bringToPress("thessick");
        tapKey();
        tap(keyPath("metalButton"));
        ASSERT_TRUE(record().isHenshin);
        wait(settleAnimationsMs);
        settle();
    }

    std::vector<std::string> starts() { return timedStarts(); }

};

}  // namespace beltsim::test
