/*
 * Plays random moves on a copy of the start state. The generator is built once, before the loop,
 * so all plies draw from one sequence. An empty move list ends the loop before a draw from zero
 * choices.
 */
#include "bacteria-ai/Playout.h"

#include "Utils/Random.h"

namespace bacteria_ai {

using Tessil::Modules::AI::Move;
using Tessil::Modules::AI::State;

State RandomPlay(const State& start, int plies, uint64_t seed, int side) {
    Tessil::Utils::Random random(seed);
    State state = start;
    for (int ply = 0; ply < plies; ++ply) {
        const std::vector<Move> moves = state.GetMoves(side);
        if (moves.empty()) break;
        state = state.ApplyMove(moves[static_cast<size_t>(random.Next(static_cast<int>(moves.size())))]);
        side = Tessil::Modules::AI::Opponent(side);
    }
    return state;
}

}  // namespace bacteria_ai
