/*
 * Turns a parsed request into a complete Response without touching the socket. answer() decodes
 * the path and picks a source: the probe, its control and log, the settings file, the library or
 * the app. File requests pass through resolve(), which confines them to a root, then the
 * FileCache, and then the If-Modified-Since, Range and gzip decisions in that order. The cache is
 * shared by the whole process while the probe state belongs to one Router, and both rely on calls
 * coming from one thread.
 */
#include "Router.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace serve {

namespace {

struct ContentType {
    std::string_view extension;
    std::string_view type;
    bool compressible;
};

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
// The empty extension is not looked up; this entry is the fallback, sent as raw bytes and not
// gzipped.
constexpr ContentType unknownType{"", "application/octet-stream", false};

// Ranges listed beyond this many make the header one we do not read.
constexpr std::size_t maxRanges = 32;

// The match is exact and case-sensitive, so "x.HTML" gets the fallback type. The returned
// reference points to static data and stays valid.
const ContentType& contentTypeOf(const fs::path& path) {
    std::string ext = path.extension().string();
    for (const ContentType& t : contentTypes)
        if (ext == t.extension) return t;
    return unknownType;
}

bool gzip(const std::string& in, std::string& out) {
    z_stream z{};
    // A window of 15 bits is the largest; adding 16 asks zlib for a gzip wrapper in place of its
    // own, which is what Content-Encoding: gzip needs.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // The buffer is sized for the worst case up front because deflate is called just once, with
    // Z_FINISH. Anything but Z_STREAM_END then means the output is incomplete and must not be
    // used.
    out.resize(deflateBound(&z, in.size()) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// Files as sent: read once per modification, gzipped once when worth it.
// The server runs on one thread, so the cache needs no lock.
class FileCache {
public:
    // The strings are immutable and shared, so a response still being sent keeps its old body even
    // after the entry is replaced. gzipped is null when there is no packed copy worth sending.
    struct Entry {
        fs::file_time_type mtime;
        std::shared_ptr<const std::string> plain, gzipped;
    };

    // The caller reads mtime before the content is loaded here. If the file is rewritten in
    // between, the entry carries the older time, so a later request sees a mismatch and reads the
    // file again.
    bool get(const fs::path& file, fs::file_time_type mtime, bool compressible, Entry& out) {
        auto it = entries_.find(file.string());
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
        // A packed copy is kept only when it is really smaller; files of 1024 bytes or less are
        // not tried.
        if (compressible && e.plain->size() > 1024 && gzip(*e.plain, packed) && packed.size() < e.plain->size())
            e.gzipped = std::make_shared<const std::string>(std::move(packed));
        entries_[file.string()] = e;
        out = e;
        return true;
    }

private:
    std::map<std::string, Entry> entries_;
};

FileCache fileCache;

// Besides being sent, this text is compared letter for letter with If-Modified-Since and If-Range,
// so its format must stay stable.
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
    // The <= lets a path ending in "/" yield one last empty segment, which is allowed, before the
    // loop breaks.
    while (pos <= relative.size()) {
        std::size_t slash = relative.find('/', pos);
        std::string_view seg = relative.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        // One test on the first character covers ".", ".." and hidden names alike.
        if (!seg.empty() && seg.front() == '.') return false;
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    std::error_code ec;
    // Symlinks are followed here, so the check below sees the real location. If relative starts
    // with "/", as from a request for "//etc/x", the join discards root altogether and that check
    // is what refuses it.
    fs::path candidate = fs::weakly_canonical(root / fs::path(std::string(relative)), ec);
    if (ec) return false;
    // Compares whole components, so root /srv/app does not admit /srv/app2/x. Root itself must be
    // canonical and without a trailing slash, or its components will not match and its files are
    // refused.
    auto [rootEnd, candEnd] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    if (rootEnd != root.end()) return false;
    if (!fs::is_regular_file(candidate, ec)) return false;
    out = candidate;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Decimal digits only, no sign, no overflow.
bool parseNumber(std::string_view s, std::uint64_t& out) {
    // Eighteen digits stay below 10^18, which fits in 64 bits, so the multiplication below cannot
    // overflow.
    if (s.empty() || s.size() > 18) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// Compares with the address text the listener produced; the last form is how an IPv4 loopback
// client looks on an IPv6 socket.
bool fromLoopback(const Request& req) {
    return req.remoteAddress == "127.0.0.1" || req.remoteAddress == "::1" || req.remoteAddress == "::ffff:127.0.0.1";
}

// The value of key in a query string, decoded; false if it is absent.
bool queryValue(std::string_view query, std::string_view key, std::string& out) {
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        std::size_t eq = pair.find('=');
        std::string name;
        // A pair whose name does not decode is skipped, and the first pair with a matching name
        // decides the result. A key without "=" counts as present with an empty value.
        if (!percentDecode(pair.substr(0, eq), name, true) || name != key) continue;
        return percentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), out, true);
    }
    return false;
}

}  // namespace

// Appends Content-Type, so on a fresh Response it is the first header; probeLog() depends on that.
void Response::text(int code, std::string content) {
    status = code;
    headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    body = std::make_shared<const std::string>(std::move(content));
    offset = 0;
    length = body->size();
}

// For a size of 1000, "bytes=0-99" gives 0 to 99, "bytes=-200" gives 800 to 999, "bytes=900-"
// gives 900 to 999 and "bytes=2000-" is unsatisfiable. "bytes=2000-,0-9" has one range that fits
// and gives 0 to 9, while "bytes=0-1,5-6" has two and gives the whole file.
RangeChoice chooseRange(std::string_view header, std::uint64_t size) {
    RangeChoice whole;
    std::size_t eq = header.find('=');
    if (eq == std::string_view::npos) return whole;
    std::string unit(trim(header.substr(0, eq)));
    std::transform(unit.begin(), unit.end(), unit.begin(), [](unsigned char c) { return std::tolower(c); });
    if (unit != "bytes") return whole;
    std::string_view list = header.substr(eq + 1);
    // Stays unsatisfiable unless some range below fits the file.
    RangeChoice found{RangeChoice::unsatisfiable};
    std::size_t listed = 0, satisfiable = 0;
    while (true) {
        std::size_t comma = list.find(',');
        std::string_view part = trim(list.substr(0, comma));
        // Empty list elements, as in "0-9,,", are skipped and not counted.
        if (!part.empty()) {
            if (++listed > maxRanges) return whole;
            std::size_t dash = part.find('-');
            if (dash == std::string_view::npos) return whole;
            std::string_view from = part.substr(0, dash), to = part.substr(dash + 1);
            std::uint64_t a = 0, b = 0;
            if (from.empty()) {
                // The last b bytes.
                if (!parseNumber(to, b)) return whole;
                // "-0" or an empty file leaves the range well-formed but unsatisfiable. A suffix
                // longer than the file is cut to it: "-5000" of 1000 bytes gives 0 to 999.
                if (b > 0 && size > 0) {
                    ++satisfiable;
                    found = {RangeChoice::partial, size - std::min(b, size), size - 1};
                }
            } else {
                if (!parseNumber(from, a)) return whole;
                // An open end becomes the largest value and is cut to size - 1 below. That
                // subtraction cannot wrap, since a < size means size is at least 1.
                if (to.empty()) b = UINT64_MAX;
                else if (!parseNumber(to, b) || b < a) return whole;
                if (a < size) {
                    ++satisfiable;
                    found = {RangeChoice::partial, a, std::min(b, size - 1)};
                }
            }
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    if (listed == 0) return whole;
    if (satisfiable > 1) return whole;
    return found;
}

// Decodes in one pass, so "%252e" becomes the literal text "%2e" and not a dot. On failure out may
// hold the part decoded so far, so callers should not use it.
bool percentDecode(std::string_view in, std::string& out, bool plusIsSpace) {
    out.clear();
    out.reserve(in.size());
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            // Both hex digits must exist: in "a%41" the last one sits at index 3 of 4, while "a%4"
            // fails here.
            if (i + 2 >= in.size()) return false;
            int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            char d = static_cast<char>(hi * 16 + lo);
            if (d == '\0') return false;
            out += d;
            i += 2;
        } else {
            out += plusIsSpace && c == '+' ? ' ' : c;
        }
    }
    return true;
}

// The probe's answers. With --test-control, loopback clients set how it
// answers (the browser tests of the network notice) and read back what it
// answered.
struct Router::Probe {
    // Set by controlProbe(); answered also drives the alternation of flap.
    std::string mode = "ok";  // ok | fail | slow | flap
    int status = 503;         // the failing status of fail and flap
    int slowStatus = 204;     // what slow answers, late
    int delayMs = 0;          // slow: how long each answer takes
    std::uint64_t answered = 0;
    std::string log = "[]";   // JSON list of the answers, in order
};

Router::Router(Options options) : options_(std::move(options)), probe_(std::make_unique<Probe>()) {}
Router::~Router() = default;

Response Router::answer(const Request& req) {
    Response res;
    std::string_view target = req.target;
    std::size_t question = target.find('?');
    std::string_view query = question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);
    std::string path;
    // The path is decoded before routing and before resolve() splits it, so an encoded slash or
    // dot is judged like a plain one. Its first character stays "/", which makes the substr(1)
    // below valid.
    if (target.empty() || target.front() != '/' || !percentDecode(target.substr(0, question), path)) {
        res.text(400, "bad request\n");
        return res;
    }
    bool read = req.method == "GET" || req.method == "HEAD";
    if (read) {
        // Order matters: the fixed paths come before the app root, which takes everything left
        // over. Without a settings file, /settings.json falls through to the app's own copy.
        if (path == "/probe") res = probe();
        else if (options_.testControl && path == "/__control/probe/log") res = probeLog(req);
        else if (!options_.settingsFile.empty() && path == "/settings.json")
            res = file(options_.settingsFile.parent_path(), options_.settingsFile.filename().string(), req);
        else if (path.starts_with("/library/")) res = file(options_.libraryRoot, path.substr(9), req);
        else res = file(options_.appRoot, path.substr(1), req);
        // Set after the branches because each of them replaces res as a whole.
        res.headOnly = req.method == "HEAD";
    } else if (options_.testControl && req.method == "POST" && path == "/__control/probe") {
        // Reached only with test control on; without it, a POST to this path gets the 405 below.
        res = controlProbe(req, query);
    } else if (req.knownMethod) {
        // Files are only read: every other method is refused as such.
        res.text(405, "method not allowed\n");
        res.headers.emplace_back("Allow", "GET, HEAD");
    } else {
        res.text(400, "bad request\n");
    }
    return res;
}

