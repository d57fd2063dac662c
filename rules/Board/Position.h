#pragma once
// A board coordinate: X is the column (character index in its map line),
// Y the row (line index, row 0 at the top). A plain value, copied freely;
// the same X and Y index the computer opponent's grid.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace Tessil::Modules::Board::Cells {

struct Position {
    int32_t X = 0;
    int32_t Y = 0;

    constexpr Position() = default;
    constexpr Position(int32_t x, int32_t y) : X(x), Y(y) {}

    static constexpr Position Zero() { return {0, 0}; }
    static constexpr Position One() { return {1, 1}; }

    friend constexpr bool operator==(Position a, Position b) { return a.X == b.X && a.Y == b.Y; }
    friend constexpr Position operator+(Position a, Position b) { return {a.X + b.X, a.Y + b.Y}; }
    friend constexpr Position operator-(Position a, Position b) { return {a.X - b.X, a.Y - b.Y}; }

    // X + Y, wrapping: (1,2) and (2,1) collide on purpose; equality keeps them apart.
    constexpr int32_t HashCode() const {
        return static_cast<int32_t>(static_cast<uint32_t>(X) + static_cast<uint32_t>(Y));
    }

    static constexpr Position Abs(Position p) { return {p.X < 0 ? -p.X : p.X, p.Y < 0 ? -p.Y : p.Y}; }

    // Chebyshev distance: 1 for a copy, 2 for a jump.
    constexpr int32_t Distance(Position to) const {
        const Position d = Abs(*this - to);
        return d.MaxAxis();
    }

    constexpr int32_t MaxAxis() const { return X > Y ? X : Y; }

    // Outside a grid of width columns (first index) by height rows (second index).
    constexpr bool IsOutOfBounds(int32_t width, int32_t height) const {
        return X < 0 || Y < 0 || X >= width || Y >= height;
    }

    // "3,4": no blanks.
    std::string ToString() const { return std::to_string(X) + "," + std::to_string(Y); }
};

}  // namespace Tessil::Modules::Board::Cells

template <>
struct std::hash<Tessil::Modules::Board::Cells::Position> {
    size_t operator()(Tessil::Modules::Board::Cells::Position p) const noexcept {
        return static_cast<size_t>(static_cast<uint32_t>(p.HashCode()));
    }
};
