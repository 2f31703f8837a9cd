/*
 * Runs one display tree: it builds clips from library symbols and their registered behaviours,
 * carries taps from the clip that was hit up to the stage listeners, and advances playing clips
 * once per tick. start and createClip both go through instantiate and then enterFirstFrame, which
 * a placed child gets from its parent clip instead. Ticks are armed one at a time, and arming ends
 * once nothing in the root tree plays. Names that the library or the behaviour table lacks are
 * collected in a set, and the caller goes on or gets an empty result.
 */
#include "platform/App.h"

#include "platform/Behaviours.h"


namespace beltsim {

App::App(const Library& library, Backends backends) : library_(library), backends_(backends) {
    sound_.setBackend(backends_.sound);
    http_.setBackend(backends_.http);
}

void App::setBackends(Backends backends) {
    backends_ = backends;
    sound_.setBackend(backends_.sound);
    http_.setBackend(backends_.http);
}

App::~App() {
    // Destroy the tree before the services its clips may refer to.
    root_.reset();
}

bool App::start() {
    const SymbolDef* def = library_.symbol(library_.rootSymbol());
    if (!def) {
        noteMissing("clip " + library_.rootSymbol());
        return false;
    }
    // The tree is stored in root_ before its first frame runs, so frame-1 actions can already
    // reach it through root().
    root_ = instantiate(*def, "");
    root_->enterFirstFrame();
    return true;
}

void App::log(const std::string& text) {
    if (observer_) observer_->logLine(text);
}

void App::warn(const std::string& text) {
    if (observer_) observer_->warning(text);
}

std::unique_ptr<Clip> App::instantiate(const SymbolDef& def, std::string_view instanceName) {
    std::unique_ptr<Clip> clip;
    if (!def.className.empty()) {
        if (const BehaviourInfo* info = Behaviours::instance().find(def.className)) clip = info->factory();
        else noteMissing("class " + def.className);
    }
    // A class name that is not registered still yields a plain Clip, so the symbol's timeline and
    // children work without the behaviour.
    if (!clip) clip = std::make_unique<Clip>();
    clip->init(*this, &def, std::string(instanceName));
    return clip;
}

std::unique_ptr<Clip> App::createClip(std::string_view symbol, std::string_view instanceName) {
    const SymbolDef* def = library_.symbol(symbol);
    if (!def) {
        noteMissing("clip " + std::string(symbol));
        return nullptr;
    }
    std::unique_ptr<Clip> clip = instantiate(*def, instanceName);
    // This runs before the clip has a parent, so its frame-1 code cannot look upwards; the caller
    // adds it to the tree afterwards.
    clip->enterFirstFrame();
    return clip;
}

SoundAsset App::createSound(std::string_view exportName) {
    const SoundDef* def = library_.sound(exportName);
    if (!def) {
        noteMissing("sound " + std::string(exportName));
        return {};
    }
    return SoundAsset(&sound_, def);
}

void App::noteMissing(std::string what) { missing_.insert(std::move(what)); }

int App::addStageTapListener(TapHandler handler) {
    int id = nextStageListener_++;
    stageListeners_.emplace_back(id, std::move(handler));
    return id;
}

void App::removeStageTapListener(int id) {
    std::erase_if(stageListeners_, [id](const auto& l) { return l.first == id; });
}

Clip* App::hitTestClip(Clip& clip, const Matrix& parentMatrix, Point stagePoint) const {
    if (!clip.visible() || clip.alpha() <= 0) return nullptr;
    Matrix m = parentMatrix * clip.localMatrix();
    if (clip.tapChildrenEnabled()) {
        // The highest index is tried first, so of two overlapping children the later one wins, and
        // the clip's own drawing counts only when no child was hit.
        for (std::size_t i = clip.numChildren(); i-- > 0;) {
            if (Clip* hit = hitTestClip(*clip.childAt(i), m, stagePoint)) return hit;
        }
    } else {
        // An insensitive subtree swallows nothing and is passed over whole.
        return nullptr;
    }
    // The stage point is taken back into the clip's own coordinates: for a clip moved 100 to the
    // right, stage x 130 is tested as 30.
    if (clip.tapEnabled() && clip.drawingContains(m.inverted().apply(stagePoint))) return &clip;
    return nullptr;
}

Clip* App::hitTest(Point stagePoint) const {
    if (!root_) return nullptr;
    return hitTestClip(*root_, Matrix{}, stagePoint);
}

bool App::tapAt(Point stagePoint) {
    Clip* target = hitTest(stagePoint);
    if (!target) {
        // A tap on empty stage still reaches the stage listeners.
        TapEvent event{stagePoint, {}};
        // Handlers may add or remove listeners, so the loop walks a copy; a listener removed by an
        // earlier one still gets this event.
        auto listeners = stageListeners_;
        for (auto& [id, fn] : listeners) fn(event);
        return false;
    }
    tapClip(*target, stagePoint);
    return true;
}

void App::tapClip(Clip& target) { tapClip(target, target.stageBounds().centre()); }

void App::tapClip(Clip& target, Point stagePoint) {
    TapEvent event{stagePoint, target.ref()};
    // The whole path is recorded before any handler runs, so the ancestors are those at the moment
    // of the tap even if a handler rearranges the tree.
    std::vector<ClipRef> path;
    for (Clip* c = &target; c; c = c->parent()) path.push_back(c->ref());
    for (const ClipRef& ref : path) {
        Clip* c = ref.get();
        if (!c) continue;  // destroyed by an earlier handler
        auto handlers = c->tapHandlers_;
        for (auto& [id, fn] : handlers) {
            // Once a handler has destroyed this clip its other handlers are dropped, but the walk
            // goes on to the ancestors.
            if (!ref) break;
            fn(event);
        }
    }
    auto listeners = stageListeners_;
    for (auto& [id, fn] : listeners) fn(event);
}

Clip* App::findPath(std::string_view path) const {
    Clip* c = root_.get();
    if (!c) return nullptr;
    if (path == "." || path.empty()) return c;
    // For "a/b" the first round looks up "a" and sets pos to 2, the second looks up "b". An empty
    // part, as in "a//b" or "a/", gives nullptr. A failed lookup is not noted as missing.
    std::size_t pos = 0;
    while (pos <= path.size() && c) {
        std::size_t slash = path.find('/', pos);
        std::string_view part = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (part.empty()) return nullptr;
        c = c->findChild(part);
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return c;
}

std::string App::pathOf(const Clip& clip) {
    std::vector<std::string> parts;
    for (const Clip* c = &clip; c && c->parent(); c = c->parent())
        parts.push_back(c->name().empty() ? "<" + c->symbolName() + ">" : c->name());
    if (parts.empty()) return ".";
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += *it;
    }
    return out;
}

void App::clipStartedPlaying() { scheduleTick(); }

void App::scheduleTick() {
    // One armed tick serves all clips, so more of them starting to play adds nothing.
    if (tickScheduled_) return;
    int rate = library_.frameRate() > 0 ? static_cast<int>(library_.frameRate()) : 30;
    // Ticks fall on a fixed grid from time 0; a clip set playing at t first
    // advances on the first tick strictly after t.
    std::uint64_t next = EventLoop::tickAfter(loop_.now(), rate);
    // Keeps the index rising: if tick 12 was the last one and 12 comes out again, 13 is armed.
    if (next <= tickIndex_) next = tickIndex_ + 1;
    tickIndex_ = next;
    tickScheduled_ = true;
    loop_.armTick(next, rate, [this] { frameTick(); });
}

void App::frameTick() {
    // Cleared first, so a clip that starts playing during this tick can arm the next one; the call
    // at the end then returns at once.
    tickScheduled_ = false;
    bool anyPlaying = false;
    if (root_) {
        tickTree(*root_);
        // Walk once more to see whether anything still plays.
        std::vector<const Clip*> stack{root_.get()};
        while (!stack.empty() && !anyPlaying) {
            const Clip* c = stack.back();
            stack.pop_back();
            if (c->isPlaying()) anyPlaying = true;
            for (const auto& ch : c->children()) stack.push_back(ch.get());
        }
    }
    if (anyPlaying) scheduleTick();
}

void App::tickTree(Clip& clip) {
    // Collect first: frame actions may add or destroy clips while we walk.
    std::vector<ClipRef> order;
    std::vector<Clip*> stack{&clip};
    while (!stack.empty()) {
        Clip* c = stack.back();
        stack.pop_back();
        if (c->isPlaying()) order.push_back(c->ref());
        // Pushed in reverse so that the first child is popped first: a clip ticks before its
        // children, and siblings in list order.
        for (std::size_t i = c->numChildren(); i-- > 0;) stack.push_back(c->childAt(i));
    }
    for (const ClipRef& ref : order)
        if (Clip* c = ref.get()) c->tick();
}

}  // namespace beltsim
