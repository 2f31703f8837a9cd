#pragma once

#include "platform/Callback.h"

#include "platform/ClipRef.h"
#include "platform/Geometry.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

class App;
struct SymbolDef;
struct Placement;

struct TapEvent {
    Point stagePoint;
    ClipRef target;
};

using TapHandler = Callback<void(const TapEvent&)>;

enum class TapScope { self, subtree };

// A Clip is an element of the display tree with a timeline.
//
// Frames are numbered from 1. The clip's library symbol gives its frame count,
// its labels, the child placements of each frame span and the drawing of each
// frame. Moving the playhead to another frame first updates the timeline
// children (placements whose span starts are created afresh, placements whose
// span ends are destroyed, placements spanning both frames keep their
// instance), then runs that frame's action once. A goto to the frame the clip
// is already on changes no children and runs no action; it only sets playing or
// stopped. A playing clip advances one frame per tick of the library's frame
// rate and wraps from its last frame to frame 1; a one-frame clip never
// advances.
//
// Frame actions are code registered by the behaviour class (addFrameScript);
// the library may add plain stop frames for art clips that have no behaviour.
//
// Children added by code stay until code removes them. Index 0 is the
// bottom-most child. A clip owns its children; every other reference to a
// clip is a ClipRef, which turns into a no-op once the clip is gone.
class Clip {
public:
    Clip();
    virtual ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    App& app() const { return *app_; }
    ClipRef ref() const { return ClipRef(this); }
    // Clips alive in this process, of every app: what leak checks count.
    static std::size_t liveCount();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& symbolName() const;
    const SymbolDef* symbol() const { return symbol_; }
    // The placement of the parent's symbol that created this clip, -1 when code added it.
    int placementIndex() const { return placement_; }

    // Timeline.
    int currentFrame() const { return frame_; }
    int totalFrames() const;
    std::string currentLabel() const;  // label at or before the current frame, or ""
    int frameOfLabel(std::string_view label) const;  // 0 if absent
    bool isPlaying() const { return playing_; }
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    // As gotoAndStop, but a move to the frame the clip is on enters it again:
    // the placements of that frame alone come afresh and its action runs.
    void gotoAndStopAfresh(std::string_view label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void play();
    void stop();
    void addFrameScript(int frame, Callback<void()> action);

    // Tree.
    Clip* parent() const { return parent_; }
    std::size_t numChildren() const { return children_.size(); }
    Clip* childAt(std::size_t index) const;
    // Finds a direct child by instance name. A name the code relies on but the
    // library lacks is recorded as missing; use findChild where absence is a
    // normal case.
    Clip* child(std::string_view name) const;
    Clip* findChild(std::string_view name) const;
    template <class T>
    T* childAs(std::string_view name) const { return dynamic_cast<T*>(child(name)); }
    int childIndex(const Clip* child) const;  // -1 if not a child
    Clip* addChild(std::unique_ptr<Clip> child);
    Clip* addChildAt(std::unique_ptr<Clip> child, std::size_t index);
    void swapChildren(Clip* first, Clip* second);
    void removeChild(Clip* child);  // destroys it
    const std::vector<std::unique_ptr<Clip>>& children() const { return children_; }

    // Display.
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Itself and every ancestor visible and not fully transparent, and attached
    // to the root: what a person can see (and so tap).
    bool shownOnStage() const;
    double x() const { return x_; }
    double y() const { return y_; }
    void setPosition(double x, double y) { x_ = x; y_ = y; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    void setScale(double sx, double sy) { scaleX_ = sx; scaleY_ = sy; }
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct) { colorTransform_ = ct; }
    Matrix localMatrix() const;
    Matrix stageMatrix() const;
    Rect localBounds() const;  // drawing of the current frame and of the children, own space
    Rect stageBounds() const;
    bool drawingContains(Point local) const;

    // Taps. Handlers run on the target, then on each ancestor up to the root.
    int onTap(TapHandler handler);
    void removeTapHandler(int id);
    bool hasTapHandlers() const { return !tapHandlers_.empty(); }
    void setTapEnabled(bool enabled, TapScope scope = TapScope::self);
    bool tapEnabled() const { return tapSelf_; }
    bool tapChildrenEnabled() const { return tapChildren_; }
    // True when a person could tap this clip: shown, no ancestor insensitive,
    // and something sensitive is drawn in it (its own drawing or a child's).
    bool tappable() const;
    bool hasHitArea() const;

    // The cues this clip can start from its present state, beyond the cues
    // its class declares (a key's cues it holds on to) or instead of them
    // (a belt whose finishes follow the card it read), by library sound
    // index. Decides which cues are held decoded.
    enum class CueReach { adds, replaces };
    virtual CueReach cuesInReach(std::vector<int>& out) const { return CueReach::adds; }

protected:
    // Runs after the clip was created and attached, its frame-1 children
    // created and its frame-1 action run. Most behaviours need nothing here.
    virtual void onCreated() {}

private:
    friend class App;
    friend class ClipRef;

    void init(App& app, const SymbolDef* symbol, std::string name);
    void enterFirstFrame();
    void moveTo(int frame);
    void updateTimelineChildren(int from, int to);
    void applyKeyframes();
    void runFrameAction(int frame);
    void tick();
    void createPlacement(std::size_t placementIndex);
    void recordGoto(std::string_view target, bool play);
    int resolveLabel(std::string_view label);

    App* app_ = nullptr;
    const SymbolDef* symbol_ = nullptr;
    std::string name_;
    Clip* parent_ = nullptr;
    std::vector<std::unique_ptr<Clip>> children_;
    int placement_ = -1;  // index of the placement that created it, -1 when added by code
    int frame_ = 1;
    bool playing_ = false;
    std::map<int, std::vector<Callback<void()>>> frameScripts_;
    std::vector<std::pair<int, TapHandler>> tapHandlers_;
    int nextTapId_ = 1;
    bool visible_ = true;
    bool tapSelf_ = true;
    bool tapChildren_ = true;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    ColorTransform colorTransform_;
    std::uint32_t slot_ = 0;
};

}  // namespace beltsim
