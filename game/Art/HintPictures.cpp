// The tutorial hints' pictures: each shows the rule its hint explains on a
// few cells of the board, in the board's own colours: the two sides, a
// selected bacterium with its copy and jump targets, a copy, a jump, a
// takeover and a won board.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <numbers>
#include <vector>

#include "Art/ArtCanvas.h"
#include "Art/Palette.h"
#include "Art/UiArtParts.h"

namespace Tessil::Art {

namespace {

using engine::Color;
using engine::Gradient;
using engine::Painter;
using engine::Vec2;

// Side of every hint picture in pixels; the layout below also keeps a margin of 6 on each side.
constexpr float kSize = 192;

// A square grid of `n` x `n` cells filling the picture below `top`.
struct Grid {
    int n;
    float top = 6;
    float gap = 6;
    // The cells share whatever is left after the gaps, limited by the room below `top`. With n = 3
    // and the defaults that is (180 - 12) / 3 = 56; Won's grid {3, 40, 5} has 146 of room and gets
    // about 45.3.
    float cell() const {
        const float room = std::min(kSize - 12, kSize - top - 6);
        return (room - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    }
    // Centres the grid across the picture but hangs it from `top`, with row 0 uppermost. For the
    // default 3 x 3 grid, cell (1, 1) lands at 6 + 62 + 28 = 96 both ways, the middle of the
    // picture.
    Vec2 Centre(int column, int row) const {
        const float c = cell();
        const float left = (kSize - (c * static_cast<float>(n) + gap * static_cast<float>(n - 1))) / 2;
        return {left + (c + gap) * static_cast<float>(column) + c / 2, top + (c + gap) * static_cast<float>(row) + c / 2};
    }
};

void CellAt(Painter& p, const Grid& g, int column, int row, Color face = Palette::Cell) {
    // The lip is the strip of shade left showing under the face. Both rectangles are shortened by
    // it, so together they still fill exactly one cell; the floor of 2 keeps the lip visible on
    // cells under 25 pixels.
    const float c = g.cell(), lip = std::max(2.0f, c * 0.08f);
    const Vec2 m = g.Centre(column, row);
    p.FillRoundedRect({m.x - c / 2, m.y - c / 2 + lip, c, c - lip}, c * 0.2f, Palette::CellShade);
    p.FillRoundedRect({m.x - c / 2, m.y - c / 2, c, c - lip}, c * 0.2f, face);
}

void Board(Painter& p, const Grid& g) {
    for (int row = 0; row < g.n; ++row)
        for (int column = 0; column < g.n; ++column) CellAt(p, g, column, row);
}

// A bacterium with two eyes; `alpha` below 1 draws the ghost of one that has left.
void Piece(Painter& p, const Grid& g, int column, int row, bool blue, float alpha = 1) {
    const float r = g.cell() * 0.38f;
    const Vec2 c = g.Centre(column, row) - Vec2{0, g.cell() * 0.04f};
    const Color dark = blue ? Palette::BlueDark : Palette::RedDark;
    const Color base = blue ? Palette::Blue : Palette::Red;
    const Color light = blue ? Palette::BlueLight : Palette::RedLight;
    // The ghost is a bare ring, so the cell behind stays visible. It returns before the body and
    // the eyes are painted.
    if (alpha < 1) {
        p.StrokeCircle(c, r * 0.92f, std::max(2.0f, r * 0.14f), WithAlpha(dark, alpha));
        return;
    }
    p.FillCircle({c.x, c.y + r * 0.1f}, r, dark);
    p.FillCircle({c.x, c.y - r * 0.05f}, r * 0.9f, Gradient::Radial({c.x - r * 0.3f, c.y - r * 0.4f}, r * 1.2f, light, base));
    for (const float side : {-1.0f, 1.0f}) {
        const Vec2 eye{c.x + side * r * 0.32f, c.y - r * 0.12f};
        p.FillCircle(eye, r * 0.2f, Palette::UiWhite);
        p.FillCircle({eye.x + r * 0.04f, eye.y + r * 0.03f}, r * 0.1f, Palette::Pupil);
    }
}

// A target cell lit in the colour of the move that reaches it.
void Lit(Painter& p, const Grid& g, int column, int row, Color hue) {
    const Color cell = Palette::Cell;
    // Mixes 55% of the hue into 45% of the plain cell and keeps the result opaque. The whole cell
    // is painted again, so this must run after Board and before any Piece on the same cell.
    const float k = 0.55f;
    CellAt(p, g, column, row,
           {cell.r + (hue.r - cell.r) * k, cell.g + (hue.g - cell.g) * k, cell.b + (hue.b - cell.b) * k, 1});
}

void Arrow(Painter& p, Vec2 from, Vec2 to, Color color, float width) {
    const Vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Equal ends have no direction, and dividing by their length would spoil every point that
    // follows.
    if (length <= 0) return;
    const Vec2 u{d.x / length, d.y / length}, n{-u.y, u.x};
    const float head = width * 2.4f;
    // The shaft stops where the head begins, so its blunt end doesn't show beside the tip. A width
    // of 6 gives a head 14.4 long and about 20 across.
    const Vec2 base = to - u * head;
    p.StrokePolyline({from, base}, width, color);
    p.FillPolygon({to, base + n * (head * 0.7f), base - n * (head * 0.7f)}, color);
}

void Star(Painter& p, Vec2 c, float outer, Color color) {
    std::vector<Vec2> points;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, as y grows downwards, and turns 36 degrees a step; even steps are
        // tips and odd ones the notches between them.
        const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        const float r = i % 2 == 0 ? outer : outer * 0.45f;
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    p.FillPolygon(points, color);
}

SpritePtr Sides() {
    auto image = NewCanvas(static_cast<int>(kSize), static_cast<int>(kSize));
    Painter p(*image);
    const Grid g{3};
    Board(p, g);
    Piece(p, g, 0, 0, true);
    Piece(p, g, 0, 2, true);
    Piece(p, g, 2, 0, false);
    Piece(p, g, 2, 2, false);
    return UiSprite(image);
}

SpritePtr Targets() {
    auto image = NewCanvas(static_cast<int>(kSize), static_cast<int>(kSize));
    Painter p(*image);
    const Grid g{5, 6, 4};
    Board(p, g);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            // The larger of the two distances makes square rings that include the diagonals. Cell
            // (1, 1) gives 1 and is a copy target, cell (0, 1) gives 2 and is a jump target, and
            // the middle gives 0 and stays plain.
            const int ring = std::max(std::abs(column - 2), std::abs(row - 2));
            if (ring == 1) Lit(p, g, column, row, Palette::UiGreen);
            if (ring == 2) Lit(p, g, column, row, Palette::UiGold);
        }
    p.StrokeCircle(g.Centre(2, 2), g.cell() * 0.5f, 3, Palette::UiWhite);
    Piece(p, g, 2, 2, true);
    return UiSprite(image);
}

SpritePtr Copy() {
    auto image = NewCanvas(static_cast<int>(kSize), static_cast<int>(kSize));
    Painter p(*image);
    const Grid g{3};
    Board(p, g);
    Lit(p, g, 1, 1, Palette::UiGreen);
    Piece(p, g, 0, 1, true);
    Piece(p, g, 1, 1, true);
    // Raised 0.62 of a cell, the arrow runs along the gap above the row and clears both bacteria.
    Arrow(p, g.Centre(0, 1) + Vec2{0, -g.cell() * 0.62f}, g.Centre(1, 1) + Vec2{0, -g.cell() * 0.62f}, Palette::UiGreenDark, 6);
    return UiSprite(image);
}

SpritePtr Jump() {
    auto image = NewCanvas(static_cast<int>(kSize), static_cast<int>(kSize));
    Painter p(*image);
    const Grid g{3};
    Board(p, g);
    Lit(p, g, 2, 1, Palette::UiGold);
    Piece(p, g, 0, 1, true, 0.6f);
    Piece(p, g, 2, 1, true);
    // Over the middle cell, in an arc.
    std::vector<Vec2> arc;
    const Vec2 a = g.Centre(0, 1), b = g.Centre(2, 1);
    for (int i = 0; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12;
        // The path starts 0.45 of a cell above the centres and peaks a full cell above them at t =
        // 0.5, where the sine is 1.
        arc.push_back({a.x + (b.x - a.x) * t, a.y - g.cell() * 0.45f - std::sin(t * std::numbers::pi_v<float>) * g.cell() * 0.55f});
    }
    // The line covers points 0 to 10 of the 13, and the arrow goes on from point 10 to point 12.
    // They must share that point or the arc breaks; two steps give the head enough length to sit
    // on.
    p.StrokePolyline({arc.begin(), arc.end() - 2}, 6, Palette::UiGoldDark);
    Arrow(p, arc[arc.size() - 3], arc.back(), Palette::UiGoldDark, 6);
    return UiSprite(image);
}

// The arrival in the middle of its eight neighbours: every one of them has turned blue; the reds
// further away stay red.
SpritePtr Takeover() {
    auto image = NewCanvas(static_cast<int>(kSize), static_cast<int>(kSize));
    Painter p(*image);
    const Grid g{4, 6, 4};
    Board(p, g);
    Lit(p, g, 1, 1, Palette::UiGreen);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) Piece(p, g, column, row, true);
    // The stars come after all nine blue pieces, because each sits on the upper right edge of its
    // piece and a later piece must not cover it.
    for (const auto& [column, row] : {std::pair{1, 0}, {0, 1}, {2, 1}, {1, 2}, {0, 0}, {2, 2}}) {
        const Vec2 c = g.Centre(column, row);
        Star(p, {c.x + g.cell() * 0.34f, c.y - g.cell() * 0.34f}, g.cell() * 0.17f, Palette::UiGold);
    }
    Piece(p, g, 3, 0, false);
    Piece(p, g, 3, 3, false);
    Piece(p, g, 1, 3, false);
    return UiSprite(image);
}

SpritePtr Won() {
    auto image = NewCanvas(static_cast<int>(kSize), static_cast<int>(kSize));
    Painter p(*image);
    const Grid g{3, 40, 5};
    Board(p, g);
    // Blue holds six cells and red three: (2, 0), (1, 2) and (2, 2).
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) Piece(p, g, column, row, !(row == 2 && column > 0) && !(row == 0 && column == 2));
    // The darker star goes first, 2 pixels down and to the right, and shows as a shadow. Its
    // lowest tips reach about 39.8, just above the board's top at 40.
    Star(p, {kSize / 2 + 2, 22}, 22, Palette::UiGoldDark);
    Star(p, {kSize / 2, 20}, 20, Palette::UiGold);
    return UiSprite(image);
}

}  // namespace

// Each call draws all six anew, and the position in the array tells the pictures apart.
std::array<SpritePtr, 6> DrawHintPictures() { return {Sides(), Targets(), Copy(), Jump(), Takeover(), Won()}; }

}  // namespace Tessil::Art
