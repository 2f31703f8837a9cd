// beltsim-serve: serves the built web app and its asset library, with the
// connectivity probe endpoint the app checks by default.
//
//   beltsim-serve [--app DIR] [--library DIR] [--settings FILE] [--port N] [--lan] [--test-control]
//
// Binds 127.0.0.1:8080 unless told otherwise; --lan binds every interface so
// a phone on the same network can reach it. --port 0 picks a free port. The
// address is printed on the first line of output.
#include <httplib.h>

#include <getopt.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <signal.h>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Serves two directory trees over HTTP, the app at / and the library at /library/, along with a
// small /probe endpoint whose answers can be scripted. main turns the options into canonical
// roots, registers the routes, binds the port and then waits for a signal while another thread
// listens. A file request goes through serveFile, which has resolve map the path to a real file,
// answers 304 if the browser's date matches, and otherwise takes the body from the FileCache
// shared by the routes. The probe's state lives in main behind its own mutex, because handlers run
// on several threads.
struct Options {
    std::string appDir = BELTSIM_DEFAULT_APP_DIR;
    std::string libraryDir = BELTSIM_DEFAULT_LIBRARY_DIR;
    std::string settingsFile;  // empty: the settings.json of the app directory
    int port = 8080;
    bool lan = false;
    bool testControl = false;
};

// compressible says whether FileCache::get may try gzip; formats that are already packed, such as
// MP3 and PNG, have it false.
struct ContentType {
    std::string_view extension;
    std::string_view type;
    bool compressible;
};

// Extensions include the dot and are compared exactly, so ".PNG" doesn't match ".png" and gets
// unknownType. A type missing here matters, since nosniff keeps browsers from guessing it.
constexpr ContentType contentTypes[] = {
    {".html", "text/html; charset=utf-8", true},
    {".js", "text/javascript; charset=utf-8", true},
    {".mjs", "text/javascript; charset=utf-8", true},
    {".css", "text/css; charset=utf-8", true},
    {".json", "application/json", true},
    {".webmanifest", "application/manifest+json", true},
    {".wasm", "application/wasm", true},
    {".mp3", "audio/mpeg", false},
    {".png", "image/png", false},
    {".svg", "image/svg+xml", true},
    {".ico", "image/x-icon", false},
    {".txt", "text/plain; charset=utf-8", true},
};
constexpr ContentType unknownType{"", "application/octet-stream", false};

// Only the app's own origin; wasm compilation is the one thing beyond that.
constexpr const char* contentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
    "media-src 'self'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; font-src 'self'; "
    "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

const ContentType& contentTypeOf(const fs::path& path) {
    std::string ext = path.extension().string();
    for (const ContentType& t : contentTypes)
        if (ext == t.extension) return t;
    return unknownType;
}

