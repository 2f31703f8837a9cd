#pragma once

#include "platform/Clip.h"
#include "platform/EventLoop.h"
#include "platform/Library.h"
#include "platform/Network.h"
#include "platform/Sound.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

// What the app reports to whoever watches it (the scenario runner, the web
// trace): log lines, the banner, and playhead moves made by code.
class AppObserver {
public:
    virtual ~AppObserver() = default;
    virtual void logLine(const std::string& text) = 0;
    virtual void bannerShown(int width, int height, BannerCorner corner) = 0;
    // A problem for the person running the app (a bad setting), not a log line of the app.
    virtual void warning(const std::string& text) { (void)text; }
    virtual void playheadMoved(const Clip& clip, std::string_view target, bool play) { (void)clip, (void)target, (void)play; }
};

struct Backends {
    SoundBackend* sound = nullptr;
    HttpBackend* http = nullptr;
    AdService* ads = nullptr;
};

// The runtime: library, event loop, services and the display tree of one app.
class App {
public:
    App(const Library& library, Backends backends);
    ~App();

    // Creates the root clip from the library's root symbol; its frame-1 action
    // runs the start-up. Returns false when the library has no root symbol.
    bool start();
    void setBackends(Backends backends);

    const Library& library() const { return library_; }
    EventLoop& loop() { return loop_; }
    Timers& timers() { return timers_; }
    SoundService& sound() { return sound_; }
    HttpLoader& http() { return http_; }
    AdService* ads() { return backends_.ads; }
    Random& random() { return random_; }
    const Settings& settings() const { return library_.settings(); }
    void log(const std::string& text);
    void warn(const std::string& text);
    void setObserver(AppObserver* observer) { observer_ = observer; }
    AppObserver* observer() const { return observer_; }

    Clip* root() const { return root_.get(); }
    template <class T>
    T* rootAs() const { return dynamic_cast<T*>(root_.get()); }

    // Creates a clip by library symbol name: its behaviour attached, its
    // frame-1 children built and its frame-1 action run. nullptr when the
    // library has no such symbol (recorded as missing).
    std::unique_ptr<Clip> createClip(std::string_view symbol, std::string_view instanceName = {});
    // The sound exported under this name, or an empty asset (recorded as missing).
    SoundAsset createSound(std::string_view exportName);

    // Stage taps. A tap at a point targets the topmost tappable clip whose
    // drawing contains it; a tap on a clip targets that clip at its centre.
    // Handlers run on the target, each ancestor, then the stage listeners.
    int addStageTapListener(TapHandler handler);
    void removeStageTapListener(int id);
    Clip* hitTest(Point stagePoint) const;
    bool tapAt(Point stagePoint);  // false when nothing was hit
    void tapClip(Clip& target);
    void tapClip(Clip& target, Point stagePoint);

    // Clip paths: instance names from the root joined by '/', the root is ".".
    Clip* findPath(std::string_view path) const;
    static std::string pathOf(const Clip& clip);

    // Names the code asked for that the library lacks ("sound X", "clip X",
    // "child S/X", "label S:X"). A complete library leaves this empty.
    const std::set<std::string>& missingNames() const { return missing_; }
    void noteMissing(std::string what);

    // Playing clips advance at the library's frame rate.
    void clipStartedPlaying();

private:
    friend class Clip;
    std::unique_ptr<Clip> instantiate(const SymbolDef& def, std::string_view instanceName);
    void frameTick();
    void tickTree(Clip& clip);
    Clip* hitTestClip(Clip& clip, const Matrix& parentMatrix, Point stagePoint) const;
    void scheduleTick();

    const Library& library_;
    Backends backends_;
    EventLoop loop_;
    Timers timers_{loop_};
    SoundService sound_;
    HttpLoader http_;
    Random random_;
    AppObserver* observer_ = nullptr;
    std::unique_ptr<Clip> root_;
    std::vector<std::pair<int, TapHandler>> stageListeners_;
    int nextStageListener_ = 1;
    std::set<std::string> missing_;
    std::uint64_t tickIndex_ = 0;
    bool tickScheduled_ = false;
};

}  // namespace beltsim
