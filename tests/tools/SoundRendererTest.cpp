// Rendering a run's sound to a file: cues placed at their start instants,
// loops, the stop fade, the limiter, a pack's files, and the runner's
// --render option.
#include "ScenarioRunner.h"
#include "SoundPack.h"
#include "SoundRenderer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace beltsim::test {
namespace {

namespace fs = std::filesystem;

// Fixture files are at the render's rate, so no resampling blurs their edges.
constexpr int rate = 8000;
constexpr std::int16_t level = 3277;  // 0.1 of full scale: a sum of a few never reaches the limiter

// A 16-bit mono WAV file: each sample from its index.
template <typename Sample>
void writeWav(const fs::path& file, int frames, Sample sample) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* snd = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(snd, nullptr) << file;
    std::vector<std::int16_t> data(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) data[static_cast<std::size_t>(i)] = sample(i);
    sf_writef_short(snd, data.data(), frames);
    sf_close(snd);
}

int framesOf(double ms) { return static_cast<int>(std::lround(ms * rate / 1000)); }

// Renders into memory: the left channel (the fixtures are mono, so both sides agree).
std::vector<std::int16_t> renderLeft(SoundRenderer& renderer, double untilMs, std::vector<std::string>* warnings = nullptr) {
    std::vector<std::int16_t> stereo;
    auto sink = [](void* context, const std::int16_t* frames, std::size_t count) {
        auto* out = static_cast<std::vector<std::int16_t>*>(context);
        out->insert(out->end(), frames, frames + 2 * count);
        return true;
    };
    std::vector<std::string> w;
    std::string error;
    EXPECT_TRUE(renderer.render(rate, untilMs, sink, &stereo, warnings ? *warnings : w, error)) << error;
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        EXPECT_EQ(stereo[i], stereo[i + 1]) << "frame " << i / 2;
        left.push_back(stereo[i]);
    }
    return left;
}

class SoundRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("beltsim-render-test-" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "pack");
    }
    void TearDown() override { fs::remove_all(work); }

    // A headless app whose cue plays the given file, for plays made by hand.
    void startWith(const std::string& cue, const fs::path& file, HeadlessOptions options = {}) {
        std::vector<std::string> errors;
        auto library = loadCheckedLibrary(BELTSIM_DEFAULT_LIBRARY, errors);
        ASSERT_TRUE(library) << errors.front();
        SF_INFO info{};
        SNDFILE* snd = sf_open(file.c_str(), SFM_READ, &info);
        ASSERT_NE(snd, nullptr);
        sf_close(snd);
        library->replaceSound(cue, file.string(), info.frames * 1000.0 / info.samplerate);
        auto lengths = SoundRenderer::lengthsOf(*library);
        app = std::make_unique<HeadlessApp>(std::move(library), options);
        renderer = std::make_unique<SoundRenderer>(*app);
        renderer->setLengths(std::move(lengths));
        renderer->setCutAtEnd(options.uniformDurationMs >= 0);
        sound = app->app().createSound(cue + "Class");
        ASSERT_FALSE(sound.empty());
    }
    void waitUntil(double ms) { app->app().loop().runUntil(ms); }

    fs::path work;
    // The renderer stands in front of an app's backend: it goes first.
    std::unique_ptr<HeadlessApp> app;
    std::unique_ptr<ScenarioRunner> runner;
    std::unique_ptr<SoundRenderer> renderer;
    SoundAsset sound;
};

TEST_F(SoundRendererTest, LoopsRepeatTheFileFromItsStartInstant) {
    // 100 ms: 40 ms sounding, then silence, so each repetition shows.
    const int period = framesOf(100), on = framesOf(40);
    writeWav(work / "pulse.wav", period, [&](int i) { return static_cast<std::int16_t>(i < on ? level : 0); });
    startWith("vantorDriverSound", work / "pulse.wav");

    waitUntil(12.5);
    sound.play(Repeat{3});
    waitUntil(600);
    std::vector<std::int16_t> out = renderLeft(*renderer, 600);

    const int first = framesOf(12.5);
    for (int n = 0; n < static_cast<int>(out.size()); ++n) {
        const int k = n - first;
        const bool sounding = k >= 0 && k < 3 * period && k % period < on;
        ASSERT_EQ(out[static_cast<std::size_t>(n)], sounding ? level : 0) << "frame " << n;
    }
}

