// beltsim-serve: serves the built web app and its asset library, with the
// connectivity probe endpoint the app checks by default.
//
//   beltsim-serve [--app DIR] [--library DIR] [--settings FILE] [--port N] [--lan] [--test-control]
//                 [--idle-timeout MS] [--header-timeout MS]
//
// Binds 127.0.0.1:8080 unless told otherwise; --lan binds every interface so
// a phone on the same network can reach it. --port 0 picks a free port. The
// address is printed on the first line of output. One thread serves every
// connection (see Connection.h for the limits each one runs under).
#include "Connection.h"
#include "Listener.h"
#include "Router.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <getopt.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Connections open at once from one client address. A browser opens six; the
// rest is room for several tabs, test runners and busy benchmarks on loopback.
constexpr int connectionsPerAddress = 256;

struct Options {
    std::string appDir = BELTSIM_DEFAULT_APP_DIR;
    std::string libraryDir = BELTSIM_DEFAULT_LIBRARY_DIR;
    std::string settingsFile;  // empty: the settings.json of the app directory
    int port = 8080;
    bool lan = false;
    bool testControl = false;
    serve::Limits limits;
};

// Lists the IPv4 addresses outside 127.x.x.x, in dotted form, for the lines main prints under
// --lan. If getifaddrs fails the list is empty, so main prints no such line and serving goes on.
std::vector<std::string> lanAddresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read. The cast to sockaddr_in below holds only for AF_INET.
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
           "                     [--idle-timeout MS] [--header-timeout MS]\n"
           "  --app DIR        the built web app (default " BELTSIM_DEFAULT_APP_DIR ")\n"
           "  --library DIR    the asset library, served at /library/ (default " BELTSIM_DEFAULT_LIBRARY_DIR ")\n"
           "  --settings FILE  served as /settings.json instead of the app's own\n"
           "  --port N         port to listen on (default 8080; 0 picks a free one)\n"
           "  --lan            listen on every interface, so a phone on the same network can connect\n"
           "  --test-control   let loopback clients set how /probe answers: POST /__control/probe?mode=ok|fail|slow|flap\n"
           "                   [&status=400..599] [&delay=MS] (flap: fail, ok, fail ...); GET /__control/probe/log\n"
           "  --idle-timeout MS    close a connection that sends no request for this long (default 5000)\n"
           "  --header-timeout MS  close a connection whose request header takes longer (default 10000)\n";
}

// False means a message has gone to std::cerr and main must end with status 2. Options apply in
// order, so a repeated one overrides the earlier. --help does not return: it prints to std::cout
// and exits with 0.
bool parseOptions(int argc, char** argv, Options& o) {
    // Numbering from 1 keeps these values apart from what getopt_long returns by itself: -1 at the
    // end of the options and '?' (63) for an unknown option or a missing argument, which lands in
    // default.
    enum { optApp = 1, optLibrary, optSettings, optPort, optLan, optTestControl, optIdleTimeout, optHeaderTimeout, optHelp };
    static const option longOptions[] = {
        {"app", required_argument, nullptr, optApp},
        {"library", required_argument, nullptr, optLibrary},
        {"settings", required_argument, nullptr, optSettings},
        {"port", required_argument, nullptr, optPort},
        {"lan", no_argument, nullptr, optLan},
        {"test-control", no_argument, nullptr, optTestControl},
        {"idle-timeout", required_argument, nullptr, optIdleTimeout},
        {"header-timeout", required_argument, nullptr, optHeaderTimeout},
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
                // A character left at end means trailing text: 80x stops at x and is refused. A
                // value too large for long comes back clamped from strtol, so the range test
                // catches it as well.
                if (!end || *end || p < 0 || p > 65535) {
                    std::cerr << "beltsim-serve: --port wants a number from 0 to 65535\n";
                    return false;
                }
                o.port = static_cast<int>(p);
                break;
            }
            case optLan: o.lan = true; break;
            case optTestControl: o.testControl = true; break;
            // Both timeouts share one range, 1 ms to one hour, and one message; c then picks the
            // field to set. Zero is refused, so a timeout cannot be switched off here.
            case optIdleTimeout:
            case optHeaderTimeout: {
                char* end = nullptr;
                long ms = std::strtol(optarg, &end, 10);
                if (!end || *end || ms < 1 || ms > 3600000) {
                    std::cerr << "beltsim-serve: a timeout wants a number of milliseconds from 1 to 3600000\n";
                    return false;
                }
                (c == optIdleTimeout ? o.limits.idle : o.limits.header) = std::chrono::milliseconds(ms);
                break;
            }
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

// Sets out to the absolute path of dir with symbolic links and .. resolved. fs::canonical fails on
// a path that does not exist, and is_directory catches a plain file; both give the same message.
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

// Ends with 2 for a bad command line, 1 for an unusable directory or port, and 0 after SIGINT or
// SIGTERM.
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

    // Every descriptor the system allows; a few stay free for files read.
    rlimit files{};
    // Raises the soft limit to the hard one, then reads it back, since setrlimit may fail and the
    // count below must rest on the limit in force.
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
    // Keeps 64 descriptors back: a limit of 1024 allows 960 connections. At 128 or below the
    // result is a fixed 64.
    std::size_t maxConnections = files.rlim_cur > 128 ? files.rlim_cur - 64 : 64;
    // A client that closes early could otherwise end the whole process on the next write; with the
    // signal ignored, the write fails with EPIPE instead.
    signal(SIGPIPE, SIG_IGN);

    serve::Router router({appRoot, libraryRoot,
                          options.settingsFile.empty() ? fs::path() : fs::absolute(options.settingsFile),
                          options.testControl});
    const serve::Limits limits = options.limits;
    boost::asio::io_context io(1);
    serve::Listener listener(io, router, limits, connectionsPerAddress, maxConnections);
    const std::string host = options.lan ? "0.0.0.0" : "127.0.0.1";
    std::string error;
    if (!listener.bind(host, options.port, error)) {
        std::cerr << "beltsim-serve: cannot listen on " << host << ":" << options.port << " (" << error << ")\n";
        return 1;
    }
    // With --port 0 the number is known only after bind, so it is asked of the listener and not
    // taken from options.
    int port = listener.port();

    std::cout << "beltsim-serve: http://127.0.0.1:" << port << "/\n";
    if (options.lan)
        for (const std::string& a : lanAddresses()) std::cout << "beltsim-serve: on this network: http://" << a << ":" << port << "/\n";
    // The flush matters when output goes to a pipe: io.run() below blocks, and a reader waiting
    // for the address would see nothing.
    std::cout << "beltsim-serve: app " << appRoot.string() << ", library " << libraryRoot.string() << "\n" << std::flush;

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    // This handler runs inside io.run() and not in signal context, so it may call io.stop(); run
    // then returns and main ends normally.
    signals.async_wait([&](const boost::system::error_code&, int) { io.stop(); });
    listener.start();
    io.run();
    return 0;
}
