/*
 * Overlays a library's sounds with audio files found in a folder and records what became of each
 * file. overlayPack collects the files, sorts them by path and passes each through a chain of
 * checks: file count, cue name, cue already taken, file size, pack total, decoding and duration.
 * The first check a file fails decides which report list it enters, and the costly decoding is
 * left until the cheap checks have passed. PackReport::lines then turns those lists into text.
 */
#include "SoundPack.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace beltsim {

namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, whatever the locale; the bytes of UTF-8 characters pass through as
// they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Folders go first, so a dot in a folder name does not count: "v1.2/horn" gives "horn", and
// "a/horn.old.wav" gives "horn.old".
std::string stemOf(const std::string& path) {
    std::string name = baseName(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Levenshtein distance in a single row: after pass i, row[j] is the cost of turning the first i
// characters of a into the first j of b. Swapped letters cost 2, as in "hron" and "horn".
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before row[j] is overwritten, since the old value is the diagonal for the next
            // column.
            std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Expects a path relative to the pack; given a full path, a pack stored below a dot folder would
// be hidden entirely.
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
    // Must come before the buffer is sized by channels and the result is divided by samplerate.
    if (info.samplerate <= 0 || info.channels <= 0 || info.channels > 8) {
        sf_close(snd);
        reason = "no usable sample rate or channels";
        return -1;
    }
    // sf_readf_float counts frames, not samples, so 4096 stereo frames need 8192 floats.
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t frames = 0;
    // At 44100 Hz this is 1323001 frames. Stopping beyond it still returns more than 30000 ms,
    // which the caller refuses as too long.
    const sf_count_t limit = static_cast<sf_count_t>(PackLimits::maxDurationMs / 1000.0 * info.samplerate) + 1;
    for (;;) {
        sf_count_t n = sf_readf_float(snd, block.data(), 4096);
        if (n <= 0) break;
        frames += n;
        if (frames > limit) break;  // too long: no need to read on
    }
    // Read while the handle is still open; the number alone is enough to get the text afterwards.
    int err = sf_error(snd);
    sf_close(snd);
    // An error after some frames is tolerated: the sound then counts as long as the part that
    // decoded.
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

}  // namespace

// Returns the library's own spelling, not the file's, so the result can serve as a key. If cues
// differ only in case, the first one wins.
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
    // Starts one above the largest distance accepted, because the test below is strict. A
    // 12-letter stem allows up to 4 edits, one of 8 letters or fewer allows 2. On a tie the
    // earlier cue stays.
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

std::vector<std::string> PackReport::lines(const std::string& packName) const {
    std::vector<std::string> out;
    out.push_back("pack " + packName + ": " + std::to_string(replaced.size()) + " cues replaced, " +
                  std::to_string(unknown.size()) + " not a cue, " + std::to_string(undecodable.size()) +
                  " not decoded, " + std::to_string(oversize.size()) + " too large or long, " +
                  std::to_string(duplicates.size()) + " duplicate, " + std::to_string(skipped.size()) + " skipped");
    for (const auto& r : replaced)
        out.push_back("replaced " + r.cue + " by " + r.path + " (" + std::to_string(static_cast<long>(r.durationMs)) + " ms)");
    for (const auto& u : unknown)
        out.push_back("not a cue: " + u.path + (u.suggestion.empty() ? "" : " (did you mean " + u.suggestion + "?)"));
    for (const auto& r : undecodable) out.push_back("not decoded: " + r.path + " (" + r.reason + ")");
    for (const auto& r : oversize) out.push_back("too large or long: " + r.path + " (" + r.reason + ")");
    for (const auto& r : duplicates) out.push_back("duplicate: " + r.path + " (" + r.reason + ")");
    for (const auto& r : skipped) out.push_back("skipped: " + r.path + " (" + r.reason + ")");
    return out;
}

// Both failure returns come before the first replaceSound, so false leaves the library unchanged.
// Refused files do not make it fail; they only show in report, whose lists are appended to, not
// cleared.
bool overlayPack(Library& library, const std::string& dir, PackReport& report, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "cannot read the pack folder " + dir;
        return false;
    }
    // Regular files only: links, devices and the like are never followed.
    std::vector<PackFile> files;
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
        fs::path relative = it->path().lexically_relative(dir);
        if (hiddenPart(relative)) {
            // Keeps the walk out of the hidden folder, and has to be called before the iterator
            // moves on.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        // The link test is needed because is_regular_file looks at a link's target and would
        // accept a link to a file.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        files.push_back({relative.generic_string(), static_cast<std::uint64_t>(it->file_size(ec))});
    }
    // Directory order is unspecified; sorting makes the same file win on every run. Uppercase
    // sorts before lowercase, so "B/horn.wav" beats "a/horn.wav".
    std::sort(files.begin(), files.end(), [](const PackFile& a, const PackFile& b) { return a.path < b.path; });

    std::vector<std::string> cues;
    for (const SoundDef& s : library.sounds()) cues.push_back(s.cue);
    std::map<std::string, std::string> taken;  // cue -> path that gave it
    std::uint64_t total = 0;
    std::size_t counted = 0;
    for (const PackFile& f : files) {
        // Counts files that name no cue as well, so they use up the allowance too.
        if (++counted > PackLimits::maxFiles) {
            report.skipped.push_back({f.path, "a pack has at most " + std::to_string(PackLimits::maxFiles) + " files"});
            continue;
        }
        std::string cue = packCueFor(f.path, cues);
        if (cue.empty()) {
            report.unknown.push_back({f.path, nearestCue(stemOf(f.path), cues)});
            continue;
        }
        if (auto t = taken.find(cue); t != taken.end()) {
            report.duplicates.push_back({f.path, cue + " comes from " + t->second});
            continue;
        }
        if (f.bytes > PackLimits::maxFileBytes) {
            report.oversize.push_back({f.path, megabytes(f.bytes) + ", the limit is " + megabytes(PackLimits::maxFileBytes)});
            continue;
        }
        // Only accepted files add to total, and the walk goes on after a refusal: with 62 MB
        // taken, a 4 MB file is skipped but a later 1 MB one still fits.
        if (total + f.bytes > PackLimits::maxTotalBytes) {
            report.skipped.push_back({f.path, "a pack holds at most " + megabytes(PackLimits::maxTotalBytes)});
            continue;
        }
        std::string file = (fs::path(dir) / f.path).string();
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
        // The cue is claimed only now, so if horn.ogg fails to decode, horn.wav can still supply
        // it.
        taken[cue] = f.path;
        library.replaceSound(cue, file, ms);
        report.replaced.push_back({cue, f.path, ms});
    }
    return true;
}

}  // namespace beltsim
