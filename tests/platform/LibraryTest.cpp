/*
 * Checks how a Library is built from manifest text and what is reported when the manifest is
 * wrong. Problems come by two routes: parse() fills an error list and may return no library, and
 * validate() looks over a library that was built. Registered clip classes take part too, since a
 * symbol's class decides which children and labels it must have. The last test holds the default
 * library's two written forms against each other, field by field.
 */
#include "platform/Behaviours.h"
#include "platform/Clip.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>

namespace beltsim::test {
namespace {

class NeedyClip : public Clip {};
// Registers the class under the name manifests use, with the children and labels a symbol of that
// class must supply. lid/knob is a path: a child knob inside the symbol placed as lid, so a
// manifest can fail at either level.
BELTSIM_BEHAVIOUR_NAMED(NeedyClip, "TestNeedyClip", .children = {"lid", "lid/knob"}, .labels = {"active"});

struct BadLibraryCase {
    const char* name;
    const char* manifest;
    const char* expectedMessage;
};
void PrintTo(const BadLibraryCase& row, std::ostream* os) { *os << row.name; }

// The expected text must equal a whole message, not a part of one. The three TestNeedyClip rows go
// from no children, to lid without knob, to both children without the label.
const BadLibraryCase badLibraries[] = {
    {"NotJson", "{ nope", "manifest.json is not valid JSON: line 1, column 3: expected a member name in quotes"},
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
    {"GeometryOfPartShapes", R"({"root": "Stage", "symbols": [{"name": "Stage", "geometry": [0, 1, 1, 0, 0, 5]}]})",
     "symbol Stage: geometry is not whole shapes"},
};

class BadLibraryTest : public ::testing::TestWithParam<BadLibraryCase> {};

TEST_P(BadLibraryTest, IsReportedByName) {
    std::vector<std::string> errors;
    auto lib = Library::parse(GetParam().manifest, "{}", errors);
    // parse() may give no library, and then its own errors are all there is to search. Otherwise
    // validate()'s findings join the same list, so a row need not say which of the two reports its
    // fault.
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
          "sounds": [{"name": "xSoundClass", "file": "x.mp3", "durationMs": 12.5, "role": "press", "caption": "[click]"}]})",
        R"({"bannerUnitId": "unit-1", "probeUrl": "http://127.0.0.1:1/probe"})", errors);
    ASSERT_TRUE(lib);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(lib->validate().empty());
    EXPECT_EQ(lib->settings().bannerUnitId, "unit-1");
    EXPECT_EQ(lib->settings().probeUrl, "http://127.0.0.1:1/probe");
    ASSERT_NE(lib->sound("xSoundClass"), nullptr);
    EXPECT_DOUBLE_EQ(lib->sound("xSoundClass")->durationMs, 12.5);
    EXPECT_EQ(lib->sound("xSoundClass")->caption, "[click]");
}

// Opens in binary so the bytes reach the parser unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The web app reads the compact core.json the library generator writes
// beside manifest.json: both must read as the same library.
TEST(LibraryTest, CoreFormReadsAsTheFullManifest) {
    const std::string dir = BELTSIM_DEFAULT_LIBRARY;
    std::vector<std::string> fullErrors, coreErrors;
    auto full = Library::parse(readText(dir + "/manifest.json"), "{}", fullErrors);
    auto core = Library::parse(readText(dir + "/core.json"), "{}", coreErrors);
    ASSERT_TRUE(full && core);
    // The lists must be equal, not empty: a complaint about the full manifest has to turn up for
    // the core form as well.
    EXPECT_EQ(coreErrors, fullErrors);
    // Symbols are paired by index, so both forms must keep the same order, and the sizes must
    // agree before core->symbols()[i] is read.
    ASSERT_EQ(core->symbols().size(), full->symbols().size());
    std::size_t polygons = 0;
    for (std::size_t i = 0; i < full->symbols().size(); ++i) {
        const SymbolDef& a = full->symbols()[i];
        const SymbolDef& b = core->symbols()[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.className, a.className);
        EXPECT_EQ(b.frames, a.frames);
        EXPECT_EQ(b.labels, a.labels);
        EXPECT_EQ(b.stopFrames, a.stopFrames);
        EXPECT_EQ(b.placements.size(), a.placements.size());
        ASSERT_EQ(b.shapes.size(), a.shapes.size());
        for (std::size_t j = 0; j < a.shapes.size(); ++j) {
            const Shape& x = a.shapes[j];
            const Shape& y = b.shapes[j];
            // std::tie compares the fields exactly, coordinates included, so the compact form may
            // not round a number differently from the full one.
            EXPECT_EQ(std::tie(y.kind, y.from, y.to, y.x, y.y, y.w, y.h, y.hit),
                      std::tie(x.kind, x.from, x.to, x.x, x.y, x.w, x.h, x.hit)) << "shape " << j;
            ASSERT_EQ(y.points.size(), x.points.size()) << "shape " << j;
            for (std::size_t k = 0; k < x.points.size(); ++k)
                EXPECT_TRUE(y.points[k].x == x.points[k].x && y.points[k].y == x.points[k].y) << "shape " << j;
            // Adds 1 for a polygon and 0 otherwise. The total is checked after the loop, so the
            // test cannot pass on a library in which no polygon was compared.
            polygons += x.kind == "polygon";
        }
    }
    EXPECT_GT(polygons, 0u) << "the library has no polygon to compare";
    ASSERT_EQ(core->sounds().size(), full->sounds().size());
    for (std::size_t i = 0; i < full->sounds().size(); ++i) {
        EXPECT_EQ(core->sounds()[i].name, full->sounds()[i].name);
        EXPECT_EQ(core->sounds()[i].file, full->sounds()[i].file);
        EXPECT_EQ(core->sounds()[i].durationMs, full->sounds()[i].durationMs);
        EXPECT_EQ(core->sounds()[i].caption, full->sounds()[i].caption);
        // Captions are required of the full manifest only; the equality just checked carries the
        // rule over to core.
        EXPECT_FALSE(full->sounds()[i].caption.empty()) << full->sounds()[i].name << " has no caption";
    }
}

}  // namespace
}  // namespace beltsim::test
