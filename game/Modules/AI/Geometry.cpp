/*
 * Turns a grid of cell values into read-only lookup tables for the AI, so that a search need not
 * work out neighbours again. Build first checks the grid and numbers its playable cells row by
 * row, then lists for each the playable cells one and two steps away, as masks and as ordered
 * lists. The two candidate functions supply raw coordinates for either board type, and Build drops
 * those without a cell index. A grid it refuses yields a null pointer.
 */
#include "Modules/AI/Geometry.h"

namespace Tessil::Modules::AI {

namespace {

void Add(Candidates& c, int x, int y) { c.items[static_cast<size_t>(c.count++)] = Position(x, y); }

}  // namespace

Candidates OneStepCandidates(Position p, bool isHexType) {
    Candidates c;
    const int x = p.X;
    const int y = p.Y;
    if (!isHexType) {
        // Nine positions, the centre p included, so on a square board a playable cell is in its
        // own oneStep; the hex lists leave p out.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) Add(c, x + dx, y + dy);
    } else if (x % 2 == 0) {
        // Side columns sit half a cell off, so the neighbours depend on the parity of x: from
        // (2,3) column 3 offers y 3 and 4, while from (3,3) column 4 offers y 2 and 3.
        Add(c, x - 1, y + 1), Add(c, x - 1, y), Add(c, x, y - 1);
        Add(c, x + 1, y), Add(c, x + 1, y + 1), Add(c, x, y + 1);
    } else {
        Add(c, x - 1, y), Add(c, x - 1, y - 1), Add(c, x, y - 1);
        Add(c, x + 1, y - 1), Add(c, x + 1, y), Add(c, x, y + 1);
    }
    return c;
}

Candidates TwoStepCandidates(Position p, bool isHexType) {
    Candidates c;
    const int x = p.X;
    const int y = p.Y;
    if (!isHexType) {
        // Only the rim of the 5x5 square, 16 positions, so no target is both one and two steps
        // away.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (dy == -2 || dy == 2 || dx == -2 || dx == 2) Add(c, x + dx, y + dy);
    } else if (x % 2 == 0) {
        Add(c, x - 2, y - 1), Add(c, x - 2, y), Add(c, x - 2, y + 1);
        Add(c, x - 1, y - 1), Add(c, x - 1, y + 2);
        Add(c, x, y - 2), Add(c, x, y + 2);
        Add(c, x + 1, y - 1), Add(c, x + 1, y + 2);
        Add(c, x + 2, y - 1), Add(c, x + 2, y), Add(c, x + 2, y + 1);
    } else {
        Add(c, x - 2, y - 1), Add(c, x - 2, y), Add(c, x - 2, y + 1);
        Add(c, x - 1, y - 2), Add(c, x - 1, y + 1);
        Add(c, x, y - 2), Add(c, x, y + 2);
        Add(c, x + 1, y - 2), Add(c, x + 1, y + 1);
        Add(c, x + 2, y - 1), Add(c, x + 2, y), Add(c, x + 2, y + 1);
    }
    return c;
}

std::shared_ptr<const Geometry> Geometry::Build(const Grid& grid, bool isHexType, std::string* error) {
    auto fail = [error](std::string message) -> std::shared_ptr<const Geometry> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (grid.width < 1 || grid.height < 1 || grid.values.size() != static_cast<size_t>(grid.width * grid.height))
        return fail("the grid has no cells or its size does not match its values");

    auto g = std::make_shared<Geometry>();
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
            // Slots run column by column, unlike cell indices: on a full board 3 wide and 2 high,
            // (1,0) has slot 2 but index 1.
            const size_t slot = static_cast<size_t>(x * grid.height + y);
            if (value < 0) {
                g->fixed_[slot] = static_cast<int8_t>(value);
                continue;
            }
            // Tested before the cell is added, so the highest index is 127, which also fits the
            // uint8_t order lists.
            if (g->CellCount() == kMaxCells)
                return fail("the board has more than " + std::to_string(kMaxCells) + " playable cells");
            g->indexAt_[slot] = static_cast<int16_t>(g->CellCount());
            g->playable_.Set(g->CellCount());
            g->positions_.emplace_back(x, y);
        }
    }

    // Needs the finished numbering, since a cell's neighbours may have higher indices than its
    // own.
    g->cells_.resize(g->positions_.size());
    int maxMoves = g->CellCount();  // every copy target once, merged over sources
    for (int i = 0; i < g->CellCount(); ++i) {
        CellTables& cell = g->cells_[static_cast<size_t>(i)];
        const Position p = g->positions_[static_cast<size_t>(i)];
        for (Position q : OneStepCandidates(p, isHexType)) {
            const int j = g->IndexAt(q);
            if (j < 0) continue;
            cell.oneStep.Set(j);
            cell.oneOrder[cell.oneCount++] = static_cast<uint8_t>(j);
        }
        for (Position q : TwoStepCandidates(p, isHexType)) {
            const int j = g->IndexAt(q);
            if (j < 0) continue;
            cell.twoStep.Set(j);
            cell.twoOrder[cell.twoCount++] = static_cast<uint8_t>(j);
        }
        cell.reach = cell.oneStep | cell.twoStep;
        // The window is 7x7 in grid coordinates on hex boards too, clipped to playable cells.
        for (int y = p.Y - 3; y <= p.Y + 3; ++y)
            for (int x = p.X - 3; x <= p.X + 3; ++x)
                if (const int j = g->IndexAt(Position(x, y)); j >= 0) cell.window.Set(j);
        // A full 2x2 square board gives 4 + 4 * (0 + 4) = 20.
        maxMoves += cell.twoCount + cell.oneCount;  // jumps per source; copies per source (unmerged lists)
    }
    g->maxMoves_ = maxMoves;
    return g;
}

}  // namespace Tessil::Modules::AI
