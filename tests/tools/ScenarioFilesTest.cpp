// Every scenario file under tests/scenarios runs through beltsim-trace with
// uniform cue durations and must print exactly its .expected file: this holds
// both the cue chains the scenarios walk through and the runner's output
// format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace beltsim::test {
namespace {

namespace fs = std::filesystem;

// Turns the .scn files of one folder into parameterised tests, one for each file. A test shells
// out to the runner, catches standard output and standard error together in one temporary file,
// and compares that text line by line with the .expected file beside the scenario. The list is
// built while the tests are registered, before a test body runs, and the path is what passes from
// it to the test and its name.
std::vector<fs::path> scenarioFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(BELTSIM_SCENARIO_DIR))
        if (entry.path().extension() == ".scn") files.push_back(entry.path());
    // Directory iteration has no fixed order, so the sort keeps the order of the tests the same
    // from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// getline drops the newline, so a missing final newline makes no difference: "a\nb" and "a\nb\n"
// both give two lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class ScenarioFilesTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(ScenarioFilesTest, PrintsItsExpectedTrace) {
    const fs::path scenario = GetParam();
    fs::path expectedFile = scenario;
    expectedFile.replace_extension(".expected");
    ASSERT_TRUE(fs::exists(expectedFile)) << "no " << expectedFile.filename() << " beside " << scenario.filename();

    // The process id and the stem keep the outputs apart when several test processes run at once.
    fs::path out = fs::temp_directory_path() /
                   ("beltsim-scenario-" + std::to_string(::getpid()) + "-" + scenario.stem().string() + ".out");
    std::string cmd = std::string(BELTSIM_TRACE_EXE) + " --uniform-duration 1000 " + scenario.string() + " >" +
                      out.string() + " 2>&1";
    int raw = std::system(cmd.c_str());
    std::string actual = slurp(out);
    fs::remove(out);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << actual;

    std::vector<std::string> want = linesOf(slurp(expectedFile));
    std::vector<std::string> got = linesOf(actual);
    // The loop covers the common length. With 5 lines wanted and 3 matching lines printed it
    // passes, and the size check after it fails.
    std::size_t n = std::min(want.size(), got.size());
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(got[i], want[i]) << "first difference at line " << i + 1 << " of " << expectedFile.filename();
    }
    EXPECT_EQ(got.size(), want.size()) << "output:\n" << actual;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioFilesTest, ::testing::ValuesIn(scenarioFiles()),
                         [](const auto& info) {
                             std::string name;
                             // Test names may not hold dots or dashes, so "net-error" becomes
                             // "neterror"; two stems that differ just in such characters would
                             // clash.
                             for (char c : info.param.stem().string())
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
}  // namespace beltsim::test