// Packs the input in a single deflate call. Returns true only when the stream was finished; on
// false, out may hold unusable bytes and must be ignored.
bool gzip(const std::string& in, std::string& out) {
    z_stream z{};
    // 15 is the largest window, and adding 16 asks zlib for a gzip header and trailer in place of
    // the zlib ones, which is what Content-Encoding: gzip means.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound gives the worst-case size, so one call with Z_FINISH has room to complete; the
    // string is cut to the real length afterwards.
    out.resize(deflateBound(&z, in.size()) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    // total_out is read while the stream is still open; deflateEnd follows on success and failure
    // alike.
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// Files as sent: read once per modification, gzipped once when worth it.
class FileCache {
public:
    // The bodies are shared and immutable, so a response still being sent keeps its copy when a
    // newer version replaces the entry. gzipped stays null when the type isn't compressible, the
    // file has 1024 bytes or less, packing failed or the result wasn't smaller.
    struct Entry {
        fs::file_time_type mtime;
        std::shared_ptr<const std::string> plain, gzipped;
    };

    // The caller passes the mtime it read before this call. If the file changes between that and
    // the read here, the new body is stored under the old time, and the next request sees another
    // mtime and reads again. Returns false, leaving the entries alone, when the file can't be
    // opened.
    bool get(const fs::path& file, fs::file_time_type mtime, bool compressible, Entry& out) {
        // Held through reading and packing too, so simultaneous requests for one file do that work
        // once; the price is that requests for other files wait meanwhile.
        std::lock_guard lock(mutex_);
        auto it = entries_.find(file.string());
        // Compared for equality, not for being newer, so a file put back with an older time is
        // read again as well.
        if (it != entries_.end() && it->second.mtime == mtime) {
            out = it->second;
            return true;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        std::ostringstream body;
        body << in.rdbuf();
        Entry e{mtime, std::make_shared<const std::string>(body.str()), nullptr};
        std::string packed;
        if (compressible && e.plain->size() > 1024 && gzip(*e.plain, packed) && packed.size() < e.plain->size())
            e.gzipped = std::make_shared<const std::string>(std::move(packed));
        entries_[file.string()] = e;
        out = e;
        return true;
    }

private:
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

// Keyed by the real path that resolve returns, so the app, library and settings routes can share
// it without mixing up files of the same name.
FileCache fileCache;

// Formats the date as HTTP headers want it, in GMT: 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
// gmtime_r fills a local tm, where gmtime would share one buffer between the server's threads.
std::string httpDate(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

// A request path names a file under root only if it has no "..", no hidden
// segment and no backslash, and its real location stays inside root.
bool resolve(const fs::path& root, std::string_view relative, fs::path& out) {
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos) return false;
    std::size_t pos = 0;
    // Walks the segments between slashes. One that starts with a dot is refused, which covers ".",
    // ".." and hidden names at once; empty segments, as in "a//b", pass. The <= lets an empty last
    // segment be reached after a trailing slash.
    while (pos <= relative.size()) {
        std::size_t slash = relative.find('/', pos);
        std::string_view seg = relative.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (!seg.empty() && seg.front() == '.') return false;
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    std::error_code ec;
    // weakly_canonical follows symbolic links and accepts a path that doesn't exist, which the
    // regular-file test below then turns down. If relative starts with a slash, operator/ drops
    // root altogether, so the prefix check is needed even without "..".
    fs::path candidate = fs::weakly_canonical(root / fs::path(std::string(relative)), ec);
    if (ec) return false;
    auto [rootEnd, candEnd] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    if (rootEnd != root.end()) return false;
    if (!fs::is_regular_file(candidate, ec)) return false;
    out = candidate;
    return true;
}

void serveFile(const fs::path& root, std::string relative, const httplib::Request& req, httplib::Response& res) {
    // An empty path or one ending in a slash means the index page of that directory: "docs/"
    // becomes "docs/index.html". Without the slash, "docs" names a directory and ends as 404.
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    fs::path file;
    if (!resolve(root, relative, file)) {
        res.status = 404;
        res.set_content("not found\n", "text/plain; charset=utf-8");
        return;
    }
    std::error_code ec;
    // A failure here leaves ec set; the date headers are then skipped and the request ends as 404
    // further down.
    auto mtime = fs::last_write_time(file, ec);
    std::string lastModified;
    if (!ec) {
        auto sys = std::chrono::file_clock::to_sys(mtime);
        lastModified = httpDate(std::chrono::system_clock::to_time_t(sys));
        res.set_header("Last-Modified", lastModified);
    }
    // Always revalidated, so a rebuilt app shows at once; 304 keeps it cheap.
    res.set_header("Cache-Control", "no-cache");
    // An exact text comparison, which works because browsers send back the Last-Modified value as
    // they got it. Any other date, even a later one, gets the full body. Both caching headers are
    // set before this point, so the 304 carries them too.
    if (!lastModified.empty() && req.get_header_value("If-Modified-Since") == lastModified) {
        res.status = 304;
        return;
    }
    const ContentType& type = contentTypeOf(file);
    FileCache::Entry entry;
    if (ec || !fileCache.get(file, mtime, type.compressible, entry)) {
        res.status = 404;
        return;
    }
    // Sent with the plain body as well, so a cache between server and browser doesn't hand a
    // gzipped copy to a client that can't read it.
    res.set_header("Vary", "Accept-Encoding");
    std::shared_ptr<const std::string> body = entry.plain;
    if (entry.gzipped && req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
        body = entry.gzipped;
        res.set_header("Content-Encoding", "gzip");
    }
    // A provider of known length: sent as it is, never re-compressed.
    res.set_content_provider(body->size(), std::string(type.type),
                             [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 sink.write(body->data() + offset, length);
                                 return true;
                             });
}

bool fromLoopback(const httplib::Request& req) {
    return req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" || req.remote_addr == "::ffff:127.0.0.1";
}

std::vector<std::string> lanAddresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // ifa_addr may be null for an interface without an address, so it is tested before the
        // family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        char buf[INET_ADDRSTRLEN];
        auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf)) continue;
        if (std::string_view(buf).starts_with("127.")) continue;
        out.emplace_back(buf);
    }
    freeifaddrs(list);
    return out;
}

void usage(std::ostream& out) {
    out << "usage: beltsim-serve [--app DIR] [--library DIR] [--settings FILE] [--port N] [--lan] [--test-control]\n"
           "  --app DIR        the built web app (default " BELTSIM_DEFAULT_APP_DIR ")\n"
           "  --library DIR    the asset library, served at /library/ (default " BELTSIM_DEFAULT_LIBRARY_DIR ")\n"
           "  --settings FILE  served as /settings.json instead of the app's own\n"
           "  --port N         port to listen on (default 8080; 0 picks a free one)\n"
           "  --lan            listen on every interface, so a phone on the same network can connect\n"
           "  --test-control   let loopback clients set how /probe answers: POST /__control/probe?mode=ok|fail|slow|flap\n"
           "                   [&status=400..599] [&delay=MS] (flap: fail, ok, fail ...); GET /__control/probe/log\n";
}

// Changes the fields whose options are given and leaves the rest at their defaults. On false, o
// may be partly filled and main exits with 2; --help ends the process here with 0.
bool parseOptions(int argc, char** argv, Options& o) {
    // Numbered from 1 and kept small, so no option's value equals the '?' that getopt_long returns
    // for an unknown option or a missing argument.
    enum { optApp = 1, optLibrary, optSettings, optPort, optLan, optTestControl, optHelp };
    static const option longOptions[] = {
        {"app", required_argument, nullptr, optApp},
        {"library", required_argument, nullptr, optLibrary},
        {"settings", required_argument, nullptr, optSettings},
        {"port", required_argument, nullptr, optPort},
        {"lan", no_argument, nullptr, optLan},
        {"test-control", no_argument, nullptr, optTestControl},
        {"help", no_argument, nullptr, optHelp},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        switch (c) {
            case optApp: o.appDir = optarg; break;
            case optLibrary: o.libraryDir = optarg; break;
            case optSettings: o.settingsFile = optarg; break;
            case optPort: {
                char* end = nullptr;
                long p = std::strtol(optarg, &end, 10);
                // *end catches trailing text such as "80x", and the range test catches overflow
                // too, since strtol then returns the largest or smallest long.
                if (!end || *end || p < 0 || p > 65535) {
                    std::cerr << "beltsim-serve: --port wants a number from 0 to 65535\n";
                    return false;
                }
                o.port = static_cast<int>(p);
                break;
            }
            case optLan: o.lan = true; break;
            case optTestControl: o.testControl = true; break;
            case optHelp: usage(std::cout); std::exit(0);
            default: usage(std::cerr); return false;
        }
    }
    if (optind < argc) {
        std::cerr << "beltsim-serve: unexpected argument " << argv[optind] << "\n";
        usage(std::cerr);
        return false;
    }
    return true;
}

// fs::canonical fails on a missing path, so existence is checked here, and it resolves links,
// giving resolve a root it can compare with real file locations.
bool canonicalDir(const std::string& dir, const char* what, fs::path& out) {
    std::error_code ec;
    out = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(out)) {
        std::cerr << "beltsim-serve: the " << what << " directory " << dir << " does not exist\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    fs::path appRoot, libraryRoot;
    if (!canonicalDir(options.appDir, "app", appRoot)) {
        std::cerr << "beltsim-serve: build the web app first (tools/build-web.sh)\n";
        return 1;
    }
    if (!canonicalDir(options.libraryDir, "library", libraryRoot)) return 1;
    if (!fs::exists(appRoot / "index.html")) std::cerr << "beltsim-serve: warning: " << appRoot.string() << " has no index.html\n";

    // Signals are taken by the main thread below; the server threads never see them.
    sigset_t signals;
    // This has to come before the first thread is started, because new threads inherit the mask,
    // and sigwait needs the signals blocked in order to collect them.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    httplib::Server server;
    server.set_keep_alive_max_count(100);
    server.set_tcp_nodelay(true);
    server.set_default_headers({
        {"Content-Security-Policy", contentSecurityPolicy},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
    });

    // The probe's answers. With --test-control, loopback clients set how it
    // answers (the browser tests of the network notice) and read back what
    // it answered.
    struct ProbeControl {
        std::mutex mutex;
        std::string mode = "ok";  // ok | fail | slow | flap
        int status = 503;         // the failing status of fail and flap
        int slowStatus = 204;     // what slow answers, late
        int delayMs = 0;          // slow: how long each answer takes
        std::uint64_t answered = 0;
        std::string log = "[]";   // JSON list of the answers, in order
    } control;
    server.Get("/probe", [&](const httplib::Request&, httplib::Response& res) {
        int status = 204, delay = 0;
        {
            std::lock_guard lock(control.mutex);
            // answered is read before it is incremented, so flap fails first: 0 gives the failing
            // status, 1 gives 204, 2 fails again.
            if (control.mode == "fail") status = control.status;
            else if (control.mode == "flap") status = control.answered % 2 == 0 ? control.status : 204;
            else if (control.mode == "slow") {
                delay = control.delayMs;
                status = control.slowStatus;
            }
            ++control.answered;
            std::string entry = "{\"n\":" + std::to_string(control.answered) + ",\"mode\":\"" + control.mode +
                                "\",\"status\":" + std::to_string(status) + ",\"delayMs\":" + std::to_string(delay) + "}";
            // Inserts before the closing bracket, so the log is a complete JSON list after each
            // answer. A size above 2 means it is no longer "[]" and the new entry needs a comma.
            control.log.insert(control.log.size() - 1, (control.log.size() > 2 ? "," : "") + entry);
        }
        // Sleeps after the lock is released; otherwise a slow answer would hold up other probes,
        // the control request and the log for as long as the delay lasts.
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        res.set_header("Cache-Control", "no-store");
        res.status = status;
    });
    if (options.testControl) {
        server.Post("/__control/probe", [&](const httplib::Request& req, httplib::Response& res) {
            if (!fromLoopback(req)) {
                res.status = 403;
                return;
            }
            std::string mode = req.get_param_value("mode");
            // A missing parameter gives the fallback unchecked. A bad one clears ok and still
            // returns a number, so the values may be used only after ok has been tested.
            auto number = [&](const char* key, int lo, int hi, int fallback, bool& ok) {
                if (!req.has_param(key)) return fallback;
                std::string v = req.get_param_value(key);
                char* end = nullptr;
                long n = std::strtol(v.c_str(), &end, 10);
                if (v.empty() || *end || n < lo || n > hi) ok = false;
                return static_cast<int>(n);
            };
            bool ok = mode == "fail" || mode == "ok" || mode == "slow" || mode == "flap";
            // slow may answer late with a success, so it accepts 200 and up; the other modes
            // accept failing statuses alone, and mode=fail&status=204 is refused.
            int status = number("status", mode == "slow" ? 200 : 400, 599, 503, ok);
            // The default of 6000 ms is longer than the 5 s window in which the app accepts a
            // probe's answer. The range is checked in every mode, though the delay is kept for
            // slow alone.
            int delay = number("delay", 0, 60000, 6000, ok);
            if (!ok) {
                res.status = 400;
                res.set_content("mode=ok|fail|slow|flap [status=400..599] [delay=0..60000 ms, for slow]\n",
                                "text/plain; charset=utf-8");
                return;
            }
            {
                std::lock_guard lock(control.mutex);
                control.mode = mode;
                control.status = status;
                // Without a status parameter, status holds the fallback 503, which is meant for
                // fail and flap; slow then answers 204.
                control.slowStatus = req.has_param("status") ? status : 204;
                control.delayMs = mode == "slow" ? delay : 0;
                // Restarting the count makes flap begin with a failure again. The log is kept, so
                // its n starts over at 1 after a change of mode.
                control.answered = 0;
            }
            res.set_content("probe " + mode + "\n", "text/plain; charset=utf-8");
        });
        server.Get("/__control/probe/log", [&](const httplib::Request& req, httplib::Response& res) {
            if (!fromLoopback(req)) {
                res.status = 403;
                return;
            }
            std::lock_guard lock(control.mutex);
            res.set_header("Cache-Control", "no-store");
            res.set_content(control.log, "application/json");
        });
    }
    if (!options.settingsFile.empty()) {
        fs::path settings = fs::absolute(options.settingsFile);
        // Registered ahead of the catch-all route, because httplib takes the first pattern that
        // matches and the app's own settings.json would win otherwise. settings is captured by
        // value, as it goes out of scope before the server runs.
        server.Get("/settings.json", [settings](const httplib::Request& req, httplib::Response& res) {
            serveFile(settings.parent_path(), settings.filename().string(), req, res);
        });
    }
    // Must also precede the catch-all, which would look for library/ inside the app directory.
    server.Get(R"(/library/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        serveFile(libraryRoot, req.matches[1], req, res);
    });
    server.Get(R"(/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        serveFile(appRoot, req.matches[1], req, res);
    });
    // Files are only read: every other method is refused as such, and no
    // request needs a body of any size.
    auto refuse = [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        res.set_content("method not allowed\n", "text/plain; charset=utf-8");
    };
    // The lookahead leaves /__control/ paths out, so the control handler's POST isn't refused
    // here; without --test-control such a POST finds no handler and gets 404.
    server.Post(R"(/(?!__control/).*)", refuse);
    server.Put(R"(/.*)", refuse);
    server.Patch(R"(/.*)", refuse);
    server.Delete(R"(/.*)", refuse);
    server.Options(R"(/.*)", refuse);
    server.set_payload_max_length(64 * 1024);
    // cpp-httplib bounds each header line and the path, not how many lines
    // come; a request with more than a browser ever sends is refused.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        std::size_t total = 0;
        for (const auto& [key, value] : req.headers) total += key.size() + value.size();
        // Counts names and values without separators. 100 headers with 32768 bytes in total still
        // pass; the 101st header or one more byte gives 431. This runs before routing, so it
        // covers the probe and control routes as well.
        if (req.headers.size() <= 100 && total <= 32 * 1024) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 431;
        res.set_content("request header fields too large\n", "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    });

    const std::string host = options.lan ? "0.0.0.0" : "127.0.0.1";
    int port = options.port;
    if (port == 0) {
        // Binding is separate from listening so that the port the system picked is known, and a
        // failure reported, before the address is printed.
        port = server.bind_to_any_port(host);
        if (port <= 0) {
            std::cerr << "beltsim-serve: cannot listen on " << host << "\n";
            return 1;
        }
    } else if (!server.bind_to_port(host, port)) {
        std::cerr << "beltsim-serve: cannot listen on " << host << ":" << port << " (in use?)\n";
        return 1;
    }

    std::cout << "beltsim-serve: http://127.0.0.1:" << port << "/\n";
    if (options.lan)
        for (const std::string& a : lanAddresses()) std::cout << "beltsim-serve: on this network: http://" << a << ":" << port << "/\n";
    // Flushed because output to a pipe is buffered, and a script waiting for the address would
    // otherwise not see it while the server runs.
    std::cout << "beltsim-serve: app " << appRoot.string() << ", library " << libraryRoot.string() << "\n" << std::flush;

    // Listening blocks, so it gets its own thread and leaves the main thread free to wait for
    // SIGINT or SIGTERM.
    std::thread listener([&] { server.listen_after_bind(); });
    int sig = 0;
    sigwait(&signals, &sig);
    server.stop();
    // The handlers refer to server, control and the two roots on main's stack, so the listener has
    // to end before main returns. Destroying a thread that is still joinable would also terminate
    // the process.
    listener.join();
    return 0;
}
