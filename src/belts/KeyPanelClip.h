#pragma once

#include "platform/Clip.h"
#include "platform/Sound.h"

#include <string_view>
#include <vector>

namespace beltsim {

class SimulatorRoot;

// A belt part the eject moves: a path from the root (a segment of digits is a
// child index) and the label it goes to.
struct PanelPart {
    enum class Move { stop, play };
    std::string_view path;
    std::string_view label;
    Move move = Move::stop;
    bool isUnitStep = false;  // left out by the silent eject
};

// What an eject does on one belt, beside the steps common to every belt.
struct KeyPanelRow {
    std::string_view className;        // library class of the panel beside this belt
    std::string_view beltId;           // the belt the panel sits beside
    bool removeOnlyOnOwnBelt = false;  // removeButton acts only while beltId is the active belt
    std::string_view outCue;           // played when a key is in the belt
    std::vector<PanelPart> keyInParts;  // moved too when a key is in the belt
    std::vector<PanelPart> resetParts;  // moved on every eject, in order
    void (*keyInReset)(SimulatorRoot&) = nullptr;   // the belt's own steps when a key is in
    void (*beltReset)(SimulatorRoot&) = nullptr;    // the belt's own reset after its parts
    void (*afterClear)(SimulatorRoot&) = nullptr;   // after the record is cleared; skipped by the silent eject
    // A third state (frame 3) of this panel, "" for none. Its outMirelButton
    // stops all, clears the press position and the record, moves these parts
    // and puts the panel back to "none".
    std::string_view thirdState;
    std::vector<PanelPart> thirdStateOutParts;
};

// The eject control beside a belt: "none" shows activeButton, which opens the
// key menu; "remove" also shows removeButton, which ejects the key. One class
// serves every belt through its row.
class KeyPanelClip : public Clip {
public:
    explicit KeyPanelClip(const KeyPanelRow& row);

    // Stop all; the out cue when a key is in; the belt's resets; the press
    // position and the record cleared; the panel back to "none".
    void clearTembrilKey();
    // The same without the out cue and without the unit steps.
    void clearTembrilKeyNosound();
    // The eject without the out cue, for the mirel belt's keyless transformation.
    void clearTembrilKeyNotPanel();

    const KeyPanelRow& row() const { return row_; }

private:
    enum class Eject { withSound, silent };
    void eject(Eject kind);
    void onRemoveButton();
    void onOutMirelButton();
    void onCreated() override;

    const KeyPanelRow& row_;
    SoundAsset outSound_;
};

// Moves a panel part, when it is on screen.
void movePanelPart(SimulatorRoot& root, const PanelPart& part);
// The clip at a path from the root, where a segment of digits is a child index.
Clip* clipAtPath(Clip& root, std::string_view path);

}  // namespace beltsim
