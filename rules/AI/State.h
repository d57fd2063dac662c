#pragma once
// The board as the AI sees it: a shared, read-only Geometry (which cells exist
// and their neighbours) plus the two sides' pieces as CellMasks. A state is
// three words of bookkeeping and 32 bytes of pieces, so copying one per move,
// as the search does, costs no allocation.
//
// State is the fast form, for boards of up to 128 playable cells (every shipped
// map); WideState is the same code on wide masks, for every larger board a map
// may describe. AnyState holds whichever fits a board (StateFromGrid), so the
// computer plays every board the game accepts.
//
// The operations keep the orders of the grid form exactly: positions of a side
// in row order, neighbours and moves in the move list's order; only the
// storage differs. The grid form (Grid) is still there for exchange.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rules/AI/CellMask.h"
#include "rules/AI/Geometry.h"
#include "rules/AI/Grid.h"
#include "rules/AI/Move.h"

namespace Tessil::Modules::Maps {
class Map;
}

namespace Tessil::Modules::AI {

// The grid of a map: Width by Height of the map; "1" and "2" are bacteria, "x"
// a brick, "s" a hole, any other character an empty cell; a position whose line
// is too short to reach it is -2. Characters beyond the first line's length are
// outside the grid.
Grid GridFromMap(const Maps::Map& map);

template <int Words>
class BasicState {
public:
    using Mask = BasicCellMask<Words>;
    using GeometryType = BasicGeometry<Words>;

    // The grid's values are copied. None, with *error set, for a grid that
    // Geometry::Build refuses.
    static std::optional<BasicState> FromGrid(const Grid& grid, bool isHexType, std::string* error = nullptr);
    static std::optional<BasicState> FromMap(const Maps::Map& map, std::string* error = nullptr);

    // A state of a known board: blue and red must be disjoint sets of playable cells.
    BasicState(std::shared_ptr<const GeometryType> geometry, Mask blue, Mask red);

    int Width() const { return geometry_->Width(); }
    int Height() const { return geometry_->Height(); }
    bool IsHexType() const { return geometry_->IsHexType(); }

    // The grid value at (x, y), inside the grid.
    int At(int x, int y) const;
    int At(Position p) const { return At(p.X, p.Y); }
    Grid ToGrid() const;

    // Neighbours in the move list's order, inside the grid and not negative;
    // with emptyOnly only the empty ones.
    std::vector<Position> GetNeighbors(int x, int y, bool emptyOnly) const;
    std::vector<Position> GetJumpNeighbors(int x, int y, bool emptyOnly) const;

    // The side's positions in row order.
    std::vector<Position> GetPlayerPositions(int player) const;

    // Every legal move of the side: per position (row order), the copies to its
    // empty one-step neighbours, then the jumps to its empty two-step ones. A
    // target reached from several pieces gives one move per piece. Each move's
    // Distance is its step count on this board (see Move).
    std::vector<Move> GetMoves(int player) const;

    // The state after the move; this one is unchanged. The arriving piece takes
    // every enemy piece one step from the target. No move returns this state;
    // so does a move its side cannot make (From not holding Player, or To not an
    // empty one- or two-step neighbour of From).
    BasicState ApplyMove(const std::optional<Move>& move) const;

    // Number of cells holding the value (a side, or 0 for empty cells).
    int GetScore(int player) const;

    // Some piece of player has enemy within one or two steps.
    bool IsEnemyNear(int player, int enemy) const;
    // With mine the value at position and enemy the other side (Blue unless
    // mine is Blue): enemy stands in the 7x7 window around position, clipped
    // to the grid. False for a position outside the grid.
    bool IsEnemyNear(Position position) const;

    // The fast form, for the search and tools.
    const GeometryType& Geo() const { return *geometry_; }
    const std::shared_ptr<const GeometryType>& SharedGeometry() const { return geometry_; }
    const Mask& Pieces(int player) const { return pieces_[player == kAi ? 1 : 0]; }
    Mask Empty() const { return Without(geometry_->Playable(), pieces_[0] | pieces_[1]); }

    friend bool operator==(const BasicState& a, const BasicState& b) {
        return a.geometry_ == b.geometry_ && a.pieces_[0] == b.pieces_[0] && a.pieces_[1] == b.pieces_[1];
    }

private:
    // The cells whose value is v, for v among 0, 1, 2.
    Mask CellsWithValue(int v) const;
    std::vector<Position> Filter(const Candidates& candidates, bool emptyOnly) const;

    std::shared_ptr<const GeometryType> geometry_;
    Mask pieces_[2];  // [0] Blue (human), [1] Red (AI)
};

using State = BasicState<kMaskWords>;
using WideState = BasicState<kWideMaskWords>;
using AnyState = std::variant<State, WideState>;

// The fast State when the board fits it, else a WideState. None, with *error
// set, for a grid that neither takes.
std::optional<AnyState> StateFromGrid(const Grid& grid, bool isHexType, std::string* error = nullptr);
std::optional<AnyState> StateFromMap(const Maps::Map& map, std::string* error = nullptr);

}  // namespace Tessil::Modules::AI
