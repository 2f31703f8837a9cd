/*
 * Drives a headless app from text lines, one command each, and prints what happens as a timeline.
 * run cuts the input into lines and hands them to runLine, which acts on the app and prints
 * through the app's trace, so that both share one output stream. start must have succeeded before
 * a line runs, because state and hint use the root without checking its type. The first bad line
 * ends the run with a message. The library comes from loadCheckedLibrary, which returns one only
 * when no problem was found.
 */
#include "ScenarioRunner.h"

#include "SoundFileCheck.h"

#include "core/HintFinder.h"
#include "core/SimulatorRoot.h"
#include "platform/Behaviours.h"

#include <charconv>
#include <iostream>
#include <sstream>

namespace beltsim {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Waits and delays: whole milliseconds, at most maxWaitMs, so that no line
// can keep the runner busy for ages.
constexpr std::uint64_t maxWaitMs = 10'000'000'000ull;

// Accepts digits only, so -1, +5 and 1.5 fail, and leaves value alone on failure. Twenty digits
// are enough for the largest 64-bit number; from_chars reports those that overflow. The limit of
// 10^10 is far below 2^53, so the double is exact.
bool milliseconds(const std::string& s, double& value) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    std::uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || v > maxWaitMs) return false;
    value = static_cast<double>(v);
    return true;
}

bool unsignedNumber(const std::string& s, std::uint64_t& value) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// errors must be empty on entry: anything in it, even from before the call, makes the result null.
// Once the library has loaded, the checks go on after a fault, so that one call can report several
// problems.
std::unique_ptr<Library> loadCheckedLibrary(const std::string& dir, std::vector<std::string>& errors) {
    auto library = Library::load(dir, errors);
    if (!library) return nullptr;
    for (auto& problem : library->validate()) errors.push_back(problem);
    // The loader has seen that the files exist; these are the ones that are
    // there but would not play. Missing ones are named once, by the loader.
    for (auto& problem : checkSoundFiles(*library))
        if (!problem.ends_with(" is missing") && !problem.ends_with(" is not a regular file")) errors.push_back(problem);
    // A class the code lacks would only be noted once such a clip is made;
    // name it up front, with the symbol that asks for it.
    for (const SymbolDef& s : library->symbols())
        if (!s.className.empty() && !Behaviours::instance().find(s.className))
            errors.push_back("symbol " + s.name + " names the unknown behaviour class " + s.className);
    if (!errors.empty()) return nullptr;
    return library;
}

// The trace is given a pointer to the caller's stream, so out must outlive the runner. Warnings go
// to std::cerr and stay out of the timeline.
ScenarioRunner::ScenarioRunner(std::unique_ptr<Library> library, const HeadlessOptions& options, std::ostream& out)
    : out_(out) {
    app_ = std::make_unique<HeadlessApp>(std::move(library), options);
    app_->trace().setEcho(&out_);
    app_->trace().setKeep(false);
    app_->trace().setWarnings(&std::cerr);
}

void ScenarioRunner::print(const std::string& body) { app_->trace().line(body); }

bool ScenarioRunner::start(std::string& error) {
    if (!app_->start()) {
        error = "the library has no root symbol " + app_->library().rootSymbol();
        return false;
    }
    if (!app_->app().rootAs<SimulatorRoot>()) {
        error = "the library's root symbol " + app_->library().rootSymbol() + " is not bound to SimulatorRoot";
        return false;
    }
    app_->app().loop().runDue();
    return true;
}

