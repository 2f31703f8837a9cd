/*
 * Replaces sounds of a loaded library with those of a pack, a folder or a zip, and reports what
 * was taken and what was not. overlayPack collects candidates with listFolder or listZip; zip
 * entries are unpacked to a temporary folder, so that from there on both kinds are plain files.
 * Candidates are sorted, matched to cues by file name, checked against PackLimits and decoded
 * before library.replaceSound is called. A file that fails does not stop the rest. The library is
 * given paths into the temporary folder, so that must last as long as the program.
 */
#include "SoundPack.h"

#include <sndfile.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace beltsim {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot of the last path part: Sounds/a.b.wav gives a.b, and .wav gives an empty
// stem, which packCueFor never matches.
std::string stemOf(const std::string& path) {
    std::string name = baseName(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The Levenshtein distance in bytes, kept in a single row: before step i, row[j] is the distance
// from the first i-1 bytes of a to the first j of b. Comparing bel with bell gives 1.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Looks at each part, so a file deep inside a hidden folder counts too: a/.git/x.wav is hidden.
// __MACOSX is the folder that macOS archives add for metadata.
bool hiddenPart(const fs::path& relative) {
    for (const auto& part : relative) {
        std::string s = part.string();
        if (s == "__MACOSX" || (!s.empty() && s[0] == '.')) return true;
    }
    return false;
}

std::string megabytes(std::uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return buf;
}

std::string seconds(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", ms / 1000.0);
    return buf;
}

// Decodes the whole file and counts its frames: the duration is what a
// player would play, not what a header claims. <0 with a reason on failure.
double decodedDurationMs(const std::string& file, std::string& reason) {
    SF_INFO info{};
    SNDFILE* snd = sf_open(file.c_str(), SFM_READ, &info);
    if (!snd) {
        reason = "not a sound that can be decoded";
        return -1;
    }
    if (info.samplerate <= 0 || info.channels <= 0 || info.channels > 8) {
        sf_close(snd);
        reason = "no usable sample rate or channels";
        return -1;
    }
    // One read takes up to 4096 frames, and a frame holds one float per channel, hence the size.
    // The channel limit of 8 above also bounds this buffer.
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t frames = 0;
    // The frames that fit in the longest allowed time, plus one. Stopping only above this makes
    // the returned duration longer than maxDurationMs, which is how overlayPack learns that the
    // file is too long.
    const sf_count_t limit = static_cast<sf_count_t>(PackLimits::maxDurationMs / 1000.0 * info.samplerate) + 1;
    for (;;) {
        sf_count_t n = sf_readf_float(snd, block.data(), 4096);
        if (n <= 0) break;
        frames += n;
        if (frames > limit) break;  // too long: no need to read on
    }
    int err = sf_error(snd);
    sf_close(snd);
    // A decoding error after some frames is let pass: what was decoded counts, and the duration
    // covers just that part.
    if (err != SF_ERR_NO_ERROR && frames == 0) {
        reason = sf_error_number(err);
        return -1;
    }
    if (frames == 0) {
        reason = "no audio in it";
        return -1;
    }
    return static_cast<double>(frames) * 1000.0 / info.samplerate;
}

// Where a zip's entries are unpacked to be decoded and played; removed when
// the program ends.
class UnpackFolder {
public:
    ~UnpackFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // Empty when no folder can be made.
    const std::string& path() {
        // Made on first use, so a folder pack creates none. mkdtemp fills in the XXXXXX in place;
        // on failure path_ stays empty and the next call tries again.
        if (path_.empty()) {
            std::string pattern = (fs::temp_directory_path() / "beltsim-pack-XXXXXX").string();
            if (::mkdtemp(pattern.data())) path_ = pattern;
        }
        return path_;
    }

private:
    std::string path_;
};

UnpackFolder unpackFolder;

bool listFolder(const std::string& dir, std::vector<PackFile>& files, std::string& error) {
    // Regular files only: links, devices and the like are never followed.
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
    if (ec) {
        error = "cannot read the pack folder " + dir + ": " + ec.message();
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            error = "cannot read the pack folder " + dir + ": " + ec.message();
            return false;
        }
        // Hidden names are judged relative to the pack, so a pack that itself lies under a dotted
        // folder still works. For a hidden directory the descent is stopped as well.
        fs::path relative = it->path().lexically_relative(dir);
        if (hiddenPart(relative)) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        // is_regular_file follows links, so is_symlink has to be asked first.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        files.push_back({relative.generic_string(), static_cast<std::uint64_t>(it->file_size(ec)), it->path().string()});
    }
    return true;
}

// Why a zip entry is refused before it is read, "" when it is not, or
// "hidden" for names skipped unseen; in the web's order of checks.
std::string entryRefusal(const std::string& name, std::uint32_t mode, std::uint16_t method, std::uint64_t size,
                         std::size_t& count, std::uint64_t& total) {
    // The top bits of a Unix mode give the file type: 0120000 is a symbolic link and 0100000 a
    // regular file. Zero means the zip carries no Unix type, and passes.
    const std::uint32_t type = mode & 0170000;
    bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\' ||
                                      (name.size() > 1 && name[1] == ':' && ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z')));
    bool parent = false;
    // Compares whole parts between slashes, the last one included: a/../b is refused, while a..b
    // is an ordinary name.
    for (std::size_t from = 0; from <= name.size();) {
        std::size_t slash = std::min(name.find('/', from), name.size());
        parent = parent || name.compare(from, slash - from, "..") == 0;
        from = slash + 1;
    }
    if (absolute || name.find('\\') != std::string::npos) return "an absolute or Windows path";
    if (parent) return "a path with \"..\"";
    if (type == 0120000) return "a link";
    if (type != 0 && type != 0100000) return "not a regular file";
    if (hiddenPart(fs::path(name))) return "hidden";
    if (++count > PackLimits::maxFiles) return "a pack has at most " + std::to_string(PackLimits::maxFiles) + " files";
    if (method != ZIP_CM_STORE && method != ZIP_CM_DEFLATE) return "compression method " + std::to_string(method);
    if (size > PackLimits::maxFileBytes)
        return megabytes(size) + " unpacked, the limit is " + megabytes(PackLimits::maxFileBytes);
    // size is at most maxFileBytes here, so one entry cannot make the sum overflow. These are the
    // sizes the zip claims; listZip later checks them against the bytes read. Once over the limit,
    // total stays over and later entries are refused too.
    if ((total += size) > PackLimits::maxTotalBytes) return "a pack holds at most " + megabytes(PackLimits::maxTotalBytes);
    return {};
}

// The zip's entries, each unpacked (its CRC-32 checked) into the unpack
// folder; what cannot be is refused. False only when the zip cannot be
// opened as a file at all.
bool listZip(const std::string& file, std::vector<PackFile>& files, PackReport& report, std::string& error) {
    report.zip = true;
    std::string shownName = fs::path(file).filename().string();
    // O_NONBLOCK keeps open from waiting on a pipe without a writer, before fstat can tell that it
    // is no regular file. Testing the open descriptor and not the path means the file tested is
    // the file read.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        error = "cannot read the pack " + file + ": it is no folder or zip file";
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > PackLimits::maxTotalBytes) {
        ::close(fd);
        report.refused.push_back({shownName, "the zip is " + megabytes(static_cast<std::uint64_t>(st.st_size)) +
                                                 ", a pack holds at most " + megabytes(PackLimits::maxTotalBytes)});
        return true;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int code = 0;
    // On success the archive owns fd and zip_discard closes it; on failure fd is still ours.
    // ZIP_CHECKCONS makes libzip compare the local headers with the central directory and reject a
    // zip where they differ.
    zip_t* archive = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        ::close(fd);
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        report.refused.push_back({shownName, std::string("not a readable zip (") + zip_error_strerror(&e) + ")"});
        zip_error_fini(&e);
        return true;
    }
    std::size_t count = 0;
    std::uint64_t total = 0;
    zip_int64_t entries = zip_get_num_entries(archive, 0);
    std::vector<char> bytes;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &info) != 0 || !(info.valid & ZIP_STAT_NAME)) continue;
        std::string name = info.name;
        if (name.empty() || name.back() == '/') continue;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system, &attributes);
        std::string reason = entryRefusal(name, attributes >> 16, info.comp_method, info.size, count, total);
        if (reason == "hidden") continue;
        if (reason.empty()) {
            // Read whole, and no further than it claims: libzip checks the
            // CRC-32 at the end of the entry.
            // CRC-32 when the entry's end is read.
            zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            // One byte more than claimed serves two ends: an entry longer than it says shows as
            // got != info.size, and a correct one is read until zip_fread returns 0, which takes
            // it to its end. With size 3 the reads give 3 and then 0, so got is 3.
            bytes.resize(static_cast<std::size_t>(info.size) + 1);
            zip_int64_t got = entry ? 0 : -1;
            while (got >= 0 && static_cast<std::size_t>(got) < bytes.size()) {
                zip_int64_t n = zip_fread(entry, bytes.data() + got, bytes.size() - static_cast<std::size_t>(got));
                if (n <= 0) {
                    if (n < 0) got = -1;
                    break;
                }
                got += n;
            }
            // A wrong CRC-32 also leaves got at -1, so it is told apart by its error code and
            // reported as damage, not as unreadable.
            bool crcWrong = entry && got < 0 && zip_error_code_zip(zip_file_get_error(entry)) == ZIP_ER_CRC;
            if (got < 0 && !crcWrong)
                reason = std::string("not readable (") + (entry ? zip_file_strerror(entry) : zip_strerror(archive)) + ")";
            else if (crcWrong || static_cast<zip_uint64_t>(got) != info.size)
                reason = "damaged: its bytes do not match its CRC-32";
            if (entry) zip_fclose(entry);
        }
        if (!reason.empty()) {
            report.refused.push_back({name, reason});
            continue;
        }
        const std::string& folder = unpackFolder.path();
        std::string source = folder + "/" + std::to_string(i) + "-" + fs::path(name).filename().string();
        std::ofstream out(source, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(info.size));
        if (folder.empty() || !out) {
            report.refused.push_back({name, "could not be unpacked to a temporary folder"});
            continue;
        }
        files.push_back({name, info.size, source});
    }
    zip_discard(archive);
    return true;
}

}  // namespace

