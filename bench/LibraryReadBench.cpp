// Reading the default library's manifest, as the web page does once both
// the module and the manifest have arrived (the phone waits on it), and
// computing which cues to hold decoded on a fresh main screen.
#include "core/SimulatorRoot.h"
#include "platform/CueDemand.h"
#include "platform/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace beltsim;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void ManifestRead(benchmark::State& state) {
    const std::string manifest = readFile(std::string(BELTSIM_DEFAULT_LIBRARY) + "/manifest.json");
    const std::string settings = readFile(std::string(BELTSIM_DEFAULT_LIBRARY) + "/settings.json");
    if (manifest.empty()) {
        state.SkipWithError("no manifest in the default library");
        return;
    }
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto library = Library::parse(manifest, settings, errors);
        benchmark::DoNotOptimize(library);
        if (!library) state.SkipWithError("the manifest did not parse");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * manifest.size()));
}
BENCHMARK(ManifestRead)->Unit(benchmark::kMillisecond);

// The demand after every event on the main screen: what the page recomputes
// a frame after anything happened.
void DemandOnMainScreen(benchmark::State& state) {
    std::vector<std::string> errors;
    auto library = Library::load(BELTSIM_DEFAULT_LIBRARY, errors);
    if (!library) {
        state.SkipWithError("the default library did not load");
        return;
    }
    HeadlessApp app(std::move(library), HeadlessOptions{});
    app.trace().setKeep(false);
    app.start();
    app.wait(3000);
    if (Clip* play = app.app().findPath("playButton")) app.app().tapClip(*play);
    app.wait(1000);
    CueDemand demand(app.library());
    const auto* root = app.app().rootAs<SimulatorRoot>();
    for (auto _ : state) {
        demand.compute(root, root->selectedKeyCues());
        benchmark::DoNotOptimize(demand.count());
    }
}
BENCHMARK(DemandOnMainScreen)->Unit(benchmark::kMicrosecond);

// The default library with one more symbol of N placements over four
// frames, placed on the root's first frame: reading it and starting the app
// (a quarter of them made at once) should grow linearly with N.
void ManyPlacements(benchmark::State& state) {
    std::string manifest = readFile(std::string(BELTSIM_DEFAULT_LIBRARY) + "/manifest.json");
    const std::string rootName = "{\"name\":\"SimulatorRoot\"";
    std::size_t root = manifest.find(rootName), children = manifest.find("\"children\":[", root);
    std::size_t symbols = manifest.find("\"symbols\":[");
    if (root == std::string::npos || children == std::string::npos || symbols == std::string::npos) {
        state.SkipWithError("the default manifest has another layout");
        return;
    }
    manifest.insert(children + 12, "{\"name\":\"crowd\",\"symbol\":\"Crowd\",\"from\":1,\"to\":1},");
    std::string crowd = "{\"name\":\"Crowd\",\"frames\":4,\"children\":[";
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        std::string f = std::to_string(1 + i % 4);
        crowd += (i ? "," : "") + std::string("{\"name\":\"c") + std::to_string(i) + "\",\"symbol\":\"keyTopButton\",\"from\":" + f +
                 ",\"to\":" + f + "}";
    }
    manifest.insert(symbols + 11, crowd + "]},");
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto library = Library::parse(manifest, "{}", errors);
        if (!library || !errors.empty()) {
            state.SkipWithError(errors.empty() ? "the manifest did not parse" : errors.front().c_str());
            return;
        }
        HeadlessApp app(std::move(library), HeadlessOptions{});
        app.trace().setKeep(false);
        app.start();
        benchmark::DoNotOptimize(app.app().root());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ManyPlacements)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
