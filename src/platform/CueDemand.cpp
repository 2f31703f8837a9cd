#include "platform/CueDemand.h"

#include "platform/Behaviours.h"

#include <cctype>
#include <set>

namespace beltsim {

namespace {
constexpr std::string_view exportSuffix = "Class";

std::string cueOf(const std::string& exportName) {
    if (exportName.size() > exportSuffix.size() && exportName.ends_with(exportSuffix))
        return exportName.substr(0, exportName.size() - exportSuffix.size());
    return exportName;
}
}  // namespace

std::string CueDemand::leadingWord(const std::string& cue) {
    std::size_t i = 0;
    while (i < cue.size() && !std::isupper(static_cast<unsigned char>(cue[i])) &&
           !std::isdigit(static_cast<unsigned char>(cue[i])))
        ++i;
    return cue.substr(0, i);
}

CueDemand::CueDemand(const Library& library)
    : library_(library),
      closure_(library.symbols().size()),
      closureState_(library.symbols().size(), 0),
      namedAfter_(library.symbols().size()) {
    std::set<std::string, std::less<>> classCues;
    for (const auto& [name, info] : Behaviours::instance().all())
        for (const std::string& cue : info.cues) classCues.insert(cue);
    for (const SoundDef& s : library.sounds()) {
        std::string cue = cueOf(s.name);
        if (const SymbolDef* owner = library.symbol(leadingWord(cue)))
            namedAfter_[owner->index].push_back(static_cast<int>(s.index));
        else if (!classCues.count(cue))
            shared_.push_back(static_cast<int>(s.index));
    }
}

void CueDemand::addClassCues(const std::string& className, std::vector<int>& out) const {
    if (className.empty()) return;
    const BehaviourInfo* info = Behaviours::instance().find(className);
    if (!info) return;
    for (const std::string& cue : info->cues)
        if (const SoundDef* s = library_.sound(cue + std::string(exportSuffix))) out.push_back(static_cast<int>(s->index));
}

const std::vector<int>& CueDemand::closureOf(std::size_t symbolIndex) {
    if (closureState_[symbolIndex] != 0) return closure_[symbolIndex];  // done, or a cycle
    closureState_[symbolIndex] = 1;
    const SymbolDef& def = library_.symbols()[symbolIndex];
    std::vector<int> out;
    addClassCues(def.className, out);
    for (const Placement& p : def.placements)
        if (const SymbolDef* child = library_.symbol(p.symbol)) {
            const std::vector<int>& sub = closureOf(child->index);
            out.insert(out.end(), sub.begin(), sub.end());
        }
    std::set<int> unique(out.begin(), out.end());
    closure_[symbolIndex].assign(unique.begin(), unique.end());
    closureState_[symbolIndex] = 2;
    return closure_[symbolIndex];
}

void CueDemand::placementsOn(const SymbolDef& def, int frame, std::vector<int>& out) {
    for (const Placement& p : def.placements)
        if (p.spans(frame))
            if (const SymbolDef* child = library_.symbol(p.symbol)) {
                const std::vector<int>& sub = closureOf(child->index);
                out.insert(out.end(), sub.begin(), sub.end());
            }
}

// What the demand depends on: the symbols in the tree, the root's frame and
// the extra cues. While it stays the same the last answer stands.
std::uint64_t CueDemand::signature(const Clip* root, const std::vector<int>& extraNeeded) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<std::uint64_t>(root->currentFrame()));
    for (int s : extraNeeded) mix(static_cast<std::uint64_t>(s) + 7);
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
        const Clip* c = stack_.back();
        stack_.pop_back();
        mix(c->symbol() ? c->symbol()->index + 1 : 0);
        for (const auto& ch : c->children()) stack_.push_back(ch.get());
        mix(0xffff);  // the end of a clip's children keeps the shape of the tree
    }
    return h;
}

void CueDemand::compute(const Clip* root, const std::vector<int>& extraNeeded) {
    if (!root || !root->symbol()) {
        data_.clear();
        hasSignature_ = false;
        return;
    }
    std::uint64_t sig = signature(root, extraNeeded);
    if (hasSignature_ && sig == signature_) return;
    signature_ = sig;
    hasSignature_ = true;
    data_.clear();
    std::vector<int> needed = shared_;
    needed.insert(needed.end(), extraNeeded.begin(), extraNeeded.end());
    const SymbolDef& rootDef = *root->symbol();
    addClassCues(rootDef.className, needed);
    placementsOn(rootDef, root->currentFrame(), needed);
    // From the start screen the play tap leads straight to the main screen.
    if (root->currentFrame() == 1 && rootDef.frames >= 2) placementsOn(rootDef, 2, needed);

    std::vector<const Clip*> stack;
    for (const auto& c : root->children()) stack.push_back(c.get());
    while (!stack.empty()) {
        const Clip* c = stack.back();
        stack.pop_back();
        if (const SymbolDef* def = c->symbol()) {
            const std::vector<int>& sub = closureOf(def->index);
            needed.insert(needed.end(), sub.begin(), sub.end());
            const std::vector<int>& named = namedAfter_[def->index];
            needed.insert(needed.end(), named.begin(), named.end());
        }
        for (const auto& ch : c->children()) stack.push_back(ch.get());
    }

    std::vector<char> seen(library_.sounds().size(), 0);
    for (int s : needed)
        if (s >= 0 && static_cast<std::size_t>(s) < seen.size() && !seen[s]) {
            seen[s] = 1;
            data_.push_back(s);
            data_.push_back(static_cast<std::int32_t>(Tier::needed));
        }
    for (int f = 1; f <= rootDef.frames; ++f) {
        std::vector<int> nearby;
        placementsOn(rootDef, f, nearby);
        for (int s : nearby)
            if (!seen[s]) {
                seen[s] = 1;
                data_.push_back(s);
                data_.push_back(static_cast<std::int32_t>(Tier::nearby));
            }
    }
}

}  // namespace beltsim