// Returns the cue in the library's spelling, not the file's: Sounds/BELL.ogg matches the cue Bell.
// The folder and the extension play no part. Empty means no match.
std::string packCueFor(const std::string& path, const std::vector<std::string>& cues) {
    std::string stem = lower(stemOf(path));
    if (stem.empty()) return {};
    for (const std::string& cue : cues)
        if (lower(cue) == stem) return cue;
    return {};
}

std::string nearestCue(const std::string& stem, const std::vector<std::string>& cues) {
    std::string s = lower(stem);
    std::string best;
    // Allows a distance of up to a third of the length, but at least 2: a stem of 12 letters may
    // differ by 4, one of 5 by 2. The added 1 lets the limit itself pass the d < bestDistance
    // test; on a tie the earlier cue stays.
    std::size_t bestDistance = std::max<std::size_t>(2, s.size() / 3) + 1;
    for (const std::string& cue : cues) {
        std::size_t d = editDistance(s, lower(cue));
        if (d < bestDistance) {
            bestDistance = d;
            best = cue;
        }
    }
    return best;
}

// One summary line, then the details grouped by outcome. The refused count is shown for zips only,
// as listFolder refuses nothing.
std::vector<std::string> PackReport::lines(const std::string& packName) const {
    std::vector<std::string> out;
    out.push_back("pack " + packName + ": " + std::to_string(replaced.size()) + " cues replaced, " +
                  std::to_string(unknown.size()) + " not a cue, " + std::to_string(undecodable.size()) +
                  " not decoded, " + std::to_string(oversize.size()) + " too large or long, " +
                  std::to_string(duplicates.size()) + " duplicate, " + std::to_string(skipped.size()) + " skipped" +
                  (zip ? ", " + std::to_string(refused.size()) + " refused" : ""));
    for (const auto& r : replaced)
        out.push_back("replaced " + r.cue + " by " + r.path + " (" + std::to_string(static_cast<long>(r.durationMs)) + " ms)");
    for (const auto& u : unknown)
        out.push_back("not a cue: " + u.path + (u.suggestion.empty() ? "" : " (did you mean " + u.suggestion + "?)"));
    for (const auto& r : undecodable) out.push_back("not decoded: " + r.path + " (" + r.reason + ")");
    for (const auto& r : oversize) out.push_back("too large or long: " + r.path + " (" + r.reason + ")");
    for (const auto& r : duplicates) out.push_back("duplicate: " + r.path + " (" + r.reason + ")");
    for (const auto& r : skipped) out.push_back("skipped: " + r.path + " (" + r.reason + ")");
    for (const auto& r : refused) out.push_back("refused: " + r.path + " (" + r.reason + ")");
    return out;
}

