// Sound packs in the scenario runner: the name rules, the report and the
// timeline played with the pack's own durations.
#include "SoundPack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace beltsim::test {
namespace {

namespace fs = std::filesystem;

// Tests the name rules in process, by calling packCueFor and nearestCue with the short cue list
// here, and the loading of a pack from outside, by running the runner on a folder of generated WAV
// files. The fixture makes that folder anew for each test, and runTrace keeps its own files in the
// parent folder, so they never count as pack entries. The timeline is read from standard output
// and the pack's report from standard error.
const std::vector<std::string> someCues = {"vantorDriverSound", "vantorDriverPressSound", "ludrinActiveSound",
                                           "ludrinAbilitySound"};

struct NameCase {
    const char* name;
    const char* path;
    const char* cue;         // "" when it names none
    const char* suggestion;  // nearest cue for a name that is none
};
// Lets a failing row be shown by its name instead of a dump of its bytes.
void PrintTo(const NameCase& row, std::ostream* os) { *os << row.name; }

const NameCase nameCases[] = {
    {"ExactName", "vantorDriverSound.wav", "vantorDriverSound", ""},
    {"CaseIgnored", "VANTORDRIVERSOUND.mp3", "vantorDriverSound", ""},
    {"InAFolder", "voices/belt/ludrinActiveSound.ogg", "ludrinActiveSound", ""},
    {"LastDotEndsTheName", "ludrinActiveSound.take2.wav", "", "ludrinActiveSound"},
    {"NoExtension", "ludrinAbilitySound", "ludrinAbilitySound", ""},
    {"ExportNameIsNoCue", "vantorDriverSoundClass.wav", "", "vantorDriverSound"},
    {"TypoGetsASuggestion", "vantorDriverPresSound.wav", "", "vantorDriverPressSound"},
    {"FarNameGetsNone", "README.txt", "", ""},
};

class PackNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PackNameTest, FindsTheCue) {
    const NameCase& c = GetParam();
    EXPECT_EQ(packCueFor(c.path, someCues), c.cue);
    if (!*c.cue) {
        // stem() drops just the last extension, so "ludrinActiveSound.take2.wav" asks for the cue
        // nearest to "ludrinActiveSound.take2". Rows that do name a cue skip this, and their
        // suggestion is not read.
        std::string stem = fs::path(c.path).stem().string();
        EXPECT_EQ(nearestCue(stem, someCues), c.suggestion);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, PackNameTest, ::testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 16-bit mono PCM WAV file of the given length in ms.
void writeWav(const fs::path& file, int rate, int ms) {
    // The product is taken in 64 bits so that a high rate and a long time cannot overflow. 8000 Hz
    // for 250 ms gives 2000 frames, hence 4000 bytes of samples.
    std::uint32_t frames = static_cast<std::uint32_t>(static_cast<std::uint64_t>(rate) * ms / 1000);
    std::uint32_t data = frames * 2;
    std::ofstream out(file, std::ios::binary);
    // WAV numbers are little-endian; writing the low byte first by shifts gives that on a host of
    // either byte order.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v)); out.put(static_cast<char>(v >> 8)); };
    out << "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, so 4000 bytes of samples give 4036.
    u32(36 + data);
    out << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(static_cast<std::uint32_t>(rate)), u32(static_cast<std::uint32_t>(rate) * 2), u16(2), u16(16);
    out << "data";
    u32(data);
    // A sawtooth of 50 samples, rising from 0 to 49 * 400 = 19600, which stays within a signed
    // 16-bit sample.
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i % 50) * 400));
}

struct TraceRun {
    int status = -1;
    std::string out, err;
};

TraceRun runTrace(const std::string& args, const std::string& scenario, const fs::path& dir) {
    // The temporary stream closes at the end of this statement, so the scenario is fully written
    // before the command reads it.
    std::ofstream(dir / "in.scn") << scenario;
    std::string cmd = std::string(BELTSIM_TRACE_EXE) + " " + args + " " + (dir / "in.scn").string() + " >" +
                      (dir / "out").string() + " 2>" + (dir / "err").string();
    int raw = std::system(cmd.c_str());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // system() returns a wait status, not the exit code. A run ended by a signal has no exit code
    // and is reported as -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
}

class SoundPackCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("beltsim-pack-test-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, since a stray file would
        // change the counts in the report.
        fs::remove_all(work);
        pack = work / "pack";
        fs::create_directories(pack / "voices");
        fs::create_directories(pack / ".git");
        fs::create_directories(pack / "__MACOSX");
    }
    void TearDown() override { fs::remove_all(work); }
    fs::path work, pack;
};

TEST_F(SoundPackCliTest, OverlaysCuesWithTheirOwnDurationsAndReportsTheRest) {
    writeWav(pack / "vantorDriverSound.wav", 8000, 250);                 // played on the play tap
    writeWav(pack / "voices" / "VANTORDRIVERSOUND.wav", 8000, 700);      // same cue, later path: duplicate
    writeWav(pack / "vantorDriverPresSound.wav", 8000, 100);             // typo
    std::ofstream(pack / "vantorDriverOutSound.mp3") << "not audio at all";
    writeWav(pack / "ludrinActiveSound.wav", 8000, 31000);               // too long
    writeWav(pack / ".git" / "vantorDriverOutSound.wav", 8000, 100);     // hidden: unseen
    writeWav(pack / "__MACOSX" / "ludrinAbilitySound.wav", 8000, 100);   // system clutter: unseen
    fs::create_symlink(pack / "vantorDriverSound.wav", pack / "vantorDriverPressSound.wav");  // links are not followed

    TraceRun r = runTrace("--pack " + pack.string(), "wait 3000\ntap playButton\nwait 2000\n", work);
    ASSERT_EQ(r.status, 0) << r.err;
    // The tap comes at 3000 and the file lasts 250 ms, hence the end at 3250. Both lines are
    // sought as one text, so nothing may stand between them.
    EXPECT_NE(r.out.find("3000 start vantorDriverSound loops=0\n3250 end vantorDriverSound\n"), std::string::npos) << r.out;

    // The summary is sought in two pieces because the temporary folder's path, which varies,
    // stands between them. The hidden file, the clutter and the link add to none of its counts.
    const char* expected[] = {
        "pack " , ": 1 cues replaced, 1 not a cue, 1 not decoded, 1 too large or long, 1 duplicate, 0 skipped",
        "replaced vantorDriverSound by vantorDriverSound.wav (250 ms)",
        "not a cue: vantorDriverPresSound.wav (did you mean vantorDriverPressSound?)",
        "not decoded: vantorDriverOutSound.mp3",
        "too large or long: ludrinActiveSound.wav (longer than 30.0 s)",
        "duplicate: voices/VANTORDRIVERSOUND.wav (vantorDriverSound comes from vantorDriverSound.wav)",
    };
    for (const char* line : expected) EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    EXPECT_EQ(r.err.find("__MACOSX"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(".git"), std::string::npos) << r.err;
    // The extension matters here: the typo's suggestion prints vantorDriverPressSound without it,
    // so just the link's file name would match.
    EXPECT_EQ(r.err.find("vantorDriverPressSound.wav"), std::string::npos) << r.err;
}

TEST_F(SoundPackCliTest, UniformDurationStillRulesAndAMissingFolderIsAnError) {
    writeWav(pack / "vantorDriverSound.wav", 8000, 250);
    TraceRun r = runTrace("--uniform-duration 1000 --pack " + pack.string(), "wait 3000\ntap playButton\nwait 2000\n", work);
    ASSERT_EQ(r.status, 0) << r.err;
    // With the file's own 250 ms the end would come at 3250; at 4000 it shows the uniform 1000 ms
    // in force.
    EXPECT_NE(r.out.find("4000 end vantorDriverSound"), std::string::npos) << r.out;

    r = runTrace("--pack " + (work / "nowhere").string(), "", work);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read the pack folder"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace beltsim::test
