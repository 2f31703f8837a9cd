/*
 * Builds the state the clips share while the first frame runs, then offers them operations on it.
 * Frame 1 fills the sound bank and copies cues from it into the roster; frame 2 adds the late cues
 * and resets the press counter. After that a key id goes through findInArray, which copies its
 * roster row into the record, and an insertion goes through playHenshinSound, which looks up the
 * clip for the record's belt id and hands over to it. Tap ripples and the connectivity probe run
 * beside this on the app's timers.
 */
#include "core/SimulatorRoot.h"

#include "core/BeltClip.h"
#include "core/CueTables.h"
#include "core/SplashClip.h"
#include "platform/Behaviours.h"

#include <cassert>

namespace beltsim {

namespace {

// Which clip receives a key tap, by belt id: a path from the root.
struct BeltRoute {
    std::string_view beltId;
    std::string_view path;
};

// The ids are also frame labels of the root, so a new belt needs an entry here and in the label
// list at the end. A slash steps into a nested clip: brennock resolves to areaBrennockDriver and
// then to its child brennock.
constexpr BeltRoute beltRoutes[] = {
    {"vantor", "areaVantorDriver"},
    {"mirel", "areaMirelDriver"},
    {"quelm", "areaQuelmDriver"},
    {"olvatdriver", "areaOlvatDriver"},
    {"brennock", "areaBrennockDriver/brennock"},
    {"calvenor", "areaCalvenorDriver/yorvane"},
    {"yorvaneShot", "areaYorvaneShotDriver/yorvane"},
    {"yorvaneSlash", "areaYorvaneSlashDriver/yorvane"},
    {"dunmarr", "areaDunmarrDriver"},
    {"essavel", "areaEssavelDriver"},
};

constexpr double rippleLifeMs = 400;
constexpr double probeIntervalMs = 5000;

const char* boolText(bool b) { return b ? "true" : "false"; }

// Maps a column name of the cue tables to the roster field it fills. buildRoster applies the
// result unchecked, so each column name used there must have an entry here.
SoundAsset LumbrelRow::* columnField(std::string_view column) {
    static const std::pair<std::string_view, SoundAsset LumbrelRow::*> fields[] = {
        {"activeSound", &LumbrelRow::activeSound},         {"abilitySound", &LumbrelRow::abilitySound},
        {"henshinSound", &LumbrelRow::henshinSound},       {"henshinAddSound", &LumbrelRow::henshinAddSound},
        {"finishSound", &LumbrelRow::finishSound},         {"finishNameSound", &LumbrelRow::finishNameSound},
        {"finishWeaponSound", &LumbrelRow::finishWeaponSound}, {"authorizeSound", &LumbrelRow::authorizeSound},
    };
    for (const auto& [name, field] : fields)
        if (name == column) return field;
    return nullptr;
}

}  // namespace

SimulatorRoot::SimulatorRoot() {
    addFrameScript(1, [this] {
        stop();
        startUp();
    });
    addFrameScript(2, [this] { showMainScreen(); });
    addFrameScript(11, [this] { stop(); });
}

SimulatorRoot::~SimulatorRoot() {
    // The interval's callback holds a bare this and must not fire after the root is gone. Zero
    // means no timer was started, as when the probe address was refused.
    if (probeTimer_ != 0) app().timers().cancel(probeTimer_);
}

SimulatorRoot& SimulatorRoot::of(const Clip& clip) {
    auto* root = clip.app().rootAs<SimulatorRoot>();
    assert(root && "the app's root is not a SimulatorRoot");
    return *root;
}

void SimulatorRoot::startUp() {
    // 2. The banner: both calls guarded, a failure leaves the app as it is.
    if (AdService* ads = app().ads()) {
        if (ads->initialise().ok) ads->showBanner(320, 50, BannerCorner::topRight, app().settings().bannerUnitId);
    }

    // 3. The play button gate.
    if (auto* splash = dynamic_cast<SplashClip*>(child("playButton"))) {
        // The handler holds a ref and not a pointer, so a tap after the button has gone finds
        // null. A tap before the button is ready is ignored.
        splash->onTap([this, ref = splash->ref()](const TapEvent&) {
            auto* s = ref.as<SplashClip>();
            if (s && s->isReady) gotoAndStop(2);
        });
    }

    // 4. The tap ripple on every stage tap.
    if (app().addStageTapListener([this](const TapEvent& e) { onClickStage(e); }) == 0)
        app().log("Error Click Screen" + std::string("stage taps are not available"));

    // 5. The connectivity probe.
    isConnectNetwork = false;
    url = app().settings().probeUrl;
    if (isProbeAddress(url)) {
        probeRequest_ = HttpRequest{url};
        probeTimer_ = app().timers().interval(probeIntervalMs, [this] { checkConnection(); });
    } else {
        app().warn("the probe address \"" + url + "\" is not an http or https URL; the connectivity probe is off");
    }

    // 6 to 8. The record, the frame-1 sounds and the roster.
    riderMember = RiderMember{};
    // The bank has to be filled before the roster is built, since buildRoster takes its cues from
    // the bank; in the other order the rows would hold empty sounds.
    createFrameOneSounds();
    buildRoster();
}

bool SimulatorRoot::isProbeAddress(std::string_view address) {
    auto afterScheme = [&](std::string_view scheme) -> std::string_view {
        if (address.size() <= scheme.size() || address.substr(0, scheme.size()) != scheme) return {};
        return address.substr(scheme.size());
    };
    std::string_view rest = afterScheme("http://");
    if (rest.empty()) rest = afterScheme("https://");
    if (rest.empty() || rest.front() == '/') return false;  // no host
    // Rejects control characters and spaces along with the listed marks. The cast keeps bytes
    // above 127 from turning negative where char is signed, which would reject them too.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == '\\') return false;
    return true;
}

void SimulatorRoot::showMainScreen() {
    // The roster was built on frame 1 and keeps its own copies, so a cue that a roster row needs
    // must be among the frame-1 fields and not the late cues.
    createLateSounds();
    numberPressKey = 1;
    soundLoopArray.clear();
    textCauldry.clear();
}

void SimulatorRoot::createFrameOneSounds() {
    // The bank is keyed by field name, while the library name comes from assetOfField, so the two
    // may differ. For the late cues below one name serves as both.
    for (const std::string& field : frameOneCueFields()) bank_[field] = commonSound(assetOfField(field));
}

void SimulatorRoot::createLateSounds() {
    for (auto cueName : lateCues()) bank_[std::string(cueName)] = commonSound(cueName);
}

// Gives each key its default cues first, then lets the overrides replace single columns. Overrides
// apply in table order, so where two name the same key and column the later one wins.
void SimulatorRoot::buildRoster() {
    LUMBREL.clear();
    for (auto id : rosterOrder()) {
        LumbrelRow row;
        row.name = std::string(id);
        row.typeKey = std::string(typeKeyOf(id));
        for (const auto& [column, role] : rosterColumns())
            row.*columnField(column) = cue(std::string(id) + std::string(role) + "Sound");
        for (const RosterOverride& o : rosterOverrides()) {
            bool applies = false;
            for (auto k : o.keys) applies = applies || k == id;
            if (!applies) continue;
            for (const auto& [column, field] : o.columns) row.*columnField(column) = cue(field);
        }
        LUMBREL.push_back(std::move(row));
    }
}

// Returns an empty asset for an unknown field, so callers need no check of their own. The map's
// transparent comparator lets the lookup take a string_view directly.
SoundAsset SimulatorRoot::cue(std::string_view field) const {
    auto it = bank_.find(field);
    return it == bank_.end() ? SoundAsset{} : it->second;
}

// Library sounds carry the suffix "Class": the cue galdryStartSound is created from
// galdryStartSoundClass.
SoundAsset SimulatorRoot::commonSound(std::string_view cueName) const {
    return app().createSound(std::string(cueName) + "Class");
}

SoundHandle SimulatorRoot::playSound(std::string_view soundKind) const {
    SoundAsset asset = commonSound(soundKind);
    return asset.play();
}

void SimulatorRoot::stopAllLoopSound() {
    for (const SoundHandle& h : soundLoopArray) h.stop();
    soundLoopArray.clear();
}

void SimulatorRoot::stopAllSounds() const { app().sound().stopAll(); }

// The pointer leads into LUMBREL and is valid until the roster is rebuilt.
const LumbrelRow* SimulatorRoot::findRow(std::string_view keyId) const {
    for (const LumbrelRow& row : LUMBREL)
        if (row.name == keyId) return &row;
    return nullptr;
}

// Selects a key by copying its row into the record and starting it closed, outside the belt and
// untransformed. An unknown id returns false and leaves the record as it was. isAuthorize and
// metalIndriver keep their values here; clearMemberData resets them.
bool SimulatorRoot::findInArray(std::string_view keyId) {
    const LumbrelRow* row = findRow(keyId);
    if (!row) return false;
    RiderMember& m = riderMember;
    m.isHenshin = m.isFinish = m.isReadyHenshin = false;
    ItemSelect& s = m.itemSelect;
    s.ready = s.indriver = false;
    s.name = row->name;
    s.typeKey = row->typeKey;
    s.activeSound = row->activeSound;
    s.abilitySound = row->abilitySound;
    s.henshinSound = row->henshinSound;
    s.henshinAddSound = row->henshinAddSound;
    s.finishSound = row->finishSound;
    s.finishNameSound = row->finishNameSound;
    s.finishWeaponSound = row->finishWeaponSound;
    s.authorizeSound = row->authorizeSound;
    return true;
}

// Drops the key and its progress but keeps the belt, menu, unit and colour, so the caller sets
// those itself when they change.
void SimulatorRoot::clearMemberData() {
    RiderMember& m = riderMember;
    m.isHenshin = m.isFinish = m.isAuthorize = m.isReadyHenshin = m.metalIndriver = false;
    m.itemSelect = ItemSelect{};  // flags false, id, type and cues empty
    textCauldry.clear();
}

// Needs a container with a child at index 0, which both callers check. The fresh clip enters at 0
// and pushes the old one to 1; the swap reverses them, and removing the old clip leaves the fresh
// one at 0.
void SimulatorRoot::swapIntoSlot(Clip* container, std::unique_ptr<Clip> fresh) {
    Clip* old = container->childAt(0);
    Clip* added = container->addChildAt(std::move(fresh), 0);
    container->swapChildren(old, added);
    container->removeChild(old);
}

void SimulatorRoot::reloadTembrilKey(Clip* container, std::string_view keyId) {
    if (!container || !container->childAt(0) || keyId.empty()) return;
    // The new clip is made before the old one is touched, so an id the library can't supply leaves
    // the present key in place.
    std::unique_ptr<Clip> key = app().createClip(keyId, "ridecard");
    if (!key) return;
    swapIntoSlot(container, std::move(key));
}

void SimulatorRoot::reloadOlvatWeapon(std::string_view name) {
    Clip* holder = findChild("areaOlvatWeapon");
    if (!holder || !holder->childAt(0)) return;
    std::unique_ptr<Clip> weapon = app().createClip(name, "ridecard");
    if (!weapon) return;
    swapIntoSlot(holder, std::move(weapon));
}

std::vector<int> SimulatorRoot::selectedKeyCues() const {
    std::vector<int> out;
    const ItemSelect& s = riderMember.itemSelect;
    // Follows the field order of ItemSelect and skips empty cues, so the result has up to eight
    // entries. A sound shared by two fields appears twice.
    for (const SoundAsset* a : {&s.activeSound, &s.abilitySound, &s.henshinSound, &s.henshinAddSound, &s.finishSound,
                                &s.finishNameSound, &s.finishWeaponSound, &s.authorizeSound})
        if (a->def()) out.push_back(static_cast<int>(a->def()->index));
    return out;
}

Clip* SimulatorRoot::beltClipFor(std::string_view beltId) const {
    for (const BeltRoute& r : beltRoutes) {
        if (r.beltId != beltId) continue;
        Clip* c = const_cast<SimulatorRoot*>(this);
        std::string_view path = r.path;
        // Takes one path segment per turn. A part that isn't found ends the walk with null, so a
        // belt that isn't on screen gives nullptr just as an unknown id does.
        while (c && !path.empty()) {
            std::size_t slash = path.find('/');
            c = c->findChild(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return c;
    }
    return nullptr;
}

// The mode text is dropped for each key but galdry, and before the dispatch, so this happens even
// when no belt clip is there to take the insertion.
void SimulatorRoot::playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin) {
    if (riderMember.itemSelect.name != "galdry") textCauldry.clear();
    if (auto* belt = dynamic_cast<BeltClip*>(beltClipFor(riderMember.henshinBelt)))
        belt->playHenshinSound(areaLid, isMetalNotReadyHenshin);
}

void SimulatorRoot::changeColor(Clip* target, double brightness) {
    if (!target) return;
    ColorTransform ct;
    // One factor scales all three channels: 1.0 keeps the colours, 0.5 halves them.
    ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = brightness;
    target->setColorTransform(ct);
}

void SimulatorRoot::onClickStage(const TapEvent& event) {
    std::unique_ptr<Clip> ripple = app().createClip("symClick");
    if (!ripple) {
        app().log("Error onClickStage" + std::string("the library has no clip symClick"));
        return;
    }
    ripple->setPosition(event.stagePoint.x, event.stagePoint.y);
    // The ripple is decoration: taps go through it to what lies below.
    ripple->setTapEnabled(false, TapScope::subtree);
    Clip* added = addChild(std::move(ripple));
    // Root and ripple are held as refs because either may be gone when the 400 ms are over.
    app().timers().delay(rippleLifeMs, [root = ref(), r = added->ref()] {
        if (auto* self = root.as<SimulatorRoot>()) self->removeClickScreenSymbol(r);
    });
}

void SimulatorRoot::removeClickScreenSymbol(ClipRef ripple) {
    Clip* r = ripple.get();
    // The parent check matters as well as the null check: removeChild may only be given a child of
    // this root.
    if (!r || r->parent() != this) {
        app().log("Error onClickStage" + std::string("the ripple is no longer on the stage"));
        return;
    }
    removeChild(r);
}

// Alternate ticks open and close a probe. With 5000 ms between ticks, a request goes out every 10
// seconds and has 5 of them to answer. isConnectNetwork therefore tells whether a probe is open,
// not whether the network is up.
void SimulatorRoot::checkConnection() {
    HttpLoader& loader = app().http();
    if (!isConnectNetwork) {
        // Both handlers are in place before the load starts, so an outcome can't come ahead of
        // them.
        loader.listen(HttpOutcome::complete, [this] { onComplete(); });
        loader.listen(HttpOutcome::ioError, [this] { onError(); });
        loader.load(probeRequest_);
        isConnectNetwork = true;
    } else {
        isConnectNetwork = false;
        loader.unlisten(HttpOutcome::complete);
        loader.unlisten(HttpOutcome::ioError);
    }
}

// A completed probe hides the notice and a failed one shows it; between outcomes it stays as the
// last one left it.
void SimulatorRoot::onComplete() {
    if (Clip* notice = child("areaNetwork")) notice->gotoAndStop("none");
}

void SimulatorRoot::onError() {
    if (Clip* notice = child("areaNetwork")) notice->gotoAndStop("active");
}

std::string SimulatorRoot::stateLine() const {
    const RiderMember& m = riderMember;
    const ItemSelect& s = m.itemSelect;
    std::string out;
    out += "henshinBelt=" + m.henshinBelt;
    out += " selectMenu=" + m.selectMenu;
    out += " unitName=" + m.unitName;
    out += std::string(" isJurnetRed=") + boolText(m.isJurnetRed);
    out += std::string(" isAuthorize=") + boolText(m.isAuthorize);
    out += std::string(" isReadyHenshin=") + boolText(m.isReadyHenshin);
    out += std::string(" isHenshin=") + boolText(m.isHenshin);
    out += std::string(" isFinish=") + boolText(m.isFinish);
    out += std::string(" metalIndriver=") + boolText(m.metalIndriver);
    out += std::string(" ready=") + boolText(s.ready);
    out += std::string(" indriver=") + boolText(s.indriver);
    // Text goes out unquoted, so with no key selected the line reads " name= typeKey=".
    out += " name=" + s.name;
    out += " typeKey=" + s.typeKey;
    out += " numberPressKey=" + std::to_string(numberPressKey);
    out += " textCauldry=" + textCauldry;
    return out;
}

BELTSIM_BEHAVIOUR(SimulatorRoot,
                  .children = {"playButton", "areaNetwork"},
                  .labels = {"vantor", "mirel", "quelm", "olvatdriver", "brennock", "calvenor", "yorvaneShot",
                             "yorvaneSlash", "dunmarr", "essavel"});

}  // namespace beltsim