bool ScenarioRunner::runLine(const std::string& rawLine, std::string& error) {
    // '#' cuts the line wherever it stands, even inside a word: tap a#b becomes tap a. Without
    // one, find gives npos and substr keeps the whole line.
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::vector<std::string> w = words(line);
    if (w.empty()) return true;
    App& app = app_->app();
    const std::string& cmd = w[0];
    if (cmd == "tap" || cmd == "show") {
        if (w.size() != 2) {
            error = cmd + " takes one PATH";
            return false;
        }
        Clip* clip = app.findPath(w[1]);
        if (!clip) {
            error = "unknown path " + w[1];
            return false;
        }
        if (cmd == "show") {
            std::string children;
            for (const auto& c : clip->children()) {
                if (!children.empty()) children += ',';
                // A child without a name is shown by its symbol in angle brackets, giving for
                // example children=lamp,<Box>.
                children += c->name().empty() ? "<" + c->symbolName() + ">" : c->name();
            }
            std::string label = clip->currentLabel();
            print("show " + w[1] + " frame=" + std::to_string(clip->currentFrame()) +
                  " label=" + (label.empty() ? "-" : label) + " visible=" + (clip->shownOnStage() ? "true" : "false") +
                  " children=" + children);
            return true;
        }
        // A tap on a clip that cannot take it is a result to print, not a fault of the scenario,
        // so the run goes on.
        if (!clip->tappable()) {
            print("ignored " + w[1]);
            return true;
        }
        app.tapClip(*clip);
        app.loop().runDue();
        return true;
    }
    if (cmd == "wait") {
        double ms = 0;
        if (w.size() != 2 || !milliseconds(w[1], ms)) {
            error = "wait takes a number of milliseconds: a whole number from 0 to 10000000000";
            return false;
        }
        app_->wait(ms);
        return true;
    }
    if (cmd == "net") {
        double ms = 0;
        // The size is tested before w[1] is read. A fourth word, or one after hang, falls through
        // to the general message at the end; a bad number after ok or error gets its own.
        if (w.size() >= 2 && (w[1] == "ok" || w[1] == "error") && w.size() <= 3) {
            if (w.size() == 3 && !milliseconds(w[2], ms)) {
                error = "net " + w[1] + " takes an optional number of milliseconds: a whole number from 0 to 10000000000";
                return false;
            }
            app_->http().setMode(w[1] == "ok" ? HeadlessHttp::Mode::ok : HeadlessHttp::Mode::error, ms);
            return true;
        }
        if (w.size() == 2 && w[1] == "hang") {
            app_->http().setMode(HeadlessHttp::Mode::hang, 0);
            return true;
        }
        error = "net takes ok [MS], error [MS] or hang";
        return false;
    }
    if (cmd == "seed") {
        std::uint64_t seed = 0;
        if (w.size() != 2 || !unsignedNumber(w[1], seed)) {
            error = "seed takes a whole number";
            return false;
        }
        app.random().reseed(seed);
        return true;
    }
    if (cmd == "state") {
        if (w.size() != 1) {
            error = "state takes no argument";
            return false;
        }
        print("state " + app.rootAs<SimulatorRoot>()->stateLine());
        return true;
    }
    if (cmd == "hint") {
        if (w.size() != 1) {
            error = "hint takes no argument";
            return false;
        }
        std::string path = HintFinder(*app.rootAs<SimulatorRoot>()).next();
        print("hint " + (path.empty() ? std::string("none") : path));
        return true;
    }
    error = "unknown command " + cmd;
    return false;
}

bool ScenarioRunner::run(std::istream& in, std::ostream& err) {
    constexpr std::size_t maxLine = 4096;
    std::string line;
    int number = 0;
    for (;;) {
        // Read by hand: a scenario of random bytes may hold no newline at all.
        line.clear();
        // any tells an empty line from the end of input: a lone newline sets it, end of file does
        // not. A last line without a newline still runs.
        bool any = false, tooLong = false;
        std::streambuf* buf = in.rdbuf();
        for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
            any = true;
            if (c == '\n') break;
            // Exactly 4096 bytes pass; the next one sets tooLong. The rest is read and dropped up
            // to the newline, so memory stays bounded however long the line is.
            if (line.size() >= maxLine) {
                tooLong = true;
                continue;
            }
            line += static_cast<char>(c);
        }
        if (!any) break;
        ++number;
        std::string error;
        if (tooLong) {
            // The timeline written so far is flushed first, so that the message follows it when
            // both streams share a terminal.
            out_.flush();
            err << "beltsim-trace: line " << number << ": longer than " << maxLine << " bytes\n";
            return false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // With error set here runLine is skipped, and the message is written by the last block of
        // the loop.
        if (line.find('\0') != std::string::npos) error = "a NUL byte";
        if (error.empty() && !runLine(line, error)) {
            out_.flush();
            // The line's words may hold control bytes: shown escaped, never raw.
            err << "beltsim-trace: line " << number << ": " << printable(error) << ": " << printable(line.substr(0, 200))
                << '\n';
            return false;
        }
        if (!error.empty()) {
            out_.flush();
            err << "beltsim-trace: line " << number << ": " << error << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace beltsim
