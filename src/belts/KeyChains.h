#pragma once

#include "platform/Sound.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

class Clip;
class SimulatorRoot;

// The key chains and finish branches that the vantor and mirel belts share:
// what plays after the press, by key, and how a finish goes on once its press
// cue completed. Each belt supplies its own cues by name, its closing cue and
// its wait cue; the tables are the same.

// A belt cue by name, empty when the belt has none of that name.
using BeltCue = std::function<SoundAsset(std::string_view cueName)>;

// The belt cues the key chains and the finish branches play; a belt that
// plays them creates these with its own.
const std::vector<std::string>& keyChainCues();
const std::vector<std::string>& finishBranchCues();

// Plays the selected key's transformation chain, owned by `owner`. The row is
// chosen now, by the key selected now; a step that plays the key's own cue
// reads it when that step starts.
void playKeyChain(const Clip& owner, SimulatorRoot& root, const BeltCue& cue);

// What a belt gives the finish branches.
struct FinishCues {
    BeltCue cue;                          // the belt's cues by name
    std::function<SoundAsset()> closing;  // the closing cue, read when it plays
    std::string waitCue;                  // the belt's finish wait cue
    int* finishNumber;                    // the belt's count of finishes since the last reset
};

// Runs when a finish's press cue completes: a key without a finish name cue
// plays the closing cue alone; otherwise the first matching branch plays, and
// a regular finish ends with the closing steps (the key's finish cue, the
// galdry weapon, the cauldry defaults, the count reset).
void startFinishBranch(const Clip& owner, SimulatorRoot& root, const FinishCues& cues);

}  // namespace beltsim
