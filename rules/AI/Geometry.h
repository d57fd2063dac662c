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
// A board of at most 64 playable cells also gets a narrow copy of itself on a
// one-word mask (Narrow), which the search and perft run on: one word per set
// operation instead of two. When the whole grid fits in 64 bits, the narrow
// copy numbers cells by rows with the grid's width (cell (x, y) is bit
// y * width + x, bricks and holes included but never playable), so a step on
// the board is a shift of the word and a whole side's neighbourhood is a few
// shifts and masks (StepTerms) instead of a loop over its pieces. Bit order is
// still row order, so the side's positions read the same either way.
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

#include "rules/AI/CellMask.h"
#include "rules/AI/Grid.h"
#include "rules/Board/Position.h"
#include "rules/Board/Neighbours.h"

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

// Compact: the playable cells get 0, 1, 2, ... in row order. Rows: cell (x, y)
// gets y * width + x, so steps are shifts (grids of at most one Mask's bits).
enum class Numbering { Compact, Rows };

template <int Words>
class BasicGeometry;
using NarrowGeometry = BasicGeometry<1>;

// One-step neighbourhoods by shifts, for a one-word board numbered by rows.
// Each term moves every piece to some of its neighbours; over all terms every
// piece reaches each of its one-step neighbours exactly once (on squares its
// own cell too, as the tables have it). So the terms' union is the side's
// dilation and their sum, cell by cell, its neighbour counts. Build checks
// this against the tables and keeps no shifts if it ever failed.
struct StepShifts {
    int width = 0;
    bool hex = false;
    uint64_t notFirstColumn = 0, notLastColumn = 0, evenColumns = 0;

    static constexpr int kMaxTerms = 9;
    // Writes the terms for the pieces m; returns how many (9 squares, 8 hexagons).
    int Terms(uint64_t m, uint64_t* out) const {
        const uint64_t right = (m << 1) & notFirstColumn, left = (m >> 1) & notLastColumn;
        const auto up = [&](uint64_t x) { return x >> width; };
        const auto down = [&](uint64_t x) { return x << width; };
        if (!hex) {
            out[0] = m, out[1] = right, out[2] = left;
            out[3] = up(m), out[4] = up(right), out[5] = up(left);
            out[6] = down(m), out[7] = down(right), out[8] = down(left);
            return 9;
        }
        // Even columns' side neighbours are rows Y and Y+1, odd columns' Y-1 and Y.
        const uint64_t fromEven = m & evenColumns, fromOdd = m & ~evenColumns;
        out[0] = up(m), out[1] = down(m), out[2] = right, out[3] = left;
        out[4] = down((fromEven << 1) & notFirstColumn), out[5] = down((fromEven >> 1) & notLastColumn);
        out[6] = up((fromOdd << 1) & notFirstColumn), out[7] = up((fromOdd >> 1) & notLastColumn);
        return 8;
    }
    // The cells one step from some piece of m, before masking with the
    // playable cells: the union of the terms, written out because the union
    // of a stored array made the compiler reload it in halves, a stall that
    // took a third of the search's time.
    uint64_t Dilate(uint64_t m) const {
        const uint64_t side = ((m << 1) & notFirstColumn) | ((m >> 1) & notLastColumn);
        if (!hex) {
            const uint64_t row = m | side;
            return row | (row >> width) | (row << width);
        }
        // A side step from an even column lands in an odd one, and from there
        // even columns go one row down, odd ones one row up.
        return (m >> width) | (m << width) | side | ((side & ~evenColumns) << width) | ((side & evenColumns) >> width);
    }
};

template <int Words>
class BasicGeometry {
public:
    using Mask = BasicCellMask<Words>;
    using Index = CellIndex<Words>;

    // Null, with *error set, when the grid holds a value outside -2..2 or more
    // playable cells than a Mask holds (with Rows numbering: more grid cells).
    static std::shared_ptr<const BasicGeometry> Build(const Grid& grid, bool isHexType, std::string* error = nullptr,
                                                      Numbering numbering = Numbering::Compact);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsHexType() const { return isHexType_; }
    // Indices run from 0 to CellCount() - 1; with Rows numbering some of them
    // are bricks or holes, which no Mask of a side ever holds.
    int CellCount() const { return static_cast<int>(positions_.size()); }
    // The shift steps; null unless numbered by rows on one word.
    const StepShifts* Shifts() const { return hasShifts_ ? &shifts_ : nullptr; }

    // The same board on one word, when it has at most 64 playable cells and
    // this is a wider board (null otherwise), and a set of this board on it.
    const NarrowGeometry* Narrow() const { return narrow_.get(); }
    BasicCellMask<1> ToNarrow(const Mask& cells) const {
        BasicCellMask<1> narrow;
        cells.ForEach([&](int i) { narrow.Set(narrowIndex_[static_cast<size_t>(i)]); });
        return narrow;
    }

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
    void AdoptShifts();                  // one word, numbered by rows
    void AdoptNarrow(const Grid& grid);  // wider boards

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
    bool hasShifts_ = false;
    StepShifts shifts_;
    std::shared_ptr<const NarrowGeometry> narrow_;
    std::vector<uint8_t> narrowIndex_;  // per index here, the narrow board's index
    Mask playable_;
    std::vector<int16_t> indexAt_;  // [x * height + y], -1 for no index
    std::vector<int8_t> fixed_;     // [x * height + y]
    std::vector<Position> positions_;
    std::vector<CellTables> cells_;
};

using Geometry = BasicGeometry<kMaskWords>;
using WideGeometry = BasicGeometry<kWideMaskWords>;

}  // namespace Tessil::Modules::AI
