/*
 * Turns the state of the clip tree into a ranked list of sounds to hold decoded, stored as flat
 * pairs of sound index and tier. The constructor groups the sounds by how their cues are named;
 * cue lists per symbol are filled on first use and kept. Each compute() collects the first tier,
 * then the other needed sounds, then appends the nearby order. Those steps share seen_, which
 * gives a sound to the earliest one that asks, so their order decides its tier.
 */
#include "platform/CueDemand.h"

#include "platform/Behaviours.h"
#include "platform/Chain.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace beltsim {

namespace {
constexpr std::string_view exportSuffix = "Class";

// "beltStartClass" gives "beltStart", while a name that is only the suffix is kept whole.
std::string cueOf(const std::string& exportName) {
    if (exportName.size() > exportSuffix.size() && exportName.ends_with(exportSuffix))
        return exportName.substr(0, exportName.size() - exportSuffix.size());
    return exportName;
}

void sortUnique(std::vector<int>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

// Stops at the first capital or digit: "keyOpen" and "key2" both give "key", and a cue that starts
// with either gives an empty word.
std::string CueDemand::leadingWord(const std::string& cue) {
    std::size_t i = 0;
    while (i < cue.size() && !std::isupper(static_cast<unsigned char>(cue[i])) &&
           !std::isdigit(static_cast<unsigned char>(cue[i])))
        ++i;
    return cue.substr(0, i);
}

CueDemand::CueDemand(const Library& library)
    : library_(library),
      classCues_(library.symbols().size()),
      classState_(library.symbols().size(), 0),
      closure_{std::vector<std::vector<int>>(library.symbols().size()), std::vector<char>(library.symbols().size(), 0)},
      arrival_{std::vector<std::vector<int>>(library.symbols().size()), std::vector<char>(library.symbols().size(), 0)},
      namedAfter_(library.symbols().size()),
      seen_(library.sounds().size(), 0) {
    std::set<std::string, std::less<>> classCues;
    for (const auto& [name, info] : Behaviours::instance().all()) {
        for (const std::string& cue : info.cues) classCues.insert(cue);
        addIndices(info.arrivalCues, arrivalCues_);
    }
    sortUnique(arrivalCues_);
    for (const SoundDef& s : library.sounds()) {
        std::string cue = cueOf(s.name);
        // A symbol match wins: such a cue is filed under its symbol even when a class declares it
        // too. Only a cue that matches neither becomes shared.
        if (const SymbolDef* owner = library.symbol(leadingWord(cue)))
            namedAfter_[owner->index].push_back(static_cast<int>(s.index));
        else if (!classCues.count(cue))
            shared_.push_back(static_cast<int>(s.index));
    }
}

// Appends without sorting or removing repeats, which the callers do. A declared cue with no sound
// in the library is skipped.
void CueDemand::addIndices(const std::vector<std::string>& cues, std::vector<int>& out) const {
    for (const std::string& cue : cues)
        if (const SoundDef* s = library_.sound(cue + std::string(exportSuffix))) out.push_back(static_cast<int>(s->index));
}

const std::vector<int>& CueDemand::classCues(const SymbolDef& def) {
    std::vector<int>& out = classCues_[def.index];
    if (classState_[def.index]) return out;
    // Marked before the lookup, so a symbol without a registered class keeps its empty list and is
    // not looked up again.
    classState_[def.index] = 2;
    if (def.className.empty()) return out;
    if (const BehaviourInfo* info = Behaviours::instance().find(def.className)) addIndices(info->cues, out);
    sortUnique(out);
    return out;
}

// The class cues of a symbol and of what it places: on any of its frames
// (whole), or on its first frame only, as it comes on screen.
const std::vector<int>& CueDemand::placedCues(std::size_t symbolIndex, bool whole) {
    Reach& reach = whole ? closure_ : arrival_;
    // A symbol met again while in progress returns a list that is still empty, because the result
    // is built in a local and moved in at the end. This ends the recursion when symbols place each
    // other.
    if (reach.state[symbolIndex] != 0) return reach.cues[symbolIndex];  // done, or a cycle
    reach.state[symbolIndex] = 1;
    const SymbolDef& def = library_.symbols()[symbolIndex];
    std::vector<int> out = classCues(def);
    for (const Placement& p : def.placements)
        if (whole || p.spans(1))
            if (const SymbolDef* child = library_.symbol(p.symbol)) {
                const std::vector<int>& sub = placedCues(child->index, whole);
                out.insert(out.end(), sub.begin(), sub.end());
            }
    sortUnique(out);
    reach.cues[symbolIndex] = std::move(out);
    reach.state[symbolIndex] = 2;
    return reach.cues[symbolIndex];
}

// What each screen brings at once, screen by screen, then what each can
// place at all.
const std::vector<int>& CueDemand::nearbyOrder(const SymbolDef& rootDef) {
    if (nearbyRoot_ == &rootDef) return nearby_;
    nearbyRoot_ = &rootDef;
    nearby_.clear();
    std::vector<char> listed(library_.sounds().size(), 0);
    auto add = [&](const std::vector<int>& cues) {
        for (int s : cues)
            if (!listed[static_cast<std::size_t>(s)]) {
                listed[static_cast<std::size_t>(s)] = 1;
                nearby_.push_back(s);
            }
    };
    // Within each pass the shortest cues come first: the most cues for the
    // room there is, and a screen's long finishes after every screen's
    // short first cues.
    for (bool whole : {false, true}) {
        std::vector<int> pass;
        // A placement spanning three frames is added three times, and add() drops the repeats. The
        // sort below sets the order of the pass, so this loop decides only which placements take
        // part.
        for (int f = 1; f <= rootDef.frames; ++f)
            for (const Placement& p : rootDef.placements)
                if (p.spans(f))
                    if (const SymbolDef* child = library_.symbol(p.symbol)) {
                        const std::vector<int>& cues = placedCues(child->index, whole);
                        pass.insert(pass.end(), cues.begin(), cues.end());
                    }
        const auto& sounds = library_.sounds();
        // Equal durations fall back to the index, since std::sort does not keep the order of equal
        // elements.
        std::sort(pass.begin(), pass.end(), [&sounds](int a, int b) {
            double da = sounds[static_cast<std::size_t>(a)].durationMs, db = sounds[static_cast<std::size_t>(b)].durationMs;
            return da < db || (da == db && a < b);
        });
        add(pass);
    }
    return nearby_;
}

void CueDemand::need(int sound) {
    // Out-of-range indices and repeats are ignored, so callers may pass overlapping lists.
    if (sound < 0 || static_cast<std::size_t>(sound) >= seen_.size() || seen_[static_cast<std::size_t>(sound)]) return;
    seen_[static_cast<std::size_t>(sound)] = 1;
    needed_.push_back(sound);
}

bool CueDemand::compute(const Clip* root, const std::vector<int>& extraNeeded) {
    previous_.swap(data_);
    data_.clear();
    needed_.clear();
    std::fill(seen_.begin(), seen_.end(), 0);
    if (root && root->symbol()) {
        for (int s : shared_) need(s);
        for (int s : arrivalCues_) need(s);
        reach_.clear();
        Chain::pendingCues(root->app(), reach_);
        for (int s : reach_) need(s);
        // Marks where the first tier ends. If 7 and 3 are collected by now and the tree later asks
        // for 5, 7 and 1, the 7 stays first and the pairs come out as 3, 7 in tier first, then 1,
        // 5 in tier needed.
        const std::size_t firstCount = needed_.size();
        for (int s : extraNeeded) need(s);
        const SymbolDef& rootDef = *root->symbol();
        // From the start screen the play tap leads straight to the main screen.
        if (root->currentFrame() == 1)
            for (const Placement& p : rootDef.placements)
                if (p.spans(2))
                    if (const SymbolDef* child = library_.symbol(p.symbol))
                        for (int s : placedCues(child->index, false)) need(s);
        stack_.clear();
        stack_.push_back(root);
        while (!stack_.empty()) {
            const Clip* c = stack_.back();
            stack_.pop_back();
            if (const SymbolDef* def = c->symbol()) {
                reach_.clear();
                // A clip that answers replaces leaves out its class cues, but the cues named after
                // its symbol are still added below.
                if (c->cuesInReach(reach_) == Clip::CueReach::adds)
                    for (int s : classCues(*def)) need(s);
                for (int s : reach_) need(s);
                for (int s : namedAfter_[def->index]) need(s);
            }
            for (const auto& ch : c->children()) stack_.push_back(ch.get());
        }
        // In index order, so that the same set gives the same answer.
        const auto firstEnd = needed_.begin() + static_cast<std::ptrdiff_t>(firstCount);
        std::sort(needed_.begin(), firstEnd);
        std::sort(firstEnd, needed_.end());
        for (std::size_t i = 0; i < needed_.size(); ++i) {
            data_.push_back(needed_[i]);
            data_.push_back(static_cast<std::int32_t>(i < firstCount ? Tier::first : Tier::needed));
        }
        for (int s : nearbyOrder(rootDef))
            if (!seen_[static_cast<std::size_t>(s)]) {
                seen_[static_cast<std::size_t>(s)] = 1;
                data_.push_back(s);
                data_.push_back(static_cast<std::int32_t>(Tier::nearby));
            }
    }
    // Order and tier count too, so a sound that only moves from nearby to needed also reports a
    // change.
    return data_ != previous_;
}

}  // namespace beltsim
