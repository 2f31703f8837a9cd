/*
 * Handles two ways of using the plates: collecting sword names to be read back, and arming one
 * plate for a finish. textScan names the plate being read and blocks the other plates until the
 * scanner releases it. While collecting, the trigger cycles names and the scanner stores the one
 * chosen; with no plate read, the trigger reads out the collection. In the finishing read the
 * scanner moves the plate into finishScan, and the next trigger press plays its finish.
 */
#include "weapons/PlintSwordClip.h"

#include "platform/Behaviours.h"

#include <algorithm>
#include <array>

namespace beltsim {

namespace {

constexpr Repeat waitingLoop{9999};
constexpr Repeat nameLoop{999};
// The count cues go up to ten names: the plates hold ten in all.
constexpr std::size_t mostNames = 10;

// The names here are the starting contents of a plate. clearDataKidoku copies them into the kidoku
// lists, which then shrink as names are confirmed.
struct Plate {
    std::string_view plate;
    std::string_view control;
    std::string_view scanLabel;
    std::string_view releaseLabel;
    std::string_view readCue;
    std::string_view finishCue;
    std::string_view finishEndCue;
    std::array<std::string_view, 4> names;  // "" pads the shorter plates
};

// clang-format off
constexpr Plate plates[] = {
    {"one",   "oneScan",   "oneactive",   "unoneactive",   "plintScanX1ReadSound", "plintScanX1FinishSound", "plintScanX1FinishEndSound", {"umbrin", "bimsy", "corvu"}},
    {"two",   "twoScan",   "twoactive",   "untwoactive",   "plintScanX2ReadSound", "plintScanX2FinishSound", "plintScanX2FinishEndSound", {"dalph", "eppik", "falto"}},
    {"three", "threeScan", "threeactive", "unthreeactive", "plintScanX3ReadSound", "plintScanX3FinishSound", "plintScanX3FinishEndSound", {"gimble", "hunna", "ixtel", "jorrin"}},
};
// clang-format on

struct SwordName {
    std::string_view name;
    std::string_view readCue;
};

// Each name on a plate needs an entry here; without one getSoundReadKidoku returns an empty asset
// for it.
constexpr SwordName swordNames[] = {
    {"umbrin", "plintScanUmbrinSound"}, {"bimsy", "plintScanBimsySound"},   {"corvu", "plintScanCorvuSound"},
    {"dalph", "plintScanDalphSound"},   {"eppik", "plintScanEppikSound"},   {"falto", "plintScanFaltoSound"},
    {"gimble", "plintScanGimbleSound"}, {"hunna", "plintScanHunnaSound"},   {"ixtel", "plintScanIxtelSound"},
    {"jorrin", "plintScanJorrinSound"},
};

const Plate* plateOf(std::string_view plate) {
    for (const Plate& p : plates)
        if (p.plate == plate) return &p;
    return nullptr;
}

std::string countCue(std::size_t count) { return "plintScanSlash" + std::to_string(count) + "Sound"; }

const std::vector<std::string>& plintCues() {
    static const std::vector<std::string> cues = [] {
        std::vector<std::string> list = {
            "plintAttackSound",        "plintScanEmblemSlideSound", "plintScanScannedSound",
            "plintScanKingFinishingReadSound", "plintScanLoopSound", "plintScanX0FinishSound",
            "plintHittsasuDockerSound", "plintLoopFinishSound",     "plintScanSlashSound",
        };
        for (const SwordName& n : swordNames) list.emplace_back(n.readCue);
        for (const Plate& p : plates) {
            list.emplace_back(p.readCue);
            list.emplace_back(p.finishCue);
            list.emplace_back(p.finishEndCue);
        }
        // Creates a count cue for 1 to 10 only, which is why finalRead caps its count at
        // mostNames.
        for (std::size_t n = 1; n <= mostNames; ++n) list.push_back(countCue(n));
        return list;
    }();
    return cues;
}

std::vector<std::string> plintChildren() {
    std::vector<std::string> list = {"activeButtonOver", "activeButton", "scanButton", "finishScanButton",
                                     "bladeButton"};
    for (const Plate& p : plates) list.emplace_back(p.control);
    return list;
}

}  // namespace

PlintSwordClip::PlintSwordClip() : SummonedWeaponClip(plintCues()) {}

void PlintSwordClip::comeOnScreen() {
    textScan.clear();
    finishScan.clear();
    isHitsatsu = false;
    isOtherFinish = false;
    numberKidoku = 0;
    resultKidoku.clear();
    selectKidoku.clear();
    clearDataKidoku();
    for (const Plate& p : plates) onTapOf(p.control, [this, plate = p.plate] { tapPlate(plate); });
    onTapOf("activeButtonOver", [this] { pullTrigger(); });
    onTapOf("scanButton", [this] { tapScanner(); });
    onTapOf("finishScanButton", [this] { tapFinishScan(); });
}

SoundAsset PlintSwordClip::getSoundReadKidoku(std::string_view name) const {
    for (const SwordName& n : swordNames)
        if (n.name == name) return sound(n.readCue);
    return {};
}

// Ties each plate to its list of names still to be collected. clearDataKidoku and tapScanner use
// the result without a null test, so a new row in plates also needs a branch here.
std::vector<std::string>* PlintSwordClip::namesOf(std::string_view plate) {
    if (plate == "one") return &kidokuX1;
    if (plate == "two") return &kidokuX2;
    if (plate == "three") return &kidokuX3;
    return nullptr;
}

// Refills the plates and ends both modes. resultKidoku is left alone on purpose: finalRead calls
// this first and still needs the collected names.
void PlintSwordClip::clearDataKidoku() {
    for (const Plate& p : plates) {
        std::vector<std::string>& list = *namesOf(p.plate);
        list.clear();
        for (std::string_view name : p.names)
            if (!name.empty()) list.emplace_back(name);
    }
    isOtherFinish = false;
    isHitsatsu = false;
    numberKidoku = 0;
    finishScan.clear();
}

void PlintSwordClip::tapPlate(std::string_view plate) {
    // Taps are ignored while a plate is being read, and also while a finish is waiting for the
    // trigger.
    if (!textScan.empty() || !finishScan.empty()) return;
    const Plate* p = plateOf(plate);
    playPart("scanButton", p->scanLabel);
    textScan = std::string(plate);
    // Hidden while it is read; clearGrendalScan shows all the plates again.
    if (Clip* control = child(p->control)) control->setVisible(false);
    scanBeforeFinish(sound(p->readCue));
}

void PlintSwordClip::scanBeforeFinish(SoundAsset readCue) {
    // Outside the finishing read, scanning a plate is what starts collecting, and from then on the
    // trigger no longer plays a plain attack.
    if (!isHitsatsu) isOtherFinish = true;
    else stopEverySound();
    cues().play(sound("plintScanEmblemSlideSound")).then([this, readCue] {
        // Chosen when the slide cue ends. The finishing read announces the plate and loops, while
        // collecting starts the loop only as long as no name has been confirmed yet.
        if (isHitsatsu) cues().play(readCue).with(sound("plintScanLoopSound"), waitingLoop);
        else if (resultKidoku.empty()) cues().with(sound("plintScanLoopSound"), waitingLoop);
    });
}

void PlintSwordClip::pullTrigger() {
    // Tested before isHitsatsu, so collecting takes precedence if both flags are set.
    if (isOtherFinish) {
        ++numberKidoku;
        if (textScan.empty()) {
            finalRead();
            return;
        }
        std::vector<std::string>& list = *namesOf(textScan);
        // Positions count from 1. A full plate one gives umbrin, bimsy, corvu, and the fourth
        // press wraps to umbrin. With bimsy already confirmed, two names are left and the third
        // press wraps.
        if (numberKidoku > static_cast<int>(list.size())) numberKidoku = 1;
        // On a plate with no names left, selectKidoku stays empty, so the scanner has nothing to
        // confirm.
        if (!list.empty()) selectKidoku = list[static_cast<std::size_t>(numberKidoku - 1)];
        stopEverySound();
        cues().play(getSoundReadKidoku(selectKidoku)).with(sound("plintScanLoopSound"), nameLoop);
        return;
    }
    if (isHitsatsu) {
        // The plate must first be released with the scanner, which moves it into finishScan.
        if (!textScan.empty()) return;
        stopEverySound();
        // If the scanner was never used on a plate, finishScan is empty and no finish plays, but
        // the press still ends the finishing read.
        if (const Plate* p = plateOf(finishScan)) cues().play(sound(p->finishCue)).with(sound(p->finishEndCue));
        finishScan.clear();
        isHitsatsu = false;
        return;
    }
    playPart("activeButton", "active");
    cues().with(sound("plintAttackSound"));
}

// Reads the first ten collected names, then the slash and the count cue; the
// collected names are forgotten only when the slash has played.
void PlintSwordClip::finalRead() {
    // Also clears isOtherFinish, so a trigger press during the read-back is a plain attack.
    clearDataKidoku();
    stopEverySound();
    Chain c = cues();
    std::size_t reads = std::min(resultKidoku.size(), mostNames);
    for (std::size_t i = 0; i < reads; ++i) c.play(getSoundReadKidoku(resultKidoku[i]));
    c.play(sound("plintScanSlashSound")).then([this] {
        // Three collected names are read one by one, then come the slash and plintScanSlash3Sound.
        // With none collected the slash plays alone.
        std::size_t count = std::min(resultKidoku.size(), mostNames);
        if (count > 0) cues().with(sound(countCue(count)));
        resultKidoku.clear();
    });
}

void PlintSwordClip::tapScanner() {
    // The finish is already loaded, so further scanner taps wait for the trigger.
    if (isHitsatsu && !finishScan.empty()) return;
    if (isHitsatsu) {
        // Copied before clearGrendalScan at the end empties textScan.
        if (plateOf(textScan)) finishScan = textScan;
        stopEverySound();
        cues()
            .play(sound("plintScanX0FinishSound"))
            .play(sound("plintHittsasuDockerSound"))
            .with(sound("plintLoopFinishSound"), waitingLoop);
    } else {
        // A name is stored only if the trigger has picked one; otherwise the scanner just releases
        // the plate, with the same cues.
        if (isOtherFinish && !selectKidoku.empty()) {
            resultKidoku.push_back(selectKidoku);
            for (const Plate& p : plates) {
                std::vector<std::string>& list = *namesOf(p.plate);
                // Taking the name off its plate keeps it from being collected twice before the
                // next read-back refills the plates.
                if (auto it = std::find(list.begin(), list.end(), selectKidoku); it != list.end()) list.erase(it);
            }
            numberKidoku = 0;
            selectKidoku.clear();
        }
        cues().play(sound("plintScanEmblemSlideSound")).with(sound("plintScanScannedSound"));
    }
    clearGrendalScan();
}

void PlintSwordClip::tapFinishScan() {
    // The finishing read cannot be armed in the middle of reading a plate, nor armed twice.
    if (!textScan.empty() || isHitsatsu) return;
    isHitsatsu = true;
    stopEverySound();
    cues().play(sound("plintScanKingFinishingReadSound")).with(sound("plintScanLoopSound"), waitingLoop);
}

// Releases the plate being read. It also forgets the name shown and the
// cycling position, so a name cycled on one plate is never confirmed on another.
void PlintSwordClip::clearGrendalScan() {
    for (const Plate& p : plates)
        if (Clip* control = child(p.control)) control->setVisible(true);
    // Needs textScan to find the release label, so this comes before it is cleared.
    if (const Plate* p = plateOf(textScan)) playPart("scanButton", p->releaseLabel);
    // In a finishing read without collecting, finishScan is kept, because tapScanner has just
    // filled it for the trigger.
    if (isOtherFinish) finishScan.clear();
    textScan.clear();
    selectKidoku.clear();
    numberKidoku = 0;
}

BELTSIM_BEHAVIOUR(PlintSwordClip, .children = plintChildren(), .cues = plintCues());

}  // namespace beltsim