TEST_F(SoundRendererTest, AStopCutsWithAShortFadeAndAStartOffsetSkipsIn) {
    // A ramp, so that where a play starts in its file shows in its samples.
    const int length = framesOf(500);
    writeWav(work / "ramp.wav", length, [](int i) { return static_cast<std::int16_t>(1000 + i); });
    startWith("vantorDriverSound", work / "ramp.wav");

    SoundHandle h = sound.play(Repeat{9999});
    waitUntil(250);
    h.stop();
    waitUntil(300);
    sound.play(100);  // from 100 ms into the file
    waitUntil(900);
    std::vector<std::int16_t> out = renderLeft(*renderer, 900);

    const int cut = framesOf(250), fade = framesOf(SoundRenderer::fadeMs);
    for (int n = 0; n < cut; ++n) ASSERT_EQ(out[static_cast<std::size_t>(n)], 1000 + n) << "frame " << n;
    for (int n = cut + 1; n < cut + fade; ++n) {
        const auto at = static_cast<std::size_t>(n);
        ASSERT_LT(out[at], out[at - 1]) << "the fade falls at frame " << n;
        ASSERT_GT(out[at], 0) << "the fade is no hard cut, frame " << n;
    }
    for (int n = cut + fade; n < framesOf(300); ++n) ASSERT_EQ(out[static_cast<std::size_t>(n)], 0) << "frame " << n;

    const int second = framesOf(300), skip = framesOf(100);
    for (int n = second; n < second + length - skip; ++n)
        ASSERT_EQ(out[static_cast<std::size_t>(n)], 1000 + (n - second + skip)) << "frame " << n;
    for (int n = second + length - skip; n < static_cast<int>(out.size()); ++n)
        ASSERT_EQ(out[static_cast<std::size_t>(n)], 0) << "frame " << n;
}

TEST_F(SoundRendererTest, TheLimiterKeepsALoudMixBelowFullScale) {
    writeWav(work / "loud.wav", framesOf(200), [](int) { return static_cast<std::int16_t>(16000); });
    startWith("vantorDriverSound", work / "loud.wav");
    for (int i = 0; i < 6; ++i) sound.play();  // six times half scale
    waitUntil(400);
    std::vector<std::int16_t> out = renderLeft(*renderer, 400);

    const int ceiling = static_cast<int>(std::lround(SoundRenderer::ceiling * 32767));
    int loudest = 0;
    for (std::int16_t v : out) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    EXPECT_LE(loudest, ceiling);
    EXPECT_GE(loudest, ceiling - 1) << "limited, not made quiet";
    // It sounds for as long as the file, no longer.
    EXPECT_NE(out[static_cast<std::size_t>(framesOf(199))], 0);
    EXPECT_EQ(out[static_cast<std::size_t>(framesOf(201))], 0);
}

// With uniform durations the file's own length is what sounds, and the
// trace's end instant cuts it when it comes first.
TEST_F(SoundRendererTest, UniformDurationsCutAtTheTraceEndButNeverLengthenAFile) {
    writeWav(work / "level.wav", framesOf(500), [](int) { return level; });
    struct Row { double uniformMs; double silentFromMs; };
    for (Row row : {Row{100, 100 + SoundRenderer::fadeMs}, Row{800, 500}}) {
        renderer.reset();
        HeadlessOptions options;
        options.uniformDurationMs = row.uniformMs;
        startWith("vantorDriverSound", work / "level.wav", options);
        sound.play();
        waitUntil(1000);
        std::vector<std::int16_t> out = renderLeft(*renderer, 1000);
        const int sounding = framesOf(std::min(row.uniformMs, 500.0));
        for (int n = 0; n < sounding; ++n) ASSERT_EQ(out[static_cast<std::size_t>(n)], level) << row.uniformMs << " frame " << n;
        for (int n = framesOf(row.silentFromMs); n < static_cast<int>(out.size()); ++n)
            ASSERT_EQ(out[static_cast<std::size_t>(n)], 0) << row.uniformMs << " frame " << n;
    }
}

TEST_F(SoundRendererTest, AnUnreadableFileIsSilentAndNamed) {
    writeWav(work / "short.wav", framesOf(100), [](int) { return level; });
    startWith("vantorDriverSound", work / "short.wav");
    sound.play();
    waitUntil(200);
    fs::remove(work / "short.wav");
    std::vector<std::string> warnings;
    std::vector<std::int16_t> out = renderLeft(*renderer, 200, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("short.wav"), std::string::npos) << warnings[0];
    for (std::int16_t v : out) ASSERT_EQ(v, 0);
}

