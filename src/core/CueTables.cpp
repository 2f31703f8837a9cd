/*
 * Holds the names of the sound bank's cues and the roster's exceptions as constant tables, and
 * flattens them into one list of assets. Key ids are crossed with roles to give field names,
 * aliases turn fields into asset names, and the late cues are appended as they stand. Each table
 * is a function-local static, built on its first call, so the registrar at the end can read them
 * during static initialisation whatever the order of definitions. The views point at string
 * literals and stay valid for the whole run.
 */
#include "core/CueTables.h"

#include "platform/Behaviours.h"

namespace beltsim {

// Each roster id belongs to exactly one set, and a set lists only the roles for which its keys
// have a cue of their own. Irregular names are handled by giving the role the odd wording: spennet
// with SlashFinish yields spennetSlashFinishSound. fennick's extra Ability3 yields
// fennickAbility3Sound, which its fourth press plays, so that cue is absent from lateCues.
const std::vector<KeyRoleSet>& keyRoleSets() {
    static const std::vector<KeyRoleSet> sets = {
        {{"Active", "Ability", "Henshin", "HenshinAdd", "Finish", "FinishName", "FinishWeapon"},
         {"ludrin", "cendle", "wirrum", "tobbet", "mavish", "gastrel", "orbisk", "bolgrim", "holmat", "sandrow",
          "pilvet", "tressil", "numbly", "gaskin", "wilmot", "frestel", "dabbin", "kolpin", "murrow", "tenzil",
          "asgrom", "wexley", "brundle", "solvin", "perrik", "gubble", "hostrel", "venmer", "orrin", "keplow",
          "delmor", "cosbel", "trunnel", "hollin", "pemmit", "wickam", "obrest", "lunmeth", "sefrin", "dorsk",
          "nesbin", "fardel", "gromwel", "sunnet", "aldrek", "wistrel", "ruvex", "orpeth", "yembert", "gundry",
          "thessick", "morbet", "bastrel", "lorvish", "ostwin", "jaskel", "pildrum"}},
        {{"Active", "Ability", "Henshin", "HenshinAdd", "Finish", "FinishName", "FinishWeapon", "Authorize"},
         {"fenwary", "corvinade", "kimbrel"}},
        {{"Active", "Ability", "Henshin", "HenshinAdd", "Finish", "FinishName", "FinishWeapon", "Ability3"},
         {"fennick"}},
        {{"Active", "Ability", "Henshin", "HenshinAdd", "SlashFinish", "FinishName", "FinishWeapon"}, {"spennet"}},
        {{"Active", "Ability", "Henshin", "HenshinAdd"},
         {"dwimmer", "ilverm", "marlo", "quibbet", "tabnor", "eskel", "worbin", "pennard", "pennardr", "wyndle",
          "ardsey", "ennick", "rabbard", "ciltin", "hempel"}},
        {{"Active", "Henshin", "HenshinAdd"},
         {"numbrak", "sorvak", "ubrin", "tassick", "hurlet", "bradwin", "milvane", "teplow", "crandel", "ebbrin"}},
        {{"Active", "Henshin", "HenshinAdd", "Finish", "FinishWeapon"}, {"yarrick"}},
        {{"Active", "Henshin", "HenshinAdd", "FinishName"}, {"olvat"}},
        {{"Jump", "Create", "Henshin", "HenshinAdd", "Finish", "FinishName", "FinishWeapon"}, {"galdry"}},
        {{"Rotate", "Ability0Gathering", "Henshin", "HenshinAdd", "Finish", "FinishName", "FinishWeapon", "Authorize"},
         {"cauldry"}},
    };
    return sets;
}

// Complete field names, not roles, since several keys share each group. The roster overrides refer
// to them by these exact spellings, as ruvex, yembert and gundry do with taskelAuthorizeSound.
const std::vector<std::string_view>& familyCues() {
    static const std::vector<std::string_view> cues = {
        "ambrowAbilitySound",     "ambrowFinishSound",      "ambrowFinishNameSound",   "ambrowFinishWeaponSound",
        "ambrowAuthorizeSound",   "ostrelAuthorizerSound",  "ostrelFinishSound",       "ostrelFinishNameSound",
        "ostrelFinishWeaponSound", "taskelAuthorizeSound",
    };
    return cues;
}

// These names are looked up literally by the tables in KeyActivation.cpp, so a spelling such as
// keplowAbiliti2Sound or calvenorCorvinodeSound has to change in both places or the lookup asks
// for a cue that is not listed here. They are used directly as asset names, without passing
// through the aliases.
const std::vector<std::string_view>& lateCues() {
    static const std::vector<std::string_view> cues = {
        // third and further press cues
        "ilvermAbility2Sound", "marloAbility2Sound", "quibbetAbility2Sound", "tabnorAbility2Sound",
        "eskelAbility2Sound", "worbinAbility2Sound", "pennardAbility2Sound", "pennardrAbility2Sound",
        "fenwaryAbility2Sound", "fenwaryAbility3Sound", "bolgrimAbility2Sound", "bolgrimAbility3Sound",
        "keplowAbiliti2Sound", "thessickAbility2Sound", "fennickAbility2Sound", "pildrumAbility2Sound",
        "galdry03AbilitySound", "galdryThereAndMirelAbilitySound", "galdryOutsidersAbilitySound",
        // key loops after the first press
        "olvatLoopSound", "morbetActiveLoopSound", "kimbrelActiveLoopSound", "jaskelActiveLoopSound",
        // charge cues of the transformed state
        "taskelChargeSound", "taskelChargeLoopRuvexSound", "taskelChargeLoopYembertSound", "morbetChargeSound",
        "morbetChargeLoopSound", "gundryFinalBulletSound", "gundryFinalBulletLoopSound",
        // cauldry
        "cauldryActiveSound", "cauldryAbility0PowerSound", "cauldryAbility2SpeedSound",
        "cauldryAbility3ElementRiseSound", "cauldryAbility4AllRiseSound", "cauldryPowerBeforeFinishSound",
        "cauldryPowerFinishNameSound", "cauldryPowerFinishSound", "cauldrySpeedBeforeFinishSound",
        "cauldrySpeedFinishNameSound", "cauldrySpeedFinishSound", "cauldryElementBeforeFinishSound",
        "cauldryElementFinishNameSound", "cauldryElementFinishSound", "cauldryAllBeforeFinishSound",
        "cauldryAllFinishNameSound", "cauldryAllFinishSound", "cauldryFinishLoopSound",
        // riser finish loops
        "brennockLoopFinishSound", "yorvaneShotLoopFinishSound", "yorvaneSlashLoopFinishSound",
        "calvenorCorvinodeSound", "calvenorCorvinodeLoopFinishSound", "bolgrimMilitaryHornSound",
        "bolgrimLoopFinishSound",
        // galdry weapon cycle
        "galdryArrowOnSound", "galdryBladeOnSound", "galdryBulletOnSound", "galdryLifeOnSound",
        "galdryLifeOnEndSound", "galdryWeaponMaterializeSound",
    };
    return cues;
}

// The field side must equal a generated name, here bastrel + FinishName + "Sound"; code that looks
// up the cue keeps using that field name.
const std::vector<CueAlias>& cueAliases() {
    static const std::vector<CueAlias> aliases = {{"bastrelFinishNameSound", "bastrelNameSound"}};
    return aliases;
}

// The sequence is independent of the grouping in keyRoleSets. An id added here also needs a role
// set, or no cue names are generated for it, and an entry in typeKeyOf unless its type is "two".
const std::vector<std::string_view>& rosterOrder() {
    static const std::vector<std::string_view> ids = {
        "ludrin",   "cendle",  "wirrum",   "tobbet",  "mavish",  "gastrel", "orbisk",    "fenwary", "bolgrim",
        "holmat",   "sandrow", "olvat",    "pilvet",  "tressil", "numbly",  "gaskin",    "wilmot",  "frestel",
        "dabbin",   "kolpin",  "murrow",   "tenzil",  "asgrom",  "wexley",  "brundle",   "solvin",  "perrik",
        "gubble",   "hostrel", "venmer",   "orrin",   "spennet", "dwimmer", "keplow",    "numbrak", "sorvak",
        "ubrin",    "tassick", "hurlet",   "bradwin", "milvane", "teplow",  "crandel",   "ebbrin",  "yarrick",
        "ilverm",   "marlo",   "quibbet",  "tabnor",  "eskel",   "worbin",  "pennard",   "pennardr", "delmor",
        "wyndle",   "cosbel",  "trunnel",  "hollin",  "ardsey",  "pemmit",  "wickam",    "obrest",  "lunmeth",
        "sefrin",   "ennick",  "rabbard",  "ciltin",  "hempel",  "dorsk",   "nesbin",    "fardel",  "gromwel",
        "sunnet",   "aldrek",  "wistrel",  "ruvex",   "orpeth",  "yembert", "gundry",    "thessick", "fennick",
        "galdry",   "morbet",  "corvinade", "bastrel", "kimbrel", "lorvish", "ostwin",   "jaskel",  "pildrum",
        "cauldry",
    };
    return ids;
}

// The result decides how many presses the top button cycles through: fennick gives "four", so
// press 4 is its last and the counter returns to 1. Ids are compared whole, which keeps pennard
// and pennardr apart. An id without an entry, even an unknown one, gets "two".
std::string_view typeKeyOf(std::string_view id) {
    static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> types = {
        {"three",
         {"fenwary", "bolgrim", "keplow", "ilverm", "marlo", "quibbet", "tabnor", "eskel", "worbin", "pennard",
          "pennardr", "thessick", "pildrum"}},
        {"four", {"fennick"}},
        {"five", {"galdry"}},
        {"six", {"cauldry"}},
    };
    for (const auto& [type, keys] : types)
        for (auto k : keys)
            if (k == id) return type;
    return "two";
}

// A column's regular field is the id, its role and "Sound", so finishSound for ludrin is
// ludrinFinishSound. Few role sets contain Authorize, so for most keys the regular authorizeSound
// name matches no generated field. Roles such as Jump, Rotate and SlashFinish have no column and
// are tied to one by an override.
const std::vector<std::pair<std::string_view, std::string_view>>& rosterColumns() {
    static const std::vector<std::pair<std::string_view, std::string_view>> columns = {
        {"activeSound", "Active"},         {"abilitySound", "Ability"},       {"henshinSound", "Henshin"},
        {"henshinAddSound", "HenshinAdd"}, {"finishSound", "Finish"},         {"finishNameSound", "FinishName"},
        {"finishWeaponSound", "FinishWeapon"}, {"authorizeSound", "Authorize"},
    };
    return columns;
}

// The right-hand names are bank fields and must exist among the key or family cues. Rows either
// borrow another cue, as bolgrim takes fenwaryAuthorizeSound because its own set has no Authorize,
// or point a column at an irregular role, as galdry's activeSound does with galdryJumpSound.
// Columns not named in a row are left alone: ilverm shares the ostrel finish cues but has its own
// Ability cue.
const std::vector<RosterOverride>& rosterOverrides() {
    static const std::vector<RosterOverride> rows = {
        {{"bolgrim"}, {{"authorizeSound", "fenwaryAuthorizeSound"}}},
        {{"spennet"}, {{"finishSound", "spennetSlashFinishSound"}}},
        {{"numbrak", "sorvak", "ubrin", "tassick", "hurlet", "bradwin", "milvane", "teplow", "crandel", "ebbrin"},
         {{"abilitySound", "ambrowAbilitySound"},
          {"finishSound", "ambrowFinishSound"},
          {"finishNameSound", "ambrowFinishNameSound"},
          {"finishWeaponSound", "ambrowFinishWeaponSound"},
          {"authorizeSound", "ambrowAuthorizeSound"}}},
        {{"yarrick"}, {{"abilitySound", "orbiskAbilitySound"}, {"finishNameSound", "orbiskFinishNameSound"}}},
        {{"ilverm", "marlo", "quibbet", "tabnor", "eskel", "worbin", "pennard", "pennardr"},
         {{"finishSound", "ostrelFinishSound"},
          {"finishNameSound", "ostrelFinishNameSound"},
          {"finishWeaponSound", "ostrelFinishWeaponSound"},
          {"authorizeSound", "ostrelAuthorizerSound"}}},
        {{"ruvex", "yembert", "gundry"}, {{"authorizeSound", "taskelAuthorizeSound"}}},
        {{"galdry"}, {{"activeSound", "galdryJumpSound"}, {"abilitySound", "galdryCreateSound"}}},
        {{"jaskel"}, {{"authorizeSound", "kimbrelAuthorizeSound"}}},
        {{"cauldry"}, {{"activeSound", "cauldryRotateSound"}, {"abilitySound", "cauldryAbility0GatheringSound"}}},
    };
    return rows;
}

std::vector<std::string> frameOneCueFields() {
    std::vector<std::string> fields;
    // Keys form the outer loop, so all seven ludrin cues come before the first cendle cue.
    // Reordering sets, keys or roles therefore changes the creation order.
    for (const KeyRoleSet& set : keyRoleSets())
        for (auto key : set.keys)
            for (auto role : set.roles) fields.push_back(std::string(key) + std::string(role) + "Sound");
    for (auto cue : familyCues()) fields.emplace_back(cue);
    return fields;
}

// Without an alias the caller's own view comes back, so the result may be used only while the
// string behind the argument lives.
std::string_view assetOfField(std::string_view field) {
    for (const CueAlias& a : cueAliases())
        if (a.field == field) return a.asset;
    return field;
}

namespace {
// The generator speaks every cue the bank creates.
std::vector<std::string> bankAssets() {
    // Copies each name into an owned string, because the views from assetOfField may point into
    // the temporary field list, which is gone after the loop. bastrelFinishNameSound enters as
    // bastrelNameSound. Nothing removes duplicates, so a name placed in two tables would be passed
    // on twice.
    std::vector<std::string> out;
    for (const std::string& f : frameOneCueFields()) out.emplace_back(assetOfField(f));
    for (auto c : lateCues()) out.emplace_back(c);
    return out;
}
// Nothing refers to this object by name; constructing it at start-up is what hands the list over.
const CueRegistrar bankCues(bankAssets());
}  // namespace

}  // namespace beltsim
