#pragma once
// The fixed part of a board as the search sees it: which cells are playable,
// how they are numbered, and every cell's neighbour sets, computed once per
// board and shared (read-only, so across threads) by every state of it.
//
// Numbering: playable cells (grid value >= 0) get indices 0, 1, 2, ... in row
// order (Y from 0, then X from 0). So the set bits of a CellMask, read in index
// order, are the side's positions in the order the move list walks them.
// Bricks and holes get no index: no rule ever changes or reaches them.
//
// Per cell we keep both masks (for set algebra: takeovers, reach tests) and
// the same neighbours as index lists in the move list's order, because on
// hexagons that order is not index order. The rejected alternative, one
// neighbour list per cell without masks, makes every takeover and every
// "enemy near" test a loop with grid reads; with masks they are a few ANDs
// and a popcount.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Modules/AI/CellMask.h"
#include "Modules/AI/Grid.h"
#include "Modules/Board/Cells/Position.h"
#include "Modules/Board/Neighbours.h"

namespace Tessil::Modules::AI {

using Board::Cells::Position;

// Neighbour candidates of a position before any filtering (the board's sets,
// Modules/Board/Neighbours.h), in the order the move list uses: on squares by
// rows, then columns, for both steps (one step includes the cell itself); on
// hexagons one step around the cell, two steps by columns, then rows.
using Candidates = Board::Neighbours;
Candidates OneStepCandidates(Position p, bool isHexType);
Candidates TwoStepCandidates(Position p, bool isHexType);

// Number of playable cells (grid value 0, 1 or 2) of a grid.
int PlayableCells(const Grid& grid);

template <int Words>
class BasicGeometry {
public:
    using Mask = BasicCellMask<Words>;
    using Index = CellIndex<Words>;

    // Null, with *error set, when the grid holds a value outside -2..2 or more
    // playable cells than a Mask holds.
    static std::shared_ptr<const BasicGeometry> Build(const Grid& grid, bool isHexType, std::string* error = nullptr);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsHexType() const { return isHexType_; }
    int CellCount() const { return static_cast<int>(positions_.size()); }

    // Index of a playable cell; -1 outside the grid or for a brick or hole.
    int IndexAt(Position p) const {
        if (p.IsOutOfBounds(width_, height_)) return -1;
        return indexAt_[static_cast<size_t>(p.X * height_ + p.Y)];
    }
    Position PositionOf(int index) const { return positions_[static_cast<size_t>(index)]; }
    // The grid value of a cell that is not playable (-1 or -2); 0 for a playable one.
    int FixedValue(Position p) const { return fixed_[static_cast<size_t>(p.X * height_ + p.Y)]; }

    const Mask& Playable() const { return playable_; }
    // One-step neighbours (on squares the cell itself too), playable only.
    const Mask& OneStep(int index) const { return cells_[static_cast<size_t>(index)].oneStep; }
    const Mask& TwoStep(int index) const { return cells_[static_cast<size_t>(index)].twoStep; }
    // One-step and two-step neighbours together.
    const Mask& Reach(int index) const { return cells_[static_cast<size_t>(index)].reach; }
    // The square window X-3..X+3, Y-3..Y+3 in grid coordinates, both geometries.
    const Mask& Window(int index) const { return cells_[static_cast<size_t>(index)].window; }

    // The same neighbours as OneStep/TwoStep, in the move list's order.
    std::span<const Index> OneStepOrder(int index) const {
        const CellTables& c = cells_[static_cast<size_t>(index)];
        return {c.oneOrder.data(), c.oneCount};
    }
    std::span<const Index> TwoStepOrder(int index) const {
        const CellTables& c = cells_[static_cast<size_t>(index)];
        return {c.twoOrder.data(), c.twoCount};
    }

    // An upper bound on the moves of one side in any position of this board.
    int MaxMoves() const { return maxMoves_; }

private:
    struct CellTables {
        Mask oneStep, twoStep, reach, window;
        std::array<Index, 9> oneOrder{};
        std::array<Index, 16> twoOrder{};
        uint8_t oneCount = 0;
        uint8_t twoCount = 0;
    };

    int width_ = 0;
    int height_ = 0;
    bool isHexType_ = false;
    int maxMoves_ = 0;
    Mask playable_;
    std::vector<int16_t> indexAt_;  // [x * height + y], -1 for no index
    std::vector<int8_t> fixed_;     // [x * height + y]
    std::vector<Position> positions_;
    std::vector<CellTables> cells_;
};

using Geometry = BasicGeometry<kMaskWords>;
using WideGeometry = BasicGeometry<kWideMaskWords>;

}  // namespace Tessil::Modules::AI
