// The web program's entry points: the C API the page calls (web/host.js).
// Times are ms since start-up on the page clock; audio times are seconds on
// the audio clock.
#include "core/HintFinder.h"
#include "core/SimulatorRoot.h"
#include "core/WarmUpRound.h"
#include "platform/web/WebBackend.h"

#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>

using beltsim::WebApp;

namespace {

WebApp& web() {
    static WebApp instance;
    return instance;
}

// The warm-up session over the library read last; done once it ran out.
struct Warm {
    std::unique_ptr<beltsim::WarmUp> session;
    bool done = false;
};
Warm& warm() {
    static Warm instance;
    return instance;
}

std::string jsonEscaped(const std::string& s) {
    std::string out;
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (static_cast<unsigned char>(ch) < 0x20) continue;
        out += ch;
    }
    return out;
}

std::string childNames(const beltsim::Clip& c) {
    std::string out;
    for (const auto& ch : c.children()) {
        if (ch->name().empty()) continue;
        if (!out.empty()) out += ',';
        out += "\"" + jsonEscaped(ch->name()) + "\"";
    }
    return out;
}

// Three decimals, written without printf (which would pull the whole of
// the C library's float formatting into the module).
std::string number(double v) {
    long long thousandths = std::llround(v * 1000);
    std::string sign = thousandths < 0 ? "-" : "";
    unsigned long long a = static_cast<unsigned long long>(thousandths < 0 ? -thousandths : thousandths);
    std::string frac = std::to_string(a % 1000);
    return sign + std::to_string(a / 1000) + "." + std::string(3 - frac.size(), '0') + frac;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int beltsim_load(const char* manifest, const char* settings, int frames) {
    warm() = Warm{};  // it reads the library about to be replaced
    return web().load(manifest, settings, frames != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void beltsim_validate() { web().validate(); }

// A slice of about budgetMs of the warm-up session (WarmUp); 1 while more is to come.
EMSCRIPTEN_KEEPALIVE int beltsim_warmUp(double budgetMs) {
    Warm& w = warm();
    if (w.done || !web().library()) return 0;
    if (!w.session)
        w.session = std::make_unique<beltsim::WarmUp>(*web().library(), beltsim::warmUpOpening(), beltsim::warmUpRound(),
                                                      beltsim::warmUpRounds);
    if (w.session->step(budgetMs)) return 1;
    w.session.reset();
    w.done = true;
    return 0;
}

// What the page needs of the library once it is read, so that it never
// parses the manifest itself on the way to the first frame: the stage size
// and the sounds, one a line: export name, file, duration in ms and caption,
// split by tabs.
EMSCRIPTEN_KEEPALIVE double beltsim_stageWidth() { return web().library() ? web().library()->stageWidth() : 0; }
EMSCRIPTEN_KEEPALIVE double beltsim_stageHeight() { return web().library() ? web().library()->stageHeight() : 0; }
EMSCRIPTEN_KEEPALIVE const char* beltsim_soundList() {
    static std::string out;
    out.clear();
    if (const beltsim::Library* library = web().library())
        for (const beltsim::SoundDef& s : library->sounds())
            out += s.name + "\t" + s.file + "\t" + number(s.durationMs) + "\t" + s.caption + "\t" + s.role + "\n";
    return out.c_str();
}
// A symbol's name by its index in the manifest, "" outside it.
EMSCRIPTEN_KEEPALIVE const char* beltsim_symbolName(int index) {
    const beltsim::Library* library = web().library();
    if (!library || index < 0 || static_cast<std::size_t>(index) >= library->symbols().size()) return "";
    return library->symbols()[static_cast<std::size_t>(index)].name.c_str();
}

EMSCRIPTEN_KEEPALIVE int beltsim_start(double nowMs) { return web().start(nowMs) ? 1 : 0; }

// The root's current frame (1: the start screen), 0 before start.
// 1 while the belt on screen is transformed (until the eject or a switch).
EMSCRIPTEN_KEEPALIVE int beltsim_transformed() {
    beltsim::App* app = web().app();
    const auto* root = app ? app->rootAs<beltsim::SimulatorRoot>() : nullptr;
    return root && root->riderMember.isHenshin ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int beltsim_rootFrame() {
    return web().app() && web().app()->root() ? web().app()->root()->currentFrame() : 0;
}

EMSCRIPTEN_KEEPALIVE void beltsim_advance(double nowMs) { web().advance(nowMs); }

EMSCRIPTEN_KEEPALIVE double beltsim_activity() { return web().activity(); }

EMSCRIPTEN_KEEPALIVE double beltsim_nextEvent() { return web().nextEventTime(); }

EMSCRIPTEN_KEEPALIVE int beltsim_tap(double x, double y, double nowMs, double pointerTimeMs) {
    return web().tap(x, y, nowMs, pointerTimeMs) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void beltsim_soundComplete(int handle, double endSec, double nowMs) {
    web().soundComplete(static_cast<std::uint32_t>(handle), endSec, nowMs);
}

// A sound the page could not fetch or decode: it plays as a missing cue.
EMSCRIPTEN_KEEPALIVE void beltsim_soundFailed(int soundIndex) { web().soundFailed(soundIndex); }
// Another file stands for that sound now (a sound pack's, or the library's again).
EMSCRIPTEN_KEEPALIVE void beltsim_soundUsable(int soundIndex) { web().soundUsable(soundIndex); }

EMSCRIPTEN_KEEPALIVE void beltsim_httpOutcome(double requestId, int outcome, double nowMs) {
    web().httpOutcome(static_cast<std::uint64_t>(requestId), outcome, nowMs);
}

// Stops every playing sound of the app, as the rules' stop-all does.
EMSCRIPTEN_KEEPALIVE void beltsim_stopAll(double nowMs) { web().stopAll(nowMs); }

// Reduced motion: playing clips are drawn at rest (DisplayList).
EMSCRIPTEN_KEEPALIVE void beltsim_setReducedMotion(int on) { web().displayList().setReducedMotion(on != 0); }

// The path of the clip a tap at a stage point would reach, "" for none.
EMSCRIPTEN_KEEPALIVE const char* beltsim_hitPath(double x, double y) {
    static std::string out;
    beltsim::App* app = web().app();
    beltsim::Clip* hit = app ? app->hitTest(beltsim::Point{x, y}) : nullptr;
    out = hit ? beltsim::App::pathOf(*hit) : "";
    return out.c_str();
}

// Display list: build, then read count() records of DisplayList::fieldsPerEntry doubles.
EMSCRIPTEN_KEEPALIVE int beltsim_buildDisplayList() {
    web().displayList().build(web().app() ? web().app()->root() : nullptr);
    return web().displayList().count();
}
EMSCRIPTEN_KEEPALIVE const double* beltsim_displayData() { return web().displayList().data(); }
EMSCRIPTEN_KEEPALIVE double beltsim_displayHash() { return web().displayList().hash(); }

// Sound demand: the number of pairs (sound index, tier) when they changed
// since the last call, else -1.
EMSCRIPTEN_KEEPALIVE int beltsim_computeDemand() {
    if (!web().app()) return -1;
    const beltsim::Clip* root = web().app()->root();
    const auto* r = dynamic_cast<const beltsim::SimulatorRoot*>(root);
    bool changed = web().cueDemand().compute(root, r ? r->selectedKeyCues() : std::vector<int>{});
    return changed ? web().cueDemand().count() : -1;
}
EMSCRIPTEN_KEEPALIVE const std::int32_t* beltsim_demandData() { return web().cueDemand().data(); }

// The clip at a path as JSON: frame, label, playing, shown and stage bounds;
// "null" when there is no such clip.
EMSCRIPTEN_KEEPALIVE const char* beltsim_clipState(const char* path) {
    static std::string out;
    beltsim::App* app = web().app();
    beltsim::Clip* c = app ? app->findPath(path) : nullptr;
    if (!c) {
        out = "null";
        return out.c_str();
    }
    beltsim::Rect r = c->stageBounds();
    out = "{\"frame\":" + std::to_string(c->currentFrame()) + ",\"label\":\"" + jsonEscaped(c->currentLabel()) +
          "\",\"playing\":" + (c->isPlaying() ? "true" : "false") + ",\"shown\":" +
          (c->shownOnStage() ? "true" : "false") + ",\"symbol\":\"" + jsonEscaped(c->symbolName()) +
          "\",\"children\":" + std::to_string(c->numChildren()) + ",\"names\":[" + childNames(*c) + "],\"x\":" + number(r.x) +
          ",\"y\":" + number(r.y) + ",\"w\":" + number(r.w) + ",\"h\":" + number(r.h) + "}";
    return out.c_str();
}

// A stage point inside the clip at a path where a tap reaches that clip (or
// one of its children): its centre when a tap there does, otherwise the
// first point of a grid over its bounds that does. Writes x, y to out.
EMSCRIPTEN_KEEPALIVE int beltsim_tapPoint(const char* path, double* out) {
    beltsim::App* app = web().app();
    beltsim::Clip* c = app ? app->findPath(path) : nullptr;
    if (!c || !c->shownOnStage()) return 0;
    beltsim::Rect r = c->stageBounds();
    if (r.empty()) return 0;
    auto reaches = [&](beltsim::Point p) {
        for (beltsim::Clip* hit = app->hitTest(p); hit; hit = hit->parent())
            if (hit == c) return true;
        return false;
    };
    beltsim::Point centre = r.centre();
    if (reaches(centre)) {
        out[0] = centre.x, out[1] = centre.y;
        return 1;
    }
    constexpr int steps = 12;
    for (int j = 1; j < steps; ++j)
        for (int i = 1; i < steps; ++i) {
            beltsim::Point p{r.x + r.w * i / steps, r.y + r.h * j / steps};
            if (reaches(p)) {
                out[0] = p.x, out[1] = p.y;
                return 1;
            }
        }
    out[0] = centre.x, out[1] = centre.y;
    return 2;  // shown, but covered or insensitive
}

// 1 when a tap at the stage point would reach the clip at path (or one of
// its children), else 0.
EMSCRIPTEN_KEEPALIVE int beltsim_reaches(const char* path, double x, double y) {
    beltsim::App* app = web().app();
    beltsim::Clip* c = app ? app->findPath(path) : nullptr;
    if (!c) return 0;
    for (beltsim::Clip* hit = app->hitTest(beltsim::Point{x, y}); hit; hit = hit->parent())
        if (hit == c) return 1;
    return 0;
}

// The path of the part a new player should tap next, "" for none, and the
// stage rectangle to ring (x, y, w, h into out): the part's bounds, or for a
// part that fills most of the stage (the start screen's splash) its topmost
// child's.
EMSCRIPTEN_KEEPALIVE const char* beltsim_hint(double* out) {
    static std::string path;
    beltsim::App* app = web().app();
    const auto* root = app ? app->rootAs<beltsim::SimulatorRoot>() : nullptr;
    path = root ? beltsim::HintFinder(*root).next() : "";
    const beltsim::Clip* c = path.empty() ? nullptr : app->findPath(path);
    beltsim::Rect r = c ? c->stageBounds() : beltsim::Rect{};
    const double half = app ? app->library().stageWidth() * app->library().stageHeight() / 2 : 0;
    while (c && r.w * r.h > half && c->numChildren()) {
        c = c->childAt(c->numChildren() - 1);
        r = c->stageBounds();
    }
    out[0] = r.x, out[1] = r.y, out[2] = r.w, out[3] = r.h;
    return path.c_str();
}

// For each entry of the display list built last, a line: the path of its
// clip and 1 when taps can reach the clip (tap-enabled, in no insensitive
// subtree), else 0. The page's layout view reads it beside the list.
EMSCRIPTEN_KEEPALIVE const char* beltsim_layout() {
    static std::string out;
    out.clear();
    const beltsim::DisplayList& list = web().displayList();
    for (int i = 0; i < list.count(); ++i) {
        const beltsim::Clip* c = list.clip(i);
        bool sensitive = c->tapEnabled();
        for (const beltsim::Clip* p = c; p && sensitive; p = p->parent()) sensitive = p->tapChildrenEnabled();
        out += beltsim::App::pathOf(*c) + (sensitive ? "\t1\n" : "\t0\n");
    }
    return out.c_str();
}

// Names the code asked for that the library lacks, one a line.
EMSCRIPTEN_KEEPALIVE const char* beltsim_missing() {
    static std::string out;
    out.clear();
    if (beltsim::App* app = web().app())
        for (const std::string& m : app->missingNames()) out += m + "\n";
    return out.c_str();
}

// The belt on show and the selected key ("" when none), "belt\tkey", for
// naming a recording.
EMSCRIPTEN_KEEPALIVE const char* beltsim_beltAndKey() {
    static std::string out;
    beltsim::App* app = web().app();
    const auto* r = app ? dynamic_cast<const beltsim::SimulatorRoot*>(app->root()) : nullptr;
    out = r ? r->riderMember.henshinBelt + "\t" + r->riderMember.itemSelect.name : "\t";
    return out.c_str();
}

}  // extern "C"
