#pragma once

#include "core/RiderMember.h"
#include "platform/App.h"
#include "platform/Clip.h"
#include "platform/Network.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

class SplashClip;

// The outermost clip of the app. Its frames are the screens (1 the start
// screen, 2 the main screen with the vantor belt, one label per belt id), its
// placed children the belts, menus, panels and notices, and its fields what
// more than one clip shares: the state record, the key roster, the sound bank,
// the press counter and the mode text of the key's top button.
class SimulatorRoot : public Clip {
public:
    SimulatorRoot();
    ~SimulatorRoot() override;

    // The one root of the app that owns this clip.
    static SimulatorRoot& of(const Clip& clip);

    // State record and roster.
    RiderMember riderMember;
    std::vector<LumbrelRow> LUMBREL;
    int numberPressKey = 1;
    std::string textCauldry;
    std::vector<SoundHandle> soundLoopArray;

    // Connectivity probe.
    bool isConnectNetwork = false;
    std::string url;

    // Sound bank: the shared cues by field name, empty when the library lacks
    // them. Frame-1 cues exist from start-up, the late cues once frame 2 showed.
    SoundAsset cue(std::string_view field) const;
    SoundAsset commonSound(std::string_view cueName) const;
    SoundHandle playSound(std::string_view soundKind) const;
    void stopAllLoopSound();
    void stopAllSounds() const;  // every playing sound of the app

    // Roster operations.
    bool findInArray(std::string_view keyId);
    const LumbrelRow* findRow(std::string_view keyId) const;
    void clearMemberData();
    void reloadTembrilKey(Clip* container, std::string_view keyId);

    // Key operations: top button, insertion dispatch, summoned weapon.
    void playActiveSound();
    void customGaldryFinishSound(bool playCue = false);
    void playHenshinSound(Clip* areaLid, bool isMetalNotReadyHenshin = false);
    void reloadOlvatWeapon(std::string_view name);
    // The sounds the selected key's record names (some are another key's: a
    // family's shared finish, a borrowed authorise cue), by library index.
    std::vector<int> selectedKeyCues() const;
    // The clip that receives key taps for a belt id, or nullptr.
    Clip* beltClipFor(std::string_view beltId) const;

    void changeColor(Clip* target, double brightness = 1.0);

    // Start screen, ripple and probe.
    void onClickStage(const TapEvent& event);
    void removeClickScreenSymbol(ClipRef ripple);
    void checkConnection();
    void onComplete();
    void onError();

    // "henshinBelt=... textCauldry=...", the record as the scenario runner prints it.
    std::string stateLine() const;
    static bool isProbeAddress(std::string_view address);

private:
    void startUp();
    void showMainScreen();
    void createFrameOneSounds();
    void createLateSounds();
    void buildRoster();
    static void swapIntoSlot(Clip* container, std::unique_ptr<Clip> fresh);

    std::map<std::string, SoundAsset, std::less<>> bank_;
    HttpRequest probeRequest_;
    Timers::TimerId probeTimer_ = 0;
};

}  // namespace beltsim
