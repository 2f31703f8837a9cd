/*
 * Drives a paged picker from one table: frame n shows row n-1 of pages(), and that row also
 * supplies the frame label, the category button and the item names. On creation the menu opens the
 * page stored in riderMember.selectMenu, and the script of the frame it reaches wires the category
 * buttons and that page's items. A tap on a category stores its label and changes page. A tap on
 * an item goes to the handler for its kind, which updates a weapon slot, the active belt or a
 * special belt and then closes the panel.
 */
#include "menus/KeyMenuClip.h"

#include "belts/KeySlotClip.h"
#include "core/SimulatorRoot.h"
#include "menus/KeyMenuPanelClip.h"
#include "menus/KeyMenuTargets.h"
#include "platform/Behaviours.h"

#include <cctype>

namespace beltsim {

namespace {

// Where a key pick goes when the menu was opened for a weapon.
struct WeaponTarget {
    // Compared with the panel's isOtherMenu. It must not be empty, because an empty value there
    // means the pick is for the active belt.
    std::string_view isOtherMenu;
    std::string_view slot;
};
constexpr WeaponTarget weaponTargets[] = {
    {"quelmjacker", "areaWeapon/areaQuelmJacker/areaKeyUnder"},
    {"kestorbrandelMenu", "areaWeapon/kestorBrandel/areaKeyUnder"},
    {"kestorshotgunMenu", "areaWeapon/kestorShotgun/shotgun/areaKeyUnder"},
    {"kestorarrowMenu", "areaWeapon/kestorArrow/areaKeyUnder"},
};

// The key slots of each belt, refreshed in order after a pick, and the one
// step that follows on some belts.
enum class Extra { none, stopAtShow, makeVisible };
// One row per belt, matched against riderMember.henshinBelt. extraPath is read only when extra is
// not none, so rows without a follow-up step leave both out.
struct BeltSlots {
    std::string_view beltId;
    std::vector<std::string_view> slots;
    Extra extra = Extra::none;
    std::string_view extraPath;
};
const std::vector<BeltSlots>& beltSlots() {
    static const std::vector<BeltSlots> rows = {
        {"vantor", {"areaVantorDriver/areaKeyOver", "areaVantorDriver/areaKeyUnder"}, Extra::stopAtShow,
         "areaVantorDriver/areaKeyOver"},
        {"mirel", {"areaMirelDriver/areaKeyUnder"}},
        {"quelm", {"areaQuelmDriver/areaKeyUnder"}, Extra::makeVisible, "areaQuelmDriver/scanButton"},
        {"brennock", {"areaBrennockDriver/areaKeyOver", "areaBrennockDriver/brennock/areaKeyUnder"}},
        {"calvenor", {"areaCalvenorDriver/areaKeyOver", "areaCalvenorDriver/yorvane/areaKeyUnder"}},
        {"yorvaneShot", {"areaYorvaneShotDriver/areaKeyOver", "areaYorvaneShotDriver/yorvane/areaKeyUnder"}},
        {"yorvaneSlash", {"areaYorvaneSlashDriver/areaKeyOver", "areaYorvaneSlashDriver/yorvane/areaKeyUnder"}},
        {"dunmarr", {"areaDunmarrDriver/areaKeyUnder"}},
        {"essavel", {"areaEssavelDriver/areaKeyUnder"}},
        {"olvatdriver", {"areaOlvatDriver/areaKeyUnder"}},
    };
    return rows;
}

// Keys fitted with the taskel add-on announce it when picked for a belt.
constexpr std::string_view taskelKeys[] = {"ruvex", "yembert", "gundry"};

// Card items whose name follows no rule.
struct CardAlias {
    std::string_view card;
    std::string_view item;
};
// Checked before the shortening rule, so olvatWemblyFinal gives menuItemWemblyFinal and not
// menuItemOlvatWemblyFinal.
constexpr CardAlias cardAliases[] = {{"olvatWemblyFinal", "menuItemWemblyFinal"}};
// The first cards drop their trailing "Final" in the item name.
constexpr std::size_t shortCardNames = 17;

// Lists the category buttons first and then the items of every page. The entry's index is passed
// on because card names depend on it, so the names declared here match those addItemCard looks up.
std::vector<std::string> menuChildren() {
    std::vector<std::string> out;
    for (const KeyMenuClip::Page& page : KeyMenuClip::pages()) {
        if (!page.button.empty()) out.emplace_back(page.button);
    }
    for (const KeyMenuClip::Page& page : KeyMenuClip::pages()) {
        for (std::size_t i = 0; i < page.entries.size(); ++i)
            out.push_back(KeyMenuClip::itemName(page.kind, i, page.entries[i]));
    }
    return out;
}

// Labels come out in page order, the same order in which the constructor numbers the frames.
std::vector<std::string> menuLabels() {
    std::vector<std::string> out;
    for (const KeyMenuClip::Page& page : KeyMenuClip::pages()) out.emplace_back(page.label);
    return out;
}

}  // namespace

// Row order matters: it sets the frame numbers, and the first row is the fallback for an unknown
// selectMenu. Within the card row, the position of an entry decides whether its item name is
// shortened, so inserting a card early shifts that limit for the ones behind it.
const std::vector<KeyMenuClip::Page>& KeyMenuClip::pages() {
    // Built on the first call and never changed afterwards, so references to a row, such as those
    // the category button handlers keep, stay valid.
    static const std::vector<Page> rows = {
        {"main", "menuSelectMain", ItemKind::key,
         {"ludrin", "cendle", "wirrum", "tobbet", "mavish", "spennet", "fenwary", "bolgrim", "holmat", "sandrow",
          "olvat", "corvinade", "orbisk", "crandel"}},
        {"other", "menuSelectOther", ItemKind::key,
         {"pilvet", "tressil", "numbly", "gaskin", "wilmot", "frestel", "dabbin", "kolpin", "murrow", "tenzil",
          "asgrom", "wexley", "brundle", "solvin"}},
        {"auxilliary", "menuSelectAuxilliary", ItemKind::key,
         {"perrik", "gubble", "hostrel", "venmer", "orrin", "dwimmer"}},
        {"super", "menuSelectSuper", ItemKind::key,
         {"wistrel", "ruvex", "yembert", "bastrel", "orpeth", "thessick", "fennick", "galdry", "morbet", "cauldry",
          "kimbrel", "lorvish", "ostwin", "jaskel"}},
        {"special", "menuSelectSpecial", ItemKind::key,
         {"pildrum", "gundry", "keplow", "gastrel", "numbrak", "sorvak", "ubrin", "tassick", "hurlet", "bradwin",
          "milvane", "teplow", "ebbrin", "yarrick"}},
        {"legend", "menuSelectLegend", ItemKind::key,
         {"delmor", "wyndle", "cosbel", "trunnel", "hollin", "ardsey", "pemmit", "wickam", "obrest", "lunmeth"}},
        {"legend2", "menuSelectLegend2", ItemKind::key,
         {"sefrin", "ennick", "rabbard", "ciltin", "hempel", "dorsk", "nesbin", "fardel", "gromwel", "sunnet",
          "aldrek"}},
        {"ostrel", "menuSelectOstrel", ItemKind::key,
         {"ilverm", "marlo", "quibbet", "tabnor", "eskel", "worbin", "pennard", "pennardr"}},
        {"quelm", "", ItemKind::quelm, {"fostrel", "pelthum"}},
        {"olvatcard", "", ItemKind::card,
         {"olvatDelmorFinal",  "olvatWyndleFinal",  "olvatCosbelFinal",  "olvatTrunnelFinal", "olvatHollinFinal",
          "olvatArdseyFinal",  "olvatPemmitFinal",  "olvatWickamFinal",  "olvatObrestFinal",  "olvatLunmethFinal",
          "olvatSefrinFinal",  "olvatRabbardFinal", "olvatCiltinFinal",  "olvatHempelFinal",  "olvatDorskFinal",
          "olvatNesbinFinal",  "olvatFardelFinal",  "olvatGromwelFinal", "olvatSunnetFinal",  "olvatAldrekFinal",
          "olvatVantorFinal",  "olvatDulcetFinal",  "olvatTandroFinal",  "olvatOrmishFinal",  "olvatWemblyFinal",
          "olvatDimension"}},
    };
    return rows;
}

std::string KeyMenuClip::itemName(ItemKind kind, std::size_t index, std::string_view id) {
    if (kind == ItemKind::card) {
        for (const CardAlias& a : cardAliases)
            if (a.card == id) return std::string(a.item);
        // Index 16, olvatFardelFinal, becomes menuItemOlvatFardel, while index 17,
        // olvatGromwelFinal, keeps its ending and becomes menuItemOlvatGromwelFinal.
        if (index < shortCardNames && id.ends_with("Final")) id.remove_suffix(5);
    }
    std::string name = "menuItem" + std::string(id);
    // The prefix menuItem is 8 characters long, so name[8] is the first letter of the id: ludrin
    // gives menuItemLudrin. An empty id has no such letter and is left alone. The cast is needed
    // because toupper is undefined for negative char values.
    if (name.size() > 8) name[8] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[8])));
    return name;
}

