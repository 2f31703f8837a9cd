// beltsim-trace: runs the app on the headless backend with a scenario and
// prints its timeline. See --help.
#include "ScenarioRunner.h"
#include "SoundPack.h"
#include "SoundRenderer.h"

#include <fstream>
#include <iostream>
#include <charconv>
#include <string>

#ifndef BELTSIM_DEFAULT_LIBRARY
#define BELTSIM_DEFAULT_LIBRARY "library"
#endif

namespace {

constexpr const char* usage =
    "usage: beltsim-trace [--library DIR] [--pack DIR] [--uniform-duration MS] [--seed N] [--frames] [--ads-fail]\n"
    "                     [--render OUT.wav [--rate HZ]] [SCENARIO]\n"
    "Runs the app from virtual time 0 and reads scenario commands from SCENARIO or standard input:\n"
    "  tap PATH | wait MS | net ok [MS] | net error [MS] | net hang | seed N | state | show PATH | hint\n"
    "--pack DIR plays a sound pack's files (named by cue) over the library's; its report goes to standard error.\n"
    "--render OUT.wav writes the scenario's sound, as it would be heard, to a 16-bit stereo WAV file\n"
    "  (--rate HZ, default 48000); the timeline printed is the same.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string libraryDir = BELTSIM_DEFAULT_LIBRARY;
    std::string scenario;
    std::string packDir;
    std::string renderPath;
    int renderRate = 48000;
    beltsim::HeadlessOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "beltsim-trace: " << arg << " needs " << what << "\n" << usage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        } else if (arg == "--library") {
            libraryDir = value("a directory");
        } else if (arg == "--pack") {
            packDir = value("a directory");
        } else if (arg == "--uniform-duration") {
            std::string v = value("a number of milliseconds");
            double ms = -1;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), ms);
            if (ec != std::errc() || p != v.data() + v.size() || !(ms >= 0 && ms <= 1e10)) {
                std::cerr << "beltsim-trace: --uniform-duration takes a number of milliseconds from 0 to 10000000000, not " << v << "\n";
                return 2;
            }
            options.uniformDurationMs = ms;
        } else if (arg == "--seed") {
            std::string v = value("a number");
            std::uint64_t seed = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (ec != std::errc() || p != v.data() + v.size()) {
                std::cerr << "beltsim-trace: --seed takes a whole number, not " << v << "\n";
                return 2;
            }
            options.seed = seed;
        } else if (arg == "--render") {
            renderPath = value("a file name");
        } else if (arg == "--rate") {
            std::string v = value("a sample rate in Hz");
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), renderRate);
            std::string error;
            if (ec != std::errc() || p != v.data() + v.size()) renderRate = 0;
            if (!beltsim::SoundRenderer::validRate(renderRate, error)) {
                std::cerr << "beltsim-trace: --rate takes a whole number of Hz from " << beltsim::SoundRenderer::minRate
                          << " to " << beltsim::SoundRenderer::maxRate << ", not " << v << "\n";
                return 2;
            }
        } else if (arg == "--frames") {
            options.frames = true;
        } else if (arg == "--ads-fail") {
            options.adsFail = true;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            std::cerr << "beltsim-trace: unknown option " << arg << "\n" << usage;
            return 2;
        } else if (scenario.empty()) {
            scenario = arg;
        } else {
            std::cerr << "beltsim-trace: only one scenario file, not also " << arg << "\n";
            return 2;
        }
    }

    std::vector<std::string> errors;
    auto library = beltsim::loadCheckedLibrary(libraryDir, errors);
    if (!library) {
        for (const auto& e : errors) std::cerr << "beltsim-trace: " << e << "\n";
        return 2;
    }
    if (!packDir.empty()) {
        beltsim::PackReport report;
        std::string error;
        if (!beltsim::overlayPack(*library, packDir, report, error)) {
            std::cerr << "beltsim-trace: " << error << "\n";
            return 2;
        }
        for (const std::string& line : report.lines(packDir)) std::cerr << "beltsim-trace: " << line << "\n";
    }

    std::ifstream file;
    std::istream* in = &std::cin;
    if (!scenario.empty() && scenario != "-") {
        file.open(scenario);
        if (!file) {
            std::cerr << "beltsim-trace: cannot read scenario " << scenario << "\n";
            return 2;
        }
        in = &file;
    }

    std::ios::sync_with_stdio(false);
    auto lengths = renderPath.empty() ? std::map<std::string, double>{} : beltsim::SoundRenderer::lengthsOf(*library);
    beltsim::ScenarioRunner runner(std::move(library), options, std::cout);
    std::unique_ptr<beltsim::SoundRenderer> renderer;
    if (!renderPath.empty()) {
        renderer = std::make_unique<beltsim::SoundRenderer>(runner.headless());
        renderer->setLengths(std::move(lengths));
        renderer->setCutAtEnd(options.uniformDurationMs >= 0);
    }
    std::string error;
    if (!runner.start(error)) {
        std::cerr << "beltsim-trace: " << error << "\n";
        return 2;
    }
    bool ok = runner.run(*in, std::cerr);
    std::cout.flush();
    if (ok && renderer) {
        std::vector<std::string> warnings;
        ok = renderer->writeWav(renderPath, renderRate, runner.headless().now(), warnings, error);
        for (const std::string& w : warnings) std::cerr << "beltsim-trace: " << w << "\n";
        if (!ok) std::cerr << "beltsim-trace: " << error << "\n";
    }
    return ok ? 0 : 2;
}
