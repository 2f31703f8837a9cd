// Sound packs in the scenario runner: the name rules, the report and the
// timeline played with the pack's own durations.
#include "SoundPack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace beltsim::test {
namespace {

namespace fs = std::filesystem;

// Checks sound packs at two levels. The name table calls packCueFor and nearestCue directly with
// the short cue list below. The other tests build a pack in a temporary folder, as loose files or
// as a zip written byte by byte, and run the scenario runner on it through runTrace: stdout is
// then the timeline, where a cue's length shows as the time between its start and end, and stderr
// is the report on each file. The fixture makes the folder before each test and removes it
// afterwards.
const std::vector<std::string> someCues = {"vantorDriverSound", "vantorDriverPressSound", "ludrinActiveSound",
                                           "ludrinAbilitySound"};

struct NameCase {
    const char* name;
    const char* path;
    const char* cue;         // "" when it names none
    const char* suggestion;  // nearest cue for a name that is none
};
// Gives GoogleTest the row's name to print instead of the bytes of its pointers.
void PrintTo(const NameCase& row, std::ostream* os) { *os << row.name; }

// Only the last extension is cut off, so "ludrinActiveSound.take2.wav" leaves
// "ludrinActiveSound.take2", which is no cue but is near enough to one for a suggestion.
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
    // The suggestion is checked only where no cue was found; in the other rows that column has no
    // effect.
    if (!*c.cue) {
        std::string stem = fs::path(c.path).stem().string();
        EXPECT_EQ(nearestCue(stem, someCues), c.suggestion);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, PackNameTest, ::testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 16-bit mono PCM WAV file of the given length in ms.
void writeWav(const fs::path& file, int rate, int ms) {
    // The product is taken in 64 bits so that a long file at a high rate cannot overflow. 8000 Hz
    // for 250 ms gives 2000 frames, and so 4000 bytes of data.
    std::uint32_t frames = static_cast<std::uint32_t>(static_cast<std::uint64_t>(rate) * ms / 1000);
    std::uint32_t data = frames * 2;
    std::ofstream out(file, std::ios::binary);
    // WAV numbers are little-endian; writing byte by byte gives that order on any machine.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v)); out.put(static_cast<char>(v >> 8)); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the file is 44 + data bytes long, so the
    // field holds 36 + data.
    u32(36 + data);
    out << "WAVEfmt ";
    // In order: length of the format block, PCM, one channel, sample rate, bytes per second, bytes
    // per frame and bits per sample. The factor 2 and the 2 are the 16-bit mono frame and must
    // change along with it.
    u32(16), u16(1), u16(1), u32(static_cast<std::uint32_t>(rate)), u32(static_cast<std::uint32_t>(rate) * 2), u16(2), u16(16);
    out << "data";
    u32(data);
    // A sawtooth that climbs from 0 to 49 * 400 = 19600 and starts over, which stays inside a
    // signed 16-bit sample and is not silence.
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i % 50) * 400));
}

struct TraceRun {
    int status = -1;
    std::string out, err;
};

// Writes the scenario to a file in dir, runs the program on it and returns its status and both
// outputs. The folder must exist. Each call overwrites the files of the one before, so results are
// read into strings before returning.
TraceRun runTrace(const std::string& args, const std::string& scenario, const fs::path& dir) {
    std::ofstream(dir / "in.scn") << scenario;
    std::string cmd = std::string(BELTSIM_TRACE_EXE) + " " + args + " " + (dir / "in.scn").string() + " >" +
                      (dir / "out").string() + " 2>" + (dir / "err").string();
    int raw = std::system(cmd.c_str());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A status of -1 stands for a run that did not end by exiting, and so matches none of the
    // expected codes.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
}

class SoundPackCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("beltsim-pack-test-" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left; a stray file would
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
    // Matches the same cue because case is ignored. "vantorDriverSound.wav" sorts before
    // "voices/...", so the first file wins and the 700 ms never show in the timeline.
    writeWav(pack / "voices" / "VANTORDRIVERSOUND.wav", 8000, 700);      // same cue, later path: duplicate
    writeWav(pack / "vantorDriverPresSound.wav", 8000, 100);             // typo
    std::ofstream(pack / "vantorDriverOutSound.mp3") << "not audio at all";
    // About 496 kB, well under the 5.0 MB limit for one file, so it is the length of 31 s against
    // 30.0 s that rules it out.
    writeWav(pack / "ludrinActiveSound.wav", 8000, 31000);               // too long
    writeWav(pack / ".git" / "vantorDriverOutSound.wav", 8000, 100);     // hidden: unseen
    writeWav(pack / "__MACOSX" / "ludrinAbilitySound.wav", 8000, 100);   // system clutter: unseen
    fs::create_symlink(pack / "vantorDriverSound.wav", pack / "vantorDriverPressSound.wav");  // links are not followed

    TraceRun r = runTrace("--pack " + pack.string(), "wait 3000\ntap playButton\nwait 2000\n", work);
    ASSERT_EQ(r.status, 0) << r.err;
    // The tap comes at 3000 ms and the pack's file lasts 250 ms, so the end at 3250 proves that
    // the pack's duration was used.
    EXPECT_NE(r.out.find("3000 start vantorDriverSound loops=0\n3250 end vantorDriverSound\n"), std::string::npos) << r.out;

    // The summary is checked in two pieces because the pack's path stands between them. The two
    // hidden files and the link appear in none of the counts, not even as skipped.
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
    // The extension matters in this search: the suggestion for the misspelt file rightly mentions
    // vantorDriverPressSound, but only the link would be shown with .wav.
    EXPECT_EQ(r.err.find("vantorDriverPressSound.wav"), std::string::npos) << r.err;
}

