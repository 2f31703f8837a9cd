/*
 * Moves a clip's playhead and keeps its children, their transforms and its frame actions in step
 * with it. The goto methods and tick() all lead to moveTo, which destroys and creates timeline
 * children, then interpolates their keyframes, then runs the frame's action. Any such action may
 * move or destroy the very clip that is running it, so code that goes on afterwards checks a
 * ClipRef and the current frame first. ClipRef relies on one slot table shared by all clips, which
 * the constructor and destructor maintain. The rest covers child order, ownership, geometry and
 * tap eligibility.
 */
#include "platform/Clip.h"

#include "platform/App.h"
#include "platform/Library.h"

#include <algorithm>
#include <cmath>

namespace beltsim {

namespace {

// The clip table behind ClipRef: slot index -> live clip and generation.
struct ClipSlot {
    Clip* clip = nullptr;
    // Counts how often the slot has been vacated, so a ref to an earlier occupant can be told from
    // one to the present clip.
    std::uint32_t generation = 1;
};

std::vector<ClipSlot>& slots() {
    static std::vector<ClipSlot> table(1);  // slot 0 is never used
    return table;
}

// Indices of vacated slots, reused last in, first out, so the table grows only when no slot is
// free.
std::vector<std::uint32_t>& freeSlots() {
    static std::vector<std::uint32_t> list;
    return list;
}

const std::string& emptyString() {
    static const std::string s;
    return s;
}

}  // namespace

// A null clip leaves the ref on slot 0, which get() reads as empty.
ClipRef::ClipRef(const Clip* clip) {
    if (clip == nullptr) return;
    index_ = clip->slot_;
    generation_ = slots()[index_].generation;
}

// Resolves to nullptr once the clip is gone, even if its slot was reused. A ref taken to slot 3 at
// generation 1 fails after that clip dies, because the slot is then at generation 2.
Clip* ClipRef::get() const {
    if (index_ == 0) return nullptr;
    const auto& slot = slots()[index_];
    return slot.generation == generation_ ? slot.clip : nullptr;
}

// The 1 subtracted is the reserved slot 0.
std::size_t Clip::liveCount() { return slots().size() - 1 - freeSlots().size(); }

Clip::Clip() {
    auto& table = slots();
    if (!freeSlots().empty()) {
        slot_ = freeSlots().back();
        freeSlots().pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(table.size());
        table.push_back({});
    }
    // The slot's generation is left as the last destructor set it; resetting it would revive refs
    // to the earlier occupant.
    table[slot_].clip = this;
}

Clip::~Clip() {
    // Children go first, top-most first, so that none outlives its parent.
    while (!children_.empty()) children_.pop_back();
    // The slot is cleared only after the children are gone, so a ref to this clip still resolves
    // while they are being destroyed.
    auto& slot = slots()[slot_];
    slot.clip = nullptr;
    ++slot.generation;
    freeSlots().push_back(slot_);
}

const std::string& Clip::symbolName() const { return symbol_ ? symbol_->name : emptyString(); }

int Clip::totalFrames() const { return symbol_ ? symbol_->frames : 1; }

// Picks the label with the greatest frame at or before the playhead: with "none" on 1 and "active"
// on 2, frame 5 gives "active". Before the first label the result is empty.
std::string Clip::currentLabel() const {
    if (!symbol_) return {};
    std::string best;
    int bestFrame = 0;
    for (const auto& [label, frame] : symbol_->labels) {
        if (frame <= frame_ && frame > bestFrame) {
            best = label;
            bestFrame = frame;
        }
    }
    return best;
}

// Returns 0 for an unknown label, which can't clash with a real frame because frames count from 1.
int Clip::frameOfLabel(std::string_view label) const {
    if (!symbol_) return 0;
    auto it = symbol_->labels.find(label);
    return it == symbol_->labels.end() ? 0 : it->second;
}

int Clip::resolveLabel(std::string_view label) {
    int frame = frameOfLabel(label);
    // A label outside the timeline (a bad library) is as good as missing:
    // moving there would destroy every placement, the caller's own clip too.
    if (frame < 1 || frame > totalFrames()) frame = 0;
    if (frame == 0 && app_) app_->noteMissing("label " + symbolName() + ":" + std::string(label));
    return frame;
}

// Called before the target is checked, so the observer also hears of moves that turn out to change
// nothing.
void Clip::recordGoto(std::string_view target, bool play) {
    if (app_ && app_->observer()) app_->observer()->playheadMoved(*this, target, play);
}

// A number outside the timeline still stops the clip, whereas an unknown label leaves it playing.
// Going to the frame already shown does not run its action again.
void Clip::gotoAndStop(int frame) {
    recordGoto(std::to_string(frame), false);
    playing_ = false;
    if (frame >= 1 && frame <= totalFrames() && frame != frame_) moveTo(frame);
}

void Clip::gotoAndStop(std::string_view label) {
    recordGoto(label, false);
    int frame = resolveLabel(label);
    if (frame == 0) return;  // an unknown label leaves the playhead where it is
    playing_ = false;
    if (frame != frame_) moveTo(frame);
}

void Clip::gotoAndStopAfresh(std::string_view label) {
    recordGoto(label, false);
    int frame = resolveLabel(label);
    if (frame == 0) return;
    playing_ = false;
    if (frame != frame_) {
        moveTo(frame);
        return;
    }
    // Arriving again: the placements of this frame alone are destroyed and
    // created anew, in placement order, then the frame's action runs.
    ClipRef self = ref();
    for (std::size_t i = children_.size(); i-- > 0;) {
        // Destroying a clip runs its destructor, so the index is checked again in case the list
        // has shrunk.
        if (i >= children_.size()) continue;
        int pl = children_[i]->placement_;
        if (pl < 0) continue;
        const Placement& p = symbol_->placements[static_cast<std::size_t>(pl)];
        // Placements that span further frames are kept with their state; only those living on this
        // single frame are rebuilt.
        if (p.from == frame && p.to == frame) {
            std::unique_ptr<Clip> gone = std::move(children_[i]);
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            gone->parent_ = nullptr;
        }
    }
    for (std::size_t i = 0; i < symbol_->placements.size(); ++i) {
        const Placement& p = symbol_->placements[i];
        if (p.from == frame && p.to == frame) {
            createPlacement(i);
            // Creating a child runs its first-frame action, which may have moved or destroyed this
            // clip.
            if (!self || frame_ != frame) return;
        }
    }
    applyKeyframes();
    runFrameAction(frame);
}

void Clip::gotoAndPlay(int frame) {
    recordGoto(std::to_string(frame), true);
    play();
    if (frame >= 1 && frame <= totalFrames() && frame != frame_) moveTo(frame);
}

void Clip::gotoAndPlay(std::string_view label) {
    recordGoto(label, true);
    int frame = resolveLabel(label);
    if (frame == 0) return;
    play();
    if (frame != frame_) moveTo(frame);
}

// A clip with a single frame can't play. The app is told only on the change from stopped to
// playing, so repeated calls are harmless to its tick scheduling.
void Clip::play() {
    if (totalFrames() <= 1) {
        playing_ = false;
        return;
    }
    if (!playing_) {
        playing_ = true;
        if (app_) app_->clipStartedPlaying();
    }
}

void Clip::stop() { playing_ = false; }

// Actions for one frame add up and run in the order added. One added for the frame now showing
// waits until the playhead next arrives there.
void Clip::addFrameScript(int frame, Callback<void()> action) {
    frameScripts_[frame].push_back(std::move(action));
}

// Runs after the behaviour's constructor, so a constructor can register frame scripts but has no
// app, symbol or children yet. A null symbol leaves a clip of one frame without labels.
void Clip::init(App& app, const SymbolDef* symbol, std::string name) {
    app_ = &app;
    symbol_ = symbol;
    name_ = std::move(name);
    frame_ = 1;
}

// Playing starts before the first action so that a stop() in that action takes effect. Children
// are built first, hence their own first-frame actions run before this clip's, and onCreated()
// comes last.
void Clip::enterFirstFrame() {
    // Multi-frame clips play unless something stops them.
    if (totalFrames() > 1) play();
    if (symbol_) {
        for (std::size_t i = 0; i < symbol_->placements.size(); ++i)
            if (symbol_->placements[i].spans(1)) createPlacement(i);
    }
    applyKeyframes();
    runFrameAction(1);
    onCreated();
}

void Clip::createPlacement(std::size_t placementIndex) {
    const Placement& p = symbol_->placements[placementIndex];
    const SymbolDef* def = app_->library().symbol(p.symbol);
    if (!def) {
        app_->noteMissing("clip " + p.symbol);
        return;
    }
    // Keep timeline children in placement order; code-added children keep
    // their places. Searched from the top: placements are mostly created in
    // order, so the place is found at once and a frame's entry stays linear.
    std::size_t insertAt = children_.size();
    // With children of placements 0, 2 and -1 (added by code), creating placement 1 passes over -1
    // and 2, halts at 0 and inserts at index 1.
    for (; insertAt > 0; --insertAt) {
        int pl = children_[insertAt - 1]->placement_;
        if (pl >= 0 && static_cast<std::size_t>(pl) < placementIndex) break;
    }
    std::unique_ptr<Clip> made = app_->instantiate(*def, p.name);
    Clip* c = made.get();
    c->placement_ = static_cast<int>(placementIndex);
    c->visible_ = p.visible;
    c->parent_ = this;
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(made));
    ClipRef guard = c->ref();
    // Runs only once the child is linked and in the list, so its action can reach its parent and
    // the siblings already built. The child may no longer exist on return.
    c->enterFirstFrame();
    (void)guard;
}