Response Router::probe() {
    Probe& p = *probe_;
    int status = 204, delay = 0;
    if (p.mode == "fail") status = p.status;
    else if (p.mode == "flap") status = p.answered % 2 == 0 ? p.status : 204;
    else if (p.mode == "slow") {
        delay = p.delayMs;
        status = p.slowStatus;
    }
    ++p.answered;
    std::string entry = "{\"n\":" + std::to_string(p.answered) + ",\"mode\":\"" + p.mode +
                        "\",\"status\":" + std::to_string(status) + ",\"delayMs\":" + std::to_string(delay) + "}";
    // Inserts before the closing bracket, which keeps the log valid JSON after each answer. A size
    // above 2 means "[]" already has an entry and needs a comma.
    p.log.insert(p.log.size() - 1, (p.log.size() > 2 ? "," : "") + entry);
    Response res;
    res.status = status;
    res.delayMs = delay;
    res.headers.emplace_back("Cache-Control", "no-store");
    return res;
}

Response Router::controlProbe(const Request& req, std::string_view query) {
    Response res;
    if (!fromLoopback(req)) {
        res.status = 403;
        return res;
    }
    std::string mode;
    queryValue(query, "mode", mode);
    bool ok = mode == "fail" || mode == "ok" || mode == "slow" || mode == "flap";
    // Reports a bad value by clearing ok, and its return value is then unused because the check
    // below stops first. The empty test is needed since strtol reads "" as 0 with nothing left
    // over; a huge number saturates and fails the range test.
    auto number = [&](const char* key, int lo, int hi, int fallback, bool& present) {
        std::string v;
        present = queryValue(query, key, v);
        if (!present) return fallback;
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        if (v.empty() || *end || n < lo || n > hi) ok = false;
        return static_cast<int>(n);
    };
    bool hasStatus = false, hasDelay = false;
    // A slow answer may be a success, so its lowest status is 200; the failing modes need 400 or
    // more.
    int status = number("status", mode == "slow" ? 200 : 400, 599, 503, hasStatus);
    int delay = number("delay", 0, 60000, 6000, hasDelay);
    // Nothing in the probe has changed yet, so a refused request leaves the previous mode running.
    if (!ok) {
        res.text(400, "mode=ok|fail|slow|flap [status=400..599] [delay=0..60000 ms, for slow]\n");
        return res;
    }
    Probe& p = *probe_;
    p.mode = mode;
    p.status = status;
    // Without an explicit status, slow answers 204 and not the 503 that number() falls back to.
    p.slowStatus = hasStatus ? status : 204;
    p.delayMs = mode == "slow" ? delay : 0;
    // Restarting the count makes flap begin with its failing answer again; the log is kept.
    p.answered = 0;
    res.text(200, "probe " + mode + "\n");
    return res;
}

