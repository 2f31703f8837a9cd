#pragma once

#include "platform/WarmUp.h"

#include <span>

namespace beltsim {

// What the page's warm-up plays: the start screen and its play tap, then
// rounds of the main belt as a person plays it.
std::span<const WarmUp::Gesture> warmUpOpening();
std::span<const WarmUp::Gesture> warmUpRound();
constexpr std::size_t warmUpRounds = 4;

}  // namespace beltsim