KeyMenuClip::KeyMenuClip() {
    // Frames count from 1 and pages from 0; wirePage subtracts the difference.
    for (int frame = 1; frame <= static_cast<int>(pages().size()); ++frame) {
        addFrameScript(frame, [this, frame] {
            stop();
            wirePage(frame);
        });
    }
}

void KeyMenuClip::onCreated() {
    parentMenu = parent() ? parent()->ref() : ClipRef{};
    taskelInsertSound = SimulatorRoot::of(*this).commonSound("taskelInsertSound");
    autoOpenSelectButton();
}

void KeyMenuClip::autoOpenSelectButton() {
    removeActiveButton();
    const std::string& selectMenu = SimulatorRoot::of(*this).riderMember.selectMenu;
    // A selectMenu that matches no label leaves the first page, main, selected.
    const Page* shown = &pages().front();
    for (const Page& page : pages())
        if (page.label == selectMenu) shown = &page;
    // The special pages have no button, so on them no category is highlighted.
    if (!shown->button.empty()) {
        if (Clip* button = child(shown->button)) button->gotoAndStop("active");
    }
    gotoAndStop(shown->label);
}

void KeyMenuClip::removeActiveButton() {
    for (const Page& page : pages()) {
        if (page.button.empty()) continue;
        if (Clip* button = child(page.button)) button->gotoAndStop("none");
    }
}

