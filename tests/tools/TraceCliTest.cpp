// The scenario runner as a command: its exit status and messages are an
// interface that other tools and people rely on.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace beltsim::test {
namespace {

// Runs the runner as a user would and checks what it hands back: exit status, standard output and
// standard error, kept apart. runTrace writes the scenario to a folder named after the process,
// runs the command and gathers the three into a TraceRun. The table covers good and bad scenarios
// and options, while the tests after it deal with a broken library folder and with two runs that
// must print the same.
struct TraceRun {
    int status = -1;
    std::string out;
    std::string err;
};

TraceRun runTrace(const std::string& args, const std::string& scenario) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("beltsim-trace-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "in.scn") << scenario;
    // The two streams go to separate files because a successful run must leave standard error
    // empty, which a joined stream could not show.
    std::string cmd = std::string(BELTSIM_TRACE_EXE) + " " + args + " " + (dir / "in.scn").string() + " >" +
                      (dir / "out").string() + " 2>" + (dir / "err").string();
    TraceRun r;
    int raw = std::system(cmd.c_str());
    // A run ended by a signal gives -1, which no row expects, so a crash cannot pass for an error
    // exit.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    // Removed after both files are read, so the next run in this process starts from an empty
    // folder.
    fs::remove_all(dir);
    return r;
}

struct CliCase {
    const char* name;
    const char* args;
    const char* scenario;
    int status;
    const char* inOut;  // expected in standard output ("" for none)
    const char* inErr;  // expected in standard error ("" for none)
};
// Names the row in a failure message, where its bytes would say little.
void PrintTo(const CliCase& row, std::ostream* os) { *os << row.name; }

// The number before each printed line is the scenario's clock, the sum of its waits: the same play
// tap is tried at 1000, where the start screen stays, and at 3000, where the main screen opens.
// The row for the full record ends its text with a newline, so a field added at the end would fail
// it.
const CliCase cliCases[] = {
    {"EmptyScenarioStartsTheApp", "--uniform-duration 1000", "", 0, "0 banner 320x50 topRight", ""},
    {"AdsFailLeavesNoBanner", "--ads-fail", "state\n", 0, "0 state henshinBelt=vantor", ""},
    {"StatePrintsTheRecord", "", "# a comment\n\nstate  # trailing comment\n", 0,
     "0 state henshinBelt=vantor selectMenu=main unitName=unit_vantor isJurnetRed=false isAuthorize=false "
     "isReadyHenshin=false isHenshin=false isFinish=false metalIndriver=false ready=false indriver=false name= "
     "typeKey= numberPressKey=1 textCauldry=\n",
     ""},
    {"EarlyPlayTapStaysOnTheStartScreen", "", "wait 1000\ntap playButton\nshow .\n", 0, "1000 show . frame=1 label=-", ""},
    {"ReadyPlayTapOpensTheMainScreen", "", "wait 3000\ntap playButton\nshow .\n", 0, "3000 show . frame=2 label=vantor", ""},
    {"NetworkErrorShowsTheNotice", "", "net error\nwait 5000\nshow areaNetwork\n", 0,
     "5000 show areaNetwork frame=2 label=active visible=true", ""},
    {"HiddenClipIsIgnored", "", "wait 3000\ntap playButton\ntap areaMenuList\n", 0, "3000 ignored areaMenuList", ""},
    {"UnknownCommand", "", "state\njump high\n", 2, "", "line 2: unknown command jump"},
    {"UnknownPath", "", "tap nowhere/at/all\n", 2, "", "line 1: unknown path nowhere/at/all"},
    {"BadWait", "", "wait soon\n", 2, "", "line 1: wait takes a number of milliseconds"},
    {"BadNet", "", "net maybe\n", 2, "", "line 1: net takes ok [MS], error [MS] or hang"},
    {"BadSeed", "", "seed -4\n", 2, "", "line 1: seed takes a whole number"},
    {"BadOption", "--turbo", "", 2, "", "unknown option --turbo"},
    {"BadUniformDuration", "--uniform-duration fast", "", 2, "", "--uniform-duration takes a number"},
    {"MissingLibrary", "--library /nonexistent/beltsim", "", 2, "", "cannot read manifest.json"},
};

class TraceCliTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(TraceCliTest, ExitsAndReports) {
    const CliCase& c = GetParam();
    TraceRun r = runTrace(c.args, c.scenario);
    EXPECT_EQ(r.status, c.status) << r.err;
    // An empty text skips the search. A failing row therefore says nothing about standard output,
    // though a row with status 0 must also leave standard error empty.
    if (*c.inOut) EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
    if (*c.inErr) EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    if (c.status == 0) EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cli, TraceCliTest, ::testing::ValuesIn(cliCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two stages of a bad library in one folder: first text that is not JSON, then JSON that parses
// but describes a root without its parts.
TEST(TraceCliMalformedLibraryTest, IsReportedNotCrashed) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("beltsim-badlib-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The array and the object are left open, so parsing fails before symbols can be looked at.
    std::ofstream(dir / "manifest.json") << "{\"symbols\": [";
    TraceRun r = runTrace("--library " + dir.string(), "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("manifest.json is not valid JSON"), std::string::npos) << r.err;
    // Overwrites the first manifest. This one is valid JSON, but its root symbol lists neither
    // children nor labels.
    std::ofstream(dir / "manifest.json", std::ios::trunc)
        << R"({"root": "SimulatorRoot", "symbols": [{"name": "SimulatorRoot", "class": "SimulatorRoot", "frames": 11}]})";
    r = runTrace("--library " + dir.string(), "");
    EXPECT_EQ(r.status, 2);
    // Both faults must be reported by the same run, so checking may not stop at the first one.
    EXPECT_NE(r.err.find("symbol SimulatorRoot: missing child playButton"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missing label vantor"), std::string::npos) << r.err;
    fs::remove_all(dir);
}

TEST(TraceCliDeterminismTest, SameScenarioGivesTheSameTrace) {
    const char* scenario = "wait 3000\ntap playButton\nnet error 200\nwait 20000\ntap areaVantorDriver\nstate\n";
    // The runs share the seed, the options and the scenario, which includes a network error after
    // 200 ms and a long wait, so a dependence on real time or leftover state would show as a
    // difference.
    TraceRun a = runTrace("--seed 5 --frames", scenario);
    TraceRun b = runTrace("--seed 5 --frames", scenario);
    EXPECT_EQ(a.status, 0);
    // Without this, two runs that print nothing would count as equal.
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
}

}  // namespace
}  // namespace beltsim::test
