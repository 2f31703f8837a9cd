#pragma once

#include "platform/App.h"
#include "platform/TraceFormat.h"
#include "platform/headless/HeadlessSound.h"

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace beltsim {

// Scripted network: each request completes, fails or hangs as told.
class HeadlessHttp : public HttpBackend {
public:
    enum class Mode { ok, error, hang };
    HeadlessHttp(EventLoop& loop, HttpLoader& loader) : loop_(loop), loader_(loader) {}
    void setMode(Mode mode, double delayMs) { mode_ = mode, delayMs_ = delayMs; }
    void load(std::uint64_t requestId, const std::string& url) override;
    void abandon(std::uint64_t requestId) override;
    std::size_t requests() const { return requests_; }
    const std::string& lastUrl() const { return lastUrl_; }

private:
    EventLoop& loop_;
    HttpLoader& loader_;
    Mode mode_ = Mode::ok;
    double delayMs_ = 0;
    std::size_t requests_ = 0;
    std::string lastUrl_;
    std::map<std::uint64_t, EventId> pending_;
};

class HeadlessAds : public AdService {
public:
    explicit HeadlessAds(App& app) : app_(app) {}
    void setFailing(bool failing) { failing_ = failing; }
    ServiceResult initialise() override;
    ServiceResult showBanner(int width, int height, BannerCorner corner, const std::string& unitId) override;

private:
    App& app_;
    bool failing_ = false;
};

// Records what the app does as timeline lines: "T start CUE loops=N",
// "T stop CUE", "T end CUE", "T log TEXT", "T banner WxH CORNER" and, when
// asked for, "T goto PATH TARGET stop|play". T is the virtual time in whole ms.
class TraceRecorder : public TraceFormat {
public:
    explicit TraceRecorder(const EventLoop& loop) : loop_(loop) {}
    void setEcho(std::ostream* out) { echo_ = out; }
    void setKeep(bool keep) { keep_ = keep; }
    void setWarnings(std::ostream* out) { warnings_ = out; }

    void warning(const std::string& text) override;
    const std::vector<std::string>& warnings() const { return warningLines_; }
    void line(const std::string& body) override;  // "T " + body

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    std::uint64_t hash() const { return hash_; }

private:
    const EventLoop& loop_;
    bool keep_ = true;
    std::ostream* echo_ = nullptr;
    std::ostream* warnings_ = nullptr;
    std::vector<std::string> lines_;
    std::vector<std::string> warningLines_;
    std::uint64_t hash_ = 1469598103934665603ull;
};

struct HeadlessOptions {
    double uniformDurationMs = -1;  // < 0: the library's durations
    std::uint64_t seed = 1;
    bool frames = false;
    bool adsFail = false;
};

// One app on the headless backend: the library, the scripted services, the
// trace. Used by the scenario runner, the tests and the benchmarks.
class HeadlessApp {
public:
    HeadlessApp(std::unique_ptr<Library> library, const HeadlessOptions& options);
    ~HeadlessApp();
    App& app() { return *app_; }
    TraceRecorder& trace() { return *trace_; }
    HeadlessHttp& http() { return *http_; }
    HeadlessAds& ads() { return *ads_; }
    HeadlessSound& soundBackend() { return *sound_; }
    Library& library() { return *library_; }
    bool start() { return app_->start(); }
    void wait(double ms) { app_->loop().runUntil(app_->loop().now() + ms); }
    double now() const { return app_->loop().now(); }

private:
    std::unique_ptr<Library> library_;
    std::unique_ptr<App> app_;
    std::unique_ptr<TraceRecorder> trace_;
    std::unique_ptr<HeadlessSound> sound_;
    std::unique_ptr<HeadlessHttp> http_;
    std::unique_ptr<HeadlessAds> ads_;
};

}  // namespace beltsim
