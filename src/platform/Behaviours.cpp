/*
 * Keeps the process-wide table of behaviour classes, filled by static registrars and read when
 * clips are built.
 */
#include "platform/Behaviours.h"

#include <algorithm>
#include <set>

namespace beltsim {

Behaviours& Behaviours::instance() {
    // Built on first use, so registrars in different source files can add to it in whatever order
    // they are initialised.
    static Behaviours registry;
    return registry;
}

void Behaviours::add(BehaviourInfo info) {
    std::string name = info.className;
    // A second registration under the same name replaces the first.
    infos_[name] = std::move(info);
}

const BehaviourInfo* Behaviours::find(std::string_view className) const {
    auto it = infos_.find(className);
    return it == infos_.end() ? nullptr : &it->second;
}

void Behaviours::addCues(const std::vector<std::string>& cues) {
    extraCues_.insert(extraCues_.end(), cues.begin(), cues.end());
}

std::vector<std::string> Behaviours::allCues() const {
    std::set<std::string> all(extraCues_.begin(), extraCues_.end());
    for (const auto& [name, info] : infos_) all.insert(info.cues.begin(), info.cues.end());
    return {all.begin(), all.end()};
}

}  // namespace beltsim