bool overlayPack(Library& library, const std::string& dir, PackReport& report, std::string& error) {
    std::error_code ec;
    std::vector<PackFile> files;
    if (fs::is_directory(dir, ec)) {
        if (!listFolder(dir, files, error)) return false;
    } else if (fs::exists(dir, ec)) {
        if (!listZip(dir, files, report, error)) return false;
    } else {
        error = "cannot read the pack folder " + dir;
        return false;
    }
    // The order decides which of two files wins a cue and which fall beyond the limits. Folder
    // listings come in no fixed order, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end(), [](const PackFile& a, const PackFile& b) { return a.path < b.path; });

    std::vector<std::string> cues;
    for (const SoundDef& s : library.sounds()) cues.push_back(s.cue);
    std::map<std::string, std::string> taken;  // cue -> path that gave it
    std::uint64_t total = 0;
    std::size_t counted = 0;
    for (const PackFile& f : files) {
        if (++counted > PackLimits::maxFiles) {
            report.skipped.push_back({f.path, "a pack has at most " + std::to_string(PackLimits::maxFiles) + " files"});
            continue;
        }
        std::string cue = packCueFor(f.path, cues);
        if (cue.empty()) {
            report.unknown.push_back({f.path, nearestCue(stemOf(f.path), cues)});
            continue;
        }
        // taken is set only after a file has decoded and been used, so a broken a/bell.wav leaves
        // the cue free for b/bell.wav.
        if (auto t = taken.find(cue); t != taken.end()) {
            report.duplicates.push_back({f.path, cue + " comes from " + t->second});
            continue;
        }
        if (f.bytes > PackLimits::maxFileBytes) {
            report.oversize.push_back({f.path, megabytes(f.bytes) + ", the limit is " + megabytes(PackLimits::maxFileBytes)});
            continue;
        }
        // Only accepted files add to total, so one that is too big here does not stop a smaller
        // one later from fitting.
        if (total + f.bytes > PackLimits::maxTotalBytes) {
            report.skipped.push_back({f.path, "a pack holds at most " + megabytes(PackLimits::maxTotalBytes)});
            continue;
        }
        const std::string& file = f.source;
        std::string reason;
        double ms = decodedDurationMs(file, reason);
        if (ms < 0) {
            report.undecodable.push_back({f.path, reason});
            continue;
        }
        if (ms > PackLimits::maxDurationMs) {
            report.oversize.push_back({f.path, "longer than " + seconds(PackLimits::maxDurationMs)});
            continue;
        }
        total += f.bytes;
        taken[cue] = f.path;
        library.replaceSound(cue, file, ms);
        report.replaced.push_back({cue, f.path, ms});
    }
    return true;
}

}  // namespace beltsim
