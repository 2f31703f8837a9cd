#include "platform/Behaviours.h"
#include "platform/Clip.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

namespace beltsim::test {
namespace {

class NeedyClip : public Clip {};
BELTSIM_BEHAVIOUR_NAMED(NeedyClip, "TestNeedyClip", .children = {"lid", "lid/knob"}, .labels = {"active"});

struct BadLibraryCase {
    const char* name;
    const char* manifest;
    const char* expectedMessage;
};
void PrintTo(const BadLibraryCase& row, std::ostream* os) { *os << row.name; }

const BadLibraryCase badLibraries[] = {
    {"NotJson", "{ nope", "manifest.json is not valid JSON"},
    {"NoSymbols", R"({"root": "Stage"})", "manifest.json has no symbols array"},
    {"MissingRoot", R"({"root": "Stage", "symbols": [{"name": "Other"}]})", "the root symbol Stage is missing"},
    {"ChildOfMissingSymbol",
     R"({"root": "Stage", "symbols": [{"name": "Stage", "children": [{"name": "a", "symbol": "Ghost"}]}]})",
     "symbol Stage: child a uses the missing symbol Ghost"},
    {"LabelOutsideFrames", R"({"root": "Stage", "symbols": [{"name": "Stage", "frames": 2, "labels": {"x": 3}}]})",
     "symbol Stage: label x is outside its frames"},
    {"BehaviourMissesAChild",
     R"({"root": "Stage", "symbols": [{"name": "Stage", "class": "TestNeedyClip", "frames": 2, "labels": {"active": 2}}]})",
     "symbol Stage: missing child lid"},
    {"BehaviourMissesANestedChild",
     R"({"root": "Stage", "symbols": [{"name": "Stage", "class": "TestNeedyClip", "frames": 2, "labels": {"active": 2},
        "children": [{"name": "lid", "symbol": "Lid"}]}, {"name": "Lid"}]})",
     "symbol Stage: missing child lid/knob"},
    {"BehaviourMissesALabel",
     R"({"root": "Stage", "symbols": [{"name": "Stage", "class": "TestNeedyClip",
        "children": [{"name": "lid", "symbol": "Lid"}]},
        {"name": "Lid", "children": [{"name": "knob", "symbol": "Lid2"}]}, {"name": "Lid2"}]})",
     "symbol Stage: missing label active"},
    {"DuplicateSymbol", R"({"root": "Stage", "symbols": [{"name": "Stage"}, {"name": "Stage"}]})",
     "symbol Stage is defined twice"},
};

class BadLibraryTest : public ::testing::TestWithParam<BadLibraryCase> {};

TEST_P(BadLibraryTest, IsReportedByName) {
    std::vector<std::string> errors;
    auto lib = Library::parse(GetParam().manifest, "{}", errors);
    if (lib)
        for (auto& p : lib->validate()) errors.push_back(p);
    EXPECT_NE(std::find(errors.begin(), errors.end(), GetParam().expectedMessage), errors.end())
        << "got: " << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Manifests, BadLibraryTest, ::testing::ValuesIn(badLibraries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryTest, MissingDirectoryIsReported) {
    std::vector<std::string> errors;
    EXPECT_EQ(Library::load("/nonexistent/beltsim", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot read manifest.json"), std::string::npos);
}

TEST(LibraryTest, CompleteLibraryValidatesAndReadsSettings) {
    std::vector<std::string> errors;
    auto lib = Library::parse(
        R"({"root": "Stage", "symbols": [{"name": "Stage", "class": "TestNeedyClip", "frames": 2, "labels": {"active": 2},
          "children": [{"name": "lid", "symbol": "Lid"}]},
          {"name": "Lid", "children": [{"name": "knob", "symbol": "Knob"}]}, {"name": "Knob"}],
          "sounds": [{"name": "xSoundClass", "file": "x.mp3", "durationMs": 12.5}]})",
        R"({"bannerUnitId": "unit-1", "probeUrl": "http://127.0.0.1:1/probe"})", errors);
    ASSERT_TRUE(lib);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(lib->validate().empty());
    EXPECT_EQ(lib->settings().bannerUnitId, "unit-1");
    EXPECT_EQ(lib->settings().probeUrl, "http://127.0.0.1:1/probe");
    ASSERT_NE(lib->sound("xSoundClass"), nullptr);
    EXPECT_DOUBLE_EQ(lib->sound("xSoundClass")->durationMs, 12.5);
}

}  // namespace
}  // namespace beltsim::test