// Every page's frame wires the items of that page, which exist on it only.
void KeyMenuClip::wirePage(int frame) {
    wireCategoryButtons();
    const Page& page = pages()[static_cast<std::size_t>(frame - 1)];
    for (std::string_view id : page.entries) {
        switch (page.kind) {
            case ItemKind::key: addItem(id); break;
            case ItemKind::quelm: addItemQuelm(id); break;
            case ItemKind::card: addItemCard(id); break;
        }
    }
}

// The buttons are wired once per instance, whether the layout keeps one
// instance across the pages or draws them afresh on each.
void KeyMenuClip::wireCategoryButtons() {
    // Slot i belongs to page i. Resizing to the same size on later visits keeps the refs already
    // stored.
    wiredButtons_.resize(pages().size());
    for (std::size_t i = 0; i < pages().size(); ++i) {
        const Page& page = pages()[i];
        if (page.button.empty()) continue;
        Clip* button = child(page.button);
        // A different ref means the button was drawn afresh and has no handler yet; an equal one
        // is already wired and is skipped.
        if (!button || wiredButtons_[i] == button->ref()) continue;
        wiredButtons_[i] = button->ref();
        button->onTap([this, &page](const TapEvent&) { selectCategory(page); });
    }
}

// All buttons are reset before the chosen one is lit, so at most one is active. The label is
// stored in riderMember, which outlives this menu, so the next opening returns to the same page.
void KeyMenuClip::selectCategory(const Page& page) {
    removeActiveButton();
    if (Clip* button = child(page.button)) button->gotoAndStop("active");
    SimulatorRoot::of(*this).riderMember.selectMenu = std::string(page.label);
    gotoAndStop(page.label);
}

namespace {
// An item that is not on the current frame is skipped. The handler keeps its own copy of onTap,
// since the one passed in is gone by the time of a tap.
template <class F>
void wireItem(Clip& menu, const std::string& name, F onTap) {
    if (Clip* item = menu.child(name)) item->onTap([onTap](const TapEvent&) { onTap(); });
}

// Returns the entry count when the id is not found. For the card page that is past the shortening
// limit, so an unlisted card id keeps its Final.
std::size_t indexIn(const KeyMenuClip::Page& page, std::string_view id) {
    for (std::size_t i = 0; i < page.entries.size(); ++i)
        if (page.entries[i] == id) return i;
    return page.entries.size();
}

const KeyMenuClip::Page& pageOfKind(KeyMenuClip::ItemKind kind) {
    for (const KeyMenuClip::Page& page : KeyMenuClip::pages())
        if (page.kind == kind) return page;
    return KeyMenuClip::pages().front();
}
}  // namespace

// The index only affects card names, so 0 will do here. The id is copied into the handler because
// the view passed in need not last until the tap.
void KeyMenuClip::addItem(std::string_view keyId) {
    wireItem(*this, itemName(ItemKind::key, 0, keyId), [this, id = std::string(keyId)] { onKeyItem(id); });
}

