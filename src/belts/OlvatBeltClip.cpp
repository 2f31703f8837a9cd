/*
 * Takes a key in over several taps and then turns cards into finishes or weapon summons. Setup on
 * frame 1 fills sounds_ and the two draw tables, and everything after it reads from those. Each
 * key tap enters playHenshinSound, which moves the insertion on one step until isHenshin is set;
 * from then on the same tap plays a finish. An order needs playOlvatCard, then pullLever, then
 * another tap: isReadyOrder opens the lever, isOrder sends the finish to playOrder, and playOrder
 * drops both so that the next card can be read.
 */
#include "belts/OlvatBeltClip.h"

#include "core/SimulatorRoot.h"
#include "menus/KeyMenuPanelClip.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <array>
#include <set>
#include <cmath>

namespace beltsim {

namespace {

// For cues that hold a waiting state. The step that follows ends them with stopAllSounds; nothing
// here relies on the count running out.
constexpr Repeat waitingLoop{9999};

// The final attacks of each card, in list order; a draw picks one.
struct FinalAttacks {
    std::string_view card;
    // Six is the length of the longest list, that of olvatPemmitFinal. Each reader of the table
    // skips empty entries, so a row may list fewer, but a seventh cue needs a larger array.
    std::array<std::string_view, 6> cues;  // "" pads the shorter lists
};

// clang-format off
constexpr FinalAttacks finalAttacks[] = {
    {"olvatDelmorFinal",  {"olvatdriverDelmorDravelFinish1Sound", "olvatdriverDelmorDravelFinish2Sound", "olvatdriverDelmorDravelFinish3Sound"}},
    {"olvatWyndleFinal",  {"olvatdriverWyndlePembleFinish1Sound", "olvatdriverWyndlePembleFinish2Sound", "olvatdriverWyndlePembleFinish3Sound"}},
    {"olvatCosbelFinal",  {"olvatdriverCosbelTolmarFinish1Sound", "olvatdriverCosbelTolmarFinish2Sound", "olvatdriverCosbelTolmarFinish3Sound",
                           "olvatdriverCosbelTolmarFinish4Sound", "olvatdriverCosbelTolmarFinish5Sound"}},
    {"olvatTrunnelFinal", {"olvatdriverTrunnelQuisbyFinish1Sound", "olvatdriverTrunnelQuisbyFinish2Sound"}},
    {"olvatHollinFinal",  {"olvatdriverHollinFerrowFinish1Sound", "olvatdriverHollinFerrowFinish2Sound", "olvatdriverHollinFerrowFinish3Sound",
                           "olvatdriverHollinFerrowFinish4Sound", "olvatdriverHollinFerrowFinish5Sound"}},
    {"olvatArdseyFinal",  {"olvatdriverArdseyLuskoFinish1Sound", "olvatdriverArdseyLuskoFinish2Sound", "olvatdriverArdseyLuskoFinish3Sound"}},
    {"olvatPemmitFinal",  {"olvatdriverPemmitRuvexFinish1Sound", "olvatdriverPemmitRuvexFinish2Sound", "olvatdriverPemmitRuvexFinish3Sound",
                           "olvatdriverPemmitRuvexFinish4Sound", "olvatdriverPemmitRuvexFinish5Sound", "olvatdriverPemmitRuvexFinish6Sound"}},
    {"olvatWickamFinal",  {"olvatdriverWickamMottrilFinish1Sound", "olvatdriverWickamMottrilFinish2Sound", "olvatdriverWickamMottrilFinish3Sound",
                           "olvatdriverWickamMottrilFinish4Sound", "olvatdriverWickamMottrilFinish5Sound"}},
    {"olvatObrestFinal",  {"olvatdriverObrestSarnetFinish1Sound", "olvatdriverObrestSarnetFinish2Sound"}},
    {"olvatLunmethFinal", {"olvatdriverLunmethVelmotFinish1Sound", "olvatdriverLunmethVelmotFinish2Sound"}},
    {"olvatSefrinFinal",  {"olvatdriverSefrinKrandleFinish1Sound", "olvatdriverSefrinKrandleFinish2Sound"}},
    {"olvatRabbardFinal", {"olvatdriverRabbardSorrelaxFinish1Sound", "olvatdriverRabbardSorrelaxFinish2Sound"}},
    {"olvatCiltinFinal",  {"olvatdriverCiltinNubrelFinish1Sound"}},
    {"olvatHempelFinal",  {"olvatdriverHempelTarvilFinish1Sound", "olvatdriverHempelTarvilFinish2Sound", "olvatdriverHempelTarvilFinish3Sound",
                           "olvatdriverHempelTarvilFinish4Sound"}},
    {"olvatDorskFinal",   {"olvatdriverDorskPolkestFinish1Sound", "olvatdriverDorskPolkestFinish2Sound", "olvatdriverDorskPolkestFinish3Sound"}},
    {"olvatNesbinFinal",  {"olvatdriverNesbinBelcampFinish1Sound"}},
    {"olvatFardelFinal",  {"olvatdriverFardelSedrickFinish1Sound", "olvatdriverFardelSedrickFinish2Sound", "olvatdriverFardelSedrickFinish3Sound",
                           "olvatdriverFardelSedrickFinish4Sound"}},
    {"olvatGromwelFinal", {"olvatdriverGromwelHobnelFinishSound", "olvatdriverGromwelHobnelFinish2Sound", "olvatdriverGromwelHobnelFinish3Sound"}},
    {"olvatSunnetFinal",  {"olvatdriverSunnetCartleFinish1Sound", "olvatdriverSunnetCartleFinish2Sound", "olvatdriverSunnetCartleFinish3Sound"}},
    {"olvatAldrekFinal",  {"olvatdriverAldrekWinselFinish1Sound", "olvatdriverAldrekWinselFinish2Sound"}},
    {"olvatVantorFinal",  {"olvatdriverFennickFinishSound"}},
    {"olvatDulcetFinal",  {"olvatdriverDulcetPlintFinish1Sound", "olvatdriverDulcetPlintFinish2Sound", "olvatdriverDulcetPlintFinish3Sound"}},
    {"olvatTandroFinal",  {"olvatdriverDravelTandroFinishSound"}},
    {"olvatOrmishFinal",  {"olvatdriverDravelOrmishFinishSound"}},
    {"olvatWemblyFinal",  {"olvatdriverWemblyOvraFinishSound", "olvatdriverWemblyOvraFinish2Sound"}},
    {"olvatDimension",    {"olvatdriverDimensionFinishSound"}},
};
// clang-format on

// The weapons a card can summon; every other card has none.
struct CardWeapons {
    std::string_view card;
    // Unlike the cues above, these are copied unfiltered into RANDOM_WEAPON. If the array grows, a
    // shorter row would put an empty name in the draw, and playOrder would then start neither a
    // weapon nor an attack.
    std::array<std::string_view, 1> weapons;
};

// A row here also decides whether pullLever offers the select buttons, so a card without one can
// only end in a final attack.
constexpr CardWeapons cardWeapons[] = {
    {"olvatWemblyFinal", {"olvatweapon_wemblybuster"}},
    {"olvatTandroFinal", {"olvatweapon_tandrel"}},
    {"olvatDulcetFinal", {"olvatweapon_plint"}},
    {"olvatPemmitFinal", {"olvatweapon_pemmit"}},
    {"olvatHollinFinal", {"olvatweapon_hobbart"}},
};

// The outcomes an order draws from when no select button fixed one.
constexpr std::string_view summonOutcome = "summon";
// Both texts must equal the outcome column of selectRows in OlvatSelectClip.cpp. selectOutcome
// stores what it is given unchecked, and a text that is neither of these would match no branch in
// playOrder.
constexpr std::string_view finishOutcome = "finish";
constexpr std::string_view openOrders[] = {summonOutcome, finishOutcome, finishOutcome, finishOutcome};

// Removing a weapon goes through the same reloadOlvatWeapon call as summoning one, with this name
// in place of the weapon's.
constexpr std::string_view emptyWeapon = "olvatweapon_none";

const std::vector<std::string>& olvatCues() {
    // Built on the first call and then shared by comeOnScreen and the registration below.
    // finalAttacks is constexpr, so its rows are ready even if that first call comes during static
    // initialisation.
    static const std::vector<std::string> cues = [] {
        std::vector<std::string> list = {
            "olvatdriverStartSound", "olvatdriverOlvatriserSound",
            // cards and orders
            "olvatdriverPushCardSound", "olvatdriverShikkouSound", "olvatdriverShikkouLoopSound",
            "olvatdriverJusticeOrderSound", "olvatdriverJusticePunishmentSound", "olvatdriverSummonWeaponSound",
            // thessick key
            "quelmdriverPressSound", "quelmdriverErrorSound", "thessickCloseSound", "thessickLoopBeforeHenshinSound",
            "thessickTryagainSound",
            // cauldry defaults
            "cauldryFinishNameSound", "cauldryFinishSound",
        };
        // Final attacks are taken from the table, so a new row there needs no second entry in the
        // list above.
        for (const FinalAttacks& row : finalAttacks)
            for (std::string_view cue : row.cues)
                if (!cue.empty()) list.emplace_back(cue);
        return list;
    }();
    return cues;
}

// One uniform draw from n choices.
std::size_t draw(App& app, std::size_t n) {
    // A value of 0.7 with n = 4 gives floor(2.8) = 2. The clamp below keeps a value of 1.0 from
    // giving index n. n must be at least 1, because n - 1 would wrap at 0; callers draw from lists
    // they have just filled or checked for being empty.
    auto index = static_cast<std::size_t>(std::floor(app.random().next() * static_cast<double>(n)));
    return index < n ? index : n - 1;
}

}  // namespace

OlvatBeltClip::OlvatBeltClip() {
    // Until frame 1 has run, sounds_ and both draw tables are empty, a state cuesInReach has to
    // allow for.
    addFrameScript(1, [this] { comeOnScreen(); });
}

SimulatorRoot& OlvatBeltClip::root() const { return SimulatorRoot::of(*this); }

SoundAsset OlvatBeltClip::sound(std::string_view cueName) const {
    // find leaves the map unchanged for an unknown cue, where operator[] would insert one; the
    // caller gets an empty SoundAsset instead. std::less<> lets the string_view be looked up
    // without building a string.
    auto it = sounds_.find(cueName);
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

// Compares with the selected key, whether or not it has been put in the belt yet.
bool OlvatBeltClip::isKey(std::string_view keyId) const { return root().riderMember.itemSelect.name == keyId; }

void OlvatBeltClip::comeOnScreen() {
    // This has to come first: the start cue and the lists in RANDOM_FINISH are all copied out of
    // sounds_. The flags and names below go back to empty, so a rerun begins without a card or an
    // order.
    for (const std::string& cue : olvatCues()) sounds_[cue] = root().commonSound(cue);
    chain(this).with(sound("olvatdriverStartSound"));

    isReadyOrder = false;
    isOrder = false;
    olvatCardname.clear();
    olvatFinishSelect.clear();
    RANDOM_ORDER.assign(std::begin(openOrders), std::end(openOrders));
    if (Clip* card = child("summonCard")) card->setVisible(false);
    if (Clip* remove = child("removeWeapon")) remove->setVisible(false);

    // Cleared because the lists are filled with push_back: a second run would otherwise append
    // every cue again.
    RANDOM_FINISH.clear();
    for (const FinalAttacks& row : finalAttacks) {
        std::vector<SoundAsset>& list = RANDOM_FINISH[std::string(row.card)];
        for (std::string_view cue : row.cues)
            if (!cue.empty()) list.push_back(sound(cue));
    }
    RANDOM_WEAPON.clear();
    for (const CardWeapons& row : cardWeapons)
        RANDOM_WEAPON[std::string(row.card)].assign(row.weapons.begin(), row.weapons.end());

    if (Clip* remove = child("removeWeapon")) remove->onTap([this](const TapEvent&) { clearOlvatWeapon(); });
    if (Clip* metal = child("metalKey")) metal->onTap([this](const TapEvent&) { tapMetalKey(); });
    if (Clip* card = child("summonCard")) card->onTap([this](const TapEvent&) { tapSummonCard(); });
    if (Clip* lever = child("olvatLeverButton")) lever->onTap([this](const TapEvent&) { pullLever(); });
}

// ---- key steps -------------------------------------------------------------

void OlvatBeltClip::playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) {
    RiderMember& m = root().riderMember;
    // The selects go back to "none" before the finish, since a pending order is about to be used
    // up and a later choice could no longer affect it.
    if (m.isHenshin) {
        stopSelects();
        playFinishSound();
        return;
    }
    m.isAuthorize = true;
    // One step per tap: the first sets ready, the second isReadyHenshin, the third calls
    // transform. Each branch is reached only when the flag before it is set, so no step can be
    // skipped. The thessick key can take more taps, because transform may return without setting
    // indriver.
    if (!m.itemSelect.ready) {
        if (areaLid) areaLid->gotoAndPlay("active");
        m.itemSelect.ready = true;
    } else if (!m.isReadyHenshin) {
        if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("ready");
        m.isReadyHenshin = true;
        // Makes the next tap count as a first insertion in transform.
        m.metalIndriver = false;
    } else if (!m.itemSelect.indriver) {
        transform(isMetalNotReadyHenshin);
    }
}

void OlvatBeltClip::transform(bool isMetalNotReadyHenshin) {
    RiderMember& m = root().riderMember;
    Clip* under = child("areaKeyUnder");
    // When metalIndriver is set, an earlier tap has already run this part to "active", so it is
    // not started again.
    if (!m.metalIndriver && under) under->gotoAndPlay("active");
    root().stopAllSounds();

    if (isKey("thessick") && isMetalNotReadyHenshin) {
        if (!m.metalIndriver) {
            // The first, incomplete insertion: the metal button completes it.
            m.metalIndriver = true;
            chain(this).play(sound("quelmdriverPressSound")).with(sound("thessickLoopBeforeHenshinSound"), waitingLoop);
        } else {
            // The body was pressed again while the metal part is still awaited. The error cues
            // lead back into the same loop, and indriver stays false, so the next tap returns to
            // this method.
            if (under) under->gotoAndPlay("finish");
            chain(this)
                .play(sound("quelmdriverErrorSound"))
                .play(sound("thessickTryagainSound"))
                .with(sound("thessickLoopBeforeHenshinSound"), waitingLoop);
        }
        return;
    }

    if (Clip* card = child("summonCard")) card->setVisible(true);
    // Given to the chain as a function, so the key's sound is read when the chain reaches that
    // step and not when the tap is handled.
    auto keyHenshinAdd = [this] { return root().riderMember.itemSelect.henshinAddSound; };
    if (isKey("thessick")) {
        chain(this)
            .play(sound("thessickCloseSound"))
            .then([this] { root().stopAllSounds(); })
            .with(keyHenshinAdd);
    } else {
        chain(this).play(sound("olvatdriverOlvatriserSound")).with(keyHenshinAdd);
    }
    // Both are set at once, while the chain is still playing, so a tap during the transformation
    // sound already counts as a finish.
    m.itemSelect.indriver = true;
    m.isHenshin = true;
}

// ---- cards and orders ------------------------------------------------------

void OlvatBeltClip::tapSummonCard() {
    SimulatorRoot& r = root();
    // The menu choice is stored here and in the panel before the menu moves to "active", so code
    // run by that move finds the card page already chosen. A menu of another class still opens,
    // just without isOtherMenu.
    r.riderMember.selectMenu = "olvatcard";
    if (Clip* menu = r.child("areaMenuList")) {
        if (auto* panel = dynamic_cast<KeyMenuPanelClip*>(menu)) panel->isOtherMenu = "olvatcard";
        menu->gotoAndStop("active");
    }
}

void OlvatBeltClip::playOlvatCard(std::string_view card) {
    // A card that has been read blocks further ones until playOrder uses it up or clearOlvatData
    // drops it.
    if (isReadyOrder) return;
    olvatCardname = std::string(card);
    if (Clip* paper = child("olvatpaper")) paper->gotoAndStop("ready");
    isReadyOrder = true;
    // playOrder leaves a fixed outcome in place, so it is dropped here; otherwise the choice made
    // for the last card would decide this one.
    olvatFinishSelect.clear();
    stopSelects();
    chain(this).with(sound("olvatdriverPushCardSound"));
}

void OlvatBeltClip::pullLever() {
    // The lever needs a card, and works once per card: a second pull while the order waits would
    // restart the loop and the selects.
    if (!isReadyOrder || isOrder) return;
    if (Clip* lever = child("olvatLeverButton")) lever->gotoAndPlay("active");
    root().stopAllSounds();
    // There is a choice to offer only when the card has a weapon: olvatHollinFinal runs both
    // selects, olvatDelmorFinal neither.
    if (RANDOM_WEAPON.contains(olvatCardname)) playSelectsReady();
    chain(this).play(sound("olvatdriverShikkouSound")).with(sound("olvatdriverShikkouLoopSound"), waitingLoop);
    // From here the next finish plays the order instead of the punishment.
    isOrder = true;
}

void OlvatBeltClip::stopSelects() {
    // The selects carry their button on a single frame, so moving them to "none" also takes away
    // the chance to tap an outcome.
    for (std::string_view name : {"selectFinishButton", "selectWeaponButton"})
        if (Clip* select = child(name)) select->gotoAndStop("none");
}

void OlvatBeltClip::playSelectsReady() {
    for (std::string_view name : {"selectFinishButton", "selectWeaponButton"})
        if (Clip* select = child(name)) select->gotoAndPlay("ready");
}

// Kept until the next card is read or the data is cleared; a later call replaces it. Empty means
// that playOrder draws from openOrders.
void OlvatBeltClip::selectOutcome(std::string_view outcome) { olvatFinishSelect = std::string(outcome); }

// ---- finish ----------------------------------------------------------------

void OlvatBeltClip::playFinishSound() {
    SimulatorRoot& r = root();
    r.stopAllSounds();
    if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("finish");
    if (isKey("thessick")) {
        if (Clip* metal = child("metalKey")) metal->gotoAndPlay("finish");
    }
    // With the selected key not in the belt, the finish stops the sounds and runs the clips but
    // starts no cue.
    if (!r.riderMember.itemSelect.indriver) return;

    if (!isOrder) {
        chain(this)
            .play(sound("olvatdriverJusticePunishmentSound"))
            .with([this] { return root().riderMember.itemSelect.finishSound; })
            .then([this] {
                // This step stands after the one that starts finishSound, so the current finish
                // still uses the key's own cue and the defaults apply from the next one. The key
                // is read anew here, since another may have been selected by then.
                SimulatorRoot& rt = root();
                ItemSelect& key = rt.riderMember.itemSelect;
                if (key.name != "cauldry") return;
                rt.textCauldry.clear();
                key.finishNameSound = sound("cauldryFinishNameSound");
                key.finishSound = sound("cauldryFinishSound");
            });
        return;
    }
    playOrder();
}

void OlvatBeltClip::playOrder() {
    // A fixed outcome cuts the list down to one entry, so an open draw has to refill it first.
    // With one entry the draw below can only give index 0.
    if (olvatFinishSelect.empty()) RANDOM_ORDER.assign(std::begin(openOrders), std::end(openOrders));
    else RANDOM_ORDER = {olvatFinishSelect};
    std::string outcome = RANDOM_ORDER[draw(app(), RANDOM_ORDER.size())];

    std::string weapon;
    SoundAsset attack;
    if (outcome == summonOutcome) {
        auto it = RANDOM_WEAPON.find(olvatCardname);
        // A summon for a card without a weapon becomes a finish. For such a card all four entries
        // of openOrders therefore end in a final attack.
        if (it == RANDOM_WEAPON.end() || it->second.empty()) outcome = finishOutcome;
        else weapon = it->second[draw(app(), it->second.size())];
    }
    // A separate test and not an else, so that a summon changed to a finish just above gets its
    // attack too.
    if (outcome == finishOutcome) attack = getRandomFinishSound();

    // The reset must follow both lookups, which search by olvatCardname. It comes before the
    // sounds, so a new card can be read while this order is still playing.
    isReadyOrder = false;
    isOrder = false;
    olvatCardname.clear();

    Chain c = chain(this);
    c.play(sound("olvatdriverJusticeOrderSound"));
    if (!weapon.empty()) {
        // The weapon name is captured by value because this step runs after playOrder has
        // returned. The weapon and its remove button appear once the order cue is over.
        c.then([this, weapon] {
            if (Clip* remove = child("removeWeapon")) remove->setVisible(true);
            root().reloadOlvatWeapon(weapon);
        });
        c.with(sound("olvatdriverSummonWeaponSound"));
    } else {
        // Already drawn above; it is an empty asset when the card has no row in finalAttacks.
        c.with(attack);
    }
}

SoundAsset OlvatBeltClip::getRandomFinishSound() {
    auto it = RANDOM_FINISH.find(olvatCardname);
    // No card, or one without a row, gives an empty asset. The lookup uses olvatCardname, so a
    // call after playOrder has cleared it ends here.
    if (it == RANDOM_FINISH.end() || it->second.empty()) return {};
    const std::vector<SoundAsset>& list = it->second;
    // A card with one attack, such as olvatCiltinFinal, takes no number from the random source.
    if (list.size() == 1) return list.front();
    return list[draw(app(), list.size())];
}

// Every cue but the final attacks, which follow the card pushed in: until
// another card is read only that card's can play, and reading one takes a
// lever pull and a press before its attack sounds.
Clip::CueReach OlvatBeltClip::cuesInReach(std::vector<int>& out) const {
    // Before frame 1 has run there is nothing to list, so out is left untouched.
    if (sounds_.empty()) return CueReach::adds;
    // The views point at string literals in finalAttacks, so the set can keep them for the whole
    // run.
    static const std::set<std::string_view> finals = [] {
        std::set<std::string_view> all;
        for (const FinalAttacks& row : finalAttacks)
            for (std::string_view cue : row.cues)
                if (!cue.empty()) all.insert(cue);
        return all;
    }();
    auto add = [&out](const SoundAsset& a) {
        // Assets without a definition have no index to report and are left out.
        if (a.def()) out.push_back(static_cast<int>(a.def()->index));
    };
    for (const auto& [name, asset] : sounds_)
        if (!finals.contains(name)) add(asset);
    // Without a card this finds nothing, and no final attack is listed.
    if (auto it = RANDOM_FINISH.find(olvatCardname); it != RANDOM_FINISH.end())
        for (const SoundAsset& a : it->second) add(a);
    return CueReach::replaces;
}

// ---- weapon, metal key, clearing -------------------------------------------

void OlvatBeltClip::clearOlvatWeapon() {
    // Card and order are left alone, so taking a weapon away does not cancel an order that is
    // waiting.
    if (Clip* remove = child("removeWeapon")) remove->setVisible(false);
    root().reloadOlvatWeapon(emptyWeapon);
}

void OlvatBeltClip::clearOlvatData() {
    // RANDOM_ORDER needs no reset, as playOrder rewrites it before each draw. The key's own state
    // in riderMember is not touched here.
    isOrder = false;
    isReadyOrder = false;
    olvatCardname.clear();
    olvatFinishSelect.clear();
    if (Clip* card = child("summonCard")) card->setVisible(false);
    if (Clip* paper = child("olvatpaper")) paper->gotoAndStop("none");
    clearOlvatWeapon();
    stopSelects();
}

void OlvatBeltClip::tapMetalKey() {
    // Does nothing before the transformation. Afterwards it joins the same path as a key tap, so a
    // waiting order is played from here as well.
    if (root().riderMember.isHenshin && isKey("thessick")) playFinishSound();
}

// The arrival cue is the one comeOnScreen starts; a change of start cue has to be made in both
// places.
BELTSIM_BEHAVIOUR(OlvatBeltClip,
                  .children = {"areaKeyUnder", "summonCard", "olvatpaper", "olvatLeverButton", "selectFinishButton",
                               "selectWeaponButton", "removeWeapon", "metalKey"},
                  .cues = olvatCues(),
                  .arrivalCues = {"olvatdriverStartSound"});

}  // namespace beltsim
