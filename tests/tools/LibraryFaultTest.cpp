// The default library broken in the ways a bad build or a bad copy breaks
// it: cut short, malformed, a child, a label or a behaviour class gone. The
// loader names what is missing; an app run on it anyway (the web app starts
// with what it has) never crashes and keeps every other invariant.
#include "support/AppFixture.h"

#include "GestureFuzzer.h"
#include "ScenarioRunner.h"
#include "platform/Behaviours.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>

namespace beltsim::test {
namespace {

using nlohmann::json;

// Breaks copies of the default library and checks that each fault is reported by name. The
// manifest tables edit either the parsed JSON or its text and hand the result to loadAndRun, which
// loads it in this process, collects the messages and plays a short gesture session on what
// loaded. The folder table spoils a temporary copy on disk and starts the runner as a child
// process, judged by exit status and stderr. The last test starts the fuzzer program and reads the
// counts it prints. Rows refer to symbols, labels and values of the default manifest by literal
// text, so a change there can need a change here.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string; the caller then fails on the missing
    // text, not here.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string manifestText() { return slurp(defaultLibraryDir() + "/manifest.json"); }

// Matches a part of a line, so a row can leave out the symbol or sound name that surrounds its
// message. An empty list gives false.
bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// Parses, validates as the runner does, and runs a short fuzzed session on
// whatever parsed. Returns the loader's messages.
std::vector<std::string> loadAndRun(const std::string& manifest, const std::string& what) {
    std::vector<std::string> errors;
    // The settings are the default library's own, so a message can only come from the manifest
    // under test.
    auto library = Library::parse(manifest, slurp(defaultLibraryDir() + "/settings.json"), errors);
    // Nothing was built, so there is nothing to validate or play; the parse messages are the whole
    // result.
    if (!library) return errors;
    for (auto& p : library->validate()) errors.push_back(p);
    // An unknown class is looked up here against the registered behaviours and added in the same
    // list, so callers search one set of messages for all kinds of fault.
    for (const SymbolDef& s : library->symbols())
        if (!s.className.empty() && !Behaviours::instance().find(s.className))
            errors.push_back("symbol " + s.name + " names the unknown behaviour class " + s.className);
    // Without a root symbol there is no stage to play on. The RootGone row ends here, with its
    // message already collected by the steps above.
    if (!library->symbol(library->rootSymbol())) return errors;
    SessionOptions options;
    options.brokenLibrary = true;
    // The seed and the gesture count are fixed, so a failing row fails the same way on the next
    // run.
    SeededSource source(5);
    SessionResult r = GestureFuzzer(*library, cueMs).runSession(source, 80, options);
    // One violation is tolerated: a root that exists but cannot be used, told apart by its exact
    // detail text. If the fuzzer's wording changes, this string has to follow. ADD_FAILURE is used
    // because the ASSERT macros need a function that returns void.
    if (r.violation && r.violation->detail != "the library has no usable root")
        ADD_FAILURE() << what << ": " << r.violation->invariant << ": " << r.violation->detail << " (" << r.lastGesture << ")";
    return errors;
}

TEST(LibraryFaultTest, ACutShortManifestIsNamedAsNotJson) {
    // The length check keeps the five cuts apart and the subtraction below from wrapping. The cut
    // at 0 is an empty text, the cut at 1 a lone first character, and the cut at size - 2 loses
    // the closing brace even when one newline follows it.
    std::string text = manifestText();
    ASSERT_GT(text.size(), 1000u);
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, text.size() / 7, text.size() / 2, text.size() - 2}) {
        std::vector<std::string> errors = loadAndRun(text.substr(0, cut), "cut at " + std::to_string(cut));
        EXPECT_TRUE(anyContains(errors, "manifest.json is not valid JSON")) << cut << ": " << ::testing::PrintToString(errors);
    }
}

