/*
 * Drives the app from its start through simulated time: banner, splash, tap ripples, the network
 * probe with its notice, and colour scaling. Each fixture test calls startWith() itself, because
 * settings and platform options have to be fixed before the app is built. After that, wait() moves
 * the clock, tap() acts on clips by path, and the checks read frames, labels and the recorded
 * trace. Probe results are scripted through headless().http(), so outcomes and their timing are
 * exact.
 */
#include "support/AppFixture.h"

#include <algorithm>

namespace beltsim::test {
namespace {

// One frame at 30 frames per second, about 33.3 ms. Frame 1 shows at time 0, so frame n is reached
// after n - 1 of these; the tests add 1 ms to land just past a frame boundary despite rounding.
constexpr double frameMs = 1000.0 / 30;

class StartUpTest : public AppFixture {
protected:
    // Settings go into the library before the library is moved into the app, which reads them as
    // it starts. The helper returns void because the ASSERT macros require it.
    void startWith(Settings settings, HeadlessOptions options = {}) {
        // A negative duration means the test did not choose one; a value given by the test is
        // kept.
        if (options.uniformDurationMs < 0) options.uniformDurationMs = cueMs;
        auto library = loadDefaultLibrary();
        ASSERT_TRUE(library);
        library->setSettings(std::move(settings));
        headless_ = std::make_unique<HeadlessApp>(std::move(library), options);
        ASSERT_TRUE(headless_->start());
    }
    // A complete, valid set that tests change one field at a time, by clearing the banner id or
    // replacing the probe address.
    static Settings defaultSettings() {
        Settings s;
        s.bannerUnitId = "test-banner";
        s.probeUrl = "http://127.0.0.1:9/probe";
        return s;
    }
    // Looked up afresh on each call, so it can be used before and after a change of screen.
    Clip* notice() { return app().root()->findChild("areaNetwork"); }
    std::size_t ripples() {
        std::size_t n = 0;
        // The comparison yields 0 or 1, so the sum is the number of ripples now on the stage.
        for (const auto& c : app().root()->children()) n += c->symbolName() == "symClick";
        return n;
    }
};

TEST_F(StartUpTest, RunsOnceOnTheStartScreenWithBannerRecordAndRoster) {
    startWith(defaultSettings());
    EXPECT_EQ(root().currentFrame(), 1);
    EXPECT_FALSE(root().isPlaying());
    // The whole trace is compared, so this also shows that no sound or other recorded event
    // happens at start-up.
    EXPECT_EQ(trace(), std::vector<std::string>{"0 banner 320x50 topRight"});
    EXPECT_EQ(record().henshinBelt, "vantor");
    EXPECT_EQ(record().unitName, "unit_vantor");
    EXPECT_EQ(root().LUMBREL.size(), 91u);
    EXPECT_FALSE(root().isConnectNetwork);
    EXPECT_TRUE(root().cue("ludrinActiveSound")) << "frame-1 cues exist from start-up";
    EXPECT_FALSE(root().cue("olvatLoopSound")) << "late cues wait for the main screen";
}

TEST_F(StartUpTest, AdvertFailureLeavesNoBannerAndTheAppWorks) {
    HeadlessOptions options;
    options.adsFail = true;
    startWith(defaultSettings(), options);
    EXPECT_TRUE(trace().empty());
    // 3000 ms is 90 frames, which puts the splash on frame 91, past the point where it takes the
    // tap.
    wait(3000);
    tap("playButton");
    EXPECT_EQ(root().currentFrame(), 2);
}

TEST_F(StartUpTest, NoBannerWithoutABannerUnitIdentifier) {
    Settings s = defaultSettings();
    s.bannerUnitId.clear();
    startWith(s);
    EXPECT_TRUE(trace().empty());
}

TEST_F(StartUpTest, SplashGatesThePlayTapAtFrame84) {
    startWith(defaultSettings());
    Clip* splash = at("playButton");
    // 82 steps from frame 1 give frame 83, the last one on which the tap is ignored.
    wait(82 * frameMs + 1);  // frame 83: still the intro
    EXPECT_EQ(splash->currentFrame(), 83);
    tap("playButton");
    EXPECT_EQ(root().currentFrame(), 1);
    wait(frameMs);  // frame 84
    EXPECT_EQ(splash->currentFrame(), 84);
    tap("playButton");
    EXPECT_EQ(root().currentFrame(), 2);
    EXPECT_EQ(app().findPath("playButton"), nullptr) << "the splash lives on frame 1 only";
    EXPECT_TRUE(root().cue("olvatLoopSound")) << "frame 2 creates the late cues";
    EXPECT_EQ(root().numberPressKey, 1);
}

TEST_F(StartUpTest, SplashLoopsFrom123BackTo84AndStillAcceptsTheTap) {
    startWith(defaultSettings());
    Clip* splash = at("playButton");
    // 121 steps give frame 122. The next step would show 123, but the jump happens on arrival, so
    // 84 is what can be observed.
    wait(121 * frameMs + 1);
    EXPECT_EQ(splash->currentFrame(), 122);
    wait(frameMs);
    EXPECT_EQ(splash->currentFrame(), 84) << "reaching 123 jumps back to 84";
    EXPECT_TRUE(splash->isPlaying());
    wait(frameMs);
    EXPECT_EQ(splash->currentFrame(), 85);
    // The loop runs over frames 84 to 122, 39 frames long. Sixty steps from 85 wrap once and end
    // on 106, so the splash has been round again and must still be ready.
    wait(60 * frameMs);
    EXPECT_GE(splash->currentFrame(), 84);
    tap("playButton");
    EXPECT_EQ(root().currentFrame(), 2);
}

TEST_F(StartUpTest, EachTapHasItsOwnRippleFor400Ms) {
    startWith(defaultSettings());
    // About 30 frames in, well before frame 84, so both taps fall in the intro.
    wait(1000);
    tap("playButton");  // ignored by the splash, rippled all the same
    wait(200);
    tap("playButton");
    EXPECT_EQ(ripples(), 2u);
    // The first ripple is now exactly 400 ms old and gone, the second 200 ms. At 399 ms the second
    // is still there, and the last millisecond removes it.
    wait(200);
    EXPECT_EQ(ripples(), 1u);
    wait(199);
    EXPECT_EQ(ripples(), 1u);
    wait(1);
    EXPECT_EQ(ripples(), 0u);
    EXPECT_TRUE(std::none_of(trace().begin(), trace().end(),
                             [](const std::string& l) { return l.find(" log ") != std::string::npos; }));
}

TEST_F(StartUpTest, RippleSitsAtTheTapAndLetsTapsThrough) {
    startWith(defaultSettings());
    wait(3000);
    Clip* splash = at("playButton");
    Point centre = splash->stageBounds().centre();
    // One pixel off centre, so a ripple placed at the centre of the tapped clip instead of at the
    // tap would fail.
    app().tapAt({centre.x + 1, centre.y + 1});  // the splash is ready: this opens the main screen
    ASSERT_EQ(ripples(), 1u);
    // The newest child is the last one and lies on top, which is why the hit test below matters: a
    // ripple that caught taps would swallow a second tap on the same spot.
    const Clip* ripple = app().root()->children().back().get();
    EXPECT_DOUBLE_EQ(ripple->x(), centre.x + 1);
    EXPECT_DOUBLE_EQ(ripple->y(), centre.y + 1);
    EXPECT_NE(app().hitTest({centre.x + 1, centre.y + 1}), ripple);
}

// The notice's frame label after each probe outcome, by scripted network.
struct ProbeCase {
    const char* name;
    HeadlessHttp::Mode mode;
    // Time between the request and its scripted answer.
    double delayMs;
    // Simulated time after start-up at which the label is read.
    double waitMs;
    const char* expectedLabel;
};
void PrintTo(const ProbeCase& row, std::ostream* os) { *os << row.name; }

// The first probe goes out at 5000 ms and listens for 5000 ms. An error after 4999 ms arrives at
// 9999 ms and counts; one after 5000 ms is dropped. The 20000 ms wait also covers the second
// probe, sent at 15000 ms, whose answer is late in the same way. A request that never answers is
// not treated as an error.
const ProbeCase probeCases[] = {
    {"ErrorShowsTheNoticeAfterTheFirstProbe", HeadlessHttp::Mode::error, 0, 5000, "active"},
    {"NothingBeforeTheFirstProbe", HeadlessHttp::Mode::error, 0, 4999, "none"},
    {"AnswerWithinTheWindowCounts", HeadlessHttp::Mode::error, 4999, 9999, "active"},
    {"LateAnswerIsDropped", HeadlessHttp::Mode::error, 5000, 20000, "none"},
    {"HangingProbeChangesNothing", HeadlessHttp::Mode::hang, 0, 60000, "none"},
};

class ProbeTest : public StartUpTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, NoticeFollowsTheOutcomesInsideTheirWindow) {
    startWith(defaultSettings());
    // Set after start-up, yet in time, since no request leaves before 5000 ms.
    headless().http().setMode(GetParam().mode, GetParam().delayMs);
    wait(GetParam().waitMs);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->currentLabel(), GetParam().expectedLabel);
}