void KeyMenuClip::addItemQuelm(std::string_view authorizeId) {
    wireItem(*this, itemName(ItemKind::quelm, 0, authorizeId),
             [this, id = std::string(authorizeId)] { onQuelmItem(id); });
}

void KeyMenuClip::addItemCard(std::string_view cardId) {
    std::size_t index = indexIn(pageOfKind(ItemKind::card), cardId);
    wireItem(*this, itemName(ItemKind::card, index, cardId), [this, id = std::string(cardId)] { onCardItem(id); });
}

// Hides the panel, which destroys this menu: the last step of every pick.
void KeyMenuClip::closePanel() {
    if (auto* panel = parentMenu.as<KeyMenuPanelClip>()) panel->closeMenu();
}

void KeyMenuClip::onKeyItem(const std::string& keyId) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    auto* panel = parentMenu.as<KeyMenuPanelClip>();
    // Without a panel the target is empty, which matches no weapon row, so the pick goes to the
    // belt.
    const std::string target = panel ? panel->isOtherMenu : std::string();
    for (const WeaponTarget& w : weaponTargets) {
        if (w.isOtherMenu != target) continue;
        // The weapon's slot gets the picked key by name and the rider's state is left untouched.
        // The menu closes even when the slot is not on screen.
        if (auto* slot = dynamic_cast<KeySlotClip*>(app().findPath(w.slot))) slot->reloadTembrilKey(keyId);
        closePanel();
        return;
    }

    // A key that findInArray does not accept changes nothing; the panel just closes.
    if (root.findInArray(keyId)) {
        for (std::string_view k : taskelKeys)
            if (k == keyId) taskelInsertSound.play();
        RiderMember& m = root.riderMember;
        // Both flags are cleared before the slots reload, so anything the reload runs already sees
        // the belt as not transformed.
        m.isFinish = false;
        m.isHenshin = false;
        for (const BeltSlots& belt : beltSlots()) {
            if (belt.beltId != m.henshinBelt) continue;
            for (std::string_view path : belt.slots) {
                Clip* slot = app().findPath(path);
                if (!slot) continue;
                // Each slot goes to "none" before it reloads. No key is passed here, unlike for a
                // weapon.
                slot->gotoAndStop("none");
                if (auto* keySlot = dynamic_cast<KeySlotClip*>(slot)) keySlot->reloadTembrilKey();
            }
            // Runs after all slots, because it can undo part of their reset: on vantor,
            // areaKeyOver is sent to "none" in the loop and ends at "show".
            if (Clip* extra = belt.extra == Extra::none ? nullptr : app().findPath(belt.extraPath)) {
                if (belt.extra == Extra::stopAtShow) extra->gotoAndStop("show");
                else extra->setVisible(true);
            }
        }
        if (Clip* keyPanel = root.findChild("displaySelectLumbrel")) keyPanel->gotoAndStop("remove");
    }
    closePanel();
}

// With another belt active the pick itself is ignored, but the page reset and the closing still
// happen.
void KeyMenuClip::onQuelmItem(const std::string& authorizeId) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    if (root.riderMember.henshinBelt == "quelm") {
        if (auto* quelm = dynamic_cast<QuelmAuthorizeTarget*>(root.findChild("areaQuelmDriver")))
            quelm->playAuthorizeQuelm(authorizeId);
        // pelthum shows nimbet; the other entry of the page, fostrel, shows pradow.
        if (auto* form = dynamic_cast<FormBodyTarget*>(root.findChild("areaForm")))
            form->displayFormBody(authorizeId == "pelthum" ? "nimbet" : "pradow");
    }
    // This page has no category button, so the stored page goes back to main for the next opening.
    root.riderMember.selectMenu = "main";
    if (Clip* pradowPanel = root.findChild("displaySelectLumbrelPradow")) pradowPanel->gotoAndStop("remove");
    closePanel();
}

void KeyMenuClip::onCardItem(const std::string& cardId) {
    SimulatorRoot& root = SimulatorRoot::of(*this);
    // The active belt is not checked by name; the card is dropped when areaOlvatDriver is absent
    // or is not a card target.
    if (auto* olvat = dynamic_cast<OlvatCardTarget*>(root.findChild("areaOlvatDriver"))) olvat->playOlvatCard(cardId);
    root.riderMember.selectMenu = "main";
    closePanel();
}

// Children and labels are derived from pages(), so a new row or entry there needs no second list
// here.
BELTSIM_BEHAVIOUR(KeyMenuClip, .children = menuChildren(), .labels = menuLabels(), .cues = {"taskelInsertSound"});

}  // namespace beltsim
