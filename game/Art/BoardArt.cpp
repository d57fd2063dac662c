#include "Art/BoardArt.h"

#include <cmath>

#include "Art/Palette.h"
#include "engine/Render/Painter.h"

namespace Tessil::Art {

namespace {

using engine::Color;
using engine::Painter;
using engine::Rect;
using engine::Vec2;

constexpr float kPixelsPerUnit = 200;  // sharp at 1080x1920 with the board filling the width

engine::ImagePtr NewImage(float worldW, float worldH) {
    return std::make_shared<engine::Image>(static_cast<int>(std::lround(worldW * kPixelsPerUnit)),
                                           static_cast<int>(std::lround(worldH * kPixelsPerUnit)));
}

engine::SpritePtr ToSprite(engine::ImagePtr image) { return engine::Sprite::FromImage(std::move(image), kPixelsPerUnit); }

struct Tint {
    Color face, shade;
};

Tint CellTint(int index) {
    switch (index) {
        case 1: return {Palette::CopyTarget, Palette::CopyShade};
        case 2: return {Palette::JumpTarget, Palette::JumpShade};
        case 3: return {Palette::Brick, Palette::BrickShade};
        case 4: return {Palette::Selected, Palette::SelectedShade};
        default: return {Palette::Cell, Palette::CellShade};
    }
}

engine::SpritePtr SquareCell(int index) {
    auto image = NewImage(kSquareCellSize, kSquareCellSize);
    Painter p(*image);
    const float w = static_cast<float>(image->width()), h = static_cast<float>(image->height());
    const Tint t = CellTint(index);
    const float r = w * 0.18f;
    // A soft bevel: the shade below, the face slightly raised.
    p.FillRoundedRect({0, h * 0.04f, w, h * 0.96f}, r, t.shade);
    p.FillRoundedRect({0, 0, w, h * 0.92f}, r, t.face);
    if (index == 3) {
        // Brick: two rows of mortar lines.
        const Color mortar = Palette::BrickShade;
        p.StrokePolyline({{w * 0.08f, h * 0.46f}, {w * 0.92f, h * 0.46f}}, w * 0.05f, mortar, false);
        p.StrokePolyline({{w * 0.5f, h * 0.08f}, {w * 0.5f, h * 0.46f}}, w * 0.05f, mortar, false);
        p.StrokePolyline({{w * 0.28f, h * 0.46f}, {w * 0.28f, h * 0.86f}}, w * 0.05f, mortar, false);
        p.StrokePolyline({{w * 0.72f, h * 0.46f}, {w * 0.72f, h * 0.86f}}, w * 0.05f, mortar, false);
        p.FillRoundedRect({w * 0.1f, h * 0.08f, w * 0.34f, h * 0.08f}, h * 0.04f, Palette::BrickLight);
    } else {
        // A highlight along the top edge.
        Color gloss = Color::White();
        gloss.a = 0.35f;
        p.FillRoundedRect({w * 0.12f, h * 0.07f, w * 0.76f, h * 0.12f}, h * 0.06f, gloss);
    }
    return ToSprite(image);
}

std::vector<Vec2> Hexagon(float cx, float cy, float rx, float ry) {
    std::vector<Vec2> points;
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 3.0f;
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return points;
}

engine::SpritePtr HexCell(int index) {
    auto image = NewImage(kHexCellWidth, kHexCellHeight);
    Painter p(*image);
    const float w = static_cast<float>(image->width()), h = static_cast<float>(image->height());
    const Tint t = CellTint(index);
    p.FillPolygon(Hexagon(w / 2, h * 0.52f, w / 2, h * 0.48f), t.shade);
    p.FillPolygon(Hexagon(w / 2, h * 0.48f, w / 2 * 0.97f, h * 0.46f), t.face);
    if (index == 3) {
        p.FillPolygon(Hexagon(w / 2, h * 0.48f, w * 0.28f, h * 0.26f), Palette::BrickShade);
        p.FillPolygon(Hexagon(w / 2, h * 0.45f, w * 0.24f, h * 0.21f), Palette::BrickLight);
    } else {
        Color gloss = Color::White();
        gloss.a = 0.35f;
        p.FillRoundedRect({w * 0.3f, h * 0.1f, w * 0.4f, h * 0.09f}, h * 0.045f, gloss);
    }
    return ToSprite(image);
}

engine::SpritePtr Background() {
    auto image = std::make_shared<engine::Image>(256, 456);
    Painter p(*image);
    p.FillRoundedRect({0, 0, 256, 456}, 0, Palette::Background);
    p.FillRadialGradient({128, 200}, 260, Palette::BackgroundGlow, Palette::Background);
    // 9.3 x 16.6 world units: covers the view at the default camera size and through the start zoom,
    // and small enough for the renderer to keep a copy at screen size instead of scaling it every frame.
    return engine::Sprite::FromImage(image, 256.0f / 9.3f);
}

}  // namespace

BoardArt DrawBoardArt() {
    BoardArt art;
    for (int i = 0; i < 5; ++i) {
        art.squareCells[static_cast<size_t>(i)] = SquareCell(i);
        art.hexCells[static_cast<size_t>(i)] = HexCell(i);
    }
    art.background = Background();
    return art;
}

BacteriumArt DrawBacteriumArt(bool blue) {
    const Color body = blue ? Palette::Blue : Palette::Red;
    const Color dark = blue ? Palette::BlueDark : Palette::RedDark;
    const Color light = blue ? Palette::BlueLight : Palette::RedLight;
    BacteriumArt art;
    {
        auto image = NewImage(kBacteriumSize, kBacteriumSize);
        Painter p(*image);
        const float s = static_cast<float>(image->width());
        // The shade peeks out below the face; the face's light comes from the upper left, so its
        // gradient is centred there but filled only inside the face's own circle.
        p.FillCircle({s / 2, s / 2 + s * 0.025f}, s * 0.465f, dark);
        p.FillCircle({s / 2, s / 2 - s * 0.01f}, s * 0.45f,
                     engine::Gradient::Radial({s * 0.40f, s * 0.34f}, s * 0.62f, light, body));
        Color gloss = Color::White();
        gloss.a = 0.55f;
        p.FillEllipse({s * 0.36f, s * 0.24f}, s * 0.12f, s * 0.07f, gloss);
        art.body = ToSprite(image);
    }
    {
        auto image = NewImage(0.16f, 0.16f);
        Painter p(*image);
        const float s = static_cast<float>(image->width());
        p.FillCircle({s / 2, s / 2}, s * 0.45f, Palette::Eye);  // its soft rim inside the image
        p.FillCircle({s * 0.56f, s * 0.56f}, s * 0.26f, Palette::Pupil);
        p.FillCircle({s * 0.48f, s * 0.46f}, s * 0.08f, Palette::Eye);
        art.eye = ToSprite(image);
    }
    {
        auto image = NewImage(0.16f, 0.16f);
        Painter p(*image);
        const float s = static_cast<float>(image->width());
        p.FillEllipse({s / 2, s / 2}, s * 0.46f, s * 0.16f, dark);
        art.eyelid = ToSprite(image);
    }
    {
        // The sleeve: a tapered tongue of the body's colour, pivot at its root on the left.
        auto image = NewImage(0.8f, 0.36f);
        Painter p(*image);
        const float w = static_cast<float>(image->width()), h = static_cast<float>(image->height());
        Color c = body;
        c.a = 0.85f;
        p.FillPolygon({{0, h * 0.15f}, {w * 0.8f, h * 0.32f}, {w * 0.8f, h * 0.68f}, {0, h * 0.85f}}, c);
        p.FillCircle({w * 0.8f, h * 0.5f}, h * 0.2f, c);
        art.sleeve = ToSprite(image);
        art.sleeve->pivot = {0.0f, 0.5f};
    }
    {
        auto image = NewImage(0.22f, 0.22f);
        Painter p(*image);
        const float s = static_cast<float>(image->width());
        // Light with a dark rim: the letters float over light cells as well as the dark backdrop.
        const std::vector<Vec2> letter{{s * 0.25f, s * 0.25f}, {s * 0.75f, s * 0.25f}, {s * 0.25f, s * 0.75f}, {s * 0.75f, s * 0.75f}};
        p.StrokePolyline(letter, s * 0.22f, Rgb(24, 44, 84, 220), false);
        p.StrokePolyline(letter, s * 0.11f, Rgb(230, 240, 255), false);
        art.sleepZ = ToSprite(image);
    }
    return art;
}

}  // namespace Tessil::Art