INSTANTIATE_TEST_SUITE_P(Network, ProbeTest, ::testing::ValuesIn(probeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Requests are 10 s apart, because a listening phase of 5 s is followed by a pause of 5 s.
// Switching the network to ok therefore clears the notice only after the second request is
// answered, not at once.
TEST_F(StartUpTest, ProbeAlternatesAndTheNoticeGoesWhenTheNetworkReturns) {
    startWith(defaultSettings());
    headless().http().setMode(HeadlessHttp::Mode::error, 0);
    wait(5000);
    EXPECT_EQ(headless().http().requests(), 1u);
    EXPECT_EQ(headless().http().lastUrl(), "http://127.0.0.1:9/probe");
    EXPECT_EQ(notice()->currentLabel(), "active");
    headless().http().setMode(HeadlessHttp::Mode::ok, 100);
    wait(5000);  // 10 s: the listening phase ends, no request
    EXPECT_EQ(headless().http().requests(), 1u);
    EXPECT_EQ(notice()->currentLabel(), "active");
    wait(5200);  // 15 s: a request, answered at 15.1 s
    EXPECT_EQ(headless().http().requests(), 2u);
    EXPECT_EQ(notice()->currentLabel(), "none");
}

TEST_F(StartUpTest, ProbeKeepsRunningOnTheMainScreen) {
    startWith(defaultSettings());
    wait(3000);
    tap("playButton");
    headless().http().setMode(HeadlessHttp::Mode::error, 0);
    // Together with the 3000 ms above this makes 5000 ms, so the probe is timed from start-up and
    // entering the main screen does not restart it.
    wait(2000);
    EXPECT_EQ(notice()->currentLabel(), "active");
}

struct BadAddressCase {
    const char* name;
    const char* url;
};
void PrintTo(const BadAddressCase& row, std::ostream* os) { *os << row.name; }
// Each address breaks the rule in its own way: nothing at all, another scheme, no host after the
// slashes, or a space inside an otherwise good URL.
const BadAddressCase badAddresses[] = {
    {"Empty", ""},
    {"FileScheme", "file:///etc/passwd"},
    {"NoHost", "http:///probe"},
    {"SchemeOnly", "https://"},
    {"Javascript", "javascript:alert(1)"},
    {"Spaces", "http://127.0.0.1/ probe"},
};

class BadProbeAddressTest : public StartUpTest, public ::testing::WithParamInterface<BadAddressCase> {};

TEST_P(BadProbeAddressTest, IsRejectedWithAMessageAndTheProbeStaysOff) {
    Settings s = defaultSettings();
    s.probeUrl = GetParam().url;
    startWith(s);
    ASSERT_EQ(headless().trace().warnings().size(), 1u);
    EXPECT_NE(headless().trace().warnings()[0].find("is not an http or https URL"), std::string::npos);
    // A running probe would have sent requests at 5, 15 and 25 s by now, so a count of zero means
    // that it never started.
    wait(30000);
    EXPECT_EQ(headless().http().requests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Settings, BadProbeAddressTest, ::testing::ValuesIn(badAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

// The check is static and needs no app, hence the plain TEST. A port and a bare trailing slash are
// accepted.
TEST(ProbeAddressTest, AcceptsHttpAndHttpsUrls) {
    EXPECT_TRUE(SimulatorRoot::isProbeAddress("http://127.0.0.1:8080/probe"));
    EXPECT_TRUE(SimulatorRoot::isProbeAddress("https://example.test/"));
    EXPECT_FALSE(SimulatorRoot::isProbeAddress("ftp://example.test/"));
}

TEST_F(StartUpTest, ChangeColorScalesTheChannelsAndOneRestores) {
    startWith(defaultSettings());
    Clip* splash = at("playButton");
    root().changeColor(splash, 0.5);
    EXPECT_DOUBLE_EQ(splash->colorTransform().redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(splash->colorTransform().blueMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(splash->colorTransform().alphaMultiplier, 1);
    // Without a factor the scale is 1, which must give back the identity transform and not
    // multiply onto the earlier 0.5.
    root().changeColor(splash);
    EXPECT_EQ(splash->colorTransform(), ColorTransform{});
}

}  // namespace
}  // namespace beltsim::test