void Clip::moveTo(int frame) {
    int from = frame_;
    // Set before any child is touched, so that actions of new children see the new frame and a
    // nested move can be detected by comparing frames.
    frame_ = frame;
    ClipRef self = ref();
    updateTimelineChildren(from, frame);
    if (!self) return;
    applyKeyframes();
    runFrameAction(frame);
}

// A child whose span covers both frames survives with its state. For a placement on frames 3 to 8,
// moving from 5 to 7 keeps the instance, 5 to 10 destroys it, and 10 back to 5 makes a new one.
void Clip::updateTimelineChildren(int from, int to) {
    if (!symbol_) return;
    // Leaving a span destroys the instance.
    for (std::size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        int pl = children_[i]->placement_;
        if (pl < 0) continue;
        const Placement& p = symbol_->placements[static_cast<std::size_t>(pl)];
        if (!p.spans(to)) {
            // Taken out of the list before it is destroyed, so the list holds no dying clip while
            // the destructor runs.
            std::unique_ptr<Clip> gone = std::move(children_[i]);
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            gone->parent_ = nullptr;
        }
    }
    // Entering a span creates a fresh instance.
    ClipRef self = ref();
    for (std::size_t i = 0; i < symbol_->placements.size(); ++i) {
        const Placement& p = symbol_->placements[i];
        if (p.spans(to) && !p.spans(from)) {
            createPlacement(i);
            if (!self || frame_ != to) return;  // a child's action moved or destroyed us
        }
    }
}

