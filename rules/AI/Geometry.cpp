/*
 * Turns a grid into the read-only tables the search works from: an index per playable cell, and
 * its neighbours as masks and as ordered lists. Build refuses bad grids, numbers the cells in one
 * pass and fills the neighbour tables in a second, because a neighbour may be numbered later than
 * the cell itself. A one-word board numbered by rows then gets shift masks, kept only if they
 * agree with those tables. A wider board instead tries to build a one-word copy of itself.
 */
#include "rules/AI/Geometry.h"

namespace Tessil::Modules::AI {

using Board::NeighbourOrder;

Candidates OneStepCandidates(Position p, bool isHexType) {
    return Board::OneStepNeighbours(p, isHexType,
                                    isHexType ? NeighbourOrder::AroundTheCell : NeighbourOrder::RowsThenColumns);
}

Candidates TwoStepCandidates(Position p, bool isHexType) {
    return Board::TwoStepNeighbours(p, isHexType,
                                    isHexType ? NeighbourOrder::ColumnsThenRows : NeighbourOrder::RowsThenColumns);
}

int PlayableCells(const Grid& grid) {
    int count = 0;
    for (int value : grid.values) count += value >= 0 ? 1 : 0;
    return count;
}

template <int Words>
std::shared_ptr<const BasicGeometry<Words>> BasicGeometry<Words>::Build(const Grid& grid, bool isHexType,
                                                                        std::string* error, Numbering numbering) {
    constexpr int kCells = Mask::kCells;
    auto fail = [error](std::string message) -> std::shared_ptr<const BasicGeometry> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    // Tested before any cell is read, since Grid::At does no bounds check.
    if (grid.width < 1 || grid.height < 1 ||
        grid.values.size() != static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height))
        return fail("the grid has no cells or its size does not match its values");

    const bool byRows = numbering == Numbering::Rows;
    if (byRows && static_cast<int>(grid.values.size()) > kCells)
        return fail("the grid has more than " + std::to_string(kCells) + " cells");

    auto g = std::make_shared<BasicGeometry>();
    g->width_ = grid.width;
    g->height_ = grid.height;
    g->isHexType_ = isHexType;
    g->indexAt_.assign(grid.values.size(), -1);
    g->fixed_.assign(grid.values.size(), 0);
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const int value = grid.At(x, y);
            if (value < CellValue::Hole || value > CellValue::Red)
                return fail("cell " + Position(x, y).ToString() + " holds " + std::to_string(value) +
                            ", not one of -2, -1, 0, 1, 2");
            // The slot follows the grid's column order although the loops run by rows: at height
            // 4, cell (2, 1) has slot 2 * 4 + 1 = 9.
            const size_t slot = static_cast<size_t>(x * grid.height + y);
            // With Rows numbering bricks and holes take a position too, so that positions_[i]
            // stays the cell with y * width + x == i.
            if (byRows) g->positions_.emplace_back(x, y);
            if (value < 0) {
                g->fixed_[slot] = static_cast<int8_t>(value);
                continue;
            }
            if (byRows) {
                const int index = y * grid.width + x;
                g->indexAt_[slot] = static_cast<int16_t>(index);
                g->playable_.Set(index);
                continue;
            }
            if (g->CellCount() == kCells)
                return fail("the board has more than " + std::to_string(kCells) + " playable cells");
            g->indexAt_[slot] = static_cast<int16_t>(g->CellCount());
            g->playable_.Set(g->CellCount());
            g->positions_.emplace_back(x, y);
        }
    }

    g->cells_.resize(g->positions_.size());
    int maxMoves = 0;  // every copy target once, merged over sources (counted per playable cell below)
    for (int i = 0; i < g->CellCount(); ++i) {
        CellTables& cell = g->cells_[static_cast<size_t>(i)];
        const Position p = g->positions_[static_cast<size_t>(i)];
        // Only Rows numbering can skip here; its bricks and holes keep empty tables.
        if (!g->playable_.Test(i)) continue;
        ++maxMoves;

        for (Position q : OneStepCandidates(p, isHexType)) {
            // IndexAt gives -1 for candidates off the grid, bricks and holes, so the lists hold
            // playable cells only, in candidate order.
            const int j = g->IndexAt(q);
            if (j < 0) continue;
            cell.oneStep.Set(j);
            cell.oneOrder[cell.oneCount++] = static_cast<Index>(j);
        }
        for (Position q : TwoStepCandidates(p, isHexType)) {
            const int j = g->IndexAt(q);
            if (j < 0) continue;
            cell.twoStep.Set(j);
            cell.twoOrder[cell.twoCount++] = static_cast<Index>(j);
        }
        cell.reach = cell.oneStep | cell.twoStep;
        for (int y = p.Y - 3; y <= p.Y + 3; ++y)
            for (int x = p.X - 3; x <= p.X + 3; ++x)
                if (const int j = g->IndexAt(Position(x, y)); j >= 0) cell.window.Set(j);
        // A piece makes at most oneCount copies and twoCount jumps, so the sum over every playable
        // cell bounds the moves of either side.
        maxMoves += cell.twoCount + cell.oneCount;  // jumps per source; copies per source (unmerged lists)
    }
    g->maxMoves_ = maxMoves;
    // The one-word build makes no narrow copy, which ends the recursion through AdoptNarrow.
    if constexpr (Words == 1) {
        if (byRows) g->AdoptShifts();
    } else {
        g->AdoptNarrow(grid);
    }
    return g;
}

