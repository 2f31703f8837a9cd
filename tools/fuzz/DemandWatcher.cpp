/*
 * Acts as the app's sound backend: checks each start against the set of needed cues, then forwards
 * it to the headless backend. The set is recomputed after an event, so starts within an event are
 * judged by the state before it. attach must come first, since the rest works through the app it
 * stores. Peaks and misses add up across attaches.
 */
#include "DemandWatcher.h"

#include "core/SimulatorRoot.h"

namespace beltsim {

void DemandWatcher::attach(HeadlessApp& app) {
    app_ = &app;
    demand_ = std::make_unique<CueDemand>(app.library());
    // All zero until the first refresh, so a cue started before then counts as a miss.
    needed_.assign(app.library().sounds().size(), 0);
    found_.reset();
    app.app().setBackends(Backends{this, &app.http(), &app.ads()});
}

void DemandWatcher::refresh() {
    const auto* root = app_->app().rootAs<SimulatorRoot>();
    if (!root) return;
    demand_->compute(root, root->selectedKeyCues());
    std::fill(needed_.begin(), needed_.end(), 0);
    double bytes = 0;
    const auto& sounds = app_->library().sounds();
    for (int i = 0; i < demand_->count(); ++i) {
        int index = demand_->data()[2 * i];
        if (demand_->data()[2 * i + 1] < static_cast<int>(CueDemand::Tier::needed)) continue;
        needed_[static_cast<std::size_t>(index)] = 1;
        // At 88.2 bytes per ms, a 1000 ms cue adds 88200.
        bytes += sounds[static_cast<std::size_t>(index)].durationMs * bytesPerMs_;
    }
    std::string screen = root->currentFrame() == 1 ? "start" : root->currentLabel();
    double& peak = peak_[screen];
    if (bytes > peak) peak = bytes;
}

std::optional<Violation> DemandWatcher::afterEvent(HeadlessApp&) {
    // Hands a miss over once and leaves needed_ unrefreshed until the next call.
    if (found_) return std::exchange(found_, std::nullopt);
    refresh();
    return std::nullopt;
}

void DemandWatcher::start(std::uint32_t handleId, const SoundDef& def, double startMs, int repeatCount) {
    ++starts_;
    if (def.index < needed_.size() && !needed_[def.index]) {
        const auto* root = app_->app().rootAs<SimulatorRoot>();
        std::string screen = !root ? "?" : root->currentFrame() == 1 ? "start" : root->currentLabel();
        uncovered_[screen].insert(def.cue);
        // Keeps the first miss until afterEvent collects it; later ones only reach uncovered_.
        if (strict_ && !found_)
            found_ = Violation{"demand", def.cue + " started on " + screen + " without being in the needed tier"};
    }
    app_->soundBackend().start(handleId, def, startMs, repeatCount);
}

void DemandWatcher::stop(std::uint32_t handleId) { app_->soundBackend().stop(handleId); }

void DemandWatcher::allStopped() { app_->soundBackend().allStopped(); }

}  // namespace beltsim
