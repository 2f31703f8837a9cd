#pragma once

#include "GestureFuzzer.h"

#include "platform/CueDemand.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace beltsim {

// Checks, on a headless session, what the web page relies on to play every
// cue the moment the rules ask for it: each cue the app starts was in the
// needed tier of the demand computed after the event before (the page keeps
// those decoded). Also weighs the needed tier as decoded audio, per screen.
//
// It stands between the app and the headless sound backend to see each
// start before it plays.
class DemandWatcher : public SessionWatcher, public SoundBackend {
public:
    // bytesPerMs: what a ms of decoded cue holds (mono float samples at the
    // library's rate: 22.05 kHz gives 88.2).
    explicit DemandWatcher(double bytesPerMs = 88.2) : bytesPerMs_(bytesPerMs) {}

    void attach(HeadlessApp& app) override;
    std::optional<Violation> afterEvent(HeadlessApp& app) override;

    void start(std::uint32_t handleId, const SoundDef& def, double startMs, int repeatCount) override;
    void stop(std::uint32_t handleId) override;
    void allStopped() override;

    // The heaviest needed tier seen on each screen (the root's label), in bytes.
    const std::map<std::string, double>& peakNeededBytes() const { return peak_; }
    // Cues started that the demand before did not name as needed, with the
    // screen they started on.
    const std::map<std::string, std::set<std::string>>& uncovered() const { return uncovered_; }
    // Every cue started, counted.
    std::size_t starts() const { return starts_; }
    // Whether a miss is a violation (the default) or only recorded.
    void setStrict(bool strict) { strict_ = strict; }

private:
    void refresh();

    double bytesPerMs_;
    bool strict_ = true;
    HeadlessApp* app_ = nullptr;
    std::unique_ptr<CueDemand> demand_;
    std::vector<char> needed_;
    std::optional<Violation> found_;
    std::map<std::string, double> peak_;
    std::map<std::string, std::set<std::string>> uncovered_;
    std::size_t starts_ = 0;
};

}  // namespace beltsim
