// The scenario runner given what no scenario should hold: it ends at once
// with a message naming the line and exit status 2, never a crash or a
// run that goes on for ages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace beltsim::test {
namespace {

// What one run of the scenario runner left behind. The status stays -1 unless the shell exited
// normally, so it can match neither the 0 nor the 2 the tests expect.
struct TraceRun {
    int status = -1;
    std::string err;
};

// Writes the scenario to a file, runs the runner on it through the shell and returns its exit
// status with what it wrote to stderr. The folder is named by process id alone and removed at the
// end, so calls within one process must follow one another. The args are pasted into the command
// unquoted, so the shell splits them into words.
TraceRun runTrace(const std::string& args, const std::string& scenario) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("beltsim-bad-input-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Binary mode and the string's own length carry NUL and control bytes through unchanged. The
    // temporary stream closes at the end of this statement, so the file is complete before the
    // runner opens it.
    std::ofstream(dir / "in.scn", std::ios::binary) << scenario;
    // timeout: a runner that hangs fails the row instead of the whole suite.
    std::string cmd = "timeout 60 " + std::string(BELTSIM_TRACE_EXE) + " " + args + " " + (dir / "in.scn").string() +
                      " >/dev/null 2>" + (dir / "err").string();
    int raw = std::system(cmd.c_str());
    TraceRun r;
    // A run cut off by timeout comes back as 124, which fails a row expecting 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir / "err");
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove_all(dir);
    return r;
}

// Repeatable noise: the same seed gives the same bytes on each run, so a failing row can be
// reproduced.
std::string randomBytes(std::uint64_t seed, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps modulo 2^64 by definition, and the top byte is taken because
        // the low bits of such a generator repeat after short cycles.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        out += static_cast<char>(seed >> 56);
    }
    return out;
}

// One row: options, scenario text and a fragment that stderr must contain. The name becomes part
// of the test's name, so it must be unique and hold only letters and digits.
struct BadInput {
    const char* name;
    std::string args;
    std::string scenario;
    const char* inErr;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
void PrintTo(const BadInput& row, std::ostream* os) { *os << row.name; }

// Limits are probed one step past: 10000000001 is refused where 10000000000 is accepted below, and
// 18446744073709551616 is 2^64. The NulByte row passes its length, 16, because a plain literal
// would end at the NUL after 8 characters. Random rows check just the line number, since the bytes
// decide which fault is met first.
const BadInput badInputs[] = {
    {"WaitOfTwentyDigits", "", "wait 99999999999999999999\n", "line 1: wait takes a number of milliseconds"},
    {"WaitOfATrillion", "", "wait 1000000000000\n", "line 1: wait takes a number of milliseconds"},
    {"WaitJustPastTheLimit", "", "wait 10000000001\n", "line 1: wait takes a number of milliseconds"},
    {"FractionalWait", "", "wait 12.5\n", "line 1: wait takes a number of milliseconds"},
    {"ExponentWait", "", "wait 1e3\n", "line 1: wait takes a number of milliseconds"},
    {"NegativeWait", "", "state\nwait -5\n", "line 2: wait takes a number of milliseconds"},
    {"NotANumberWait", "", "wait nan\n", "line 1: wait takes a number of milliseconds"},
    {"NetDelayPastTheLimit", "", "net ok 99999999999\n", "line 1: net ok takes an optional number of milliseconds"},
    {"FractionalNetDelay", "", "net error 0.5\n", "line 1: net error takes an optional number of milliseconds"},
    {"SeedPastSixtyFourBits", "", "seed 18446744073709551616\n", "line 1: seed takes a whole number"},
    {"OverLongLine", "", "state\n" + std::string(100000, 'x') + "\n", "line 2: longer than 4096 bytes"},
    {"OverLongLineWithoutNewline", "", std::string(1 << 20, 'w'), "line 1: longer than 4096 bytes"},
    {"NulByte", "", std::string("tap play\0Button\n", 16), "line 1: a NUL byte"},
    {"RandomBytes", "", randomBytes(7, 3000), "line 1:"},
    {"MoreRandomBytes", "", "state\n" + randomBytes(99, 3000), "line 2:"},
    {"ControlBytesAreShownEscaped", "", "state\ntap \x1b[31mred\x07\n", "line 2: unknown path \\x1b[31mred\\x07: tap \\x1b[31mred\\x07"},
    {"UniformDurationNotANumber", "--uniform-duration nan", "", "--uniform-duration takes a number of milliseconds"},
    {"UniformDurationPastTheLimit", "--uniform-duration 1e300", "", "--uniform-duration takes a number of milliseconds"},
};

class TraceBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(TraceBadInputTest, EndsWithStatusTwoAndNamesTheFault) {
    const BadInput& c = GetParam();
    TraceRun r = runTrace(c.args, c.scenario);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Rows, TraceBadInputTest, ::testing::ValuesIn(badInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the scenario comes from: a named one must be a regular file, and
// standard input anything but a folder; never an abort or a wait on a FIFO.
TEST(TraceScenarioSource, WhatIsNoScenarioFileIsRefusedWithStatusTwo) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("beltsim-scenario-source-" + std::to_string(::getpid()));
    // A FIFO left by an earlier run with the same process id would make mkfifo fail.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // Nothing ever writes to this FIFO, so a runner that simply opened it for reading would block
    // until the timeout.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The first string goes to the shell as it stands, so "<" redirects standard input: once with
    // no scenario named, once with "-".
    const std::pair<std::string, std::string> rows[] = {
        {(dir / "folder").string(), "cannot read scenario " + (dir / "folder").string() + ": it is a folder"},
        {"< " + (dir / "folder").string(), "cannot read standard input: it is a folder"},
        {"- < " + (dir / "folder").string(), "cannot read standard input: it is a folder"},
        {(dir / "fifo").string(), ": it is not a regular file"},
        {(dir / "none.scn").string(), "cannot read scenario " + (dir / "none.scn").string() + ": No such file"},
    };
    for (const auto& [args, inErr] : rows) {
        std::string cmd = "timeout 60 " + std::string(BELTSIM_TRACE_EXE) + " " + args + " >/dev/null 2>" + (dir / "err").string();
        int raw = std::system(cmd.c_str());
        std::ifstream in(dir / "err");
        std::string err(std::istreambuf_iterator<char>(in), {});
        ASSERT_TRUE(WIFEXITED(raw)) << args;
        EXPECT_EQ(WEXITSTATUS(raw), 2) << args << ": " << err;
        EXPECT_NE(err.find(inErr), std::string::npos) << args << ": " << err;
    }
    fs::remove_all(dir);
}

// The longest wait accepted still ends: on the main screen only the probe
// runs, two million ticks of it.
TEST(TraceLongWait, TheLongestWaitOnTheMainScreenEnds) {
    // Ten billion milliseconds is about 115 days of simulated time, to be run through within the
    // 60 real seconds runTrace allows.
    TraceRun r = runTrace("", "wait 3000\ntap playButton\nwait 10000000000\nstate\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace beltsim::test
