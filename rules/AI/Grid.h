#pragma once
// The board as plain integers, indexed [X, Y] like the map text: 1 Blue,
// 2 Red, 0 empty, -1 brick, -2 hole or no cell. This is the exchange form
// (board to AI, tests, tools); the search itself works on CellMask sets.
#include <vector>

namespace Tessil::Modules::AI {

namespace CellValue {
inline constexpr int Blue = 1;
inline constexpr int Red = 2;
inline constexpr int Empty = 0;
inline constexpr int Brick = -1;
inline constexpr int Hole = -2;  // also "no cell at this position"
}  // namespace CellValue

struct Grid {
    int width = 0;
    int height = 0;
    std::vector<int> values;  // column by column: values[x * height + y]

    Grid() = default;
    Grid(int w, int h, int fill = CellValue::Empty) : width(w), height(h), values(static_cast<size_t>(w * h), fill) {}

    int& At(int x, int y) { return values[static_cast<size_t>(x * height + y)]; }
    int At(int x, int y) const { return values[static_cast<size_t>(x * height + y)]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    friend bool operator==(const Grid&, const Grid&) = default;
};

}  // namespace Tessil::Modules::AI
