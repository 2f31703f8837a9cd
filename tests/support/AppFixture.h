#pragma once

#include "core/SimulatorRoot.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace beltsim::test {

// Every cue lasts this long in tests, so no test depends on the speech engine.
constexpr double cueMs = 1000;

// A fresh app on the headless backend with the default library, every cue
// lasting cueMs. Most suites start on the main screen (startOnMainScreen).
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Starts the app at time 0 (the start screen).
    void startApp(HeadlessOptions options = {});
    // Starts the app and opens the main screen with the play tap.
    void startOnMainScreen();

    App& app() { return headless_->app(); }
    HeadlessApp& headless() { return *headless_; }
    SimulatorRoot& root() { return *app().rootAs<SimulatorRoot>(); }
    RiderMember& record() { return root().riderMember; }
    Clip* at(const std::string& path);  // fails the test when the path is unknown

    // A person's tap on the clip at path; fails the test if it can't be tapped.
    void tap(const std::string& path);
    void wait(double ms) { headless_->wait(ms); }
    // Waits until no sound plays (at most limitMs).
    void settle(double limitMs = 60000);

    // Trace lines since the last mark(), without the time: "start X loops=N" ...
    std::vector<std::string> events();
    // Only "start CUE" (loops dropped) lines since the last mark().
    std::vector<std::string> started();
    // The cue names started since the last mark(), in order.
    std::vector<std::string> cues();
    void mark() { mark_ = headless_->trace().lines().size(); }
    // Every trace line since start-up, with times.
    const std::vector<std::string>& trace() { return headless_->trace().lines(); }

    // Starts the clock for timedStarts().
    void markNow() {
        mark();
        t0_ = headless_->now();
    }
    // "cue@ms": every cue started since markNow(), with its start time after it.
    std::vector<std::string> timedStarts();
    // The cues playing now, in start order.
    std::vector<std::string> playingCues();

    // Selects a key the way the key menu does for the vantor belt.
    void selectKeyForVantor(const std::string& keyId);

    // The key menu's items lie under this path.
    static constexpr const char* menu = "areaMenuList/areaBuckle/";
    // Taps the key's item on its category page of the open key menu.
    void pickFromOpenMenu(const std::string& keyId);
    // Opens the key menu from the screen's key panel and picks the key, as a person does.
    void pickKey(const std::string& keyId) {
        tap("displaySelectLumbrel/activeButton");
        pickFromOpenMenu(keyId);
    }

    std::unique_ptr<HeadlessApp> headless_;
    std::size_t mark_ = 0;
    double t0_ = 0;
};

std::unique_ptr<Library> loadDefaultLibrary();
std::string defaultLibraryDir();

// A parameterised suite whose tests share one load of the default library.
template <class Param>
class SharedLibraryTest : public ::testing::TestWithParam<Param> {
protected:
    static void SetUpTestSuite() { library_ = loadDefaultLibrary().release(); }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }
    static inline Library* library_ = nullptr;
};

}  // namespace beltsim::test
