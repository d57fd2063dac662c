#pragma once
// Counting move sequences, to check the move rules against hand counts and
// against the reference search's rules.
#include <cstdint>

#include "rules/AI/State.h"

namespace bacteria_ai {

// The number of positions reached after exactly depth plies, side moving
// first and the sides alternating. A side without a move ends that line: it
// adds nothing at the depth asked (there is no pass). depth 0 counts 1.
// Moves are counted as the move list gives them (a target reached from two
// pieces by a copy counts twice); with unique, a copy is identified by its
// target alone, while jumps stay one per source.
uint64_t Perft(const Tessil::Modules::AI::AnyState& state, int depth, int side, bool unique);

}  // namespace bacteria_ai
