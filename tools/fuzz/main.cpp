// beltsim-fuzz: random gestures on the headless app, invariants checked after
// every event. See --help.
#include "DemandWatcher.h"
#include "GestureFuzzer.h"
// The library mode loads as the runner does (with its decoder), natively only.
#ifndef __EMSCRIPTEN__
#define BELTSIM_LIBRARY_MUTATIONS 1
#include "LibraryMutator.h"
#include "ScenarioRunner.h"
#endif

#include "core/SimulatorRoot.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

#ifndef BELTSIM_DEFAULT_LIBRARY
// Used when the build sets no folder. It is relative to the working folder, and --library
// overrides it.
#define BELTSIM_DEFAULT_LIBRARY "library"
#endif

namespace {

constexpr const char* usage =
    "usage: beltsim-fuzz [--gestures N] [--seed S] [--session-length L] [--library DIR] [--uniform-duration MS]\n"
    "                    [--cues] [--soak MINUTES] [--demand] [--library-mutations N]\n"
    "Runs N random gestures (default 100000) in sessions of L gestures (default 2000), each on a fresh app,\n"
    "and checks the invariants after every event. The same N and S give the same run, on every platform.\n"
    "Prints the trace hash of the run; --cues also lists every cue started, with its count. Exit status 0: no fault; 1: an invariant broke (seed and gesture\n"
    "are printed); 2: bad arguments or library.\n"
    "--soak MINUTES: instead, on each belt in turn, a tap every 300 ms on whatever is on screen but the\n"
    "device menu, for MINUTES of virtual time,\n"
    "printing live clips, sound handle slots, queued events and resident memory every ten minutes.\n"
    "--demand: also check that every cue started was one the web page holds decoded (the needed tier of\n"
    "the cue demand after the event before), with the library's own durations unless --uniform-duration\n"
    "is given; prints the heaviest needed tier of each screen as decoded audio (22.05 kHz mono float).\n"
    "--library-mutations N: instead, mangles the library's manifest N times (seeded by S) and loads each as\n"
    "beltsim-trace does: every load must either be refused with a message or load whole and run; a crash, a\n"
    "hang (30 s), a refusal without a message or a lost symbol or sound is a fault (exit status 1; the\n"
    "manifest is kept in the working folder).\n";

// Takes nothing but decimal digits that fit 64 bits: "", "-1", "+5" and "12x" are all refused. On
// "12x" v has already become 12 when false comes back, so a caller must not go on with it.
bool whole(const std::string& s, std::uint64_t& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// The second number of statm is the resident size in pages, counted here as 4 KiB each: 25000
// pages give 100000. Where the file cannot be read, as on a system without /proc, the result is
// -1.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    return resident * 4;
}

// A hidden clip ends the count for its whole branch, so a clip that is itself visible but sits
// under a hidden one is not counted.
std::size_t shownClips(const beltsim::Clip& clip) {
    if (!clip.visible()) return 0;
    std::size_t n = 1;
    for (const auto& c : clip.children()) n += shownClips(*c);
    return n;
}

// A tap on a random control, then 300 ms; over and over.
class SoakSource : public beltsim::ByteSource {
public:
    explicit SoakSource(std::uint64_t seed) : random_(seed) {}
    // Never runs out, so the gesture count alone ends a soak. Each five bytes make one tap and one
    // wait; this holds only while the fuzzer reads three bytes for a tap and two for a wait, or
    // the pattern slips out of step. A random byte is drawn on each call, used or not.
    bool next(std::uint8_t& byte) override {
        static constexpr std::uint8_t pattern[] = {0, 0, 0, 15, 15};  // tap (2 random bytes), wait 15 * 20 ms
        std::uint8_t r = 0;
        random_.next(r);
        byte = (pos_ == 1 || pos_ == 2) ? r : pattern[pos_];
        pos_ = (pos_ + 1) % 5;
        return true;
    }

private:
    beltsim::SeededSource random_;
    // Place in the pattern, 0 to 4, kept between calls because a gesture is read one byte at a
    // time.
    int pos_ = 0;
};

// Gives each label of the root symbol a fuzzer and a session of its own. A broken invariant ends
// that belt's session but not the soak: the other belts still run, and the status is 1 at the end.
int soak(const beltsim::Library& library, double uniformMs, std::uint64_t minutes, std::uint64_t seed) {
    const beltsim::SymbolDef* rootDef = library.symbol(library.rootSymbol());
    if (!rootDef) return 2;
    // Each 300 ms takes two gestures, so 10 minutes give 2 * 10 * 60 * 1000 / 300 = 4000, half of
    // them taps.
    std::uint64_t gestures = 2 * minutes * 60 * 1000 / 300;  // a tap and a wait each 300 ms
    int status = 0;
    std::printf("belt minute clips onScreen handleSlots queued rssKiB\n");
    for (const auto& [belt, frame] : rootDef->labels) {
        beltsim::GestureFuzzer fuzzer(library, uniformMs);
        bool switched = false;
        double nextReport = 0;
        // Called after each gesture. switched and nextReport are captured by reference and so keep
        // their values between calls. belt is a structured binding, which a C++17 lambda cannot
        // capture by name, hence the copy in beltName.
        fuzzer.setAfterGesture([&, beltName = belt](beltsim::HeadlessApp& app, std::uint64_t) {
            auto& root = *app.app().rootAs<beltsim::SimulatorRoot>();
            // The switch is made once, after the first gesture that finds the root at frame 2 or
            // later.
            if (!switched && root.currentFrame() >= 2) {
                // Onto this belt the way the device menu switches.
                root.stopAllSounds();
                root.clearMemberData();
                root.numberPressKey = 1;
                root.gotoAndStop(beltName);
                root.riderMember.henshinBelt = beltName;
                switched = true;
            }
            // Starting from 0, the first row comes after the first gesture. The next mark is
            // counted from the last mark and not from now, so rows do not drift: one printed at
            // 600300 ms is followed by one due at 1200000.
            if (app.now() >= nextReport) {
                std::printf("%s %.0f %zu %zu %zu %zu %ld\n", beltName.c_str(), app.now() / 60000, beltsim::Clip::liveCount(),
                            shownClips(*app.app().root()), app.app().sound().handleSlots(), app.app().loop().queuedCount(),
                            residentKiB());
                // Output to a pipe or file is buffered in blocks; without the flush the rows of a
                // long soak would show up late.
                std::fflush(stdout);
                nextReport += 10 * 60000;
            }
        });
        // A new source with the same seed, so each belt starts on the same stream of bytes.
        SoakSource source(seed);
        beltsim::SessionOptions options;
        options.untouched = {"beltMenuButton", "areaMenuOther"};  // stay on this belt
        beltsim::SessionResult r = fuzzer.runSession(source, gestures, options);
        if (r.violation) {
            std::fprintf(stderr, "beltsim-fuzz: soak on %s: invariant \"%s\" broke at tap %" PRIu64 " (%s): %s\n",
                         belt.c_str(), r.violation->invariant.c_str(), r.failedGesture, r.lastGesture.c_str(),
                         r.violation->detail.c_str());
            status = 1;
        }
    }
    return status;
}

#ifdef BELTSIM_LIBRARY_MUTATIONS
// Runs as a signal handler, possibly in the middle of an allocation or a print, so it keeps to
// write() and _Exit(), which are allowed there; printf or exit() could deadlock. The - 1 leaves
// out the closing zero.
void onHang(int) {
    constexpr char message[] = "beltsim-fuzz: a library load hung for 30 s (the manifest is in beltsim-fuzz-manifest.json)\n";
    [[maybe_unused]] auto n = ::write(2, message, sizeof message - 1);
    std::_Exit(1);
}

// What a load that succeeded must hold: every symbol and sound the manifest
// names, with all their placements. Empty when nothing was lost.
std::string lostPart(const std::string& text, const beltsim::Library& library) {
    // nlohmann refuses numbers past a double's range, which JSON allows (and
    // the mutator writes as 1e999): for this check they are large numbers.
    std::string comparable = text;
    // Ends because the replacement does not contain the text searched for.
    for (std::size_t at; (at = comparable.find("1e999")) != std::string::npos;) comparable.replace(at, 5, "1e300");
    nlohmann::json m = nlohmann::json::parse(comparable, nullptr, false);
    if (m.is_discarded()) return "text that is not JSON was accepted";
    if (!m.is_object()) return "a manifest that is not an object was accepted";
    std::size_t symbols = 0, sounds = 0;
    if (m.contains("symbols") && m["symbols"].is_array())
        for (const auto& s : m["symbols"]) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return "a symbol without a name was accepted";
            const beltsim::SymbolDef* def = library.symbol(s["name"].get<std::string>());
            if (!def) return "symbol " + s["name"].get<std::string>() + " was lost";
            // Children that are missing or not an array count as none, so the loaded symbol must
            // then have no placements.
            std::size_t placed = s.contains("children") && s["children"].is_array() ? s["children"].size() : 0;
            if (def->placements.size() != placed) return "placements of " + def->name + " were lost";
            ++symbols;
        }
    if (m.contains("sounds") && m["sounds"].is_array())
        for (const auto& s : m["sounds"]) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return "a sound without a name was accepted";
            if (!library.sound(s["name"].get<std::string>())) return "sound " + s["name"].get<std::string>() + " was lost";
            ++sounds;
        }
    // Counts entries, not distinct names. Since each name was found above, this catches what the
    // lookups cannot: something loaded that no entry names, or two entries of one name merged into
    // one.
    if (symbols != library.symbols().size() || sounds != library.sounds().size()) return "more was loaded than the manifest holds";
    return {};
}

