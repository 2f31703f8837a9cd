#pragma once

#include "weapons/SummonedWeaponClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

// The plint sword: three plates carry ten sword names. Scanning a plate and
// pressing the trigger cycles its names, the scanner confirms one, and a
// trigger press with no plate read reads the collected names back and ends
// with the count cue. The finish-scan button arms a finishing read that turns
// one scanned plate into a plate finish.
class PlintSwordClip : public SummonedWeaponClip {
public:
    PlintSwordClip();

    // The read cue of a sword name, empty for any other value.
    SoundAsset getSoundReadKidoku(std::string_view name) const;
    void clearDataKidoku();
    void scanBeforeFinish(SoundAsset readCue);
    void clearGrendalScan();

    std::string textScan;
    std::string finishScan;
    bool isHitsatsu = false;
    bool isOtherFinish = false;
    int numberKidoku = 0;
    std::vector<std::string> kidokuX1, kidokuX2, kidokuX3;
    std::vector<std::string> resultKidoku;
    std::string selectKidoku;

private:
    void comeOnScreen() override;
    std::vector<std::string>* namesOf(std::string_view plate);
    void tapPlate(std::string_view plate);
    void pullTrigger();
    void finalRead();
    void tapScanner();
    void tapFinishScan();
};

}  // namespace beltsim
