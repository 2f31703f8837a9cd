#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace beltsim {

// Mangles a library manifest the ways a bad build, a bad copy or a hostile
// file would: bytes flipped, cut or repeated; values of the wrong type or
// far out of range; members gone; symbols placing themselves or each other
// many times; names with control bytes; deep nesting; sound files that are
// missing or no audio. The same seed gives the same manifests.
class LibraryMutator {
public:
    explicit LibraryMutator(const std::string& manifestText);
    // The next mangled manifest, and one line saying what was done to it.
    std::string next(std::uint64_t& state, std::string& what);

private:
    void mutateTree(nlohmann::json& m, std::uint64_t& state, std::string& what);
    std::string mutateBytes(std::string text, std::uint64_t& state, std::string& what);

    std::string text_;
    nlohmann::json tree_;
    std::vector<nlohmann::json::json_pointer> values_;  // every value of the manifest
    std::vector<std::string> symbolNames_;
};

}  // namespace beltsim
