#pragma once

#include "belts/OlvatBeltClip.h"
#include "menus/KeyMenuClip.h"
#include "support/AppFixture.h"

#include <string>
#include <vector>

namespace beltsim::test {

// The olvat screen reached by taps, and the gestures a person makes on it.
class OlvatBeltFixture : public AppFixture {
protected:
    // Long enough for the key slot and lid sequences to rest, short against a cue.
    static constexpr double settleAnimationsMs = 400;
    // The select clips reach frame 20 eighteen ticks after the lever.
    static constexpr double selectsReadyMs = 700;
    static constexpr const char* belt_ = "areaOlvatDriver";
    static constexpr const char* weapon_ = "areaOlvatWeapon/ridecard";

    void SetUp() override { startOnOlvatScreen(); }

    void startOnOlvatScreen(HeadlessOptions options = {}) {
        startApp(options);
        wait(3000);
        tap("playButton");
        tap("beltMenuButton/activeButton");
        tap("areaMenuOther/menuItemOlvatdriver");
        ASSERT_EQ(root().currentLabel(), "olvatdriver");
        ASSERT_EQ(record().henshinBelt, "olvatdriver");
        settle();
        markNow();
    }

    OlvatBeltClip& belt() { return *dynamic_cast<OlvatBeltClip*>(at(belt_)); }
    std::string part(const std::string& name) { return std::string(belt_) + "/" + name; }
    std::string keyPath(const std::string& p = "baseTembril") {
        return part("areaKeyUnder/areaTembrilkey/ridecard/" + p);
    }
    bool canTap(const std::string& path) {
        Clip* c = app().findPath(path);
        return c && c->tappable();
    }

    void tapKey(const std::string& p = "baseTembril") {
        tap(keyPath(p));
        wait(settleAnimationsMs);
    }
    // Picks the key and pushes it in with three taps, then lets every cue end.
    void transform(const std::string& keyId) {
        pickKey(keyId);
        tapKey();
        tapKey();
        tapKey();
        ASSERT_TRUE(record().isHenshin);
        settle();
    }
    // The card button, then the card's item on the card page.
    void pushCard(const std::string& card) {
        tap(part("summonCard"));
        tap("areaMenuList/areaBuckle/" + cardItem(card));
    }
    static std::string cardItem(const std::string& card) {
        const auto& pages = KeyMenuClip::pages();
        const KeyMenuClip::Page& cards = pages.back();
        for (std::size_t i = 0; i < cards.entries.size(); ++i)
            if (cards.entries[i] == card) return KeyMenuClip::itemName(cards.kind, i, card);
        return "no card " + card;
    }
    // Card pushed and the lever pulled; the select clips have risen.
    void giveOrder(const std::string& card) {
        pushCard(card);
        tap(part("olvatLeverButton"));
        wait(selectsReadyMs);
    }

    std::vector<std::string> starts() { return timedStarts(); }
    // The symbol of the clip shown in the weapon area.
    std::string weaponShown() {
        Clip* holder = at("areaOlvatWeapon");
        if (!holder || holder->numChildren() != 1) return "not one child";
        return holder->childAt(0)->symbolName();
    }

};

}  // namespace beltsim::test
