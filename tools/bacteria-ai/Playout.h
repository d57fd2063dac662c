#pragma once
// Positions of real games without a player: random legal play from a start.
#include <cstdint>

#include "rules/AI/State.h"

namespace bacteria_ai {

// plies moves, side first and the sides alternating, each chosen uniformly
// from the side's move list with a Random of seed. Stops early, where it
// stands, when the side to move has no move.
Tessil::Modules::AI::State RandomPlay(const Tessil::Modules::AI::State& start, int plies, uint64_t seed, int side = 1);

}  // namespace bacteria_ai
