// beltsim-trace: runs the app on the headless backend with a scenario and
// prints its timeline. See --help.
#include "ScenarioRunner.h"
#include "SoundPack.h"
#include "SoundRenderer.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <streambuf>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef BELTSIM_DEFAULT_LIBRARY
// Used when the build defines no path of its own; --library replaces either one at run time.
#define BELTSIM_DEFAULT_LIBRARY "library"
#endif

namespace {

// Goes to standard output for --help, with exit code 0, and to standard error after a missing
// value or an unknown option, with exit code 2.
constexpr const char* usage =
    "usage: beltsim-trace [--library DIR] [--pack DIR] [--uniform-duration MS] [--seed N] [--frames] [--ads-fail]\n"
    "                     [--render OUT.wav [--rate HZ]] [SCENARIO]\n"
    "Runs the app from virtual time 0 and reads scenario commands from SCENARIO or standard input:\n"
    "  tap PATH | wait MS | net ok [MS] | net error [MS] | net hang | seed N | state | show PATH | hint\n"
    "--pack DIR plays a sound pack's files (named by cue) over the library's; DIR may also be a .zip; its report goes to standard error.\n"
    "--render OUT.wav writes the scenario's sound, as it would be heard, to a 16-bit stereo WAV file\n"
    "  (--rate HZ, default 48000); the timeline printed is the same.\n";

// The scenario, read straight from its file descriptor: a read error ends
// the input like its end does (and is noted), never with an exception.
class ScenarioBuffer : public std::streambuf {
public:
    // Borrows the descriptor: the buffer does not close it.
    explicit ScenarioBuffer(int fd) : fd_(fd) {}
    bool failed() const { return failed_; }

protected:
    // The stream calls this when the buffered bytes are used up. It returns the first new byte
    // without consuming it, as streambuf requires; to_int_type keeps a 0xFF byte distinct from the
    // end of input.
    int_type underflow() override {
        for (;;) {
            ssize_t n = ::read(fd_, buf_, sizeof buf_);
            if (n > 0) {
                setg(buf_, buf_, buf_ + n);
                return traits_type::to_int_type(buf_[0]);
            }
            // A signal that interrupts the read is no error, so the read is tried again.
            if (n < 0 && errno == EINTR) continue;
            // 0 is the true end and below 0 an error. The stream sees both as the end, so the
            // caller has to ask failed() afterwards.
            failed_ = n < 0;
            return traits_type::eof();
        }
    }

private:
    int fd_;
    bool failed_ = false;
    char buf_[65536];
};

// The scenario's descriptor: a named scenario must be a regular file (a
// folder, a FIFO or a device is refused without reading); standard input
// may be a pipe or a terminal, but not a folder. -1 with a message else.
int openScenario(const std::string& path, std::string& error) {
    bool fromStdin = path.empty() || path == "-";
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before its type can
    // be checked.
    int fd = fromStdin ? 0 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string name = fromStdin ? "standard input" : "scenario " + beltsim::printable(path);
    if (fd < 0) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the file checked is the file that
    // gets read, even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) error = "cannot read " + name + ": " + std::strerror(errno);
    else if (S_ISDIR(st.st_mode)) error = "cannot read " + name + ": it is a folder";
    else if (!fromStdin && !S_ISREG(st.st_mode)) error = "cannot read " + name + ": it is not a regular file";
    if (error.empty()) {
        // The flag was needed for the open alone; the other flags are kept.
        if (!fromStdin) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    // Standard input was not opened here, so it is left open on failure.
    if (!fromStdin) ::close(fd);
    return -1;
}

}  // namespace

// Loads the library, overlays the pack, opens the scenario, runs it and then renders. The timeline
// goes to standard output and messages to standard error, so the timeline can be piped on its own.
// Failures exit with 2.
int main(int argc, char** argv) {
    std::string libraryDir = BELTSIM_DEFAULT_LIBRARY;
    std::string scenario;
    std::string packDir;
    std::string renderPath;
    int renderRate = 48000;
    beltsim::HeadlessOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not see the value as an
        // option. The value is taken even if it starts with "-"; when there is none, the program
        // exits here.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "beltsim-trace: " << arg << " needs " << what << "\n" << usage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        } else if (arg == "--library") {
            libraryDir = value("a directory");
        } else if (arg == "--pack") {
            packDir = value("a directory");
        } else if (arg == "--uniform-duration") {
            std::string v = value("a number of milliseconds");
            double ms = -1;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), ms);
            // The pointer check refuses trailing text such as "100ms". The range is written as a
            // negated test so that NaN, which from_chars accepts and which fails both comparisons,
            // is refused too.
            if (ec != std::errc() || p != v.data() + v.size() || !(ms >= 0 && ms <= 1e10)) {
                std::cerr << "beltsim-trace: --uniform-duration takes a number of milliseconds from 0 to 10000000000, not " << v << "\n";
                return 2;
            }
            options.uniformDurationMs = ms;
        } else if (arg == "--seed") {
            std::string v = value("a number");
            std::uint64_t seed = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            // from_chars takes no minus sign for an unsigned type, so "-1" is refused, as is a
            // number too large for 64 bits.
            if (ec != std::errc() || p != v.data() + v.size()) {
                std::cerr << "beltsim-trace: --seed takes a whole number, not " << v << "\n";
                return 2;
            }
            options.seed = seed;
        } else if (arg == "--render") {
            renderPath = value("a file name");
        } else if (arg == "--rate") {
            std::string v = value("a sample rate in Hz");
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), renderRate);
            std::string error;
            // "48000x" would leave 48000 in renderRate. Setting 0, which is below minRate, sends
            // malformed text through the same refusal as a rate out of range.
            if (ec != std::errc() || p != v.data() + v.size()) renderRate = 0;
            if (!beltsim::SoundRenderer::validRate(renderRate, error)) {
                std::cerr << "beltsim-trace: --rate takes a whole number of Hz from " << beltsim::SoundRenderer::minRate
                          << " to " << beltsim::SoundRenderer::maxRate << ", not " << v << "\n";
                return 2;
            }
        } else if (arg == "--frames") {
            options.frames = true;
        } else if (arg == "--ads-fail") {
            options.adsFail = true;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            // A lone "-" does not come here: it names standard input as the scenario.
            std::cerr << "beltsim-trace: unknown option " << arg << "\n" << usage;
            return 2;
        } else if (scenario.empty()) {
            scenario = arg;
        } else {
            std::cerr << "beltsim-trace: only one scenario file, not also " << arg << "\n";
            return 2;
        }
    }

    std::vector<std::string> errors;
    auto library = beltsim::loadCheckedLibrary(libraryDir, errors);
    if (!library) {
        for (const auto& e : errors) std::cerr << "beltsim-trace: " << e << "\n";
        return 2;
    }
    // The overlay comes before the lengths are read and before the library moves into the runner,
    // so both see the pack's sounds.
    if (!packDir.empty()) {
        beltsim::PackReport report;
        std::string error;
        if (!beltsim::overlayPack(*library, packDir, report, error)) {
            std::cerr << "beltsim-trace: " << error << "\n";
            return 2;
        }
        for (const std::string& line : report.lines(packDir)) std::cerr << "beltsim-trace: " << line << "\n";
    }

    std::string openError;
    // Opened before the runner starts, so a wrong scenario name fails before any of the timeline
    // is printed.
    int scenarioFd = openScenario(scenario, openError);
    if (scenarioFd < 0) {
        std::cerr << "beltsim-trace: " << openError << "\n";
        return 2;
    }
    ScenarioBuffer scenarioBuffer(scenarioFd);
    std::istream scenarioStream(&scenarioBuffer);
    std::istream* in = &scenarioStream;

    std::ios::sync_with_stdio(false);
    // Must come before the next statement, which moves the library away. Without --render the map
    // stays empty, as nothing would use it.
    auto lengths = renderPath.empty() ? std::map<std::string, double>{} : beltsim::SoundRenderer::lengthsOf(*library);
    beltsim::ScenarioRunner runner(std::move(library), options, std::cout);
    // Declared after the runner and so destroyed before it: the renderer's destructor still needs
    // the runner's app to put the old backend back.
    std::unique_ptr<beltsim::SoundRenderer> renderer;
    if (!renderPath.empty()) {
        // Installed before runner.start, so cues that begin during the start are recorded too.
        renderer = std::make_unique<beltsim::SoundRenderer>(runner.headless());
        renderer->setLengths(std::move(lengths));
        // The option accepts 0 and above, so a value in that range means that uniform durations
        // are on.
        renderer->setCutAtEnd(options.uniformDurationMs >= 0);
    }
    std::string error;
    if (!runner.start(error)) {
        std::cerr << "beltsim-trace: " << error << "\n";
        return 2;
    }
    bool ok = runner.run(*in, std::cerr);
    std::cout.flush();
    // To the runner a read error looked like the normal end of the scenario, so a successful run
    // is checked once more. This return also keeps a cut-off scenario from being rendered.
    if (ok && scenarioBuffer.failed()) {
        std::cerr << "beltsim-trace: the scenario could not be read to its end\n";
        return 2;
    }
    if (ok && renderer) {
        std::vector<std::string> warnings;
        // The render reaches to the virtual time at which the run ended. Warnings about silent
        // files are printed but leave the exit code at 0; a file that cannot be written makes it
        // 2.
        ok = renderer->writeWav(renderPath, renderRate, runner.headless().now(), warnings, error);
        for (const std::string& w : warnings) std::cerr << "beltsim-trace: " << w << "\n";
        if (!ok) std::cerr << "beltsim-trace: " << error << "\n";
    }
    return ok ? 0 : 2;
}
