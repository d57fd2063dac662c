// The emote faces: a round sunny bacterium (the board's jump-target yellow,
// so it belongs to neither side) with a different face and prop for each
// emote. 160 x 160, in Emote order: Hello, Laugh, Cry, Angry, Think,
// ThumbsUp, GoodLuck, Thanks, Wow, Oops.
#include <cmath>
#include <numbers>
#include <tuple>

#include "Art/ArtCanvas.h"
#include "Art/Palette.h"
#include "Art/UiArtParts.h"

namespace Tessil::Art {

namespace {

using engine::Color;
using engine::Gradient;
using engine::Painter;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSize = 160;
// Set below the middle of the canvas to leave room above for props. The lowest edge is the
// shadow's: 88 + 5 + 63 = 156 of 160.
constexpr Vec2 kFace{80, 88};
constexpr float kRadius = 62;
constexpr Color kInk = Palette::UiInk;
// Shade isn't constexpr, so this is a plain const, and faces should be drawn only once static
// initialisation is done.
const Color kTear = Shade(Palette::Selected, 1.2f);

// Must come first in each face, as everything else is painted over it. The dark disc ends at y 152
// and the lit one at 146, while both start at 28, so the rim shows as a crescent at the bottom.
void Body(Painter& p, Color light, Color base, Color dark) {
    p.FillCircle({kFace.x, kFace.y + 5}, kRadius + 1, WithAlpha(Palette::UiShadow, 0.35f));
    p.FillCircle({kFace.x, kFace.y + 2}, kRadius, dark);
    p.FillCircle({kFace.x, kFace.y - 1}, kRadius - 3, Gradient::Radial({kFace.x - 18, kFace.y - 26}, kRadius * 1.3f, light, base));
    p.FillEllipse({kFace.x - 22, kFace.y - 40}, 18, 10, WithAlpha(Palette::UiWhite, 0.55f));
}

void SunnyBody(Painter& p) { Body(p, Shade(Palette::JumpTarget, 1.4f), Palette::JumpTarget, Palette::JumpShade); }

// look shifts the pupil by a quarter of r across and a fifth of r down per unit, y growing
// downwards. The pupil's radius is 0.6 r, so the shift must stay within 0.4 r to keep it inside
// the white: r 12 with {1, -1.2} shifts 4.2 and reaches 11.4.
void OpenEye(Painter& p, Vec2 c, float r = 12, Vec2 look = {1, 1}) {
    p.FillCircle(c, r, Palette::UiWhite);
    p.FillCircle({c.x + look.x * r * 0.25f, c.y + look.y * r * 0.2f}, r * 0.6f, kInk);
    p.FillCircle({c.x + look.x * r * 0.25f - r * 0.18f, c.y + look.y * r * 0.2f - r * 0.2f}, r * 0.2f, Palette::UiWhite);
}
void OpenEyes(Painter& p, float r = 12, Vec2 look = {1, 1}) {
    OpenEye(p, {60, 76}, r, look);
    OpenEye(p, {100, 76}, r, look);
}
// Closed in a smile: an upward arc.
void HappyEyes(Painter& p, float y = 78) {
    // With y down, negative angles are the upper half of the ellipse, so the line arches upwards.
    // Its top is at y - 5.
    for (float x : {60.0f, 100.0f}) p.StrokePolyline(Arc({x, y + 4}, 10, 9, -kPi * 0.95f, -kPi * 0.05f, 10), 6, kInk);
}
void Cheeks(Painter& p, float alpha = 0.55f) {
    p.FillEllipse({44, 100}, 10, 6, WithAlpha(Palette::Red, alpha));
    p.FillEllipse({116, 100}, 10, 6, WithAlpha(Palette::Red, alpha));
}
void Smile(Painter& p, float width = 20, float depth = 12) {
    // Positive angles take the lower half, so the corners turn up. depth is the vertical radius:
    // the default mouth reaches down to 98 + 12 = 110.
    p.StrokePolyline(Arc({80, 98}, width, depth, kPi * 0.15f, kPi * 0.85f, 12), 6, kInk);
}
// An open laughing mouth: a half disc with a tongue.
void OpenMouth(Painter& p, Vec2 c, float rx, float ry) {
    // The half ellipse hangs below c, which is the middle of the mouth's straight upper edge.
    std::vector<Vec2> mouth = Arc(c, rx, ry, 0, kPi, 16);
    p.FillPolygon(mouth, Palette::RedDark);
    p.FillEllipse({c.x, c.y + ry * 0.72f}, rx * 0.55f, ry * 0.3f, Palette::RedLight);
    // Drawn last because the tongue reaches 1.02 ry, a hair past the lip; the outline covers that.
    p.StrokePolyline(mouth, 4, kInk, true);
}
// top is the tip. The drop hangs 2.13 times size below it, about 21 pixels for size 10.
void Tear(Painter& p, Vec2 top, float size) {
    p.FillPolygon({{top.x, top.y}, {top.x + size * 0.7f, top.y + size * 1.2f}, {top.x - size * 0.7f, top.y + size * 1.2f}}, kTear);
    p.FillCircle({top.x, top.y + size * 1.35f}, size * 0.78f, kTear);
    p.FillCircle({top.x - size * 0.25f, top.y + size * 1.2f}, size * 0.22f, WithAlpha(Palette::UiWhite, 0.8f));
}
void Hand(Painter& p, Vec2 c, float r) {
    p.FillCircle({c.x, c.y + 2}, r, Palette::JumpShade);
    p.FillCircle(c, r - 2, Shade(Palette::JumpTarget, 1.15f));
}
// c lies between the two lobes, not in the heart's middle: the shape runs from 0.56 s above it to
// 1.25 s below.
void Heart(Painter& p, Vec2 c, float s, Color color) {
    p.FillCircle({c.x - s * 0.5f, c.y}, s * 0.56f, color);
    p.FillCircle({c.x + s * 0.5f, c.y}, s * 0.56f, color);
    p.FillPolygon({{c.x - s * 1.04f, c.y + s * 0.15f}, {c.x + s * 1.04f, c.y + s * 0.15f}, {c.x, c.y + s * 1.25f}}, color);
    p.FillCircle({c.x - s * 0.62f, c.y - s * 0.15f}, s * 0.18f, WithAlpha(Palette::UiWhite, 0.7f));
}

// Each face starts on its own empty canvas, so a draw function must paint the body itself and
// can't disturb another face.
SpritePtr Face(void (*draw)(Painter&)) {
    auto image = NewCanvas(kSize, kSize);
    Painter p(*image);
    draw(p);
    return UiSprite(image);
}

void Hello(Painter& p) {
    SunnyBody(p);
    OpenEyes(p);
    Cheeks(p);
    OpenMouth(p, {80, 100}, 16, 14);
    Hand(p, {128, 58}, 17);
    // Two arcs of motion outside the hand's radius of 17, from just past straight up round to the
    // right. The wider one ends near x 158, just inside the canvas.
    for (float r : {24.0f, 31.0f}) p.StrokePolyline(Arc({128, 58}, r, r, -kPi * 0.52f, -kPi * 0.15f, 8), 4.5f, Palette::UiWhite);
}

void Laugh(Painter& p) {
    SunnyBody(p);
    HappyEyes(p, 72);
    Cheeks(p, 0.7f);
    OpenMouth(p, {80, 96}, 28, 26);
    Tear(p, {34, 72}, 7);
    Tear(p, {126, 72}, 7);
}

void Cry(Painter& p) {
    Body(p, Shade(Palette::JumpTarget, 1.4f), Shade(Palette::JumpTarget, 0.96f), Palette::JumpShade);
    // Eyebrows up in the middle.
    p.StrokePolyline({{46, 58}, {68, 52}}, 5, kInk);
    // The other brow mirrored about x = 80: 46 becomes 114 and 68 becomes 92.
    p.StrokePolyline({{114, 58}, {92, 52}}, 5, kInk);
    OpenEyes(p, 11, {0, -1});
    // Streams down the cheeks.
    for (float x : {60.0f, 100.0f}) p.FillRoundedRect({x - 6, 86, 12, 50}, 6, WithAlpha(kTear, 0.9f));
    // The upper half of the ellipse, so the corners turn down. Drawn after the streams, which its
    // ends touch.
    p.StrokePolyline(Arc({80, 122}, 18, 12, -kPi * 0.85f, -kPi * 0.15f, 12), 6, kInk);
}

void Angry(Painter& p) {
    // Calls Body directly, since this face turns red instead of yellow.
    Body(p, Shade(Palette::RedLight, 1.1f), Shade(Palette::Red, 1.2f), Palette::RedDark);
    // The inner ends are lower than the outer ones, 68 against 56, which makes the frown; Cry
    // slopes its brows the other way.
    p.StrokePolyline({{42, 56}, {70, 68}}, 8, kInk);
    p.StrokePolyline({{118, 56}, {90, 68}}, 8, kInk);
    // Opposite look values turn both pupils towards the nose.
    OpenEye(p, {60, 80}, 10, {0.6f, 0});
    OpenEye(p, {100, 80}, 10, {-0.6f, 0});
    p.StrokePolyline(Arc({80, 118}, 18, 10, -kPi * 0.85f, -kPi * 0.15f, 12), 7, kInk);
    // A little steam puff.
    for (auto [x, y, r] : {std::tuple{128.0f, 26.0f, 9.0f}, {140.0f, 18.0f, 7.0f}, {146.0f, 30.0f, 6.0f}})
        p.FillCircle({x, y}, r, WithAlpha(Palette::UiWhite, 0.9f));
}

void Think(Painter& p) {
    SunnyBody(p);
    p.StrokePolyline({{48, 58}, {70, 60}}, 5, kInk);
    p.StrokePolyline({{90, 54}, {112, 50}}, 5, kInk);
    OpenEyes(p, 12, {1, -1.2f});
    p.StrokePolyline({{68, 108}, {96, 102}}, 6, kInk);
    Hand(p, {64, 132}, 14);
    // Thought bubbles growing from 5 to 9 on their way up. The last spans y 1 to 19, so there is
    // no room to move it higher.
    for (auto [x, y, r] : {std::tuple{124.0f, 40.0f, 5.0f}, {136.0f, 26.0f, 7.0f}, {148.0f, 10.0f, 9.0f}})
        p.FillCircle({x, y}, r, Palette::UiWhite);
}

void ThumbsUp(Painter& p) {
    SunnyBody(p);
    HappyEyes(p, 74);
    Cheeks(p);
    Smile(p, 22, 14);
    // A fist with its thumb raised.
    const Color skin = Shade(Palette::JumpTarget, 1.15f), edge = Palette::JumpShade;
    // The thumb goes first so that the fist covers its lower end; each part is an edge shape with
    // a smaller skin shape on top.
    p.FillRoundedRect({116, 58, 20, 46}, 10, edge);
    p.FillRoundedRect({118, 60, 16, 42}, 8, skin);
    p.FillRoundedRect({102, 90, 50, 48}, 14, edge);
    p.FillRoundedRect({105, 92, 44, 43}, 12, skin);
    for (float y : {104.0f, 116.0f}) p.StrokePolyline({{108, y}, {128, y}}, 3, WithAlpha(edge, 0.9f));
}

void GoodLuck(Painter& p) {
    SunnyBody(p);
    // A wink: one open eye, and the smiling arc in place of the other.
    OpenEye(p, {60, 76});
    p.StrokePolyline(Arc({100, 80}, 10, 8, -kPi * 0.95f, -kPi * 0.05f, 10), 6, kInk);
    Cheeks(p);
    Smile(p);
    // A four-leaf clover.
    const Vec2 c{130, 34};
    p.StrokePolyline({{c.x, c.y}, {c.x + 6, c.y + 20}, {c.x + 2, c.y + 30}}, 4, Palette::UiGreenDark);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi / 4 + static_cast<float>(i) * kPi / 2;
        // Leaves sit on the diagonals, 9 * cos 45° = 6.4 away on each axis, and all point down, as
        // Heart can't turn. A heart of size 7 hangs mostly below its c, so the 3 pixels upwards
        // bring the group back around the stem's top.
        Heart(p, {c.x + 9 * std::cos(a), c.y + 9 * std::sin(a) - 3}, 7, Palette::UiGreen);
    }
    p.FillCircle(c, 3, Palette::UiGreenDark);
}

void Thanks(Painter& p) {
    SunnyBody(p);
    HappyEyes(p);
    Cheeks(p, 0.75f);
    Smile(p, 16, 10);
    Heart(p, {128, 36}, 15, Palette::Red);
}

void Wow(Painter& p) {
    SunnyBody(p);
    p.StrokePolyline(Arc({58, 60}, 12, 8, -kPi * 0.9f, -kPi * 0.1f, 8), 5, kInk);
    p.StrokePolyline(Arc({102, 60}, 12, 8, -kPi * 0.9f, -kPi * 0.1f, 8), 5, kInk);
    // A zero look centres the pupils for a stare, in eyes larger than the default 12.
    OpenEye(p, {58, 80}, 15, {0, 0});
    OpenEye(p, {102, 80}, 15, {0, 0});
    p.FillEllipse({80, 116}, 11, 14, kInk);
    p.FillEllipse({80, 121}, 6, 6, Palette::RedDark);
    for (auto [x, y, s] : {std::tuple{20.0f, 36.0f, 9.0f}, {140.0f, 30.0f, 11.0f}}) {
        // A four-pointed sparkle: tips at distance s alternate with notches at 0.3 s on both axes,
        // 9 and 2.7 for the first.
        p.FillPolygon({{x, y - s}, {x + s * 0.3f, y - s * 0.3f}, {x + s, y}, {x + s * 0.3f, y + s * 0.3f}, {x, y + s},
                       {x - s * 0.3f, y + s * 0.3f}, {x - s, y}, {x - s * 0.3f, y - s * 0.3f}},
                      Palette::UiWhite);
    }
}

void Oops(Painter& p) {
    SunnyBody(p);
    // Squeezed eyes: > <
    p.StrokePolyline({{50, 68}, {66, 78}, {50, 88}}, 6, kInk);
    p.StrokePolyline({{110, 68}, {94, 78}, {110, 88}}, 6, kInk);
    Cheeks(p);
    std::vector<Vec2> wave;
    for (int i = 0; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16;
        // One and a half waves over 36 pixels: the sine is zero at both ends, so the mouth starts
        // and stops at y 110 and swings 4 either way.
        wave.push_back({62 + 36 * t, 110 + 4 * std::sin(t * 3 * kPi)});
    }
    p.StrokePolyline(wave, 6, kInk);
    Tear(p, {134, 36}, 10);
}

}  // namespace

// The position in this list is the emote's index, so a new face must go in at its enum place. If
// the array is made larger without adding a face, the last entries are null sprites with no
// compile error.
std::array<SpritePtr, 10> DrawEmoteFaces() {
    return {Face(Hello), Face(Laugh),    Face(Cry),      Face(Angry),  Face(Think),
            Face(ThumbsUp), Face(GoodLuck), Face(Thanks), Face(Wow), Face(Oops)};
}

}  // namespace Tessil::Art
