#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

struct SymbolDef;
struct SoundDef;

// What a library must pass before the app builds anything from it. Kept
// apart from the reader, which the web build compiles for speed: these run
// once, after reading, and are compiled for size there.

// A number the manifest gives that drives time or memory, and its sane range.
struct NumberRange {
    const char* field;
    double min, max;
    const char* text;  // the range as messages give it
};
inline constexpr NumberRange frameRateRange{"frameRate", 1, 240, "1 to 240"};
inline constexpr NumberRange framesRange{"frames", 1, 100000, "1 to 100000"};
inline constexpr NumberRange durationRange{"durationMs", 0, 600000, "0 to 600000 (ten minutes)"};

// Clips that one instance of a symbol may have at once, and how deep
// placements may nest.
inline constexpr int maxLiveClips = 100000;
inline constexpr int maxNesting = 64;

// The value when it lies within the range, else the nearest bound, with a
// message naming its owner (what + name, joined only then) and the field.
// NaN counts as below.
double checkedNumber(double v, const NumberRange& range, std::string_view what, std::string_view name,
                     std::vector<std::string>& found);

// A sound entry as read (the entry'th of the list): its name, file and
// duration checked, each fault a message, and its cue named. False when it
// cannot be kept, having no name.
bool checkSound(SoundDef& def, std::size_t entry, bool named, bool filed, double durationMs, std::vector<std::string>& found);
// A message about the entry'th sound entry, such as "is not an object".
void noteSoundEntry(std::size_t entry, const char* what, std::vector<std::string>& found);

// Refuses what the app could not build: symbols that place themselves
// (each cycle named), more clips at once than maxLiveClips, placements
// nested deeper than maxNesting. Linear in placements, up to a sort.
bool checkPlacements(const std::vector<SymbolDef>& symbols, const std::map<std::string, std::size_t, std::less<>>& index,
                     std::vector<std::string>& errors);

// The text with control characters and bytes that are no UTF-8 shown as
// \xNN: for messages that quote names from a file.
std::string printable(std::string_view text);

}  // namespace beltsim
