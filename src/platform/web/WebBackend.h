#pragma once

#include "platform/App.h"
#include "platform/TraceFormat.h"
#include "platform/CueDemand.h"
#include "platform/web/DisplayList.h"

#include <memory>
#include <string>
#include <vector>

namespace beltsim {

// What the page is delivering right now, so that a cue started during the
// delivery knows why it starts: a tap (delay from the pointer event to the
// start call) or another cue's completion (start at that cue's end on the
// audio clock).
struct Delivery {
    enum class Kind { none, tap, completion } kind = Kind::none;
    double pointerTimeMs = 0;  // page clock of the pointer event
    double chainEndSec = -1;   // audio clock time the completed cue ends
    int chainFrom = -1;        // handle whose completion is delivered
};

// Cues play in the page's Web Audio engine; it reports each completion
// through WebApp::soundComplete.
//
// Stops go to the page together, right after the next start call of the
// event being handled, or when it is handled (flush): the stop-all in front
// of most taps' cues then costs their start call nothing. The page silences
// a stopped cue at once on the audio clock either way.
//
// The page knows each play by a handle of its own, never given twice, while
// the sound service reuses its slots at once: a stop still on its way can't
// reach the play started in the same slot, nor can a late completion.
class WebSound : public SoundBackend {
public:
    WebSound(const EventLoop& loop, const Delivery& delivery) : loop_(loop), delivery_(delivery) {
        stops_.reserve(16);
    }
    void start(std::uint32_t slot, const SoundDef& def, double startMs, int repeatCount) override;
    void stop(std::uint32_t slot) override;
    void allStopped() override;
    void flush();
    // The page's play of this handle has ended: the slot it played in, or -1
    // when the handle names no play now (stopped, or its slot started again).
    std::int64_t ended(std::uint32_t pageHandle);

private:
    const EventLoop& loop_;
    const Delivery& delivery_;
    std::vector<std::uint32_t> pageHandles_;  // by slot, 0 for none
    std::uint32_t lastHandle_ = 0;
    std::vector<std::uint32_t> stops_;
    bool silenceTails_ = false;
};

// The probe through fetch; a new load aborts the one still outstanding.
class WebHttp : public HttpBackend {
public:
    void load(std::uint64_t requestId, const std::string& url) override;
    void abandon(std::uint64_t requestId) override;
};

// A house banner drawn by the page: no third-party code is loaded.
class WebAds : public AdService {
public:
    explicit WebAds(App& app) : app_(app) {}
    ServiceResult initialise() override;
    ServiceResult showBanner(int width, int height, BannerCorner corner, const std::string& unitId) override;

private:
    App& app_;
};

// Trace lines in the beltsim-trace format, written to the page. Lines are
// queued with their time and written by flush() once the event that caused
// them is handled, so that formatting them never delays a cue's start call.
// Start lines go out through their own call, which pairs each with its play
// (in start order) to add the tap delay and chain gap.
class WebTrace : public TraceFormat {
public:
    explicit WebTrace(const EventLoop& loop) : loop_(loop) { queue_.reserve(64); }
    void soundStarted(const std::string& cue, int repeatCount) override;
    void soundStopped(const std::string& cue) override;
    void soundEnded(const std::string& cue) override;
    void warning(const std::string& text) override;
    void line(const std::string& body) override;
    void flush();

private:
    enum class Kind { start, stop, end, text };
    struct Pending {
        Kind kind;
        double timeMs;
        const std::string* cue;  // the library's own name, alive as long as the app
        int repeatCount;
        std::string text;
    };
    const EventLoop& loop_;
    std::vector<Pending> queue_;
    bool flushing_ = false;
    bool writingStart_ = false;
    double writingTimeMs_ = 0;
};

// Trace time: whole ms since start-up, as beltsim-trace prints it.
double traceTime(const EventLoop& loop);

// The app running in the page: library, runtime, backends.
class WebApp {
public:
    // Parses the library; problems are reported as warnings. False when the
    // manifest can't be used at all.
    bool load(std::string_view manifestJson, std::string_view settingsJson, bool frames);
    // Checks the library against what the code addresses; problems are
    // warnings. Kept apart from load so that it can wait until the app runs.
    void validate();
    bool start(double nowMs);
    void advance(double nowMs);
    bool tap(double stageX, double stageY, double nowMs, double pointerTimeMs);
    void soundComplete(std::uint32_t handle, double endSec, double nowMs);
    // The page could not fetch or decode the library's sound at this index.
    void soundFailed(int soundIndex);
    // Another file stands for that sound now: it may play again.
    void soundUsable(int soundIndex);
    void httpOutcome(std::uint64_t requestId, int outcome, double nowMs);
    // The app's stop-all, from the page (hidden, interrupted, the settings' button).
    void stopAll(double nowMs);
    double nextEventTime() const;
    // Moves on whenever the app handled anything (an event of its loop, a
    // tap, a completion, a probe outcome): until it does, the screen is as
    // it was.
    double activity() const;

    App* app() { return app_.get(); }
    const Library* library() const { return library_.get(); }
    DisplayList& displayList() { return displayList_; }
    CueDemand& cueDemand();

private:
    // What an event's handling leaves for the page, sent once it is handled.
    void finish();

    std::unique_ptr<Library> library_;
    std::unique_ptr<App> app_;
    Delivery delivery_;
    std::unique_ptr<WebTrace> trace_;
    std::unique_ptr<WebSound> sound_;
    WebHttp http_;
    std::unique_ptr<WebAds> ads_;
    DisplayList displayList_;
    std::unique_ptr<CueDemand> cueDemand_;
    std::uint64_t handled_ = 0;
};

}  // namespace beltsim
