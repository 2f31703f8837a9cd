/*
 * Defines the calls that carry sound, trace, network and banner requests from C++ to the page's
 * host object. Strings arrive as pointers into module memory and are copied into JS strings, so
 * the host may keep them after the call returns.
 */
#include "platform/web/JsBridge.h"

#include <emscripten.h>

// Bodies run in the module's JS scope; Module.host is the page's host object.

EM_JS(void, js_soundStart,
      (std::uint32_t handle, std::uint32_t soundIndex, double startMs, int repeatCount, double chainEndSec,
       int chainFrom, double traceMs, double tapDelayMs),
      { Module.host.soundStart(handle, soundIndex, startMs, repeatCount, chainEndSec, chainFrom, traceMs, tapDelayMs); });

// handles is a byte address, while HEAPU32 counts 4-byte words: address 4096 with 3 handles gives
// elements 1024 to 1026. The subarray is a view, not a copy, so later writes to that memory show
// through.
EM_JS(void, js_soundStop, (const std::uint32_t* handles, int count, int silenceTails),
      { Module.host.soundStop(HEAPU32.subarray(handles >> 2, (handles >> 2) + count), silenceTails !== 0); });

EM_JS(void, js_traceStart, (double traceMs, const char* body), { Module.host.traceStart(traceMs, UTF8ToString(body)); });

EM_JS(void, js_traceLine, (double traceMs, const char* body), { Module.host.traceLine(traceMs, UTF8ToString(body)); });

EM_JS(void, js_warning, (const char* text), { Module.host.warning(UTF8ToString(text)); });

EM_JS(void, js_httpLoad, (double requestId, const char* url), { Module.host.httpLoad(requestId, UTF8ToString(url)); });

EM_JS(void, js_httpAbandon, (double requestId), { Module.host.httpAbandon(requestId); });

EM_JS(int, js_adsInitialise, (), { return Module.host.adsInitialise() ? 1 : 0; });

EM_JS(int, js_adsShowBanner, (int width, int height, const char* unitId),
      { return Module.host.adsShowBanner(width, height, UTF8ToString(unitId)) ? 1 : 0; });