// Writes, loads and checks one manifest after another until the first fault. A refusal with a
// message is a good result here, as is a load that keeps everything and runs. Returns 2 when the
// library cannot be read or no temporary folder can be made.
int libraryMutations(const std::string& libraryDir, std::uint64_t count, std::uint64_t seed) {
    namespace fs = std::filesystem;
    std::ifstream in(libraryDir + "/manifest.json", std::ios::binary);
    std::string base((std::istreambuf_iterator<char>(in)), {});
    // A missing file and an empty one look the same here.
    if (base.empty()) {
        std::fprintf(stderr, "beltsim-fuzz: cannot read %s/manifest.json\n", libraryDir.c_str());
        return 2;
    }
    // A library folder of our own, its files those of the real one.
    std::string pattern = (fs::temp_directory_path() / "beltsim-mutations-XXXXXX").string();
    // mkdtemp writes the real name over the six X in place, so pattern holds the folder's path
    // afterwards.
    if (!::mkdtemp(pattern.data())) return 2;
    fs::path work = pattern;
    std::error_code ec;
    // manifest.json must not be linked: writing the mangled text through the link would overwrite
    // the real one. The targets are made absolute because a relative link is resolved from the
    // folder it lies in.
    for (const auto& entry : fs::directory_iterator(libraryDir, ec))
        if (entry.path().filename() != "manifest.json") fs::create_symlink(fs::absolute(entry.path()), work / entry.path().filename(), ec);
    beltsim::LibraryMutator mutator(base);
    std::signal(SIGALRM, onHang);
    std::uint64_t state = seed, accepted = 0, refused = 0;
    int status = 0;
    for (std::uint64_t i = 0; i < count && status == 0; ++i) {
        std::string what;
        std::string text = mutator.next(state, what);
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before the load reads it.
        std::ofstream(work / "manifest.json", std::ios::binary | std::ios::trunc) << text;
        // Written before the load, as a crash would leave no chance to save it afterwards.
        std::ofstream(fs::path("beltsim-fuzz-manifest.json"), std::ios::binary | std::ios::trunc) << text;
        ::alarm(30);
        std::vector<std::string> errors;
        auto library = beltsim::loadCheckedLibrary(work.string(), errors);
        std::string fault;
        if (!library && errors.empty()) fault = "refused without a message";
        if (library && fault.empty()) fault = lostPart(text, *library);
        if (library && fault.empty()) {
            beltsim::GestureFuzzer fuzzer(*library, 1000);
            // This draws from the same state as the mutator, and only when a library loaded whole.
            // What the loader accepts therefore has a say in which manifests come next.
            beltsim::SeededSource source(beltsim::splitmix64(state));
            beltsim::SessionOptions options;
            options.brokenLibrary = true;
            // The alarm is still running, so the 30 s cover the load, the check for lost parts and
            // this short session together.
            beltsim::SessionResult r = fuzzer.runSession(source, 60, options);
            // A library without a usable root may load, so that one violation is let through. It
            // is told apart by its text, which must match the fuzzer's wording exactly.
            if (r.violation && r.violation->detail != "the library has no usable root")
                fault = "invariant \"" + r.violation->invariant + "\" broke: " + r.violation->detail;
        }
        ::alarm(0);
        (library ? accepted : refused) += 1;
        // The state has to pass through all the earlier mutations to reach this one, so the
        // command repeats the run from the start: a fault at mutation 41, counted from 0, asks for
        // 42.
        if (!fault.empty()) {
            std::fprintf(stderr, "beltsim-fuzz: mutation %" PRIu64 " (%s): %s; the manifest is in beltsim-fuzz-manifest.json\n"
                                 "  again: beltsim-fuzz --library-mutations %" PRIu64 " --seed %" PRIu64 "\n",
                         i, what.c_str(), fault.c_str(), i + 1, seed);
            status = 1;
        }
    }
    // Removes the links themselves, not the files they point to.
    fs::remove_all(work, ec);
    if (status == 0) {
        fs::remove("beltsim-fuzz-manifest.json", ec);
        std::printf("beltsim-fuzz: %" PRIu64 " mangled libraries, seed %" PRIu64 ": %" PRIu64 " loaded, %" PRIu64
                    " refused with a message, no fault\n",
                    count, seed, accepted, refused);
    }
    return status;
}

