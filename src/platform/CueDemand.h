#pragma once

#include "platform/Clip.h"
#include "platform/Library.h"

#include <cstdint>
#include <string>
#include <vector>

namespace beltsim {

// Which sounds the page should hold decoded, so that a cue is ready the
// moment the rules ask for it without decoding the whole library.
//
// Needed (kept decoded): the cues of every behaviour class the screen on show
// can bring up (the classes of the clips in the tree and of everything their
// symbols can place), the screen the play button leads to while the start
// screen shows, the cues named after a clip in the tree (a key's own cues
// start with its id), the shared cues that are named after no clip, and what
// the caller adds (the selected key's cues, which may be another key's).
// Nearby (decoded while the budget allows, evicted first): the class cues of
// the other screens, in the order of the root's frames.
class CueDemand {
public:
    enum class Tier : std::int32_t { nearby = 1, needed = 2 };
    explicit CueDemand(const Library& library);

    // Pairs (sound index, tier), needed ones first. extraNeeded: sounds the
    // app's own state says it can play next (the selected key's cues).
    void compute(const Clip* root, const std::vector<int>& extraNeeded = {});
    const std::int32_t* data() const { return data_.data(); }
    int count() const { return static_cast<int>(data_.size() / 2); }

private:
    const std::vector<int>& closureOf(std::size_t symbolIndex);
    void addClassCues(const std::string& className, std::vector<int>& out) const;
    void placementsOn(const SymbolDef& def, int frame, std::vector<int>& out);
    static std::string leadingWord(const std::string& cue);
    std::uint64_t signature(const Clip* root, const std::vector<int>& extraNeeded);

    const Library& library_;
    std::vector<std::vector<int>> closure_;  // per symbol: sounds its subtree's classes can play
    std::vector<char> closureState_;         // 0 new, 1 in progress, 2 done
    std::vector<std::vector<int>> namedAfter_;  // per symbol: sounds whose cue starts with its name
    std::vector<int> shared_;
    std::vector<std::int32_t> data_;
    std::vector<const Clip*> stack_;
    std::uint64_t signature_ = 0;
    bool hasSignature_ = false;
};

}  // namespace beltsim