namespace {
double lerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

// Overwrites position, scale, rotation and alpha of every timeline child with keyframes, so values
// set by code on such a child last only until the next move. Children added by code are left
// alone.
void Clip::applyKeyframes() {
    if (!symbol_) return;
    for (auto& child : children_) {
        if (child->placement_ < 0) continue;
        const Placement& p = symbol_->placements[static_cast<std::size_t>(child->placement_)];
        if (p.keyframes.empty()) continue;
        const Keyframe* lo = &p.keyframes.front();
        const Keyframe* hi = lo;
        // Finds the keyframes on either side of the playhead and relies on them being in ascending
        // order. With keys on 1 and 11, frame 6 gives t = 5 / 10 = 0.5. Before the first key or
        // after the last, both pointers meet on that key and its values hold.
        for (const auto& k : p.keyframes) {
            if (k.frame <= frame_) lo = &k;
            if (k.frame >= frame_) {
                hi = &k;
                break;
            }
            hi = &k;
        }
        double t = (hi->frame == lo->frame) ? 0.0 : double(frame_ - lo->frame) / double(hi->frame - lo->frame);
        t = std::clamp(t, 0.0, 1.0);
        child->x_ = lerp(lo->x, hi->x, t);
        child->y_ = lerp(lo->y, hi->y, t);
        child->scaleX_ = lerp(lo->scaleX, hi->scaleX, t);
        child->scaleY_ = lerp(lo->scaleY, hi->scaleY, t);
        child->rotation_ = lerp(lo->rotation, hi->rotation, t);
        child->alpha_ = lerp(lo->alpha, hi->alpha, t);
    }
}

void Clip::runFrameAction(int frame) {
    ClipRef self = ref();
    // The library's stop frames apply before the scripts, so a script on the same frame can still
    // call play() and keep the clip running.
    if (symbol_ && std::find(symbol_->stopFrames.begin(), symbol_->stopFrames.end(), frame) != symbol_->stopFrames.end())
        playing_ = false;
    auto it = frameScripts_.find(frame);
    if (it == frameScripts_.end()) return;
    // Copy: an action may add scripts or destroy this clip.
    auto actions = it->second;
    for (auto& action : actions) {
        // Ends the run as soon as an action has destroyed the clip or sent it to another frame;
        // the remaining actions belong to a frame no longer shown.
        if (!self || frame_ != frame) return;
        action();
    }
}

void Clip::tick() {
    if (!playing_) return;
    int total = totalFrames();
    if (total <= 1) {
        playing_ = false;
        return;
    }
    // After the last frame the playhead wraps to 1, so a clip loops until something stops it.
    int next = frame_ >= total ? 1 : frame_ + 1;
    moveTo(next);
}

Clip* Clip::childAt(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Searches direct children only and returns the first match, the lowest in the stacking order when
// names repeat. Unlike child(), it does not record a missing name, which suits optional parts.
Clip* Clip::findChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Clip* Clip::child(std::string_view name) const {
    Clip* c = findChild(name);
    if (!c && app_) app_->noteMissing("child " + symbolName() + "/" + std::string(name));
    return c;
}

int Clip::childIndex(const Clip* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

Clip* Clip::addChild(std::unique_ptr<Clip> child) { return addChildAt(std::move(child), children_.size()); }

// An index past the end is clamped to the top. The returned pointer is a borrowed one, as this
// clip now owns the child.
Clip* Clip::addChildAt(std::unique_ptr<Clip> child, std::size_t index) {
    if (!child) return nullptr;
    if (child->parent_) {
        // Re-parenting is not used by the app; refuse rather than corrupt ownership.
        return nullptr;
    }
    index = std::min(index, children_.size());
    Clip* raw = child.get();
    raw->parent_ = this;
    // Marks the child as added by code: timeline moves then neither destroy it nor apply keyframes
    // to it.
    raw->placement_ = -1;
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    return raw;
}

// Changes the stacking order only, and does nothing unless both clips are children of this one.
void Clip::swapChildren(Clip* first, Clip* second) {
    int i = childIndex(first), j = childIndex(second);
    if (i < 0 || j < 0) return;
    std::swap(children_[static_cast<std::size_t>(i)], children_[static_cast<std::size_t>(j)]);
}

// Destroys the child on return, so pointers to it must not be used afterwards; a clip that isn't a
// child here is ignored.
void Clip::removeChild(Clip* child) {
    int i = childIndex(child);
    if (i < 0) return;
    std::unique_ptr<Clip> gone = std::move(children_[static_cast<std::size_t>(i)]);
    children_.erase(children_.begin() + i);
    gone->parent_ = nullptr;
}

// Every clip up the chain must be visible with alpha above zero, and the chain must end at the
// app's root; a detached tree is not on stage.
bool Clip::shownOnStage() const {
    const Clip* c = this;
    while (c) {
        if (!c->visible_ || c->alpha_ <= 0) return false;
        if (!c->parent_) return app_ && c == app_->root();
        c = c->parent_;
    }
    return false;
}

Matrix Clip::localMatrix() const { return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_); }

Matrix Clip::stageMatrix() const {
    Matrix m = localMatrix();
    // Each ancestor's matrix goes on the left, so the clip's own transform applies first and the
    // root's last.
    for (const Clip* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

// Covers the shapes of the current frame and the visible children, recursively. A child with zero
// alpha still counts here, although hasHitArea() skips it.
Rect Clip::localBounds() const {
    Rect r;
    if (symbol_) {
        for (const auto& s : symbol_->shapes)
            if (s.spans(frame_)) r = r.united(s.bounds());
    }
    for (const auto& c : children_)
        if (c->visible_) r = r.united(c->localMatrix().apply(c->localBounds()));
    return r;
}

Rect Clip::stageBounds() const {
    Matrix m = parent_ ? parent_->stageMatrix() : Matrix{};
    return m.apply(localMatrix().apply(localBounds()));
}

// Takes a point in the clip's own coordinates and tests its own shapes, not those of its children.
bool Clip::drawingContains(Point p) const {
    if (!symbol_) return false;
    for (const auto& s : symbol_->shapes) {
        if (!s.spans(frame_) || !s.hit) continue;
        if (s.kind == "ellipse") {
            double rx = s.w / 2, ry = s.h / 2;
            if (rx <= 0 || ry <= 0) continue;
            // Scales the offset from the centre by the radii. For an ellipse at (10, 10) sized 40
            // by 20, point (45, 25) gives 0.75² + 0.5² = 0.8125, inside; (48, 28) gives 0.9² +
            // 0.8² = 1.45, outside though within the bounding box.
            double dx = (p.x - (s.x + rx)) / rx, dy = (p.y - (s.y + ry)) / ry;
            if (dx * dx + dy * dy <= 1.0) return true;
        } else if (s.bounds().contains(p)) {
            return true;
        }
    }
    return false;
}

int Clip::onTap(TapHandler handler) {
    int id = nextTapId_++;
    tapHandlers_.emplace_back(id, std::move(handler));
    return id;
}

void Clip::removeTapHandler(int id) {
    std::erase_if(tapHandlers_, [id](const auto& h) { return h.first == id; });
}

// Any scope but subtree leaves the children's flag as it was, so a subtree switched off must be
// switched on again with the subtree scope.
void Clip::setTapEnabled(bool enabled, TapScope scope) {
    tapSelf_ = enabled;
    if (scope == TapScope::subtree) tapChildren_ = enabled;
}

// A clip with its own taps disabled can still qualify through a visible child, unless taps on its
// children are off too.
bool Clip::hasHitArea() const {
    if (tapSelf_ && symbol_) {
        for (const auto& s : symbol_->shapes)
            if (s.spans(frame_) && s.hit && !s.bounds().empty()) return true;
    }
    if (!tapChildren_) return false;
    for (const auto& c : children_)
        if (c->visible_ && c->alpha_ > 0 && c->hasHitArea()) return true;
    return false;
}

bool Clip::tappable() const {
    if (!shownOnStage()) return false;
    // Only the ancestors' flag for children matters; an ancestor that ignores taps on itself does
    // not block this clip.
    for (const Clip* p = parent_; p; p = p->parent_)
        if (!p->tapChildren_) return false;
    return hasHitArea();
}

}  // namespace beltsim
