/*
 * Connects the app's runtime to the page: sounds, requests, banners and trace lines go out through
 * the js_ functions, and the page's events come in through WebApp. An entry point that handles a
 * timed event first runs the loop to the page's time, then delivers the event, then calls finish()
 * to send queued stops and trace lines. delivery_ is shared with WebSound and describes a tap or
 * completion only while it is delivered, so that a cue started then knows its cause. load() has to
 * succeed before events are accepted.
 */
#include "platform/web/WebBackend.h"

#include "platform/web/JsBridge.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace beltsim {

double traceTime(const EventLoop& loop) { return std::floor(loop.now()); }

void WebSound::start(std::uint32_t slot, const SoundDef& def, double startMs, int repeatCount) {
    // Handles stay below 2^31: the page reads them as signed and unsigned alike.
    lastHandle_ = lastHandle_ >= 0x7fffffffu ? 1 : lastHandle_ + 1;
    if (slot >= pageHandles_.size()) pageHandles_.resize(slot + 1, 0);
    // A stop queued for this slot holds the old handle by value, so overwriting the entry doesn't
    // redirect it.
    pageHandles_[slot] = lastHandle_;
    double chainEnd = -1, tapDelay = -1;
    int chainFrom = -1;
    if (delivery_.kind == Delivery::Kind::completion) {
        chainEnd = delivery_.chainEndSec;
        chainFrom = delivery_.chainFrom;
    } else if (delivery_.kind == Delivery::Kind::tap) {
        // Both times are on the page's clock: a pointer event at 1000 ms and a start at 1012 ms
        // give 12.
        tapDelay = emscripten_get_now() - delivery_.pointerTimeMs;
    }
    js_soundStart(lastHandle_, static_cast<std::uint32_t>(def.index), startMs, repeatCount, chainEnd, chainFrom,
                  traceTime(loop_), tapDelay);
    flush();
}

void WebSound::stop(std::uint32_t slot) {
    if (slot >= pageHandles_.size() || pageHandles_[slot] == 0) return;
    stops_.push_back(pageHandles_[slot]);
    pageHandles_[slot] = 0;
}

void WebSound::allStopped() { silenceTails_ = true; }

void WebSound::flush() {
    // A stop-all with no handle left to stop must still reach the page for the tails.
    if (stops_.empty() && !silenceTails_) return;
    js_soundStop(stops_.data(), static_cast<int>(stops_.size()), silenceTails_ ? 1 : 0);
    stops_.clear();
    silenceTails_ = false;
}

std::int64_t WebSound::ended(std::uint32_t pageHandle) {
    // 0 marks a free slot, so searching for it would find one that plays nothing.
    if (pageHandle == 0) return -1;
    auto it = std::find(pageHandles_.begin(), pageHandles_.end(), pageHandle);
    if (it == pageHandles_.end()) return -1;
    *it = 0;
    return it - pageHandles_.begin();
}

void WebHttp::load(std::uint64_t requestId, const std::string& url) {
    js_httpLoad(static_cast<double>(requestId), url.c_str());
}

void WebHttp::abandon(std::uint64_t requestId) { js_httpAbandon(static_cast<double>(requestId)); }

ServiceResult WebAds::initialise() {
    if (!js_adsInitialise()) return {false, "the banner slot is not available"};
    return {};
}

ServiceResult WebAds::showBanner(int width, int height, BannerCorner corner, const std::string& unitId) {
    if (unitId.empty()) return {false, "no banner unit identifier"};
    if (!js_adsShowBanner(width, height, unitId.c_str())) return {false, "the banner could not be shown"};
    if (app_.observer()) app_.observer()->bannerShown(width, height, corner);
    return {};
}

void WebTrace::soundStarted(const std::string& cue, int repeatCount) {
    queue_.push_back({Kind::start, traceTime(loop_), &cue, repeatCount, {}});
}
void WebTrace::soundStopped(const std::string& cue) { queue_.push_back({Kind::stop, traceTime(loop_), &cue, 0, {}}); }
void WebTrace::soundEnded(const std::string& cue) { queue_.push_back({Kind::end, traceTime(loop_), &cue, 0, {}}); }

void WebTrace::line(const std::string& body) {
    // During flush() the formatted text comes back here and is written at once under the queued
    // entry's time; queuing it would grow the vector being iterated.
    if (!flushing_) {
        queue_.push_back({Kind::text, traceTime(loop_), nullptr, 0, body});
        return;
    }
    if (writingStart_) js_traceStart(writingTimeMs_, body.c_str());
    else js_traceLine(writingTimeMs_, body.c_str());
}

void WebTrace::flush() {
    if (flushing_ || queue_.empty()) return;
    flushing_ = true;
    for (const Pending& p : queue_) {
        writingTimeMs_ = p.timeMs;
        writingStart_ = p.kind == Kind::start;
        switch (p.kind) {
        // The qualified names skip the overrides above, which would queue the entry again.
        case Kind::start: TraceFormat::soundStarted(*p.cue, p.repeatCount); break;
        case Kind::stop: TraceFormat::soundStopped(*p.cue); break;
        case Kind::end: TraceFormat::soundEnded(*p.cue); break;
        case Kind::text: line(p.text); break;
        }
    }
    writingStart_ = false;
    flushing_ = false;
    queue_.clear();
}