Response Router::probeLog(const Request& req) {
    Response res;
    if (!fromLoopback(req)) {
        res.status = 403;
        return res;
    }
    res.text(200, probe_->log);
    // Replaces the text/plain that text() has just put first.
    res.headers.front().second = "application/json";
    res.headers.emplace_back("Cache-Control", "no-store");
    return res;
}

Response Router::file(const fs::path& root, std::string relative, const Request& req) {
    Response res;
    // An empty path or one ending in "/" means that directory's index page. A directory named
    // without the slash gets a 404, as resolve() accepts regular files only.
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    fs::path file;
    std::error_code ec;
    auto mtime = fs::file_time_type{};
    if (resolve(root, relative, file)) mtime = fs::last_write_time(file, ec);
    const ContentType& type = contentTypeOf(file);
    FileCache::Entry entry;
    // resolve() sets file only on success, so an empty path means it refused. All failures give
    // the same 404.
    if (file.empty() || ec || !fileCache.get(file, mtime, type.compressible, entry)) {
        res.text(404, "not found\n");
        return res;
    }
    auto sys = std::chrono::file_clock::to_sys(mtime);
    std::string lastModified = httpDate(std::chrono::system_clock::to_time_t(sys));
    res.headers.emplace_back("Last-Modified", lastModified);
    // Always revalidated, so a rebuilt app shows at once; 304 keeps it cheap.
    res.headers.emplace_back("Cache-Control", "no-cache");
    // Added before the 304 and range exits, so caches learn in each case that the body depends on
    // Accept-Encoding.
    res.headers.emplace_back("Vary", "Accept-Encoding");
    res.headers.emplace_back("Accept-Ranges", "bytes");
    // An exact text match, not a comparison of dates: any other value, even a later date, gets the
    // file. It comes before Range, so a match gives 304 even when a range was asked for.
    if (req.ifModifiedSince == lastModified) {
        res.status = 304;
        return res;
    }
    // Must stay the last header added before the range code, which rewrites it through
    // headers.back() for a 416.
    res.headers.emplace_back("Content-Type", std::string(type.type));
    res.body = entry.plain;
    res.length = entry.plain->size();
    // A range counts bytes of the file as stored, so it is always sent plain;
    // an If-Range that no longer matches asks for the whole file.
    if (!req.range.empty() && (req.ifRange.empty() || req.ifRange == lastModified)) {
        RangeChoice choice = chooseRange(req.range, res.length);
        std::string size = std::to_string(res.length);
        if (choice.kind == RangeChoice::unsatisfiable) {
            res.headers.back().second = "text/plain; charset=utf-8";
            res.headers.emplace_back("Content-Range", "bytes */" + size);
            res.status = 416;
            // The body pointer is still set, but a length of 0 means none of it is sent.
            res.length = 0;
            return res;
        }
        if (choice.kind == RangeChoice::partial) {
            res.status = 206;
            res.offset = choice.first;
            // Both ends are inclusive, so 0 to 99 is 100 bytes.
            res.length = choice.last - choice.first + 1;
            res.headers.emplace_back("Content-Range", "bytes " + std::to_string(choice.first) + "-" +
                                                          std::to_string(choice.last) + "/" + size);
            return res;
        }
    }
    // Also reached when the Range was ignored and the whole file is sent. The length must switch
    // together with the body, since it counts the packed bytes.
    if (entry.gzipped && req.acceptEncoding.find("gzip") != std::string::npos) {
        res.body = entry.gzipped;
        res.length = entry.gzipped->size();
        res.headers.emplace_back("Content-Encoding", "gzip");
    }
    return res;
}

}  // namespace serve