#endif

}  // namespace

// Reads the arguments, then runs one mode: library mutations go before soak, and soak before the
// seeded run, if several are asked for. The mutations come before the normal load because they do
// their own loading.
int main(int argc, char** argv) {
    std::string libraryDir = BELTSIM_DEFAULT_LIBRARY;
    std::uint64_t gestures = 100000, seed = 1, sessionLength = 2000, soakMinutes = 0, mutations = 0;
    bool listCues = false, demand = false;
    bool uniformGiven = false;
    std::map<std::string, std::uint64_t> cueStarts;
    double uniformMs = 1000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i onto the value, so the loop goes on with the argument after it. Whatever comes
        // next is taken as the value, even another option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "beltsim-fuzz: " << arg << " needs a value\n" << usage;
                std::exit(2);
            }
            return argv[++i];
        };
        auto count = [&](std::uint64_t& out) {
            std::string v = value();
            if (!whole(v, out)) {
                std::cerr << "beltsim-fuzz: " << arg << " takes a whole number, not " << v << "\n";
                std::exit(2);
            }
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        } else if (arg == "--gestures") {
            count(gestures);
        } else if (arg == "--seed") {
            count(seed);
        } else if (arg == "--session-length") {
            count(sessionLength);
            // With no gestures in a session, done would never grow and the run would never end.
            if (sessionLength == 0) sessionLength = 1;
        } else if (arg == "--cues") {
            listCues = true;
        } else if (arg == "--demand") {
            demand = true;
        } else if (arg == "--soak") {
            count(soakMinutes);
        } else if (arg == "--library-mutations") {
            count(mutations);
        } else if (arg == "--library") {
            libraryDir = value();
        } else if (arg == "--uniform-duration") {
            std::string v = value();
            // strtod: floating from_chars is missing from some standard libraries.
            char* end = nullptr;
            uniformMs = std::strtod(v.c_str(), &end);
            uniformGiven = true;
            // Written as a negation so that NaN, which strtod reads from "nan", is refused too:
            // any comparison with it is false. A negative number passes and selects the library's
            // durations.
            if (v.empty() || *end != '\0' || !(uniformMs < 1e10)) {
                std::cerr << "beltsim-fuzz: --uniform-duration takes a number of milliseconds (< 0: the library's)\n";
                return 2;
            }
        } else {
            std::cerr << "beltsim-fuzz: unknown argument " << arg << "\n" << usage;
            return 2;
        }
    }

