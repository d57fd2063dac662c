// A map's picture for the map list, laid out the way the board lays out its
// cells (the same column and row steps, the same hexagon stagger), so the
// icon shows the board the player will get.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Art/ArtCanvas.h"
#include "Art/BoardArt.h"
#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "rules/Maps/Map.h"

namespace Tessil::Art {

namespace {

using engine::Color;
using engine::Gradient;
using engine::Painter;
using engine::Vec2;

// The inset leaves room around the plate for its shadow, and the padding then keeps the cells off
// the plate's edge.
constexpr float kIconSize = kMapIconSize, kPlateInset = 5, kPadding = 20;
// The board's steps between cells, in world units (ModuleBoard's defaults).
constexpr float kSquareStepX = 0.77f, kSquareStepY = 0.76f;
// Half a hexagon row: two of these steps make the full 0.66 of kHexCellHeight.
constexpr float kHexStepX = 0.59f, kHexStepY = 0.33f;

struct PlacedCell {
    Vec2 center;  // world units, y up
    // The map's own character: 's' is a hole, 'x' a brick, '1' a Blue piece, '2' a Red one;
    // anything else is drawn as a plain cell.
    char16_t kind;
};

// The board's own walk: x steps per column; a row ends one step down; hexagon columns
// alternate half a cell down and back up, carrying on from the row before.
std::vector<PlacedCell> PlaceCells(const Maps::Map& map) {
    const bool hex = map.Type() == Maps::Map::Types::Hexagons;
    const float stepX = hex ? kHexStepX : kSquareStepX, stepY = hex ? kHexStepY : kSquareStepY;
    std::vector<PlacedCell> cells;
    float x = 0, y = 0;
    int column = 0;
    for (char16_t c : map.Chars()) {
        if (c == u'\n') {
            x = 0;
            y -= stepY;
            column = 0;
            continue;
        }
        // The y step comes before the cell is stored, so column 0 already sits half a cell down. A
        // row of three lands at -0.33, 0, -0.33; the newline then takes y to -0.66 and the next
        // row starts at -0.99, a full 0.66 below the first.
        if (hex) y += column % 2 == 0 ? -stepY : stepY;
        x += stepX;
        cells.push_back({{x, y}, c});
        ++column;
    }
    return cells;
}

// The first corner lies at angle 0, straight to the right, which gives the flat top. The flat
// sides are at sin 60°, so the shape is only about 0.87 of 2 * ry tall and a gap stays between
// rows.
std::vector<Vec2> Hexagon(Vec2 c, float rx, float ry) {
    std::vector<Vec2> points;
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 3;
        points.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return points;
}

void Plate(Painter& p) {
    const float s = kIconSize - 2 * kPlateInset;
    p.FillRoundedRect({kPlateInset, kPlateInset + 4, s, s}, 30, WithAlpha(Palette::UiShadow, 0.5f));
    p.FillRoundedRect({kPlateInset, kPlateInset, s, s}, 30, Palette::UiWhite);
    // The radius shrinks with the 5 px inset, from 30 to 25, so the white rim keeps an even width
    // round the corners.
    p.FillRoundedRect({kPlateInset + 5, kPlateInset + 5, s - 10, s - 10}, 25,
                      Gradient::Radial({kIconSize / 2, kIconSize * 0.4f}, kIconSize * 0.7f, Palette::BackgroundGlow, Palette::Background));
}

}  // namespace

SpritePtr DrawMapIcon(const Maps::Map& map) {
    auto image = NewCanvas(static_cast<int>(kIconSize), static_cast<int>(kIconSize));
    Painter p(*image);
    Plate(p);
    const std::vector<PlacedCell> cells = PlaceCells(map);
    // With no cells the bounds below would keep their starting extremes and the scale would be
    // meaningless.
    if (cells.empty()) return UiSprite(image);
    const bool hex = map.Type() == Maps::Map::Types::Hexagons;
    const float cellW = hex ? kHexCellWidth : kSquareCellSize, cellH = hex ? kHexCellHeight : kSquareCellSize;
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest(), minY = minX, maxY = maxX;
    // Holes count towards the bounds too, so a map edged with holes keeps its full outline and is
    // not zoomed in.
    for (const PlacedCell& c : cells) {
        minX = std::min(minX, c.center.x);
        maxX = std::max(maxX, c.center.x);
        minY = std::min(minY, c.center.y);
        maxY = std::max(maxY, c.center.y);
    }
    // The bounds run between cell centres; one more cell adds the half that sticks out on each
    // side.
    const float boardW = maxX - minX + cellW, boardH = maxY - minY + cellH;
    const float room = kIconSize - 2 * (kPlateInset + kPadding);
    // One scale for both axes, set by the longer side. For 8 x 8 squares the board is 6.13 wide
    // and 6.06 high, so 220 px of room gives about 35.9 px a unit and cells of about 26.6 px.
    const float scale = room / std::max(boardW, boardH);
    const Vec2 middle{(minX + maxX) / 2, (minY + maxY) / 2};
    auto toPixels = [&](Vec2 world) {
        // World y points up and picture y down, hence the minus.
        return Vec2{kIconSize / 2 + (world.x - middle.x) * scale, kIconSize / 2 - (world.y - middle.y) * scale};
    };
    const float w = cellW * scale, h = cellH * scale;
    // At least one pixel, so the lower edge still shows on maps with many small cells.
    const float lip = std::max(1.0f, h * 0.08f);
    for (const PlacedCell& cell : cells) {
        if (cell.kind == u's') continue;  // a hole: the plate shows through
        const Vec2 c = toPixels(cell.center);
        const bool brick = cell.kind == u'x';
        const Color face = brick ? Palette::Brick : Palette::Cell, shade = brick ? Palette::BrickShade : Palette::CellShade;
        if (hex) {
            p.FillPolygon(Hexagon({c.x, c.y + lip / 2}, w / 2, h / 2), shade);
            p.FillPolygon(Hexagon({c.x, c.y - lip / 2}, w / 2 * 0.97f, h / 2 - lip / 2), face);
        } else {
            const float r = w * 0.2f;
            // The shade sits one lip lower than the face, and both are shortened by a lip, so
            // together they fill exactly the w x h cell.
            p.FillRoundedRect({c.x - w / 2, c.y - h / 2 + lip, w, h - lip}, r, shade);
            p.FillRoundedRect({c.x - w / 2, c.y - h / 2, w, h - lip}, r, face);
        }
        if (brick) p.FillRoundedRect({c.x - w * 0.25f, c.y - h * 0.28f, w * 0.5f, h * 0.12f}, h * 0.06f, Palette::BrickLight);
        if (cell.kind == u'1' || cell.kind == u'2') {
            const bool blue = cell.kind == u'1';
            const float r = std::min(w, h) * 0.36f;
            // Half a lip up is the centre of the face, not of the whole cell.
            const Vec2 piece{c.x, c.y - lip / 2};
            // The dark disc reaches 1.1 r below the centre and the lit one 0.85 r, leaving a
            // crescent of shade underneath.
            p.FillCircle({piece.x, piece.y + r * 0.1f}, r, blue ? Palette::BlueDark : Palette::RedDark);
            p.FillCircle({piece.x, piece.y - r * 0.05f}, r * 0.9f,
                         Gradient::Radial({piece.x - r * 0.3f, piece.y - r * 0.4f}, r * 1.2f, blue ? Palette::BlueLight : Palette::RedLight,
                                          blue ? Palette::Blue : Palette::Red));
        }
    }
    return UiSprite(image);
}

}  // namespace Tessil::Art