template <int Words>
void BasicGeometry<Words>::AdoptShifts() {
    StepShifts s;
    s.width = width_;
    s.hex = isHexType_;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const uint64_t bit = uint64_t{1} << (y * width_ + x);
            // Shifting by one column wraps at row ends: at width 5, bit 4 is (4, 0) and bit 5 is
            // (0, 1), so a right step must drop what lands in the first column.
            if (x != 0) s.notFirstColumn |= bit;
            if (x != width_ - 1) s.notLastColumn |= bit;
            if (x % 2 == 0) s.evenColumns |= bit;
        }
    }
    // Every playable cell alone must reach exactly its one-step neighbours,
    // each once; the terms are unions of shifted bits, so single cells cover
    // every set of pieces.
    for (int i = 0; i < CellCount(); ++i) {
        if (!playable_.Test(i)) continue;
        uint64_t terms[StepShifts::kMaxTerms];
        const int n = s.Terms(uint64_t{1} << i, terms);
        uint64_t all = 0;
        int hits = 0;
        for (int t = 0; t < n; ++t) {
            all |= terms[t] & playable_.words[0];
            hits += PopCount(terms[t] & playable_.words[0]);
        }
        // Equal unions alone would miss a neighbour reached by two terms; the hits would then
        // exceed the table's count. Returning here leaves hasShifts_ false, so Shifts() gives
        // null.
        if (all != OneStep(i).words[0] || hits != OneStep(i).Count()) return;
        // Dilate forms the union by its own formula, so it is tested apart from Terms.
        if ((s.Dilate(uint64_t{1} << i) & playable_.words[0]) != all) return;
    }
    shifts_ = s;
    hasShifts_ = true;
}

template <int Words>
void BasicGeometry<Words>::AdoptNarrow(const Grid& grid) {
    if (CellCount() > 64) return;
    // An 8 by 8 grid has 64 cells and is numbered by rows; a 10 by 8 grid with 60 playable cells
    // is numbered compactly and gets no shifts.
    const Numbering numbering = grid.values.size() <= 64 ? Numbering::Rows : Numbering::Compact;
    // No error string is passed: a board without a narrow copy is still valid, and Narrow() then
    // returns null.
    narrow_ = NarrowGeometry::Build(grid, isHexType_, nullptr, numbering);
    if (!narrow_) return;
    narrowIndex_.resize(static_cast<size_t>(CellCount()));
    for (int i = 0; i < CellCount(); ++i)
        narrowIndex_[static_cast<size_t>(i)] = static_cast<uint8_t>(narrow_->IndexAt(PositionOf(i)));
}

template class BasicGeometry<1>;
template class BasicGeometry<kMaskWords>;
template class BasicGeometry<kWideMaskWords>;

}  // namespace Tessil::Modules::AI
