#pragma once

#include "platform/headless/HeadlessBackend.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace beltsim {

class SimulatorRoot;

// A rule the running app broke: which one, and what was seen.
struct Violation {
    std::string invariant;
    std::string detail;
};

// The properties every reachable state of the app has, checked on a live
// headless app. The fuzzer runs them after every event; tests use them on
// their own sessions. One checker watches one app; it installs watchers on
// the app's sound service and on chains (one chain watcher per process, so
// one checker at a time) for as long as it lives.
//
// What is checked:
//  - loop list: soundLoopArray holds at most one handle;
//  - chain owners: a chain step that runs after waiting on a cue belongs to
//    a clip that is still on the display tree;
//  - stop-all: right after a stop-all no handle plays and no completion is
//    still to come;
//  - completions: every playing handle has exactly one completion to come;
//  - record: the state record, the press counter and the mode text hold only
//    combinations the rules can reach (see checkRecord);
//  - leaks: every live clip is on the display tree, the event queue holds
//    only what the playing sounds, the ripples and the probe need, and
//    cancelled events never outnumber live ones;
//  - library: no name the code asked for is missing (beyond those a test
//    removed on purpose);
//  - probe: the network notice shows the outcome of the last probe that
//    answered within its 5 s window (checkProbe; only when the checker is
//    told every network mode change).
class InvariantChecker {
public:
    explicit InvariantChecker(HeadlessApp& app);
    ~InvariantChecker();
    InvariantChecker(const InvariantChecker&) = delete;
    InvariantChecker& operator=(const InvariantChecker&) = delete;

    // Names a test removed from the library: their absence is expected.
    void allowMissing(std::string name) { allowedMissing_.insert(std::move(name)); }
    // A library broken on purpose: whatever it lacks may be asked for, and
    // the record and the notice may go where the missing parts leave them
    // (a slot without its "none" label keeps showing an ejected key). The
    // runtime's own invariants still hold.
    void brokenLibrary() { broken_ = true; }

    // Everything cheap, after any event: watchers' findings, the loop list,
    // completions, the record, the library, the queue.
    std::optional<Violation> check();
    // Also walks the display tree (clip leaks). After a gesture.
    std::optional<Violation> checkAll();

    // The probe model. Tell the checker each network mode set on the
    // headless HTTP backend, when it is set; checkProbe then compares the
    // notice with what the rules make of the probes so far. Only valid at
    // instants whose events have all been delivered.
    void networkModeSet(HeadlessHttp::Mode mode, double delayMs);
    std::optional<Violation> checkProbe();

    // The record part alone, for tests that build states by hand:
    //  - henshinBelt is a belt id, selectMenu a key-menu page, unitName a
    //    unit, textCauldry "" or a cauldry mode or galdry weapon;
    //  - numberPressKey runs 1 to 6 (a key inherits the position of the one
    //    before it, so the longest cycle bounds it, not the key's own);
    //  - once the main screen showed, the root stands on henshinBelt's label;
    //  - no key selected: no type, no cue, not ready, not pushed in, not
    //    ready to transform, no finish armed, and transformed only in the
    //    mirel belt's keyless form;
    //  - a key selected: it is in the roster, with its row's type and cues,
    //    the finish pair being its row's or one its mode steps set (the
    //    cauldry modes, the galdry weapons);
    //  - soundLoopArray holds at most one handle.
    static std::optional<Violation> checkRecord(const SimulatorRoot& root);

    // Figures a session reports.
    std::size_t peakPlaying() const { return peakPlaying_; }
    std::size_t peakClips() const { return peakClips_; }
    std::size_t peakQueued() const { return peakQueued_; }

private:
    struct ModeChange {
        double at;
        HeadlessHttp::Mode mode;
        double delayMs;
    };
    std::size_t rippleCount() const;

    HeadlessApp& app_;
    std::set<std::string> allowedMissing_;
    bool broken_ = false;
    std::optional<Violation> watcherFault_;
    std::size_t foreignClips_ = 0;  // live clips of other apps when attached
    std::vector<ModeChange> modes_;
    std::string initialNotice_;
    std::size_t peakPlaying_ = 0, peakClips_ = 0, peakQueued_ = 0;
};

}  // namespace beltsim
