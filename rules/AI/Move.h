#pragma once
// One move of the search: a bacterium of side Player goes from From to To.
// Distance is the number of steps: 1 for a copy, 2 for a jump. Immutable.
//
// Distance is the board's step count, not the Chebyshev distance of the
// coordinates: on hexagons, columns are staggered, so four of a cell's twelve
// jump targets lie one column over and one row up or down, at Chebyshev
// distance 1. Moves from State::GetMoves carry the true count; a move made from
// coordinates alone takes the Chebyshev distance, which is right on squares.
#include <string>

#include "rules/Board/Position.h"

namespace Tessil::Modules::AI {

using Board::Cells::Position;

// The sides as the grid stores them.
inline constexpr int kHuman = 1;  // Blue
inline constexpr int kAi = 2;     // Red

constexpr int Opponent(int player) { return player == kHuman ? kAi : kHuman; }

class Move {
public:
    constexpr Move(Position from, Position to, int player, int distance)
        : from_(from), to_(to), player_(player), distance_(distance) {}
    constexpr Move(Position from, Position to, int player) : Move(from, to, player, from.Distance(to)) {}
    constexpr Move(int fromX, int fromY, int toX, int toY, int player)
        : Move(Position(fromX, fromY), Position(toX, toY), player) {}

    constexpr Position From() const { return from_; }
    constexpr Position To() const { return to_; }
    constexpr int Player() const { return player_; }
    // 1 for a copy, 2 for a jump.
    constexpr int Distance() const { return distance_; }
    constexpr bool IsCopy() const { return distance_ == 1; }

    // The same move: Distance follows from the two cells on a given board.
    friend constexpr bool operator==(const Move& a, const Move& b) {
        return a.from_ == b.from_ && a.to_ == b.to_ && a.player_ == b.player_;
    }

    // "From 3,4 -> To 4,5"
    std::string ToString() const { return "From " + from_.ToString() + " -> To " + to_.ToString(); }

private:
    Position from_;
    Position to_;
    int player_;
    int distance_;
};

}  // namespace Tessil::Modules::AI
