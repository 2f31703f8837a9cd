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
#include <sys/wait.h>

namespace beltsim::test {
namespace {

using nlohmann::json;

// Binary mode keeps the bytes as they are in the file. A file that can't be opened gives an empty
// string and no error, so callers have to notice that themselves.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string manifestText() { return slurp(defaultLibraryDir() + "/manifest.json"); }

// Matches part of a line, because some expected texts, such as "has no duration", are only the end
// of a message that also names the culprit.
bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// Parses, validates as the runner does, and runs a short fuzzed session on
// whatever parsed. Returns the loader's messages.
std::vector<std::string> loadAndRun(const std::string& manifest, const std::string& what) {
    std::vector<std::string> errors;
    auto library = Library::parse(manifest, slurp(defaultLibraryDir() + "/settings.json"), errors);
    // When parsing yields no library there is nothing to validate or run, and the messages so far
    // are the whole result.
    if (!library) return errors;
    for (auto& p : library->validate()) errors.push_back(p);
    // Class names are looked up in the registry of behaviours here, next to the library's own
    // validation. A symbol without a class is plain and is passed over.
    for (const SymbolDef& s : library->symbols())
        if (!s.className.empty() && !Behaviours::instance().find(s.className))
            errors.push_back("symbol " + s.name + " names the unknown behaviour class " + s.className);
    // Without its root symbol the library can't show anything, so the session is left out and the
    // messages alone are judged.
    if (!library->symbol(library->rootSymbol())) return errors;
    SessionOptions options;
    options.brokenLibrary = true;
    // A fixed seed makes a failure repeatable, and 80 gestures keep the run short, since this
    // function runs once for every planted fault.
    SeededSource source(5);
    SessionResult r = GestureFuzzer(*library, cueMs).runSession(source, 80, options);
    // Having no usable root is the one violation a broken library may end in. Any other fails the
    // test here, so callers check only the messages.
    if (r.violation && r.violation->detail != "the library has no usable root")
        ADD_FAILURE() << what << ": " << r.violation->invariant << ": " << r.violation->detail << " (" << r.lastGesture << ")";
    return errors;
}

TEST(LibraryFaultTest, ACutShortManifestIsNamedAsNotJson) {
    std::string text = manifestText();
    // The cuts below divide and subtract from the size. With an empty text, size() - 2 would wrap
    // round to a huge number.
    ASSERT_GT(text.size(), 1000u);
    // The cuts run from an empty text to one that lacks just its last two characters. Taking off a
    // single one might remove only a final newline and leave valid JSON.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, text.size() / 7, text.size() / 2, text.size() - 2}) {
        std::vector<std::string> errors = loadAndRun(text.substr(0, cut), "cut at " + std::to_string(cut));
        EXPECT_TRUE(anyContains(errors, "manifest.json is not valid JSON")) << cut << ": " << ::testing::PrintToString(errors);
    }
}

// One edit to a freshly parsed manifest, and a part of the message it must lead to.
struct Malformed {
    const char* name;
    std::function<void(json&)> spoil;
    const char* named;  // what the loader says
};
void PrintTo(const Malformed& row, std::ostream* os) { *os << row.name; }

// Returns a reference into m, so that edits through it change the manifest. An unknown name gives
// a shared static value instead: the edit then misses m, and the manifest goes on unspoilt.
json& symbolNamed(json& m, const std::string& name) {
    for (json& s : m["symbols"])
        if (s.value("name", "") == name) return s;
    static json none;
    return none;
}

// The rows reach from a wrong overall shape to single bad entries. An array is valid JSON in
// itself but must get the same message as text that does not parse. The label at 1e300 fits no
// integer type, so its range has to be judged without first turning it into a frame number.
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
};

class MalformedManifestTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedManifestTest, IsNamedAndNeverFatal) {
    const Malformed& c = GetParam();
    json m = json::parse(manifestText());
    c.spoil(m);
    // Dumping back to text sends the spoilt manifest through the same parser as a real file.
    std::vector<std::string> errors = loadAndRun(m.dump(), c.name);
    EXPECT_TRUE(anyContains(errors, c.named)) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Faults, MalformedManifestTest, ::testing::ValuesIn(malformed),
                         [](const auto& info) { return std::string(info.param.name); });

