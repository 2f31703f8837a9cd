/*
 * Turns a tap on one of two buttons into the outcome the belt will play. A single class serves
 * both, with a table row per kind giving its registered name, the outcome text and the sibling to
 * switch off. Frame 1 finds the belt, frame 20 arms the button, and select relies on both having
 * run.
 */
#include "belts/OlvatSelectClip.h"

#include "belts/OlvatBeltClip.h"
#include "platform/Behaviours.h"

namespace beltsim {

namespace {

constexpr int buttonFrame = 20;  // the end of "ready": the select offers its button

struct SelectRow {
    OlvatSelectClip::Kind kind;
    std::string_view className;
    std::string_view outcome;  // what a tap fixes on the belt
    std::string_view other;    // the other select, put at "none" by a tap
};

constexpr SelectRow selectRows[] = {
    {OlvatSelectClip::Kind::finish, "OlvatFinishSelectClip", "finish", "selectWeaponButton"},
    {OlvatSelectClip::Kind::weapon, "OlvatWeaponSelectClip", "summon", "selectFinishButton"},
};

const SelectRow& rowOf(OlvatSelectClip::Kind kind) {
    for (const SelectRow& row : selectRows)
        if (row.kind == kind) return row;
    // Lets the function return a reference for a kind without a row; it then acts as the finish
    // select.
    return selectRows[0];
}

const std::vector<FactoryRegistrar> registrars = [] {
    std::vector<FactoryRegistrar> list;
    for (const SelectRow& row : selectRows) {
        // Copied so that the factory, called later, holds its own value.
        OlvatSelectClip::Kind kind = row.kind;
        list.emplace_back(BehaviourInfo{.className = std::string(row.className),
                                        .children = {"selectButton"},
                                        .labels = {"none", "ready", "active"}},
                          [kind] { return std::unique_ptr<Clip>(new OlvatSelectClip(kind)); });
    }
    return list;
}();

}  // namespace

OlvatSelectClip::OlvatSelectClip(Kind kind) : kind_(kind) {
    addFrameScript(1, [this] {
        belt_ = ClipRef{};
        // Searches upwards through every ancestor, so the select need not be a direct child of the
        // belt.
        for (Clip* c = parent(); c; c = c->parent()) {
            if (dynamic_cast<OlvatBeltClip*>(c)) {
                belt_ = c->ref();
                break;
            }
        }
        stop();
    });
    // selectButton exists on this frame only, a fresh instance each time.
    addFrameScript(buttonFrame, [this] {
        stop();
        if (Clip* button = child("selectButton")) button->onTap([this](const TapEvent&) { select(); });
    });
}

void OlvatSelectClip::select() {
    const SelectRow& row = rowOf(kind_);
    auto* belt = belt_.as<OlvatBeltClip>();
    // Without a belt the tap changes nothing, and the "active" run is not played either.
    if (!belt) return;
    belt->selectOutcome(row.outcome);
    if (Clip* other = belt->child(row.other)) other->gotoAndStop("none");
    gotoAndPlay("active");
}

}  // namespace beltsim
