/*
 * Drives a belt from key pushes and lever taps; both belts run the same steps and differ by a
 * table row of cue names. The first key push seats the key, the second inserts it and starts the
 * waiting loop, and from there the lever leads: opening transforms, closing arms, opening again
 * plays a finish. Progress lives in the shared riderMember flags isReadyHenshin, indriver,
 * isHenshin and isFinish, while isOpenForce tracks the lever itself. Cues are looked up in
 * sounds_, which comeOnScreen fills on frame 1, so that frame must run before a step can be heard.
 */
#include "belts/LeverBeltClip.h"

#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <vector>

namespace beltsim {

// The cues that differ between the two lever belts.
struct LeverRow {
    std::string_view className;
    std::string_view beltId;
    std::string_view startCue;
    std::string_view insertCue;
    std::string_view beforeLoopCue;  // "" for none
    std::string_view waitingLoop;
    std::string_view transformLeverCue;  // transformation and arming
    // Starts a finish, when the lever opens on an armed belt.
    std::string_view finishLeverCue;
    std::string_view riseCue;
    std::string_view henshinWait;
    // Repeats once the lever has closed to arm the finish.
    std::string_view loopFinish;
    std::string_view firstEnding;
    std::string_view secondEnding;
    // Starts together with the ending; finishSound waits for this cue to complete, not for the
    // ending.
    std::string_view endingWait;
};

namespace {

constexpr Repeat waitingLoop{9999};
constexpr Repeat finishLoop{999};

// clang-format off
constexpr LeverRow leverRows[] = {
    // class             belt       start                 insert                 before loop              waiting loop         lever in               lever out               rise                       henshin wait               loop-finish               first ending             second ending           ending wait
    {"DunmarrBeltClip", "dunmarr", "dunmarrStartSound",  "dunmarrInsertSound",  "",                      "dunmarrLoopSound",  "dunmarrLeverSound",   "dunmarrLeverSound",    "dunmarrForceRiseSound",   "dunmarrWaitHenshinSound", "dunmarrLoopFinishSound", "dunmarrDystopiaSound",  "dunmarrUtopiaSound",   "dunmarrDystopiaWaitSound"},
    {"EssavelBeltClip", "essavel", "essavelStartSound",  "essavelInsertSound",  "essavelBeforeLoopSound", "essavelLoopSound", "essavelLeverInSound", "essavelLeverOutSound", "essavelCycloneRiseSound", "essavelWaitHenshinSound", "essavelLoopFinishSound", "essavelSparkSound",     "essavelTheEndSound",   "dunmarrDystopiaWaitSound"},
};
// clang-format on

// A cue by belt and key, first matching row; an empty belt matches either.
struct KeyCueRow {
    std::string_view beltId;
    std::string_view keyId;
    std::string_view cue;  // "" is the key's own henshinSound
};

// Played when the rise cue completes.
constexpr KeyCueRow afterRiseCues[] = {
    {"", "thessick", "thessickDunmarrBHenshinSound"},
    {"essavel", "gastrel", "gastrelType1Sound"},
};

// Played when the henshin wait completes; any key without a row plays its own henshinSound.
// clang-format off
constexpr KeyCueRow henshinCues[] = {
    {"",        "fenwary",  "fenwaryDunmarrHenshinSound"},
    {"",        "tobbet",   "tobbetDunmarrHenshinSound"},
    {"",        "mavish",   "mavishDunmarrHenshinSound"},
    {"",        "fennick",  "fennickDunmarrHenshinSound"},
    {"",        "cauldry",  "cauldryDunmarrHenshinSound"},
    {"",        "thessick", "thessickDunmarrAHenshinSound"},
    {"dunmarr", "galdry",   "galdryHenshinCarvothSound"},
    {"",        "numbrak",  "ambrowDunmarrHenshinSound"},
    {"",        "sorvak",   "ambrowDunmarrHenshinSound"},
    {"",        "ubrin",    "ambrowDunmarrHenshinSound"},
    {"",        "tassick",  "ambrowDunmarrHenshinSound"},
    {"",        "hurlet",   "ambrowDunmarrHenshinSound"},
    {"",        "bradwin",  "ambrowDunmarrHenshinSound"},
    {"",        "milvane",  "ambrowDunmarrHenshinSound"},
    {"",        "teplow",   "ambrowDunmarrHenshinSound"},
    {"",        "ebbrin",   "ambrowDunmarrHenshinSound"},
    {"",        "yarrick",  "ambrowDunmarrHenshinSound"},
};
// clang-format on

template <std::size_t N>
const KeyCueRow* keyCueRow(const KeyCueRow (&rows)[N], std::string_view beltId, std::string_view keyId) {
    // The caller chooses the fallback for a null result. With belt essavel and key galdry the
    // dunmarr-only row is passed over and no other row matches, so transform() falls back to the
    // key's own henshinSound.
    for (const KeyCueRow& r : rows)
        if ((r.beltId.empty() || r.beltId == beltId) && r.keyId == keyId) return &r;
    return nullptr;
}

// Lists the cues a belt may ask sound() for, used both for registration and for loading on frame
// 1. Names can repeat: dunmarrLeverSound fills two fields and ambrowDunmarrHenshinSound ten rows.
// Loading them into a map just assigns the same entry again.
std::vector<std::string> cuesOf(const LeverRow& row) {
    std::vector<std::string> cues;
    for (std::string_view cue : {row.startCue, row.insertCue, row.beforeLoopCue, row.waitingLoop, row.transformLeverCue,
                                 row.finishLeverCue, row.riseCue, row.henshinWait, row.loopFinish, row.firstEnding,
                                 row.secondEnding, row.endingWait})
        if (!cue.empty()) cues.emplace_back(cue);
    // Key cues bound to the other belt are left out, so the dunmarr belt does not load
    // gastrelType1Sound.
    auto addKeyCues = [&](const auto& rows) {
        for (const KeyCueRow& r : rows)
            if (r.beltId.empty() || r.beltId == row.beltId) cues.emplace_back(r.cue);
    };
    addKeyCues(afterRiseCues);
    addKeyCues(henshinCues);
    return cues;
}

const std::vector<FactoryRegistrar> registrars = [] {
    std::vector<FactoryRegistrar> list;
    for (const LeverRow& row : leverRows) {
        BehaviourInfo info{.className = std::string(row.className),
                           .children = {"leverButton", "rotateButton", "areaKeyUnder", "metalKey"},
                           .cues = cuesOf(row),
                           .arrivalCues = {std::string(row.startCue)}};
        // The factory keeps a reference to the row, and so does the clip it makes; this holds
        // because leverRows has static storage.
        list.emplace_back(std::move(info), [&row] { return std::unique_ptr<Clip>(new LeverBeltClip(row)); });
    }
    return list;
}();

}  // namespace

LeverBeltClip::LeverBeltClip(const LeverRow& row) : row_(row) {
    addFrameScript(1, [this] { comeOnScreen(); });
}

void LeverBeltClip::comeOnScreen() {
    // Loading comes first, because the start cue below is already fetched through sound().
    for (const std::string& cue : cuesOf(row_)) sounds_[cue] = root().commonSound(cue);
    isOpenForce = false;
    dunmarrTembrilKey = ClipRef{};
    isDystopia = false;
    chain(this).with(sound(row_.startCue));
    if (Clip* lever = child("leverButton")) lever->onTap([this](const TapEvent&) { pullLever(); });
}

SimulatorRoot& LeverBeltClip::root() const { return SimulatorRoot::of(*this); }

// The map's comparator is transparent, so the lookup needs no temporary std::string. An unknown
// name gives a default SoundAsset instead of failing, so a cue missing from cuesOf() raises no
// error here.
SoundAsset LeverBeltClip::sound(std::string_view cueName) const {
    auto it = sounds_.find(cueName);
    return it == sounds_.end() ? SoundAsset{} : it->second;
}

// Both parts take the same label so that they move together; if one is absent the other still
// moves.
void LeverBeltClip::moveLever(std::string_view label) {
    if (Clip* lever = child("leverButton")) lever->gotoAndPlay(label);
    if (Clip* rotate = child("rotateButton")) rotate->gotoAndPlay(label);
}

// ---- key steps -------------------------------------------------------------

void LeverBeltClip::playHenshinSound(Clip* areaLid, bool) {
    // After the transformation a push changes nothing, so the lid that the lever drives stays the
    // one remembered before it.
    RiderMember& m = root().riderMember;
    if (m.isHenshin) return;
    // Every push closes the lid and remembers it for the lever.
    m.isAuthorize = true;
    m.itemSelect.ready = true;
    dunmarrTembrilKey = areaLid ? areaLid->ref() : ClipRef{};
    if (areaLid) areaLid->gotoAndStop("none");

    // The first push sets the key ready and clears metalIndriver, so that the insertion to come
    // animates areaKeyUnder. A later push inserts the key; once indriver is set, further pushes
    // just close the lid again.
    if (!m.isReadyHenshin) {
        if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("ready");
        m.isReadyHenshin = true;
        m.metalIndriver = false;
    } else if (!m.itemSelect.indriver) {
        insert();
    }
}

void LeverBeltClip::insert() {
    RiderMember& m = root().riderMember;
    root().stopAllSounds();
    // With metalIndriver already set, areaKeyUnder stays where it is and just the sounds start
    // over.
    if (!m.metalIndriver) {
        if (Clip* under = child("areaKeyUnder")) under->gotoAndPlay("active");
    }
    Chain c = chain(this);
    c.play(sound(row_.insertCue));
    // The dunmarr row has no such cue, so its loop follows the insert cue directly; essavel puts
    // one more cue in between.
    if (!row_.beforeLoopCue.empty()) c.play(sound(row_.beforeLoopCue));
    c.with(sound(row_.waitingLoop), waitingLoop);
    m.metalIndriver = true;
    m.itemSelect.indriver = true;
}

// ---- lever -----------------------------------------------------------------

void LeverBeltClip::pullLever() {
    // The lever does nothing until a key is inserted. A full round then goes: open transforms,
    // close arms and sets isFinish, open plays the finish and clears it, close arms again.
    const RiderMember& m = root().riderMember;
    if (!m.itemSelect.indriver) return;
    if (!isOpenForce) {
        moveLever("active");
        isOpenForce = true;
        // The reference gives null once the lid is gone, and the lever then works without it.
        if (Clip* lid = dunmarrTembrilKey.get()) lid->gotoAndPlay("active");
        // An opening that finds isHenshin set but no armed finish moves the parts and leaves the
        // sounds alone.
        if (!m.isHenshin) transform();
        else if (m.isFinish) finish();
        return;
    }
    if (Clip* lid = dunmarrTembrilKey.get()) lid->gotoAndPlay("unactive");
    moveLever("unactive");
    isOpenForce = false;
    if (m.isHenshin && !m.isFinish) arm();
}

void LeverBeltClip::transform() {
    RiderMember& m = root().riderMember;
    root().stopAllSounds();
    // Set at once and not after the cues, so closing the lever while they still play already arms
    // the finish.
    m.isHenshin = true;
    // Both cues after the rise are those of the key at the tap.
    const KeyCueRow* afterRise = keyCueRow(afterRiseCues, row_.beltId, m.itemSelect.name);
    const KeyCueRow* henshin = keyCueRow(henshinCues, row_.beltId, m.itemSelect.name);
    SoundAsset afterRiseCue = afterRise ? sound(afterRise->cue) : SoundAsset{};
    // Empty means that no row matched. The view points at a string literal, so the delayed lambdas
    // can keep a copy of it.
    std::string_view henshinCue = henshin ? henshin->cue : std::string_view{};
    chain(this).play(sound(row_.transformLeverCue)).then([this, afterRiseCue, henshinCue] {
        // Two chains start side by side here: the after-rise cue waits for the rise cue alone, and
        // the henshin cue for the henshin wait alone.
        chain(this).play(sound(row_.riseCue)).with(afterRiseCue);
        chain(this).play(sound(row_.henshinWait)).with([this, henshinCue] {
            return henshinCue.empty() ? root().riderMember.itemSelect.henshinSound : sound(henshinCue);
        });
    });
}

void LeverBeltClip::finish() {
    root().stopAllSounds();
    // Cleared before the cues start, so the next closing of the lever can arm another finish.
    root().riderMember.isFinish = false;
    chain(this).play(sound(row_.finishLeverCue)).then([this] {
        // The flag is read and flipped when the lever cue completes, not at the tap. On dunmarr
        // the first finish plays dunmarrDystopiaSound and sets it; the second plays
        // dunmarrUtopiaSound and clears it.
        SoundAsset ending = sound(isDystopia ? row_.secondEnding : row_.firstEnding);
        isDystopia = !isDystopia;
        // Sounds are stopped between the name and the ending. The key's two sounds are read when
        // their step is reached, so they follow the selection at that moment.
        chain(this)
            .play([this] { return root().riderMember.itemSelect.finishNameSound; })
            .then([this] { root().stopAllSounds(); })
            .with(ending)
            .play(sound(row_.endingWait))
            .with([this] { return root().riderMember.itemSelect.finishSound; });
    });
}

void LeverBeltClip::arm() {
    // Stopping everything first keeps earlier cues from running under the arming loop; finish()
    // later ends that loop in the same way.
    root().stopAllSounds();
    root().riderMember.isFinish = true;
    chain(this).play(sound(row_.transformLeverCue)).with(sound(row_.loopFinish), finishLoop);
}

void LeverBeltClip::clearDataDunmarr() {
    // The test keeps a closed lever from replaying its closing animation. The riderMember flags
    // and running sounds are left as they are.
    if (isOpenForce) moveLever("unactive");
    isOpenForce = false;
    dunmarrTembrilKey = ClipRef{};
    isDystopia = false;
}

}  // namespace beltsim