// The main road with a pack that gives each of its cues a constant level:
// the render's level counts the cues sounding, so each of its rises is an
// onset and must sit on a start line of the trace (which prints whole ms).
TEST_F(SoundRendererTest, OnsetsOfTheMainRoadSitOnTheTraceStartLines) {
    std::ifstream in(std::string(BELTSIM_SCENARIO_DIR) + "/../e2e/scenarios/TransformOnMainBelt.scn");
    ASSERT_TRUE(in);
    std::string scenario((std::istreambuf_iterator<char>(in)), {});

    auto runScenario = [&](bool withPack, std::ostringstream& trace) {
        std::vector<std::string> errors;
        auto library = loadCheckedLibrary(BELTSIM_DEFAULT_LIBRARY, errors);
        ASSERT_TRUE(library);
        if (withPack) {
            PackReport report;
            std::string error;
            ASSERT_TRUE(overlayPack(*library, (work / "pack").string(), report, error)) << error;
            ASSERT_TRUE(report.undecodable.empty());
        }
        auto lengths = SoundRenderer::lengthsOf(*library);
        renderer.reset();  // it stands in front of the old runner's backend
        runner = std::make_unique<ScenarioRunner>(std::move(library), HeadlessOptions{}, trace);
        renderer = std::make_unique<SoundRenderer>(runner->headless());
        renderer->setLengths(std::move(lengths));
        std::string error;
        ASSERT_TRUE(runner->start(error)) << error;
        std::istringstream lines(scenario);
        std::ostringstream err;
        ASSERT_TRUE(runner->run(lines, err)) << err.str();
    };

    // The cues the road plays, each given a file at a constant level with
    // 10 ms of silence at its end, so that a cue chained at another's end
    // still rises; a loop's file is level throughout, so that its
    // repetitions join without a rise.
    std::ostringstream plain;
    runScenario(false, plain);
    std::set<std::string> cues;
    for (const auto& p : renderer->plays()) cues.insert(p.cue);
    ASSERT_GE(cues.size(), 5u);
    for (const std::string& cue : cues) {
        const bool loop = cue.find("Loop") != std::string::npos;
        const int frames = framesOf(loop ? 300 : 700), tail = loop ? 0 : framesOf(10);
        writeWav(work / "pack" / (cue + ".wav"), frames,
                 [&](int i) { return static_cast<std::int16_t>(i < frames - tail ? level : 0); });
    }

    std::ostringstream trace;
    runScenario(true, trace);
    std::vector<double> starts;
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        double t;
        std::string what, cue;
        words >> t >> what >> cue;
        if (what != "start") continue;
        ASSERT_TRUE(cues.count(cue)) << "the pack does not cover " << cue;
        starts.push_back(t);
    }
    ASSERT_GE(starts.size(), cues.size());

    const double untilMs = runner->headless().now();
    std::vector<std::int16_t> out = renderLeft(*renderer, untilMs);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(framesOf(untilMs)));
    std::vector<double> onsets;
    long before = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const long count = std::lround(out[n] / static_cast<double>(level));
        for (long k = before; k < count; ++k) onsets.push_back(n * 1000.0 / rate);
        before = count;
    }
    // A stop fades through in-between levels; what rises is an onset.
    ASSERT_EQ(onsets.size(), starts.size()) << trace.str();
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_GE(onsets[i], starts[i] - 1e-9) << "start line " << i;
        EXPECT_LT(onsets[i], starts[i] + 1) << "start line " << i;
    }
}

struct TraceRun {
    int status = -1;
    std::string out, err;
};

TraceRun runTrace(const std::string& args, const fs::path& scenario, const fs::path& dir) {
    std::string cmd = std::string(BELTSIM_TRACE_EXE) + " " + args + " " + scenario.string() + " >" +
                      (dir / "out").string() + " 2>" + (dir / "err").string();
    int raw = std::system(cmd.c_str());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
}

TEST_F(SoundRendererTest, TheRunnerWritesAStereoWavAndPrintsTheSameTrace) {
    const fs::path scenario = work / "in.scn";
    std::ofstream(scenario) << "wait 3000\ntap playButton\nwait 2500\n";
    TraceRun plain = runTrace("", scenario, work);
    ASSERT_EQ(plain.status, 0) << plain.err;

    struct Row { const char* args; int rate; };
    for (Row row : {Row{"", 48000}, Row{"--rate 22050", 22050}}) {
        const fs::path wav = work / "out.wav";
        TraceRun r = runTrace(std::string("--render ") + wav.string() + " " + row.args, scenario, work);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, plain.out);
        SF_INFO info{};
        SNDFILE* snd = sf_open(wav.c_str(), SFM_READ, &info);
        ASSERT_NE(snd, nullptr) << row.args;
        std::vector<short> data(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_short(snd, data.data(), info.frames);
        sf_close(snd);
        EXPECT_EQ(info.samplerate, row.rate);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(info.frames, std::llround(5.5 * row.rate));
        // Silent until the play tap's cue, which sounds.
        int loudestBefore = 0, loudestAfter = 0;
        for (sf_count_t i = 0; i < info.frames; ++i) {
            int& loudest = i < 3 * row.rate ? loudestBefore : loudestAfter;
            loudest = std::max(loudest, std::abs(static_cast<int>(data[static_cast<std::size_t>(2 * i)])));
        }
        EXPECT_EQ(loudestBefore, 0) << row.args;
        EXPECT_GT(loudestAfter, 1000) << row.args;
    }
}

TEST_F(SoundRendererTest, BadRenderArgumentsAreRefused) {
    const fs::path scenario = work / "in.scn";
    std::ofstream(scenario) << "wait 100\n";
    struct Row { std::string args; const char* message; };
    const Row rows[] = {
        {"--render " + (work / "a.wav").string() + " --rate 100", "--rate takes a whole number of Hz"},
        {"--render " + (work / "a.wav").string() + " --rate 48k", "--rate takes a whole number of Hz"},
        {"--render " + (work / "a.wav").string() + " --rate 999999", "--rate takes a whole number of Hz"},
        {"--render " + (work / "no" / "such" / "dir.wav").string(), "cannot write"},
    };
    for (const Row& row : rows) {
        TraceRun r = runTrace(row.args, scenario, work);
        EXPECT_EQ(r.status, 2) << row.args;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.args << "\n" << r.err;
    }
}

}  // namespace
}  // namespace beltsim::test