void WebTrace::warning(const std::string& text) { js_warning(text.c_str()); }

bool WebApp::load(std::string_view manifestJson, std::string_view settingsJson, bool frames) {
    std::vector<std::string> errors;
    library_ = Library::parse(manifestJson, settingsJson, errors);
    for (const std::string& e : errors) js_warning(e.c_str());
    if (!library_) return false;

    // The app comes first with empty backends, because the sound and trace objects need its loop
    // and the banner service needs the app itself.
    app_ = std::make_unique<App>(*library_, Backends{});
    trace_ = std::make_unique<WebTrace>(app_->loop());
    trace_->setFrames(frames);
    sound_ = std::make_unique<WebSound>(app_->loop(), delivery_);
    ads_ = std::make_unique<WebAds>(*app_);
    app_->setBackends(Backends{sound_.get(), &http_, ads_.get()});
    app_->sound().setObserver(trace_.get());
    app_->setObserver(trace_.get());
    cueDemand_.reset();
    return true;
}

CueDemand& WebApp::cueDemand() {
    // Built on first use, after start-up: reading the library stays short.
    if (!cueDemand_) cueDemand_ = std::make_unique<CueDemand>(*library_);
    return *cueDemand_;
}

void WebApp::validate() {
    if (library_)
        for (const std::string& p : library_->validate()) js_warning(p.c_str());
}

bool WebApp::start(double nowMs) {
    if (!app_) return false;
    app_->loop().runUntil(nowMs);
    ++handled_;
    bool started = app_->start();
    finish();
    return started;
}

void WebApp::advance(double nowMs) {
    if (!app_) return;
    app_->loop().runUntil(nowMs);
    finish();
}

bool WebApp::tap(double stageX, double stageY, double nowMs, double pointerTimeMs) {
    if (!app_ || !app_->root()) return false;
    advance(nowMs);
    // Set only after advance(), so that cues started by loop events due before the tap aren't
    // counted as answers to it. The old value is put back so that later cues aren't either.
    Delivery outer = delivery_;
    delivery_ = Delivery{Delivery::Kind::tap, pointerTimeMs};
    ++handled_;
    bool hit = app_->tapAt(Point{stageX, stageY});
    delivery_ = outer;
    finish();
    return hit;
}

void WebApp::soundComplete(std::uint32_t handle, double endSec, double nowMs) {
    if (!app_) return;
    advance(nowMs);
    // The loop may have stopped this cue during advance(), so the slot is looked up only now.
    // ended() also frees it, before complete() can lead to another start there.
    std::int64_t slot = sound_->ended(handle);
    if (slot < 0) return;  // stopped meanwhile, or gone with its sound's data
    Delivery outer = delivery_;
    delivery_ = Delivery{Delivery::Kind::completion, 0, endSec, static_cast<int>(handle)};
    ++handled_;
    app_->sound().complete(static_cast<std::uint32_t>(slot));
    delivery_ = outer;
    finish();
}

void WebApp::soundFailed(int soundIndex) {
    if (!app_ || !library_ || soundIndex < 0 || static_cast<std::size_t>(soundIndex) >= library_->sounds().size()) return;
    app_->sound().markUnplayable(library_->sounds()[static_cast<std::size_t>(soundIndex)]);
}

void WebApp::soundUsable(int soundIndex) {
    if (!app_ || !library_ || soundIndex < 0 || static_cast<std::size_t>(soundIndex) >= library_->sounds().size()) return;
    app_->sound().markPlayable(library_->sounds()[static_cast<std::size_t>(soundIndex)]);
}

void WebApp::httpOutcome(std::uint64_t requestId, int outcome, double nowMs) {
    if (!app_) return;
    advance(nowMs);
    static constexpr HttpOutcome outcomes[] = {HttpOutcome::complete, HttpOutcome::ioError, HttpOutcome::securityError};
    // The page's number indexes the table: 0 complete, 1 I/O error, 2 security error. Another
    // number is dropped, though the clock has moved on by then.
    if (outcome < 0 || outcome > 2) return;
    ++handled_;
    app_->http().deliver(requestId, outcomes[outcome]);
    finish();
}

double WebApp::activity() const {
    // Loop events are counted by the loop, deliveries from the page by handled_; an advance with
    // nothing due leaves the sum unchanged.
    return app_ ? static_cast<double>(app_->loop().delivered() + handled_) : 0;
}

void WebApp::stopAll(double nowMs) {
    if (!app_) return;
    advance(nowMs);
    app_->sound().stopAll();
    finish();
}

void WebApp::finish() {
    // Stops go first, so that formatting trace lines doesn't hold them up.
    sound_->flush();
    trace_->flush();
}

double WebApp::nextEventTime() const {
    if (!app_) return -1;
    double t = app_->loop().nextTime();
    // Infinity stands for no event to wait for; the page gets -1 instead.
    return std::isinf(t) ? -1 : t;
}

}  // namespace beltsim
