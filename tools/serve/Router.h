// What beltsim-serve answers: the app's files, the library's files, the
// settings file, the connectivity probe and (with --test-control) the probe's
// control. It sees a parsed request and returns a whole answer; the
// connection does the reading and writing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace serve {

// The parts of a request the router looks at. The parser keeps nothing else.
struct Request {
    std::string method;  // as sent, e.g. "GET"
    bool knownMethod = false;
    std::string target;  // the request-target, still percent-encoded
    std::string range, ifRange, acceptEncoding, ifModifiedSince;
    std::string remoteAddress;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::shared_ptr<const std::string> body;  // shared with the file cache
    std::size_t offset = 0, length = 0;       // the part of body that is sent
    bool headOnly = false;                    // HEAD: the length, no bytes
    bool close = false;                       // close the connection after it
    int delayMs = 0;                          // send it this late (the slow probe)

    void text(int code, std::string content);
};

// A Range header read against a file of size bytes.
struct RangeChoice {
    enum Kind { whole, partial, unsatisfiable } kind = whole;
    std::uint64_t first = 0, last = 0;  // partial: inclusive byte positions
};
// One satisfiable range gives partial; none gives unsatisfiable; a header we
// cannot read, or several satisfiable ranges, give the whole file.
RangeChoice chooseRange(std::string_view header, std::uint64_t size);

// Percent-decodes a path; false on a bad escape or an encoded NUL.
bool percentDecode(std::string_view in, std::string& out, bool plusIsSpace = false);

class Router {
public:
    struct Options {
        std::filesystem::path appRoot, libraryRoot;
        std::filesystem::path settingsFile;  // empty: the app's own settings.json
        bool testControl = false;
    };

    explicit Router(Options options);
    ~Router();
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    Response answer(const Request& request);

private:
    struct Probe;

    Response probe();
    Response controlProbe(const Request& request, std::string_view query);
    Response probeLog(const Request& request);
    Response file(const std::filesystem::path& root, std::string relative, const Request& request);

    Options options_;
    std::unique_ptr<Probe> probe_;
};

}  // namespace serve
