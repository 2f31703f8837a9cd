#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

// The shared cues of the sound bank, as data. A key's own cue is its id
// followed by the role and "Sound" (ludrin + Active -> ludrinActiveSound).
struct KeyRoleSet {
    std::vector<std::string_view> roles;
    std::vector<std::string_view> keys;
};

// Cues whose field name differs from the library asset they are created from.
struct CueAlias {
    std::string_view field;
    std::string_view asset;
};

struct RosterOverride {
    std::vector<std::string_view> keys;
    std::vector<std::pair<std::string_view, std::string_view>> columns;  // column -> bank field
};

const std::vector<KeyRoleSet>& keyRoleSets();
const std::vector<std::string_view>& familyCues();
const std::vector<std::string_view>& lateCues();
const std::vector<CueAlias>& cueAliases();
const std::vector<std::string_view>& rosterOrder();     // the 91 key ids
std::string_view typeKeyOf(std::string_view keyId);     // "two" for most keys
const std::vector<RosterOverride>& rosterOverrides();
const std::vector<std::pair<std::string_view, std::string_view>>& rosterColumns();  // column -> role

// Field names of the frame-1 key and family cues, in creation order.
std::vector<std::string> frameOneCueFields();
// The library asset a bank field is created from ("Class" not included).
std::string_view assetOfField(std::string_view field);

}  // namespace beltsim