// One row of the fault table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores. The spoil function edits the parsed manifest in
// place.
struct Malformed {
    const char* name;
    std::function<void(json&)> spoil;
    const char* named;  // what the loader says
};
// GoogleTest finds this overload by the argument's type. Without it a failing row would be printed
// as the raw bytes of the struct.
void PrintTo(const Malformed& row, std::ostream* os) { *os << row.name; }

// Returns a reference into m, so writing through it edits the manifest. For a name that is not in
// the list it returns a shared scratch value instead: the write then leaves m unchanged, and the
// row fails because its message does not appear.
json& symbolNamed(json& m, const std::string& name) {
    for (json& s : m["symbols"])
        if (s.value("name", "") == name) return s;
    static json none;
    return none;
}

// Each row pairs one edit with a part of the message it must cause. The messages count list
// entries from 1 while the edits index from 0, so spoiling sounds[2] is reported as entry 3. Where
// only the end of a message is given, the start holds a name taken from the library.
const Malformed malformed[] = {
    {"SymbolsNotAList", [](json& m) { m["symbols"] = 7; }, "manifest.json has no symbols array"},
    {"NotAnObject", [](json& m) { m = json::array({1, 2}); }, "manifest.json is not valid JSON"},
    {"SymbolWithoutName", [](json& m) { m["symbols"].push_back(json::object({{"frames", 3}})); }, "a symbol without a name"},
    {"LabelWithoutFrame", [](json& m) { symbolNamed(m, "SimulatorRoot")["labels"]["mirel"] = "two"; },
     "symbol SimulatorRoot: label mirel has no frame number"},
    {"LabelFarPastTheTimeline", [](json& m) { symbolNamed(m, "SimulatorRoot")["labels"]["mirel"] = 1e300; },
     "symbol SimulatorRoot: label mirel is outside its frames"},
    {"ChildWithoutSymbol", [](json& m) { symbolNamed(m, "SimulatorRoot")["children"][0].erase("symbol"); }, "names no symbol"},
    {"ChildOfAGhostSymbol", [](json& m) { symbolNamed(m, "SimulatorRoot")["children"][0]["symbol"] = "Ghost"; },
     "uses the missing symbol Ghost"},
    {"SoundWithoutDuration", [](json& m) { m["sounds"][0].erase("durationMs"); }, "has no duration"},
    {"RootGone", [](json& m) { m["root"] = "Nowhere"; }, "the root symbol Nowhere is missing"},
    // What the app could not build: cycles, explosions, depth.
    {"SymbolPlacesItself", [](json& m) { symbolNamed(m, "keyTopButton")["children"].push_back({{"name", "me"}, {"symbol", "keyTopButton"}}); },
     "symbol keyTopButton places itself: keyTopButton -> keyTopButton"},
    {"SymbolsPlaceEachOther",
     [](json& m) {
         // json::array is spelled out because a bare brace list of pairs that start with a string
         // would be read as an object. Ping is added before Pong, and the expected message tells
         // the cycle from Ping's side.
         m["symbols"].push_back({{"name", "Ping"}, {"children", json::array({{{"name", "p"}, {"symbol", "Pong"}}})}});
         m["symbols"].push_back({{"name", "Pong"}, {"children", json::array({{{"name", "p"}, {"symbol", "Ping"}}})}});
     },
     "symbol Ping places itself: Ping -> Pong -> Ping"},
    {"EachPlacesTheNextTwice",
     [](json& m) {
         // Each symbol places the next one twice, so the clips double with each level. Counting
         // the symbol itself, Twice39 makes 1, Twice38 makes 3 and TwiceN makes 2^(40-N) - 1.
         // Twice24 gives 65535, still under the limit of 100000, and Twice23 gives 131071, which
         // makes it the deepest symbol over the limit and the one named.
         for (int i = 0; i < 40; ++i) {
             // Starting from an explicit array gives Twice39 an empty list of children; a default
             // json value would be null.
             json kids = json::array();
             if (i < 39)
                 for (const char* n : {"a", "b"}) kids.push_back({{"name", n}, {"symbol", "Twice" + std::to_string(i + 1)}});
             m["symbols"].push_back({{"name", "Twice" + std::to_string(i)}, {"children", kids}});
         }
     },
     "symbol Twice23 would make more than 100000 clips at once"},
    {"PlacementsNestedSeventyDeep",
     [](json& m) {
         // Deep0 to Deep69 form a single chain. Counted with the symbol itself, Deep6 is 64 levels
         // deep and still allowed, while Deep5 is 65 deep, so Deep5 is the one named.
         for (int i = 0; i < 70; ++i)
             m["symbols"].push_back({{"name", "Deep" + std::to_string(i)},
                                     {"children", i < 69 ? json::array({{{"name", "d"}, {"symbol", "Deep" + std::to_string(i + 1)}}})
                                                         : json::array()}});
     },
     "symbol Deep5 nests placements more than 64 deep"},
    {"ChildNotAnObject", [](json& m) { symbolNamed(m, "SimulatorRoot")["children"][0] = json::array({symbolNamed(m, "SimulatorRoot")["children"][0]}); },
     "symbol SimulatorRoot: a child or shape is not an object"},
    // Numbers that drive time or memory, out of their range.
    {"FrameRateOfABillion", [](json& m) { m["frameRate"] = 1e9; }, "manifest.json: frameRate is outside 1 to 240"},
    {"FrameRateOfZero", [](json& m) { m["frameRate"] = 0; }, "manifest.json: frameRate is outside 1 to 240"},
    {"FrameRateNotANumber", [](json& m) { m["frameRate"] = "fast"; }, "manifest.json: frameRate is not a number"},
    {"FramesPastTheLimit", [](json& m) { symbolNamed(m, "keyTopButton")["frames"] = 1e300; },
     "symbol keyTopButton: frames is outside 1 to 100000"},
    {"DurationOfThirtyThousandYears", [](json& m) { m["sounds"][0]["durationMs"] = 1e15; }, "durationMs is outside 0 to 600000 (ten minutes)"},
    // The sounds list and its entries, each of the wrong shape.
    {"SoundsMissing", [](json& m) { m.erase("sounds"); }, "manifest.json has no sounds array"},
    {"SoundsAnObject", [](json& m) { m["sounds"] = json::object({{"a", 1}}); }, "manifest.json: sounds is not a list"},
    {"SoundEntryANumber", [](json& m) { m["sounds"][2] = 5; }, "manifest.json: sounds entry 3 is not an object"},
    {"SoundNamedByANumber", [](json& m) { m["sounds"][2]["name"] = 7; }, "manifest.json: sounds entry 3 has no name"},
    {"SoundWithoutFile", [](json& m) { m["sounds"][0].erase("file"); }, "has no file"},
    {"SoundDefinedTwice", [](json& m) { m["sounds"].push_back(m["sounds"][0]); }, "is defined twice"},
    // Names that would drive a terminal are shown escaped.
    {"ControlBytesInANameAreEscaped", [](json& m) { symbolNamed(m, "SimulatorRoot")["children"][0]["symbol"] = "Gh\x1b[2Jost"; },
     "uses the missing symbol Gh\\x1b[2Jost"},
};

class MalformedManifestTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedManifestTest, IsNamedAndNeverFatal) {
    const Malformed& c = GetParam();
    // Each row parses a fresh manifest, so one row's edit cannot reach the next.
    json m = json::parse(manifestText());
    c.spoil(m);
    // The edited tree is written back to text because the loader takes text. dump() throws on
    // strings that are not UTF-8, which is why such a fault belongs in the text table below.
    std::vector<std::string> errors = loadAndRun(m.dump(), c.name);
    EXPECT_TRUE(anyContains(errors, c.named)) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Faults, MalformedManifestTest, ::testing::ValuesIn(malformed),
                         [](const auto& info) { return std::string(info.param.name); });

// Faults that only text can hold: numbers past a double, depth, bytes.
struct TextFault {
    const char* name;
    // Takes the whole manifest as text and returns the broken text, which need not be JSON any
    // more.
    std::function<std::string(std::string)> spoil;
    const char* named;
};
void PrintTo(const TextFault& row, std::ostream* os) { *os << row.name; }

// Changes the first match only. A pattern that is not found fails the test and gives the text back
// unchanged, so a row cannot pass by having spoiled nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

const TextFault textFaults[] = {
    {"FrameRatePastADouble", [](std::string t) { return replaced(t, "\"frameRate\":30", "\"frameRate\":1e999"); },
     "manifest.json: frameRate is outside 1 to 240"},
    {"DurationPastADouble", [](std::string t) { return replaced(t, "\"durationMs\":", "\"durationMs\":1e999,\"was\":"); },
     "durationMs is outside 0 to 600000 (ten minutes)"},
    {"ValidButNested65Deep", [](std::string t) { return replaced(t, "{", "{\"extra\":" + std::string(65, '[') + std::string(65, ']') + ","); },
     "manifest.json: line 1, column 73: nested deeper than 64 levels"},  // the 64th '[' inside the top object
    {"SyntaxErrorSaysWhere", [](std::string t) { return replaced(t, "\"frameRate\":30", "\"frameRate\":30\n,,"); },
     "manifest.json is not valid JSON: line 2, column 2: expected a member name in quotes"},
    {"NotUtf8", [](std::string t) { return replaced(t, "\"SimulatorRoot\"", "\"Simulator\xffRoot\""); }, "a string that is not UTF-8"},
};

