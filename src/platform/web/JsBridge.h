#pragma once

#include <cstdint>

// The JS half of the browser backend, called from C++. Each function forwards
// to the host object the page passed to the module factory (web/main.js).
extern "C" {
// Starts a cue. chainEndSec >= 0 when the start happens while the completion
// of handle chainFrom is delivered: the cue then starts at that audio time.
// tapDelayMs >= 0 when the start happens while a tap is dispatched.
void js_soundStart(std::uint32_t handle, std::uint32_t soundIndex, double startMs, int repeatCount,
                   double chainEndSec, int chainFrom, double traceMs, double tapDelayMs);
// Stops count handles (in that order); then, when silenceTails is set (a
// stop-all), also silences the cues whose completion went out early but which
// still sound for their last moments.
void js_soundStop(const std::uint32_t* handles, int count, int silenceTails);
// The start line of the earliest started cue that has none yet.
void js_traceStart(double traceMs, const char* body);
void js_traceLine(double traceMs, const char* body);
void js_warning(const char* text);
void js_httpLoad(double requestId, const char* url);
void js_httpAbandon(double requestId);
int js_adsInitialise();
int js_adsShowBanner(int width, int height, const char* unitId);
}
