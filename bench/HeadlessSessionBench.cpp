// Scripted sessions on the headless backend: how fast the runtime and the
// rules run 10,000 taps and waits (the floor of fuzzing and soak runs).
#include "core/SimulatorRoot.h"
#include "platform/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace beltsim;

std::unique_ptr<HeadlessApp> mainScreenApp() {
    std::vector<std::string> errors;
    auto library = Library::load(BELTSIM_DEFAULT_LIBRARY, errors);
    if (!library) return nullptr;
    HeadlessOptions options;
    options.uniformDurationMs = 1000;
    auto app = std::make_unique<HeadlessApp>(std::move(library), options);
    app->trace().setKeep(false);
    app->start();
    app->wait(3000);
    if (Clip* play = app->app().findPath("playButton")) app->app().tapClip(*play);
    return app;
}

// Taps at seeded random stage points (whatever is drawn there is hit, as a
// restless child's fingers would) with short waits between.
void RandomTapSession(benchmark::State& state) {
    const int operations = static_cast<int>(state.range(0));
    std::size_t delivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = mainScreenApp();
        if (!app) {
            state.SkipWithError("the default library did not load");
            return;
        }
        Random random(7);
        state.ResumeTiming();
        for (int i = 0; i < operations; ++i) {
            if (i % 2 == 0) {
                app->app().tapAt({random.next() * 1280, random.next() * 720});
                app->app().loop().runDue();
            } else {
                app->wait(random.next() * 600);
            }
        }
        delivered += app->app().loop().delivered();
        benchmark::DoNotOptimize(app->trace().hash());
    }
    state.counters["events"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RandomTapSession)->Arg(10000)->Unit(benchmark::kMillisecond);

// The main road by paths: pick a key in the key menu, tap it through the
// belt's steps and finishes, press its top button, eject; over and over.
void MainRoadSession(benchmark::State& state) {
    const int operations = static_cast<int>(state.range(0));
    const std::vector<std::string> road = {
        "displaySelectLumbrel/activeButton",
        "areaMenuList/areaBuckle/menuSelectSuper",
        "areaMenuList/areaBuckle/menuItemGaldry",
        "areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril",
        "areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/activeButtonOver",
        "areaVantorDriver/areaKeyOver/areaTembrilkey/ridecard/baseTembril",
        "areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril",
        "areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/activeButtonOver",
        "areaVantorDriver/impactButton",
        "areaVantorDriver/areaKeyUnder/areaTembrilkey/ridecard/baseTembril",
        "displaySelectLumbrel/removeButton",
    };
    std::size_t taps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = mainScreenApp();
        if (!app) {
            state.SkipWithError("the default library did not load");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < operations; ++i) {
            if (i % 2 == 0) {
                Clip* c = app->app().findPath(road[(i / 2) % road.size()]);
                if (c && c->tappable()) {
                    app->app().tapClip(*c);
                    app->app().loop().runDue();
                    ++taps;
                }
            } else {
                app->wait(350);
            }
        }
        benchmark::DoNotOptimize(app->trace().hash());
    }
    state.counters["taps"] = benchmark::Counter(static_cast<double>(taps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MainRoadSession)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
