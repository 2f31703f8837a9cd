/*
 * Parses an inline manifest, starts a headless app on it and gives tests short ways to its clips,
 * clock and trace. load() has to come first, because the other helpers go through headless_, which
 * is null until then.
 */
#pragma once

#include "platform/App.h"
#include "platform/Behaviours.h"
#include "platform/Chain.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace beltsim::test {

// A headless app over a small library written inline, for the runtime's own
// contract. The root symbol is "Stage".
class RuntimeFixture : public ::testing::Test {
protected:
    // Any parse error ends load() before an app is built. A failed ASSERT leaves only this
    // function, not a test body that called it.
    void load(const std::string& manifest, double uniformMs = -1) {
        std::vector<std::string> errors;
        auto lib = Library::parse(manifest, "{}", errors);
        ASSERT_TRUE(lib) << (errors.empty() ? "" : errors.front());
        ASSERT_TRUE(errors.empty()) << errors.front();
        HeadlessOptions options;
        options.uniformDurationMs = uniformMs;
        headless_ = std::make_unique<HeadlessApp>(std::move(lib), options);
        ASSERT_TRUE(headless_->start());
    }
    App& app() { return headless_->app(); }
    Clip& root() { return *app().root(); }
    void wait(double ms) { headless_->wait(ms); }
    std::vector<std::string> lines() { return headless_->trace().lines(); }
    std::unique_ptr<HeadlessApp> headless_;
};

}  // namespace beltsim::test
