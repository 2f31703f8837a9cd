/*
 * Runs an app with simulated services and records what it does. HTTP outcomes are posted on the
 * app's event loop, a banner is only reported to the observer, and observed events become timed
 * lines that feed a running hash. HeadlessApp owns the library and connects these parts to the
 * app.
 */
#include "platform/headless/HeadlessBackend.h"

#include <cmath>

namespace beltsim {

void HeadlessHttp::load(std::uint64_t requestId, const std::string& url) {
    ++requests_;
    lastUrl_ = url;
    // Nothing is posted, so the request stays outstanding until a later load replaces it.
    if (mode_ == Mode::hang) return;
    HttpOutcome outcome = mode_ == Mode::ok ? HttpOutcome::complete : HttpOutcome::ioError;
    pending_[requestId] = loop_.postAfter(delayMs_, [this, requestId, outcome] {
        // Dropped once its timer fires, so pending_ holds only timers that can still be cancelled.
        pending_.erase(requestId);
        loader_.deliver(requestId, outcome);
    });
}

void HeadlessHttp::abandon(std::uint64_t requestId) {
    if (auto it = pending_.find(requestId); it != pending_.end()) {
        loop_.cancel(it->second);
        pending_.erase(it);
    }
}

ServiceResult HeadlessAds::initialise() {
    if (failing_) return {false, "advertising service unavailable"};
    return {};
}

ServiceResult HeadlessAds::showBanner(int width, int height, BannerCorner corner, const std::string& unitId) {
    if (failing_) return {false, "advertising service unavailable"};
    if (unitId.empty()) return {false, "no banner unit identifier"};
    if (app_.observer()) app_.observer()->bannerShown(width, height, corner);
    return {};
}

void TraceRecorder::line(const std::string& body) {
    // Whole milliseconds, rounded down: an event at 1999.7 is written as 1999.
    std::string text = std::to_string(static_cast<long long>(std::floor(loop_.now()))) + " " + body;
    for (unsigned char ch : text) hash_ = (hash_ ^ ch) * 1099511628211ull;
    hash_ = (hash_ ^ '\n') * 1099511628211ull;
    if (echo_) *echo_ << text << '\n';
    if (keep_) lines_.push_back(std::move(text));
}

void TraceRecorder::warning(const std::string& text) {
    warningLines_.push_back(text);
    if (warnings_) *warnings_ << "beltsim: " << text << '\n';
}

HeadlessApp::HeadlessApp(std::unique_ptr<Library> library, const HeadlessOptions& options)
    : library_(std::move(library)) {
    // A negative value keeps the library's own durations; 0 counts as a setting.
    if (options.uniformDurationMs >= 0) library_->setUniformDuration(options.uniformDurationMs);
    // Made without backends first, since the parts below need the app, its loop or its services;
    // they are attached afterwards.
    app_ = std::make_unique<App>(*library_, Backends{});
    trace_ = std::make_unique<TraceRecorder>(app_->loop());
    trace_->setFrames(options.frames);
    sound_ = std::make_unique<HeadlessSound>(app_->loop(), app_->sound());
    http_ = std::make_unique<HeadlessHttp>(app_->loop(), app_->http());
    ads_ = std::make_unique<HeadlessAds>(*app_);
    ads_->setFailing(options.adsFail);
    app_->setBackends(Backends{sound_.get(), http_.get(), ads_.get()});
    app_->sound().setObserver(trace_.get());
    app_->setObserver(trace_.get());
    app_->random().reseed(options.seed);
}

HeadlessApp::~HeadlessApp() {
    // Goes before the backends and recorder, so calls it makes while closing still find them
    // alive.
    app_.reset();
}

}  // namespace beltsim