class TextFaultTest : public ::testing::TestWithParam<TextFault> {};

TEST_P(TextFaultTest, IsNamedAndNeverFatal) {
    // Parsing and dumping again puts the manifest on one line without spaces, whatever the layout
    // of the file. The search patterns and the expected line and column numbers depend on that.
    std::string text = json::parse(manifestText()).dump();
    std::vector<std::string> errors = loadAndRun(GetParam().spoil(text), GetParam().name);
    EXPECT_TRUE(anyContains(errors, GetParam().named)) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Faults, TextFaultTest, ::testing::ValuesIn(textFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// What other tools add to the manifest (a sound's role and caption, help
// texts, fields not known yet) loads as before.
TEST(LibraryFaultTest, UnknownFieldsKeepLoading) {
    json m = json::parse(manifestText());
    // The extra fields differ in kind, two strings and a nested object, so a loader that accepted
    // only plain values would be noticed.
    for (json& sound : m["sounds"]) sound["role"] = "voice", sound["caption"] = "a line", sound["loudness"] = {{"lufs", -20}};
    m["help"] = {{"vantor", "Insert a key, then press the driver."}};
    m["version"] = 3;
    std::vector<std::string> errors;
    auto library = Library::parse(m.dump(), "{}", errors);
    ASSERT_TRUE(library);
    // Messages from parsing and from validation share one list, which has to stay empty: an
    // unknown field must not cause even a warning.
    for (auto& p : library->validate()) errors.push_back(p);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    // Equal counts show that no sound or symbol was quietly dropped because of its extra fields.
    EXPECT_EQ(library->sounds().size(), m["sounds"].size());
    EXPECT_EQ(library->symbols().size(), m["symbols"].size());
}

TEST(LibraryFaultTest, PrintableEscapesWhatWouldDriveATerminal) {
    // The csi text is split into two literals because a hex escape takes in all hex digits that
    // follow, and the 2 would become part of it. The last row passes its length, since a string
    // built from the bare literal would end at the NUL. The expected side uses doubled
    // backslashes: it is the visible escape, not the byte.
    const std::pair<std::string, std::string> rows[] = {
        {"plain text", "plain text"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},      // UTF-8 stays
        {"red\x1b[31m!\x07", "red\\x1b[31m!\\x07"},                 // C0 controls
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b" "2J", "csi\\xc2\\x9b2J"},                          // a C1 control, in UTF-8
        {"bad\xff\xc3", "bad\\xff\\xc3"},                             // no UTF-8 at all
        {std::string("nul\0!", 5), "nul\\x00!"},
    };
    for (const auto& [text, shown] : rows) EXPECT_EQ(printable(text), shown) << shown;
}

// For every behaviour class the library uses: its first child, its first
// label, and the class itself taken away in turn, on its first symbol.
enum class Loss { child, label, behaviourClass };
// One test case: which kind of part is taken away, and from which quarter of the classes.
struct LossCase {
    const char* name;
    Loss loss;
    int shard;  // the classes are dealt over four cases, to keep each short
};
// Must agree with the shard numbers 0 to 3 in the instantiation below. Raising it without adding
// cases would leave some classes untried.
constexpr int shards = 4;
void PrintTo(const LossCase& row, std::ostream* os) { *os << row.name; }

class ClassLossTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(ClassLossTest, EachClassLosingItIsNamed) {
    const Loss loss = GetParam().loss;
    json base = json::parse(manifestText());
    std::set<std::string> done;
    int faults = 0;
    // Walks the untouched base in manifest order while the edits go into copies, so each run of
    // loadAndRun sees exactly one fault.
    for (const json& sym : base["symbols"]) {
        std::string cls = sym.value("class", "");
        std::string name = sym.value("name", "");
        // Only the first symbol of a class is used. The insert comes before the shard test, so all
        // cases number the classes alike.
        if (cls.empty() || !done.insert(cls).second) continue;
        // The size of the set is the class's number counted from 1: the first class goes to shard
        // 1, the third to shard 3, the fourth to shard 0.
        if (static_cast<int>(done.size()) % shards != GetParam().shard) continue;
        const BehaviourInfo* info = Behaviours::instance().find(cls);
        ASSERT_TRUE(info) << cls;
        if (loss == Loss::child && !info->children.empty()) {
            std::string path = info->children.front();
            // A required child may be a path. For "a/b" only "a" is a direct child of the symbol
            // and can be erased here; without a slash, find gives npos and the whole name is kept.
            std::string first = path.substr(0, path.find('/'));
            json m = base;
            auto& kids = symbolNamed(m, name)["children"];
            // Counting down keeps the remaining indexes valid after an erase. All children of that
            // name go, since one left over would still satisfy the check.
            for (std::size_t i = kids.size(); i-- > 0;)
                if (kids[i].value("name", "") == first) kids.erase(i);
            std::vector<std::string> errors = loadAndRun(m.dump(), name + " without " + first);
            EXPECT_TRUE(anyContains(errors, "symbol " + name + ": missing child " + first)) << ::testing::PrintToString(errors);
            ++faults;
        }
        if (loss == Loss::label && !info->labels.empty()) {
            json m = base;
            symbolNamed(m, name)["labels"].erase(info->labels.front());
            std::vector<std::string> errors = loadAndRun(m.dump(), name + " without label " + info->labels.front());
            EXPECT_TRUE(anyContains(errors, "symbol " + name + ": missing label " + info->labels.front()))
                << ::testing::PrintToString(errors);
            ++faults;
        }
        // SimulatorRoot is left out here; the loss of its class is checked through the runner, in
        // the test that expects status 2.
        if (loss == Loss::behaviourClass && cls != "SimulatorRoot") {
            json m = base;
            symbolNamed(m, name)["class"] = cls + "Gone";
            std::vector<std::string> errors = loadAndRun(m.dump(), name + " with an unknown class");
            EXPECT_TRUE(anyContains(errors, "symbol " + name + " names the unknown behaviour class " + cls + "Gone"))
                << ::testing::PrintToString(errors);
            ++faults;
        }
    }
    // A case that found fewer than two parts to remove would prove next to nothing, so it fails
    // instead of passing empty.
    EXPECT_GT(faults, 1);
}

INSTANTIATE_TEST_SUITE_P(Losses, ClassLossTest,
                         ::testing::Values(LossCase{"Child0", Loss::child, 0}, LossCase{"Child1", Loss::child, 1},
                                           LossCase{"Child2", Loss::child, 2}, LossCase{"Child3", Loss::child, 3},
                                           LossCase{"Label0", Loss::label, 0}, LossCase{"Label1", Loss::label, 1},
                                           LossCase{"Label2", Loss::label, 2}, LossCase{"Label3", Loss::label, 3},
                                           LossCase{"BehaviourClass0", Loss::behaviourClass, 0},
                                           LossCase{"BehaviourClass1", Loss::behaviourClass, 1},
                                           LossCase{"BehaviourClass2", Loss::behaviourClass, 2},
                                           LossCase{"BehaviourClass3", Loss::behaviourClass, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The runner's side of it: exit status 2 and the message, for a library
// directory with one of these faults.
TEST(LibraryFaultTest, TheRunnerRefusesABrokenLibraryWithStatusTwo) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("beltsim-broken-library-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    json m = json::parse(manifestText());
    symbolNamed(m, "SimulatorRoot")["class"] = "SimulatorRootGone";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the runner opens it.
    std::ofstream(dir / "manifest.json") << m.dump();
    std::string cmd = std::string(BELTSIM_TRACE_EXE) + " --library " + dir.string() + " </dev/null >/dev/null 2>" +
                      (dir / "err").string();
    int raw = std::system(cmd.c_str());
    // The message is read and the folder removed before the first ASSERT, because a failed ASSERT
    // leaves the test at once and would skip the cleanup.
    std::string err = slurp((dir / "err").string());
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2) << err;
    EXPECT_NE(err.find("symbol SimulatorRoot names the unknown behaviour class SimulatorRootGone"), std::string::npos) << err;
}

// A library folder whose files are at fault, run through the runner: each
// ends at once with status 2 and the file named, never blocking on a FIFO
// or reading a device without end.
namespace fs = std::filesystem;

// The spoil function receives the folder of a complete, working copy of the library and breaks one
// thing in it.
struct FolderFault {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* named;
};
void PrintTo(const FolderFault& row, std::ostream* os) { *os << row.name; }

// The old file has to go first: creating a link, a FIFO or a folder fails where the name is
// already taken.
void replaceWith(const fs::path& file, const std::function<void(const fs::path&)>& make) {
    fs::remove(file);
    make(file);
}

// Points the first sound at another file, given relative to the library folder. It reads the
// copied manifest, so that must still be an ordinary file.
void withSoundFile(const fs::path& dir, const std::string& file) {
    json m = json::parse(slurp((dir / "manifest.json").string()));
    m["sounds"][0]["file"] = file;
    std::ofstream(dir / "manifest.json", std::ios::trunc) << m.dump();
}

// The size row only stretches the file: 65 MB is just past the limit of 64, and the added part is
// never written out byte by byte. The wanted message is about the size, so the limit has to be
// noticed before the content is parsed.
const FolderFault folderFaults[] = {
    {"ManifestLinkedToDevZero", [](const fs::path& d) { replaceWith(d / "manifest.json", [](auto& f) { fs::create_symlink("/dev/zero", f); }); },
     "cannot read manifest.json: it is not a regular file"},
    {"ManifestAFifo", [](const fs::path& d) { replaceWith(d / "manifest.json", [](auto& f) { ::mkfifo(f.c_str(), 0600); }); },
     "cannot read manifest.json: it is not a regular file"},
    {"ManifestAFolder", [](const fs::path& d) { replaceWith(d / "manifest.json", [](auto& f) { fs::create_directory(f); }); },
     "cannot read manifest.json: it is not a regular file"},
    {"ManifestPastItsSizeLimit", [](const fs::path& d) { fs::resize_file(d / "manifest.json", 65ull * 1024 * 1024); },
     "cannot read manifest.json: it is larger than 64 MB"},
    {"SettingsLinkedToDevZero", [](const fs::path& d) { replaceWith(d / "settings.json", [](auto& f) { fs::create_symlink("/dev/zero", f); }); },
     "settings.json is not a regular file"},
    {"SoundFileMissing", [](const fs::path& d) { withSoundFile(d, "sounds/none.mp3"); }, "its file sounds/none.mp3 is missing"},
    {"SoundFileAFolder", [](const fs::path& d) { withSoundFile(d, "sounds"); }, "its file sounds is not a regular file"},
    {"SoundFileOfJunk",
     [](const fs::path& d) {
         std::ofstream(d / "junk.mp3") << std::string(4000, 'j');
         withSoundFile(d, "junk.mp3");
     },
     "its file junk.mp3 does not decode as audio"},
    {"SoundFileEmpty",
     [](const fs::path& d) {
         // Opening the stream for writing is enough to create a file of zero bytes.
         std::ofstream(d / "empty.wav");
         withSoundFile(d, "empty.wav");
     },
     "its file empty.wav does not decode as audio"},
};

class LibraryFolderFaultTest : public ::testing::TestWithParam<FolderFault> {};

TEST_P(LibraryFolderFaultTest, TheRunnerEndsWithStatusTwoNamingTheFile) {
    fs::path dir = fs::temp_directory_path() / ("beltsim-folder-fault-" + std::to_string(::getpid()));
    // All rows of one process share this folder name, and copy_file fails on an existing target,
    // so what an interrupted row left behind is cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"manifest.json", "settings.json"}) fs::copy_file(defaultLibraryDir() + "/" + f, dir / f);
    // The sounds are linked, not copied. The target must be absolute, because a relative link
    // would be resolved from the temporary folder. remove_all later deletes the link and not the
    // sounds behind it.
    fs::create_symlink(fs::absolute(defaultLibraryDir() + "/sounds"), dir / "sounds");
    GetParam().spoil(dir);
    // timeout: a runner that blocks fails the row instead of the suite.
    std::string cmd = "timeout 60 " + std::string(BELTSIM_TRACE_EXE) + " --library " + dir.string() +
                      " </dev/null >/dev/null 2>" + (dir.string() + ".err");
    int raw = std::system(cmd.c_str());
    std::string err = slurp(dir.string() + ".err");
    fs::remove_all(dir);
    fs::remove(dir.string() + ".err");
    ASSERT_TRUE(WIFEXITED(raw));
    // When timeout has to stop the runner it exits with 124, so a runner that blocks shows up here
    // as a wrong status.
    EXPECT_EQ(WEXITSTATUS(raw), 2) << err;
    EXPECT_NE(err.find(GetParam().named), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Folders, LibraryFolderFaultTest, ::testing::ValuesIn(folderFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The fuzzer's library mode: each mangled manifest either loads whole or is
// refused with a message. Both happen in a short run, and none is a fault.
TEST(LibraryFaultTest, MangledManifestsLoadWholeOrAreRefusedWithAMessage) {
    fs::path dir = fs::temp_directory_path() / ("beltsim-mutations-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The cd makes out and err land in the temporary folder, along with anything the fuzzer writes
    // to its working directory. A relative path in BELTSIM_FUZZ_EXE would be looked up from there
    // too.
    std::string cmd = "cd " + dir.string() + " && timeout 600 " + std::string(BELTSIM_FUZZ_EXE) +
                      " --library-mutations 60 --seed 11 >out 2>err";
    int raw = std::system(cmd.c_str());
    std::string out = slurp((dir / "out").string()), err = slurp((dir / "err").string());
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_EQ(WEXITSTATUS(raw), 0) << err;
    // The matches point into out, so out must stay alive and unchanged while counts is read.
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(out, counts, std::regex(R"(60 mangled libraries, seed 11: (\d+) loaded, (\d+) refused with a message, no fault)")))
        << out;
    // With a fixed seed the split is repeatable. If all 60 were loaded, or all refused, one of the
    // two outcomes would go untested.
    EXPECT_GT(std::stoi(counts[1]), 0) << out;
    EXPECT_GT(std::stoi(counts[2]), 0) << out;
}

}  // namespace
}  // namespace beltsim::test
