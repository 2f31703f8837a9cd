#pragma once

#include "platform/Clip.h"
#include "platform/Library.h"

#include <cstdint>
#include <string>
#include <vector>

namespace beltsim {

// Which sounds a backend that decodes ahead (the web page) should hold
// decoded, so that a cue is ready the moment the rules ask for it without
// decoding the whole library.
//
// Needed (kept decoded): what the app can start from where it stands. That
// is the cues of the clips on the display tree (each clip's own narrower
// answer where it gives one, else every cue its class declares), the cues
// named after a clip on the tree (a key's own cues start with its id), the
// cues any class starts as it comes on screen (a belt switch starts the new
// belt's cue at once), the fixed cues of chains still running, the shared
// cues named after no clip, what the caller
// adds (the selected key's cues, which may be another key's), and, while the
// start screen shows, what the main screen starts with.
// First: of the needed, what can start at once (the shared cues, every
// class's on-screen cues, which a belt switch or the play tap starts, and
// the cues of chains still running), listed before the rest of the needed so
// that a slow network brings them first.
// Nearby (decoded while the budget allows, evicted first): the cues of the
// other screens, first of what each brings on arrival, then of all it can
// place, shortest first.
class CueDemand {
public:
    enum class Tier : std::int32_t { nearby = 1, needed = 2, first = 3 };
    explicit CueDemand(const Library& library);

    // Recomputes the pairs; true when they differ from the last answer.
    // extraNeeded: sounds the app's own state says it can play next.
    bool compute(const Clip* root, const std::vector<int>& extraNeeded = {});
    // Pairs (sound index, tier): the first ones, then the other needed ones,
    // then nearby ones in the order they are wanted. A first one is needed too.
    const std::int32_t* data() const { return data_.data(); }
    int count() const { return static_cast<int>(data_.size() / 2); }

private:
    const std::vector<int>& classCues(const SymbolDef& def);
    const std::vector<int>& placedCues(std::size_t symbolIndex, bool whole);
    const std::vector<int>& nearbyOrder(const SymbolDef& rootDef);
    void addIndices(const std::vector<std::string>& cues, std::vector<int>& out) const;
    void need(int sound);
    static std::string leadingWord(const std::string& cue);

    const Library& library_;
    // Per symbol, built on first use.
    std::vector<std::vector<int>> classCues_;  // the cues its class declares
    std::vector<char> classState_;
    struct Reach {
        std::vector<std::vector<int>> cues;
        std::vector<char> state;  // 0 new, 1 in progress, 2 done
    };
    Reach closure_;  // the cues of every class its subtree can place
    Reach arrival_;  // ... of the classes it has on its first frame
    std::vector<std::vector<int>> namedAfter_;  // sounds whose cue starts with its name
    std::vector<int> shared_;
    std::vector<int> arrivalCues_;  // every class's on-screen cues
    std::vector<int> nearby_;       // the nearby order, built once
    const SymbolDef* nearbyRoot_ = nullptr;

    std::vector<char> seen_;
    std::vector<int> reach_, needed_;
    std::vector<const Clip*> stack_;
    std::vector<std::int32_t> data_, previous_;
};

}  // namespace beltsim
