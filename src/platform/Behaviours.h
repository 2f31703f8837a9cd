#pragma once

#include "platform/Callback.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

class Clip;

// What a behaviour class is and what it needs from the library: the instance
// names it addresses (a path "a/b" reaches into a child), the labels it moves
// its own clip to, and the cue names it creates. The cue lists are the one
// source the library generator speaks from.
struct BehaviourInfo {
    std::string className;
    Callback<std::unique_ptr<Clip>()> factory;
    std::vector<std::string> children;
    std::vector<std::string> labels;
    std::vector<std::string> cues;
    // Those of its cues it starts the moment it comes on screen (a belt's
    // start-up cue): held decoded before any clip of the class exists.
    std::vector<std::string> arrivalCues;
};

class Behaviours {
public:
    static Behaviours& instance();
    void add(BehaviourInfo info);
    const BehaviourInfo* find(std::string_view className) const;
    const std::map<std::string, BehaviourInfo, std::less<>>& all() const { return infos_; }
    // Cues that are not tied to one class (the shared sound bank, the roster).
    void addCues(const std::vector<std::string>& cues);
    std::vector<std::string> allCues() const;  // sorted, unique

private:
    std::map<std::string, BehaviourInfo, std::less<>> infos_;
    std::vector<std::string> extraCues_;
};

template <class T>
struct BehaviourRegistrar {
    explicit BehaviourRegistrar(BehaviourInfo info) {
        info.factory = [] { return std::unique_ptr<Clip>(new T()); };
        Behaviours::instance().add(std::move(info));
    }
};

#define BELTSIM_CONCAT2(a, b) a##b
#define BELTSIM_CONCAT(a, b) BELTSIM_CONCAT2(a, b)
// Registers a behaviour class under its own name. Use once, in its .cpp.
// The arguments are designated initialisers: .children = {...}, .labels =
// {...}, .cues = {...}, .arrivalCues = {...}.
#define BELTSIM_BEHAVIOUR(Type, ...)                                                  \
    static const ::beltsim::BehaviourRegistrar<Type> BELTSIM_CONCAT(registrar_, Type)( \
        ::beltsim::BehaviourInfo{.className = #Type __VA_OPT__(, ) __VA_ARGS__})
// Registers a behaviour class under a library class name of its own choice.
#define BELTSIM_BEHAVIOUR_NAMED(Type, Name, ...)                                                          \
    static const ::beltsim::BehaviourRegistrar<Type> BELTSIM_CONCAT(registrar_, BELTSIM_CONCAT(Type, __LINE__))( \
        ::beltsim::BehaviourInfo{.className = Name __VA_OPT__(, ) __VA_ARGS__})

// Registers one class under a library class name with a factory of its own,
// for classes that serve several symbols with a parameter (a variant table row).
struct FactoryRegistrar {
    FactoryRegistrar(BehaviourInfo info, Callback<std::unique_ptr<Clip>()> factory) {
        info.factory = std::move(factory);
        Behaviours::instance().add(std::move(info));
    }
};

struct CueRegistrar {
    explicit CueRegistrar(const std::vector<std::string>& cues) { Behaviours::instance().addCues(cues); }
};

}  // namespace beltsim
