#pragma once
// The one geometry of the game: which cells are one step and two steps from a
// cell, on squares and on hexagons. The board's move rules and the computer's
// search both take their neighbour sets from here, so the two can never
// disagree about a legal move.
//
// The sets are fixed; only the order in which a caller lists them differs (the
// board's highlights and the search's move list each keep their own order, and
// the search's order decides which of two equal moves it plays). So the sets
// are kept once, as offsets, and a caller names the order it walks them in.
//
// Squares: one step is the 3x3 block around the cell, the cell itself included
// (it always holds the asking bacterium, so no filter passes it); two steps is
// the ring of 16 cells at distance exactly 2. Hexagons are columns staggered
// by half a cell: an even column stands half a cell lower than its neighbours,
// so its side neighbours are rows Y and Y+1, an odd column's rows Y-1 and Y.
#include <array>

#include "rules/Board/Position.h"

namespace Tessil::Modules::Board {

enum class NeighbourOrder {
    ColumnsThenRows,  // by column (X ascending), within a column by row (Y ascending)
    RowsThenColumns,  // by row (Y ascending), within a row by column (X ascending)
    // Around a hexagon: the left column bottom to top, the cell above, the
    // right column top to bottom, the cell below.
    AroundTheCell,
};

// At most 16 positions (the square ring), without allocation.
struct Neighbours {
    std::array<Cells::Position, 16> items;
    int count = 0;
    const Cells::Position* begin() const { return items.data(); }
    const Cells::Position* end() const { return items.data() + count; }
    int size() const { return count; }
};

Neighbours OneStepNeighbours(Cells::Position cell, bool isHexType, NeighbourOrder order);
Neighbours TwoStepNeighbours(Cells::Position cell, bool isHexType, NeighbourOrder order);

}  // namespace Tessil::Modules::Board
