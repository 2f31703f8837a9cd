#include "platform/LibraryCheck.h"

#include "platform/JsonReader.h"
#include "platform/Library.h"

#include <algorithm>
#include <map>

namespace beltsim {

// The value when it lies within the range, else the nearest bound, with the
// field named in a message. NaN counts as below.
double checkedNumber(double v, const NumberRange& r, std::string_view what, std::string_view name,
                     std::vector<std::string>& found) {
    if (v >= r.min && v <= r.max) return v;
    std::string& m = found.emplace_back(what);
    m.append(name).append(": ").append(r.field).append(" is outside ").append(r.text);
    return v > r.max ? r.max : r.min;
}

void noteSoundEntry(std::size_t entry, const char* what, std::vector<std::string>& found) {
    found.push_back("manifest.json: sounds entry " + std::to_string(entry) + " " + what);
}

bool checkSound(SoundDef& def, std::size_t entry, bool named, bool filed, double durationMs, std::vector<std::string>& found) {
    if (!named || def.name.empty()) {
        noteSoundEntry(entry, "has no name", found);
        return false;
    }
    if (!filed || def.file.empty()) found.push_back("sound " + def.name + " has no file");
    constexpr std::string_view suffix = "Class";
    def.cue = def.name.ends_with(suffix) && def.name.size() > suffix.size() ? def.name.substr(0, def.name.size() - suffix.size())
                                                                             : def.name;
    if (!(durationMs > 0)) {
        found.push_back("sound " + def.name + " has no duration");
        durationMs = 1;
    }
    def.durationMs = checkedNumber(durationMs, durationRange, "sound ", def.name, found);
    return true;
}

std::string printable(std::string_view text) {
    // Control characters (C0, DEL, C1) and bytes that are no UTF-8 become
    // \xNN, so that a name from a file cannot drive a terminal.
    constexpr char hex[] = "0123456789abcdef";
    std::string out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        auto c = static_cast<unsigned char>(*p);
        std::size_t n = c < 0x80 ? 1 : utf8Length(p, end);
        bool control = c < 0x20 || c == 0x7f || (c == 0xc2 && n == 2 && static_cast<unsigned char>(p[1]) < 0xa0);
        if (n == 0 || control) {
            for (std::size_t k = 0; k < (n ? n : 1); ++k, ++p)
                out += {'\\', 'x', hex[static_cast<unsigned char>(*p) >> 4], hex[*p & 15]};
            continue;
        }
        out.append(p, n);
        p += n;
    }
    return out;
}

bool checkPlacements(const std::vector<SymbolDef>& symbols, const std::map<std::string, std::size_t, std::less<>>& index,
                     std::vector<std::string>& errors) {
    const std::size_t n = symbols.size();
    // Depth first without recursion (a chain of symbols may be long): a
    // symbol is done once all it places is; one met again while open closes
    // a cycle. Done symbols get their nesting depth and the most clips an
    // instance has at once, at any frame of its timeline.
    enum : char { fresh, open, done };
    std::vector<char> state(n, fresh);
    std::vector<int> depth(n, 1);
    std::vector<double> live(n, 1);
    std::vector<std::pair<std::size_t, std::size_t>> stack;  // symbol, next placement
    std::vector<std::size_t> finished;                        // in the order they were done
    finished.reserve(n);
    bool ok = true;
    int cycles = 0;
    for (std::size_t start = 0; start < n; ++start) {
        if (state[start] != fresh) continue;
        stack.push_back({start, 0});
        state[start] = open;
        while (!stack.empty()) {
            auto& [s, next] = stack.back();
            if (next < symbols[s].placements.size()) {
                // A placement of a missing symbol is the validator's to report.
                auto it = index.find(symbols[s].placements[next++].symbol);
                if (it == index.end()) continue;
                std::size_t c = it->second;
                if (state[c] == fresh) {
                    state[c] = open;
                    stack.push_back({c, 0});
                } else if (state[c] == open) {
                    // The cycle is the stack from c on; each is named once.
                    std::string path;
                    std::size_t from = stack.size();
                    while (stack[from - 1].first != c) --from;
                    for (std::size_t k = from - 1; k < stack.size(); ++k) path += symbols[stack[k].first].name + " -> ";
                    std::string message = printable("symbol " + symbols[c].name + " places itself: " + path + symbols[c].name);
                    if (cycles++ < 8 && std::find(errors.begin(), errors.end(), message) == errors.end())
                        errors.push_back(std::move(message));
                    ok = false;
                }
                continue;
            }
            // All children done (or on a cycle): depth, and clips at once by
            // a sweep over the frames where placements begin and end.
            const SymbolDef& def = symbols[s];
            // The change in clips at each frame where placements begin or
            // end; summed in frame order, the count at each frame.
            std::map<int, double> changes;
            for (const Placement& p : def.placements) {
                auto it = index.find(p.symbol);
                if (it == index.end()) continue;
                depth[s] = std::max(depth[s], depth[it->second] + 1);
                changes[p.from] += live[it->second];
                changes[p.to + 1] -= live[it->second];  // frames are clamped to +-1e9 when read
            }
            double now = 1;
            for (const auto& [frame, change] : changes) live[s] = std::max(live[s], now += change);
            state[s] = done;
            finished.push_back(s);
            stack.pop_back();
        }
    }
    if (!ok) return false;
    // Report the first symbol done that is past a limit: those that place it
    // are past it too.
    for (std::size_t i : finished) {
        if (live[i] > maxLiveClips) {
            errors.push_back(printable("symbol " + symbols[i].name + " would make more than " + std::to_string(maxLiveClips) +
                                       " clips at once"));
            return false;
        }
        if (depth[i] > maxNesting) {
            errors.push_back(printable("symbol " + symbols[i].name + " nests placements more than " +
                                       std::to_string(maxNesting) + " deep"));
            return false;
        }
    }
    return true;
}

}  // namespace beltsim
