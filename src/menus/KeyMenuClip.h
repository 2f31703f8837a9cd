#pragma once

#include "platform/Clip.h"
#include "platform/ClipRef.h"
#include "platform/Sound.h"

#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

// The key menu (areaBuckle of the key menu panel): eight category pages of
// keys and two special pages (the quelm belt's authorise picks, the olvat
// belt's cards), one per frame. A pick goes to the active belt, to the weapon
// that asked for a key, or on the special pages to the quelm or olvat belt.
class KeyMenuClip : public Clip {
public:
    enum class ItemKind { key, quelm, card };
    struct Page {
        std::string_view label;   // frame label, also the value of selectMenu
        std::string_view button;  // category button, "" for the special pages
        ItemKind kind;
        std::vector<std::string_view> entries;
    };
    static const std::vector<Page>& pages();
    // Instance name of the item clip for an entry of a page.
    static std::string itemName(ItemKind kind, std::size_t index, std::string_view id);

    KeyMenuClip();

    // Shows the page of selectMenu with its category button highlighted.
    void autoOpenSelectButton();
    void removeActiveButton();
    // Give the item clip of an id its tap behaviour.
    void addItem(std::string_view keyId);
    void addItemQuelm(std::string_view authorizeId);
    void addItemCard(std::string_view cardId);

    ClipRef parentMenu;  // the panel holding the menu
    SoundAsset taskelInsertSound;

private:
    void onCreated() override;
    void wirePage(int frame);
    void wireCategoryButtons();
    void selectCategory(const Page& page);
    void onKeyItem(const std::string& keyId);
    void onQuelmItem(const std::string& authorizeId);
    void onCardItem(const std::string& cardId);
    void closePanel();

    std::vector<ClipRef> wiredButtons_;
};

}  // namespace beltsim
