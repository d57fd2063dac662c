// The two stock profile pictures: the default player (a friendly figure on
// Blue) and the computer (a robot face on Red, the side it plays). Both are
// round, 256 x 256, with a white rim so they sit well on any panel.
#include <numbers>

#include "Art/ArtCanvas.h"
#include "Art/Palette.h"
#include "Art/UiArtParts.h"

namespace Tessil::Art {

namespace {

using engine::Color;
using engine::Gradient;
using engine::Image;
using engine::Painter;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSize = 256;
constexpr Vec2 kCenter{128, 128};

// Background disc and white rim; returns the inner radius.
float Badge(Painter& p, Color light, Color base) {
    p.FillCircle(kCenter, 126, Palette::UiWhite);
    p.FillCircle(kCenter, 116, Shade(base, 0.8f));
    p.FillCircle({kCenter.x, kCenter.y - 3}, 113, Gradient::Radial({110, 86}, 150, light, base));
    return 113;
}

// Keeps only what lies inside the disc of `radius` (figures overflow it at the bottom).
void ClipToDisc(Image& image, float radius) {
    Image disc(image.width(), image.height());
    Painter(disc).FillCircle(kCenter, radius, Color::White());
    auto& px = image.pixels();
    for (size_t i = 0; i < px.size(); ++i) px[i].a = static_cast<uint8_t>((px[i].a * disc.pixels()[i].a + 127) / 255);
}

SpritePtr DefaultAvatar() {
    auto image = NewCanvas(kSize, kSize);
    Painter p(*image);
    const float r = Badge(p, Palette::UiBlueLight, Palette::UiBlue);
    // The figure on its own layer, clipped to the disc, then laid over the badge.
    auto figure = NewCanvas(kSize, kSize);
    Painter f(*figure);
    const Color body = Shade(Palette::BlueLight, 1.45f);
    f.FillEllipse({128, 236}, 78, 66, body);
    f.FillCircle({128, 112}, 46, body);
    ClipToDisc(*figure, r);
    Stamp(*image, *figure, {0, 5}, WithAlpha(Palette::BlueDark, 0.45f));
    p.DrawImage(*figure, {0, 0, kSize, kSize});
    // A gloss across the top of the disc.
    p.FillEllipse({104, 58}, 52, 22, WithAlpha(Palette::UiWhite, 0.22f));
    return UiSprite(image);
}

SpritePtr BotAvatar() {
    auto image = NewCanvas(kSize, kSize);
    Painter p(*image);
    Badge(p, Palette::UiRedLight, Palette::UiRed);
    const Color metal = Palette::UiWhite, metalShade = Palette::UiGrey;
    // Antenna and ears behind the head.
    p.StrokePolyline({{128, 70}, {128, 40}}, 9, metalShade);
    p.FillCircle({128, 36}, 13, Palette::UiGoldDark);
    p.FillCircle({128, 34}, 11, Palette::UiGold);
    p.FillCircle({124, 30}, 4, WithAlpha(Palette::UiWhite, 0.8f));
    for (float x : {44.0f, 190.0f}) {
        p.FillRoundedRect({x, 104, 22, 54}, 10, Palette::UiGreyDark);
        p.FillRoundedRect({x + 2, 104, 18, 48}, 9, metalShade);
    }
    // Head.
    p.FillRoundedRect({58, 70, 140, 128}, 40, WithAlpha(Palette::UiShadow, 0.4f));
    p.FillRoundedRect({56, 66, 144, 126}, 40, Palette::UiGreyDark);
    p.FillRoundedRect({56, 62, 144, 122}, 40, Gradient::Linear({0, 62}, {0, 184}, metal, metalShade));
    // Face screen.
    const Color screen = Palette::UiInk, glow = Palette::Selected;
    p.FillRoundedRect({74, 84, 108, 82}, 26, screen);
    p.FillRoundedRect({80, 88, 96, 22}, 11, WithAlpha(Palette::UiWhite, 0.08f));
    for (float x : {104.0f, 152.0f}) {
        p.FillCircle({x, 118}, 14, WithAlpha(glow, 0.3f));
        p.FillCircle({x, 118}, 10, glow);
        p.FillCircle({x - 3, 114}, 3.5f, Palette::UiWhite);
    }
    p.StrokePolyline(Arc({128, 132}, 20, 16, kPi * 0.15f, kPi * 0.85f, 12), 6, glow);
    // Cheeks and bolts.
    p.FillEllipse({86, 150}, 8, 5, WithAlpha(Palette::RedLight, 0.8f));
    p.FillEllipse({170, 150}, 8, 5, WithAlpha(Palette::RedLight, 0.8f));
    p.FillEllipse({110, 74}, 34, 6, WithAlpha(Palette::UiWhite, 0.7f));
    p.FillEllipse({104, 56}, 50, 20, WithAlpha(Palette::UiWhite, 0.16f));
    return UiSprite(image);
}

}  // namespace

void DrawAvatars(UiArt& art) {
    art.avatarDefault = DefaultAvatar();
    art.avatarBot = BotAvatar();
}

}  // namespace Tessil::Art
