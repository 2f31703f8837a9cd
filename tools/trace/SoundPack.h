#pragma once

#include "platform/Library.h"

#include <cstdint>
#include <string>
#include <vector>

namespace beltsim {

// A sound pack: a folder or a .zip of audio files named by cue
// ("vantorDriverPressSound.wav").
// The web app reads the same packs (web/packs.js) with the same rules:
// - every regular file at any depth counts; files and folders whose name
//   starts with "." and "__MACOSX" folders are skipped unseen;
// - a file's cue is its name up to the last ".", matched against the
//   library's cue names ignoring ASCII case;
// - when several files name one cue, the first usable one in path byte
//   order wins;
// - a file is at most maxFileBytes and decodes to at most maxDurationMs of
//   audio; a pack has at most maxFiles files and maxTotalBytes in all;
// - a zip is at most maxTotalBytes; its entries with absolute or Windows
//   paths, "..", links, other than regular files, unknown compression or
//   sizes past the limits are refused unread, and one whose bytes do not
//   match its CRC-32 is refused as damaged.
struct PackLimits {
    static constexpr std::uint64_t maxFileBytes = 5ull * 1024 * 1024;
    static constexpr std::uint64_t maxTotalBytes = 64ull * 1024 * 1024;
    static constexpr std::size_t maxFiles = 4000;
    static constexpr double maxDurationMs = 30000;
};

struct PackFile {
    std::string path;  // relative to the pack, '/' between folders
    std::uint64_t bytes = 0;
    std::string source;  // the file to decode: in the folder, or a zip entry unpacked
};

// What a pack does to a library, for the person who made it.
struct PackReport {
    struct Replaced { std::string cue, path; double durationMs; };
    struct Unknown { std::string path, suggestion; };  // suggestion may be empty
    struct Refused { std::string path, reason; };
    std::vector<Replaced> replaced;
    std::vector<Unknown> unknown;      // names that are no cue
    std::vector<Refused> undecodable;  // not audio, or no samples
    std::vector<Refused> oversize;     // too large or too long
    std::vector<Refused> duplicates;   // a second file for a cue
    std::vector<Refused> skipped;      // past the pack's own limits
    std::vector<Refused> refused;      // zip entries not unpacked, or the zip itself
    bool zip = false;                  // the pack was a zip: its summary counts refusals
    // One line a finding, the summary first.
    std::vector<std::string> lines(const std::string& packName) const;
};

// The cue a file name stands for: its name up to the last '.', matched
// against cues ignoring ASCII case. Empty when it names none.
std::string packCueFor(const std::string& path, const std::vector<std::string>& cues);
// The cue nearest to a name that is none (edit distance, ignoring case), or
// "" when none is near enough to be a likely typo.
std::string nearestCue(const std::string& stem, const std::vector<std::string>& cues);

// Reads the folder or zip, decodes each file that names a cue and overlays
// the library with what passed. False (with error) when pack is neither a
// readable folder nor a regular file.
bool overlayPack(Library& library, const std::string& pack, PackReport& report, std::string& error);

}  // namespace beltsim
