// Prints every cue name the system creates, one a line: the list the library
// generator speaks. The names come from the behaviour classes' own cue tables
// and the shared sound bank, so a new class's cues can't be forgotten.
#include "platform/Behaviours.h"

#include <iostream>

int main() {
    for (const std::string& cue : beltsim::Behaviours::instance().allCues()) std::cout << cue << '\n';
    return 0;
}