#ifdef BELTSIM_LIBRARY_MUTATIONS
    if (mutations > 0) return libraryMutations(libraryDir, mutations, seed);
#else
    if (mutations > 0) {
        std::cerr << "beltsim-fuzz: --library-mutations runs in the native build only\n";
        return 2;
    }
#endif

    std::vector<std::string> errors;
    auto library = beltsim::Library::load(libraryDir, errors);
    if (library)
        for (auto& p : library->validate()) errors.push_back(p);
    // Problems found by validate() count as much as load errors: one is enough to end with status
    // 2.
    if (!library || !errors.empty()) {
        for (const auto& e : errors) std::cerr << "beltsim-fuzz: " << e << "\n";
        return 2;
    }
    if (soakMinutes > 0) return soak(*library, uniformMs, soakMinutes, seed);

    // Decided after all arguments are read, so a given --uniform-duration wins wherever it stands
    // on the command line.
    if (demand && !uniformGiven) uniformMs = -1;
    beltsim::GestureFuzzer fuzzer(*library, uniformMs);
    beltsim::DemandWatcher watcher;
    if (demand) {
        // The fuzzer gets a pointer, so the watcher has to outlive the sessions; its peaks are
        // read after the last one.
        fuzzer.setWatcher(&watcher);
    }
    auto started = std::chrono::steady_clock::now();
    std::uint64_t done = 0, events = 0, hash = 1469598103934665603ull, sessions = 0;
    std::size_t peakPlaying = 0, peakClips = 0, peakQueued = 0, handleSlots = 0;
    double virtualMs = 0;
    for (std::uint64_t session = 0; done < gestures; ++session) {
        // Each session's bytes depend only on the seed and its number, not on the sessions before
        // it. Session 0 starts from the seed itself, as the product is 0.
        std::uint64_t sessionState = seed ^ (session * 0xd1b54a32d192ed03ull);
        beltsim::SeededSource source(beltsim::splitmix64(sessionState));
        // The last session takes what is left: 5000 gestures in sessions of 2000 run as 2000, 2000
        // and 1000.
        std::uint64_t n = std::min(sessionLength, gestures - done);
        beltsim::SessionOptions options;
        options.keepTrace = listCues;
        beltsim::SessionResult r = fuzzer.runSession(source, n, options);
        for (const std::string& line : r.trace) {
            std::size_t at = line.find(" start ");
            if (at == std::string::npos) continue;
            // " start " is 7 characters long, and the cue's name runs from there to the next space
            // or the end of the line.
            std::string cue = line.substr(at + 7);
            ++cueStarts[cue.substr(0, cue.find(' '))];
        }
        ++sessions;
        events += r.events;
        virtualMs += r.virtualMs;
        peakPlaying = std::max(peakPlaying, r.peakPlaying);
        peakClips = std::max(peakClips, r.peakClips);
        peakQueued = std::max(peakQueued, r.peakQueued);
        handleSlots = std::max(handleSlots, r.handleSlots);
        // Multiplying after each xor makes the order of the sessions count, so the same sessions
        // in another order give another hash.
        hash = (hash ^ r.traceHash) * 1099511628211ull;
        if (r.violation) {
            // Place in the whole run, from 0. With sessions of 2000, gesture 17 of session 2 is
            // 4017, and 4018 gestures are needed to reach it again. The session length has to be
            // the same too, since it decides where sessions begin.
            std::uint64_t at = done + r.failedGesture;
            std::fprintf(stderr,
                         "beltsim-fuzz: invariant \"%s\" broke: %s\n"
                         "  seed %" PRIu64 ", gesture %" PRIu64 " (session %" PRIu64 ", its gesture %" PRIu64 "): %s\n"
                         "  again: beltsim-fuzz --seed %" PRIu64 " --gestures %" PRIu64 " --session-length %" PRIu64 "\n",
                         r.violation->invariant.c_str(), r.violation->detail.c_str(), seed, at, session,
                         r.failedGesture, r.lastGesture.c_str(), seed, at + 1, sessionLength);
            std::fprintf(stderr, "  the gestures up to it (virtual ms, gesture):\n");
            for (const auto& line : r.recent) std::fprintf(stderr, "    %s\n", line.c_str());
            return 1;
        }
        done += r.gestures;
        if (r.gestures < n) break;  // cannot happen with a seeded source
    }
    if (demand) {
        for (const auto& [screen, bytes] : watcher.peakNeededBytes())
            std::printf("needed %s %.1f MB\n", screen.c_str(), bytes / 1048576);
    }
    // The map is sorted by name, so the lists of two runs can be compared line by line.
    if (listCues)
        for (const auto& [cue, n] : cueStarts) std::printf("cue %s %" PRIu64 "\n", cue.c_str(), n);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("beltsim-fuzz: %" PRIu64 " gestures in %" PRIu64 " sessions, seed %" PRIu64 ": no fault\n", done,
                sessions, seed);
    std::printf("hash %016" PRIx64 "\n", hash);
    std::printf("events %" PRIu64 ", virtual time %.0f s, peak playing %zu, peak clips %zu, peak queued %zu, handle slots %zu\n",
                events, virtualMs / 1000, peakPlaying, peakClips, peakQueued, handleSlots);
    // Speed differs from run to run, so it goes to stderr and leaves stdout the same for the same
    // arguments.
    std::fprintf(stderr, "beltsim-fuzz: %.1f s, %.0f gestures/s\n", seconds, seconds > 0 ? done / seconds : 0.0);
    return 0;
}