// For every behaviour class the library uses: its first child, its first
// label, and the class itself taken away in turn, on its first symbol.
enum class Loss { child, label, behaviourClass };
struct LossCase {
    const char* name;
    Loss loss;
    int shard;  // the classes are dealt over four cases, to keep each short
};
// The count of classes seen, modulo this, picks the case: the first class goes to shard 1, the
// fourth to shard 0. The rows of LossCase must cover 0 to shards - 1 for each loss, or some
// classes go untested.
constexpr int shards = 4;
void PrintTo(const LossCase& row, std::ostream* os) { *os << row.name; }

class ClassLossTest : public ::testing::TestWithParam<LossCase> {};

// Walks the symbols of the intact manifest, takes one thing away from the first symbol of each
// class in this shard, and expects the message to name both the symbol and what it lost. A class
// that lists no children or labels gives no fault of that kind.
TEST_P(ClassLossTest, EachClassLosingItIsNamed) {
    const Loss loss = GetParam().loss;
    json base = json::parse(manifestText());
    std::set<std::string> done;
    int faults = 0;
    for (const json& sym : base["symbols"]) {
        std::string cls = sym.value("class", "");
        std::string name = sym.value("name", "");
        // insert() reports false for a class already seen, so only its first symbol goes on.
        // Classes are counted before the shard is tested, which makes every shard number them
        // alike.
        if (cls.empty() || !done.insert(cls).second) continue;
        if (static_cast<int>(done.size()) % shards != GetParam().shard) continue;
        const BehaviourInfo* info = Behaviours::instance().find(cls);
        ASSERT_TRUE(info) << cls;
        if (loss == Loss::child && !info->children.empty()) {
            std::string path = info->children.front();
            // For a path like "a/b" only "a" is removed, which takes the whole path away; a path
            // without a slash is used as it stands.
            std::string first = path.substr(0, path.find('/'));
            // Each fault starts from a fresh copy, so faults don't add up and the base being
            // looped over stays unchanged.
            json m = base;
            auto& kids = symbolNamed(m, name)["children"];
            // Goes from the last child to the first, because erasing shifts the later ones down.
            // It does not stop at a match, since a name left on another child would hide the loss.
            // Testing i before the decrement ends the loop at 0 without wrapping.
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
        // The root's class is left to the runner's test further down, as an app has no usable root
        // without it.
        if (loss == Loss::behaviourClass && cls != "SimulatorRoot") {
            json m = base;
            symbolNamed(m, name)["class"] = cls + "Gone";
            std::vector<std::string> errors = loadAndRun(m.dump(), name + " with an unknown class");
            EXPECT_TRUE(anyContains(errors, "symbol " + name + " names the unknown behaviour class " + cls + "Gone"))
                << ::testing::PrintToString(errors);
            ++faults;
        }
    }
    // Guards against a shard that planted next to nothing and would otherwise pass.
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
    // The process id keeps test processes that run side by side out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("beltsim-broken-library-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    json m = json::parse(manifestText());
    symbolNamed(m, "SimulatorRoot")["class"] = "SimulatorRootGone";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the runner reads it. The directory gets no settings file, and the class
    // must still be named.
    std::ofstream(dir / "manifest.json") << m.dump();
    // Standard input comes from /dev/null so the runner can't wait for it. Only the error output
    // is kept, as the message is expected there.
    std::string cmd = std::string(BELTSIM_TRACE_EXE) + " --library " + dir.string() + " </dev/null >/dev/null 2>" +
                      (dir / "err").string();
    int raw = std::system(cmd.c_str());
    // The message is read before the directory goes, and the directory goes before the assertions,
    // so a failure leaves nothing behind.
    std::string err = slurp((dir / "err").string());
    fs::remove_all(dir);
    // system() returns a wait status, not the exit code, and WEXITSTATUS has a meaning only after
    // a normal exit.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2) << err;
    EXPECT_NE(err.find("symbol SimulatorRoot names the unknown behaviour class SimulatorRootGone"), std::string::npos) << err;
}

}  // namespace
}  // namespace beltsim::test
