// libFuzzer entry: each input is one session of gestures on a fresh app.
// A broken invariant aborts, so libFuzzer keeps the input that broke it.
#include "GestureFuzzer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifndef BELTSIM_DEFAULT_LIBRARY
#define BELTSIM_DEFAULT_LIBRARY "library"
#endif

namespace {

const beltsim::Library& library() {
    static std::unique_ptr<beltsim::Library> lib = [] {
        const char* dir = std::getenv("BELTSIM_LIBRARY");
        std::vector<std::string> errors;
        auto l = beltsim::Library::load(dir ? dir : BELTSIM_DEFAULT_LIBRARY, errors);
        if (!l || !errors.empty()) {
            for (const auto& e : errors) std::fprintf(stderr, "beltsim-fuzz-gestures: %s\n", e.c_str());
            std::abort();
        }
        return l;
    }();
    return *lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static beltsim::GestureFuzzer fuzzer(library(), 1000);
    beltsim::BufferSource source(data, size);
    beltsim::SessionResult r = fuzzer.runSession(source, 4000);
    if (r.violation) {
        std::fprintf(stderr, "beltsim-fuzz-gestures: invariant \"%s\" broke at gesture %llu (%s): %s\n",
                     r.violation->invariant.c_str(), static_cast<unsigned long long>(r.failedGesture),
                     r.lastGesture.c_str(), r.violation->detail.c_str());
        std::abort();
    }
    return 0;
}
