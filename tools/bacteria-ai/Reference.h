#pragma once
// The computer opponent's search written the plain way: an integer grid copied
// at every step, neighbour and move lists rebuilt at every node, the moves
// sorted by applying each one, candidates searched one after another. It is
// deliberately naive and sequential: the tests compare the game's search
// against it, and the benchmarks measure the game's search against it. Do not
// optimise its steps; its worth is that it can be read against the rules line
// by line. Its containers have fixed capacity (no heap traffic per node), so
// the benchmarks compare algorithms and data layout, not the allocator.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rules/AI/Grid.h"
#include "rules/AI/Move.h"

namespace bacteria_ai::reference {

using Tessil::Modules::AI::Grid;
using Tessil::Modules::AI::Move;
using Tessil::Modules::AI::Position;

// A short list of positions (a cell has at most 16 neighbour candidates).
struct PositionList {
    std::array<Position, 16> items;
    int count = 0;
    void push_back(Position p) { items[static_cast<size_t>(count++)] = p; }
    const Position* begin() const { return items.data(); }
    const Position* end() const { return items.data() + count; }
    bool Contains(Position p) const { return std::find(begin(), end(), p) != end(); }
};

class State {
public:
    static constexpr int kMaxGridCells = 256;

    // The grid's values are copied; at most kMaxGridCells cells.
    State(const Grid& grid, bool isHexType);

    Grid GetGrid() const;
    bool IsHexType() const { return isHexType_; }

    std::vector<Position> GetPlayerPositions(int player) const;
    PositionList GetNeighbors(int x, int y, bool emptyOnly) const;
    PositionList GetJumpNeighbors(int x, int y, bool emptyOnly) const;
    std::vector<Move> GetMoves(int player) const;
    State ApplyMove(const std::optional<Move>& move) const;
    int GetScore(int player) const;
    bool IsEnemyNear(int player, int enemy) const;
    bool IsEnemyNear(Position position) const;

private:
    int At(int x, int y) const { return grid_[static_cast<size_t>(x * height_ + y)]; }
    void Set(int x, int y, int value) { grid_[static_cast<size_t>(x * height_ + y)] = static_cast<int8_t>(value); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    PositionList Keep(const PositionList& candidates, bool emptyOnly) const;

    int width_;
    int height_;
    bool isHexType_;
    std::array<int8_t, kMaxGridCells> grid_{};  // [x * height + y], like the grid form
};

// None for an empty list.
std::optional<std::vector<Move>> SortMoves(const std::vector<Move>& moves, const State& state, int player);

// nodes, when given, counts the calls.
int AlphaBeta(const State& s, int depth, int alpha, int beta, bool maximize, uint64_t* nodes = nullptr);

struct Decision {
    std::optional<Move> move;
    std::optional<Move> quick;  // the quick rules' choice, when they apply (also when the search is forced)
    bool searched = false;
    std::vector<Move> candidates;  // after the shuffle and the sort
    std::vector<int> values;       // per candidate, when searched
    uint64_t nodes = 0;
};

// The AI is Red (2), the human Blue (1). forceSearch skips the quick rules.
Decision Decide(const State& state, int depth, uint64_t seed, bool forceSearch = false);

}  // namespace bacteria_ai::reference