TEST_F(SoundPackCliTest, UniformDurationStillRulesAndAMissingFolderIsAnError) {
    writeWav(pack / "vantorDriverSound.wav", 8000, 250);
    TraceRun r = runTrace("--uniform-duration 1000 --pack " + pack.string(), "wait 3000\ntap playButton\nwait 2000\n", work);
    ASSERT_EQ(r.status, 0) << r.err;
    // The uniform duration wins over the file's 250 ms: 3000 + 1000 = 4000.
    EXPECT_NE(r.out.find("4000 end vantorDriverSound"), std::string::npos) << r.out;

    // A pack that cannot be opened stops the run before anything is played, hence the empty
    // stdout.
    r = runTrace("--pack " + (work / "nowhere").string(), "", work);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read the pack folder"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// A zip written by hand, so that each entry can be made as a bad tool or
// an attacker would: stored bytes, any mode, method, claimed size or CRC.
struct ZipEntry {
    std::string name;
    std::string data;
    // Unix file type and permissions in octal: 0100644 is a regular file, 0120777 a symbolic link,
    // 0010644 a FIFO.
    std::uint32_t mode = 0100644;
    std::uint16_t method = 0;
    std::uint32_t claimedSize = 0;  // 0: the data's
    bool damaged = false;           // the data no longer matches its CRC-32
};

// The bitwise CRC-32 that zip uses. Subtracting the lowest bit from zero gives a mask of all ones
// or all zeros, so the polynomial is applied only when a 1 is shifted out. Empty data gives 0.
std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void writeZip(const fs::path& file, const std::vector<ZipEntry>& entries) {
    // The central directory is collected alongside the entries and appended after the last one, as
    // the format wants it.
    std::string out, central;
    auto u16 = [](std::string& s, std::uint32_t v) { s += static_cast<char>(v & 0xff), s += static_cast<char>((v >> 8) & 0xff); };
    auto u32 = [&](std::string& s, std::uint32_t v) { u16(s, v & 0xffff), u16(s, v >> 16); };
    for (const ZipEntry& e : entries) {
        // The CRC is taken before any damage is done, and the offset before the local header is
        // appended, since the central directory must point at that header's first byte.
        std::uint32_t crc = crc32(e.data), offset = static_cast<std::uint32_t>(out.size());
        std::uint32_t size = e.claimedSize ? e.claimedSize : static_cast<std::uint32_t>(e.data.size());
        std::string data = e.data;
        // Flips bits in the middle byte, so the length stays right and only the CRC can tell.
        // Needs at least one byte of data.
        if (e.damaged) data[data.size() / 2] = static_cast<char>(data[data.size() / 2] ^ 0x5a);
        // These fields have the same layout in the local and the central header. Writing both from
        // one place keeps them in agreement, so an entry is refused for its intended fault and not
        // for a mismatch.
        auto common = [&](std::string& s) {
            u16(s, 0x800), u16(s, e.method), u16(s, 0), u16(s, 0x21);  // UTF-8 names, 1980-01-01
            u32(s, crc), u32(s, static_cast<std::uint32_t>(data.size())), u32(s, size);
            u16(s, static_cast<std::uint32_t>(e.name.size())), u16(s, 0);
        };
        u32(out, 0x04034b50), u16(out, 20), common(out);
        out += e.name + data;
        // The high byte 3 in 0x0314 marks the entry as made on Unix; that is what lets a reader
        // take the upper half of the attributes below as a file mode.
        u32(central, 0x02014b50), u16(central, 0x0314), u16(central, 20), common(central);
        u16(central, 0), u16(central, 0), u16(central, 0), u32(central, e.mode << 16), u32(central, offset);
        central += e.name;
    }
    std::uint32_t at = static_cast<std::uint32_t>(out.size());
    out += central;
    // The end record: disk numbers, the entry count twice (this disk and in total), then size and
    // position of the central directory, and no comment.
    u32(out, 0x06054b50), u16(out, 0), u16(out, 0), u16(out, static_cast<std::uint32_t>(entries.size()));
    u16(out, static_cast<std::uint32_t>(entries.size())), u32(out, static_cast<std::uint32_t>(central.size())), u32(out, at), u16(out, 0);
    std::ofstream(file, std::ios::binary) << out;
}

std::string wavBytes(const fs::path& scratch, int ms) {
    writeWav(scratch, 8000, ms);
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> reportLines(const std::string& err) {
    std::vector<std::string> out;
    std::istringstream in(err);
    // Keeps only the runner's own lines and cuts the 15 characters of the prefix, so the rest can
    // be compared whole.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("beltsim-trace: ", 0) == 0) out.push_back(line.substr(15));
    return out;
}

TEST_F(SoundPackCliTest, AZipPlaysItsEntriesAndRefusesTheDangerousAndTheDamaged) {
    std::string wav = wavBytes(work / "scratch.wav", 250);
    // Apart from the link and the __MACOSX entry, all carry the same valid sound, so a refusal
    // comes from the path, mode, method, size or CRC and not from the audio. Of the 11 entries one
    // is played, nine are refused and the __MACOSX one is passed over without a count.
    writeZip(work / "pack.zip", {
        {"pack/vantorDriverSound.wav", wav},
        {"pack/ludrinActiveSound.wav", wav, 0100644, 0, 0, true},
        {"../ludrinAbilitySound.wav", wav},
        {"/etc/ludrinAbilitySound.wav", wav},
        {"C:/ludrinAbilitySound.wav", wav},
        {"pack\\ludrinAbilitySound.wav", wav},
        {"pack/vantorDriverPressSound.wav", "/etc/passwd", 0120777},
        {"pack/ludrinAbilitySound.wav", wav, 0010644},
        {"__MACOSX/pack/._vantorDriverSound.wav", "resource fork"},
        {"pack/vantorDriverOutSound.wav", wav, 0100644, 12},
        {"pack/vantorDriverPresSound.wav", wav, 0100644, 0, 900u * 1024 * 1024},
    });
    TraceRun r = runTrace("--pack " + (work / "pack.zip").string(), "wait 3000\ntap playButton\nwait 2000\n", work);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("3000 start vantorDriverSound loops=0\n3250 end vantorDriverSound\n"), std::string::npos) << r.out;
    const std::string expected[] = {
        "pack " + (work / "pack.zip").string() +
            ": 1 cues replaced, 0 not a cue, 0 not decoded, 0 too large or long, 0 duplicate, 0 skipped, 9 refused",
        "replaced vantorDriverSound by pack/vantorDriverSound.wav (250 ms)",
        "refused: pack/ludrinActiveSound.wav (damaged: its bytes do not match its CRC-32)",
        "refused: ../ludrinAbilitySound.wav (a path with \"..\")",
        "refused: /etc/ludrinAbilitySound.wav (an absolute or Windows path)",
        "refused: C:/ludrinAbilitySound.wav (an absolute or Windows path)",
        "refused: pack\\ludrinAbilitySound.wav (an absolute or Windows path)",
        "refused: pack/vantorDriverPressSound.wav (a link)",
        "refused: pack/ludrinAbilitySound.wav (not a regular file)",
        "refused: pack/vantorDriverOutSound.wav (compression method 12)",
        "refused: pack/vantorDriverPresSound.wav (900.0 MB unpacked, the limit is 5.0 MB)",
    };
    // Compares the full list, which also fixes the order of the lines and rules out any extra one.
    EXPECT_EQ(reportLines(r.err), std::vector<std::string>(std::begin(expected), std::end(expected))) << r.err;
}

TEST_F(SoundPackCliTest, AZipIsReportedAsTheSameFilesInAFolder) {
    fs::path folder = work / "same";
    fs::create_directories(folder / "voices");
    writeWav(folder / "vantorDriverSound.wav", 8000, 250);
    writeWav(folder / "voices" / "VANTORDRIVERSOUND.wav", 8000, 700);
    writeWav(folder / "vantorDriverPresSound.wav", 8000, 100);
    std::ofstream(folder / "vantorDriverOutSound.mp3") << "not audio at all";
    writeWav(folder / "ludrinActiveSound.wav", 8000, 31000);
    std::vector<ZipEntry> entries;
    for (const auto& f : fs::recursive_directory_iterator(folder))
        if (f.is_regular_file()) {
            std::ifstream in(f.path(), std::ios::binary);
            // Zip names need forward slashes and no leading folder, which the relative generic
            // path gives. The iterator's order is unspecified, so the entries may be stored in any
            // order.
            entries.push_back({f.path().lexically_relative(folder).generic_string(), std::string(std::istreambuf_iterator<char>(in), {})});
        }
    writeZip(work / "same.zip", entries);
    TraceRun fromFolder = runTrace("--pack " + folder.string(), "", work);
    TraceRun fromZip = runTrace("--pack " + (work / "same.zip").string(), "", work);
    ASSERT_EQ(fromFolder.status, 0) << fromFolder.err;
    ASSERT_EQ(fromZip.status, 0) << fromZip.err;
    std::vector<std::string> a = reportLines(fromFolder.err), b = reportLines(fromZip.err);
    // One summary line and one line for each of the five files.
    ASSERT_EQ(a.size(), 6u) << fromFolder.err;
    ASSERT_EQ(b.size(), a.size()) << fromZip.err;
    // The summaries differ only in the pack's path and in the refused count, which the zip's line
    // adds at its end. The replace changes a[0] in place, so the next comparison starts at the
    // second line.
    EXPECT_EQ(b[0], a[0].replace(a[0].find(folder.string()), folder.string().size(), (work / "same.zip").string()) + ", 0 refused");
    EXPECT_EQ(std::vector<std::string>(b.begin() + 1, b.end()), std::vector<std::string>(a.begin() + 1, a.end()));
}

TEST_F(SoundPackCliTest, WhatIsNoZipIsRefusedOrAnError) {
    std::ofstream(work / "junk.zip") << std::string(3000, 'z');
    TraceRun r = runTrace("--pack " + (work / "junk.zip").string(), "", work);
    // An unreadable zip is reported as refused and the run goes on without it, unlike a path that
    // is no pack at all, which ends with status 2 below.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("1 refused\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("refused: junk.zip (not a readable zip ("), std::string::npos) << r.err;

    std::ofstream(work / "huge.zip").close();
    // Stretches the empty file without writing 65 MB. The expected message gives the size, not a
    // broken format, so the size is judged first.
    fs::resize_file(work / "huge.zip", 65ull * 1024 * 1024);
    r = runTrace("--pack " + (work / "huge.zip").string(), "", work);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("refused: huge.zip (the zip is 65.0 MB, a pack holds at most 64.0 MB)"), std::string::npos) << r.err;

    // Opening a FIFO for reading waits until there is a writer, so the runner has to look at the
    // file's type first; the .zip ending alone must not make it a pack.
    ASSERT_EQ(::mkfifo((work / "fifo.zip").c_str(), 0600), 0);
    r = runTrace("--pack " + (work / "fifo.zip").string(), "", work);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("it is no folder or zip file"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace beltsim::test
