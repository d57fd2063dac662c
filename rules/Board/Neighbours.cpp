/*
 * Lists the cells one or two steps from a cell in the order the caller names. A fixed offset table
 * is picked by board type and, on hexagons, by column parity; a copy is sorted by rank, then added
 * to the cell. Nothing is checked against the board's edges, so cell (0,0) also yields negative
 * coordinates.
 */
#include "rules/Board/Neighbours.h"

#include <algorithm>
#include <span>

namespace Tessil::Modules::Board {

namespace {

using Cells::Position;

struct Offset {
    int dx, dy;
};

// Every table by columns, then rows.
constexpr Offset kSquareOne[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
constexpr Offset kSquareTwo[] = {{-2, -2}, {-2, -1}, {-2, 0}, {-2, 1}, {-2, 2}, {-1, -2}, {-1, 2}, {0, -2},
                                 {0, 2},   {1, -2},  {1, 2},  {2, -2}, {2, -1}, {2, 0},  {2, 1},  {2, 2}};
constexpr Offset kHexEvenOne[] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {1, 1}};
constexpr Offset kHexOddOne[] = {{-1, -1}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 0}};
// Beside an even column, rows 0 and +1 are already one step away, so its two-step rows there are
// -1 and +2.
constexpr Offset kHexEvenTwo[] = {{-2, -1}, {-2, 0}, {-2, 1}, {-1, -1}, {-1, 2}, {0, -2},
                                  {0, 2},   {1, -1}, {1, 2},  {2, -1},  {2, 0},  {2, 1}};
constexpr Offset kHexOddTwo[] = {{-2, -1}, {-2, 0}, {-2, 1}, {-1, -2}, {-1, 1}, {0, -2},
                                 {0, 2},   {1, -2}, {1, 1},  {2, -1},  {2, 0},  {2, 1}};

// Sort key of an offset in an order; smaller comes first.
int Rank(Offset o, NeighbourOrder order) {
    switch (order) {
        // Offsets stay within -2 to 2, so a factor of 16 keeps columns apart: (-1,2) ranks -14,
        // still before (0,-2) at -2.
        case NeighbourOrder::ColumnsThenRows: return o.dx * 16 + o.dy;
        case NeighbourOrder::RowsThenColumns: return o.dy * 16 + o.dx;
        case NeighbourOrder::AroundTheCell:
            // One step from an even hexagon column, the ranks run -1, 0 (left), 15 (above), 32, 33
            // (right), 49 (below).
            if (o.dx < 0) return -o.dy;             // left column, upwards
            if (o.dx > 0) return 32 + o.dy;         // right column, downwards
            return o.dy < 0 ? 16 + o.dy : 48 + o.dy;  // above, then (last) below
    }
    return 0;
}

Neighbours Walk(Position cell, std::span<const Offset> table, NeighbourOrder order) {
    std::array<Offset, 16> sorted{};
    std::copy(table.begin(), table.end(), sorted.begin());
    // Only the copied part is sorted; the unused tail holds zero offsets that would otherwise mix
    // in.
    std::sort(sorted.begin(), sorted.begin() + static_cast<long>(table.size()),
              [order](Offset a, Offset b) { return Rank(a, order) < Rank(b, order); });
    Neighbours out;
    for (size_t i = 0; i < table.size(); ++i)
        out.items[static_cast<size_t>(out.count++)] = Position(cell.X + sorted[i].dx, cell.Y + sorted[i].dy);
    return out;
}

bool IsEvenColumn(Position cell) { return cell.X % 2 == 0; }

}  // namespace

Neighbours OneStepNeighbours(Position cell, bool isHexType, NeighbourOrder order) {
    if (!isHexType) return Walk(cell, kSquareOne, order);
    return Walk(cell, IsEvenColumn(cell) ? std::span<const Offset>(kHexEvenOne) : kHexOddOne, order);
}

Neighbours TwoStepNeighbours(Position cell, bool isHexType, NeighbourOrder order) {
    if (!isHexType) return Walk(cell, kSquareTwo, order);
    return Walk(cell, IsEvenColumn(cell) ? std::span<const Offset>(kHexEvenTwo) : kHexOddTwo, order);
}

}  // namespace Tessil::Modules::Board
