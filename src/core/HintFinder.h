#pragma once

#include <string>

namespace beltsim {

class SimulatorRoot;

// The part a first-time player should tap next, read from the live display
// tree and state record of the belt on screen. It changes nothing: it walks a
// table of rows (condition -> path) and names the first part whose condition
// holds and that a person can tap now (Clip::tappable, the test the runner
// uses before it ignores a tap).
class HintFinder {
public:
    explicit HintFinder(const SimulatorRoot& root) : root_(root) {}
    // A path as the runner's tap takes it, or "" when nothing is to be tapped.
    std::string next() const;

private:
    const SimulatorRoot& root_;
};

}  // namespace beltsim
