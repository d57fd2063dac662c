// The store's icons: a round badge (white rim, a disc in one of the board's
// colours) with a bacterium on it, cut off by the rim at the bottom like a
// portrait. Every body's head is at the same height (kHeadTop), so the hats
// of ItemHats.cpp sit on any of them.
#include <cmath>
#include <numbers>

#include "Art/ArtCanvas.h"
#include "Art/ItemArtParts.h"
#include "Art/Palette.h"

namespace Tessil::Art::Items {

namespace {

using engine::Color;
using engine::Gradient;
using engine::Image;
using engine::Painter;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Vec2 kCenter{128, 128};
constexpr float kInner = 113;  // the badge's disc inside its rim
// The centre lies one body radius under kHeadTop, so the 86 here must match kBodyRadius or the
// head leaves the height the hats expect. The body then ends near 158 + 86 = 244, below the disc's
// lower edge at 238, and is cut off there.
constexpr Vec2 kBody{128, kHeadTop + 86};
constexpr float kBodyRadius = 86;
constexpr Color kInk = Palette::UiInk;

// `light` and `base` are the two ends of the gradients; `dark` serves for the membrane, the cilia
// and the badge's inner edge.
struct Hue {
    Color light, base, dark;
};
constexpr Hue kBlue{Palette::BlueLight, Palette::Blue, Palette::BlueDark};
constexpr Hue kRed{Palette::RedLight, Palette::Red, Palette::RedDark};
constexpr Hue kGreen{Palette::UiGreenLight, Palette::CopyTarget, Palette::UiGreenDark};
constexpr Hue kYellow{Palette::UiGoldLight, Palette::JumpTarget, Palette::JumpShade};
constexpr Hue kSky{Palette::UiBlueLight, Palette::Selected, Palette::SelectedShade};
constexpr Hue kBrick{Palette::BrickLight, Palette::Brick, Palette::BrickShade};
constexpr Hue kPaper{Palette::UiWhite, Palette::Cell, Palette::CellShade};

// A wobbly outline, as a cell under the microscope is never quite round.
std::vector<Vec2> Blob(Vec2 c, float r, float wobble, int lobes, float phase) {
    std::vector<Vec2> points;
    constexpr int kSteps = 96;
    for (int i = 0; i < kSteps; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSteps;
        // The radius swings by `wobble` either way: 86 with 0.03 runs from about 83.4 to 88.6. A
        // whole number of lobes makes the outline meet itself without a step, and `phase` moves
        // the bumps round so that bodies differ.
        const float rr = r * (1 + wobble * std::sin(static_cast<float>(lobes) * a + phase));
        points.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return points;
}

// The badge behind the bacterium.
void Badge(Painter& p, const Hue& hue) {
    p.FillCircle(kCenter, 126, Palette::UiWhite);
    p.FillCircle(kCenter, 116, Shade(hue.dark, 0.85f));
    // The disc is 3 smaller than the dark circle under it and sits 3 higher, so the two touch at
    // the top and a dark crescent 6 deep is left at the bottom.
    p.FillCircle({kCenter.x, kCenter.y - 3}, kInner, Gradient::Radial({100, 80}, 160, Shade(hue.light, 1.2f), hue.base));
    // Little cells floating in the dish.
    p.FillCircle({58, 72}, 10, WithAlpha(Palette::UiWhite, 0.18f));
    p.FillCircle({200, 96}, 7, WithAlpha(Palette::UiWhite, 0.18f));
    p.FillCircle({186, 54}, 4, WithAlpha(Palette::UiWhite, 0.22f));
}

void ClipToDisc(Image& image) {
    Image disc(image.width(), image.height());
    // The same circle as the badge's disc; if either is moved alone, the figure spills over the
    // rim or stops short of it.
    Painter(disc).FillCircle({kCenter.x, kCenter.y - 3}, kInner, Color::White());
    auto& px = image.pixels();
    // Multiplies the two alphas and leaves the colours alone. Adding 127 rounds to the nearest
    // value: 200 under a mask of 128 gives 25727 / 255 = 100, and 255 under 255 stays 255.
    for (size_t i = 0; i < px.size(); ++i) px[i].a = static_cast<uint8_t>((px[i].a * disc.pixels()[i].a + 127) / 255);
}

// The bacterium's body on a layer of its own: outline, shading, a gloss and little cilia.
void Body(Painter& f, const Hue& hue, float phase = 0) {
    for (int i = 0; i < 9; ++i) {
        // Nine hairs spread over the upper half, from -0.95 to -0.05 pi, turned slightly by the
        // phase.
        const float a = -kPi * 0.95f + kPi * 0.9f * static_cast<float>(i) / 8 + phase * 0.05f;
        // The roots start 4 inside the radius. The membrane never shrinks below 83.4, so painted
        // afterwards it covers their ends at 82.
        const Vec2 from{kBody.x + std::cos(a) * (kBodyRadius - 4), kBody.y + std::sin(a) * (kBodyRadius - 4)};
        const Vec2 to{kBody.x + std::cos(a) * (kBodyRadius + 12), kBody.y + std::sin(a) * (kBodyRadius + 12)};
        f.StrokePolyline({from, to}, 5, hue.dark);
    }
    f.FillPolygon(Blob(kBody, kBodyRadius, 0.03f, 5, phase), hue.dark);
    // The inner blob is 5 smaller and 2 higher, which leaves the membrane about 3 thick on top and
    // 7 below. It needs the same phase, or the bumps of the two outlines wouldn't line up.
    f.FillPolygon(Blob({kBody.x, kBody.y - 2}, kBodyRadius - 5, 0.03f, 5, phase),
                  Gradient::Radial({kBody.x - 30, kBody.y - 44}, kBodyRadius * 1.4f, Shade(hue.light, 1.15f), hue.base));
    f.FillEllipse({kBody.x - 34, kBody.y - 56}, 22, 11, WithAlpha(Palette::UiWhite, 0.5f));
    // Organelles showing through the membrane.
    f.FillCircle({kBody.x + 50, kBody.y + 20}, 9, WithAlpha(hue.dark, 0.35f));
    f.FillCircle({kBody.x - 56, kBody.y + 30}, 6, WithAlpha(hue.dark, 0.3f));
}

// The face is placed from the head's top and the body's centre, so features fit any body that Body
// draws.
constexpr float kEyeY = kHeadTop + 62;
constexpr float kEyeDx = 30;
constexpr float kMouthY = kHeadTop + 102;

void Eye(Painter& p, Vec2 c, float r, Vec2 look = {0.3f, 0.3f}) {
    p.FillCircle(c, r + 2, WithAlpha(kInk, 0.5f));
    p.FillCircle(c, r, Palette::Eye);
    // `look` counts in half radii, positive to the right and down. With a pupil of 0.55 r, a look
    // up to 0.9 long keeps it inside the eye; the default moves it 2.55 pixels each way for a
    // radius of 17.
    const Vec2 pupil{c.x + look.x * r * 0.5f, c.y + look.y * r * 0.5f};
    p.FillCircle(pupil, r * 0.55f, Palette::Pupil);
    p.FillCircle({pupil.x - r * 0.2f, pupil.y - r * 0.22f}, r * 0.2f, Palette::UiWhite);
}
// Both eyes get the same look, so they turn together and don't squint.
void Eyes(Painter& p, float r = 17, Vec2 look = {0.3f, 0.3f}) {
    Eye(p, {kBody.x - kEyeDx, kEyeY}, r, look);
    Eye(p, {kBody.x + kEyeDx, kEyeY}, r, look);
}
// Closed eyes: arcs, up (happy) or down (asleep).
void ClosedEye(Painter& p, Vec2 c, bool happy) {
    // Negative angles trace the upper half of the ellipse and positive ones the lower half. The
    // centre is shifted the other way, so that either arc lies near the eye's own height.
    if (happy) p.StrokePolyline(Arc({c.x, c.y + 6}, 13, 11, -kPi * 0.95f, -kPi * 0.05f, 10), 7, kInk);
    else p.StrokePolyline(Arc({c.x, c.y - 4}, 13, 9, kPi * 0.1f, kPi * 0.9f, 10), 7, kInk);
}
void Cheeks(Painter& p, Color color = Palette::Red, float alpha = 0.45f) {
    p.FillEllipse({kBody.x - 56, kMouthY - 10}, 13, 8, WithAlpha(color, alpha));
    p.FillEllipse({kBody.x + 56, kMouthY - 10}, 13, 8, WithAlpha(color, alpha));
}
void Smile(Painter& p, float width = 26, float depth = 16) {
    p.StrokePolyline(Arc({kBody.x, kMouthY - 8}, width, depth, kPi * 0.12f, kPi * 0.88f, 14), 7, kInk);
}
void Frown(Painter& p) { p.StrokePolyline(Arc({kBody.x, kMouthY + 10}, 22, 12, -kPi * 0.85f, -kPi * 0.15f, 12), 7, kInk); }
void OpenMouth(Painter& p, float rx, float ry) {
    const std::vector<Vec2> mouth = Arc({kBody.x, kMouthY - 10}, rx, ry, 0, kPi, 16);
    p.FillPolygon(mouth, Palette::RedDark);
    // The tongue's lower edge falls at 0.7 + 0.3 = 1 times `ry`, right on the bottom of the mouth,
    // and the outline drawn next covers the place where they meet.
    p.FillEllipse({kBody.x, kMouthY - 10 + ry * 0.7f}, rx * 0.55f, ry * 0.3f, Palette::RedLight);
    p.StrokePolyline(mouth, 5, kInk, true);
}
void Heart(Painter& p, Vec2 c, float s, Color color) {
    p.FillCircle({c.x - s * 0.5f, c.y}, s * 0.56f, color);
    p.FillCircle({c.x + s * 0.5f, c.y}, s * 0.56f, color);
    // The triangle closes the space under the two lobes and is nearly as wide as they are
    // together. The point hangs 1.25 s below `c`, while the lobes rise just 0.56 s above it.
    p.FillPolygon({{c.x - s * 1.04f, c.y + s * 0.15f}, {c.x + s * 1.04f, c.y + s * 0.15f}, {c.x, c.y + s * 1.25f}}, color);
    p.FillCircle({c.x - s * 0.62f, c.y - s * 0.15f}, s * 0.18f, WithAlpha(Palette::UiWhite, 0.7f));
}
// Draws an icon: the badge in `badge`'s colours, the body in `body`'s, then the face.
template <class Face>
engine::ImagePtr Icon(const Hue& badge, const Hue& body, Face face, float phase = 0) {
    auto image = NewCanvas(kItemPictureSize, kItemPictureSize);
    Painter p(*image);
    Badge(p, badge);
    // The figure gets a layer of its own so that clipping cuts the body and the face but not the
    // badge.
    auto figure = NewCanvas(kItemPictureSize, kItemPictureSize);
    Painter f(*figure);
    Body(f, body, phase);
    face(f);
    ClipToDisc(*figure);
    // The clipped figure is stamped 6 lower in a dark tint before it is drawn itself, so the stamp
    // shows as a shadow under it. Clipping has to come first, as both steps use the cut shape.
    Stamp(*image, *figure, {0, 6}, WithAlpha(Shade(badge.dark, 0.6f), 0.45f));
    p.DrawImage(*figure, {0, 0, kItemPictureSize, kItemPictureSize});
    p.FillEllipse({104, 52}, 50, 18, WithAlpha(Palette::UiWhite, 0.18f));
    return image;
}

}  // namespace

// The entries store functions and paint nothing yet. Within a face, later strokes cover earlier
// ones, so their order matters. Icons draw with a raise of 0, which has a meaning just for hats.
std::vector<ItemPicture> Icons() {
    return {
        {"icon_smile", false, 0, [] { return Icon(kSky, kBlue, [](Painter& p) { Eyes(p); Cheeks(p); Smile(p); }); }},
        {"icon_wink", false, 0, [] {
             return Icon(kYellow, kRed, [](Painter& p) {
                 Eye(p, {kBody.x - kEyeDx, kEyeY}, 17);
                 ClosedEye(p, {kBody.x + kEyeDx, kEyeY}, true);
                 Cheeks(p, Palette::RedDark, 0.4f);
                 // Angles start at the right end, which is carried higher than the left, so the
                 // grin climbs towards the winking eye.
                 p.StrokePolyline(Arc({kBody.x + 6, kMouthY - 8}, 22, 12, kPi * 0.05f, kPi * 0.8f, 12), 7, kInk);
             }, 1.3f);
         }},
        {"icon_grumpy", false, 0, [] {
             return Icon(kBrick, kGreen, [](Painter& p) {
                 Eyes(p, 15, {0, 0.6f});
                 // Heavy brows pulled down to the middle.
                 p.StrokePolyline({{kBody.x - 52, kEyeY - 26}, {kBody.x - 14, kEyeY - 14}}, 9, kInk);
                 p.StrokePolyline({{kBody.x + 52, kEyeY - 26}, {kBody.x + 14, kEyeY - 14}}, 9, kInk);
                 Frown(p);
             }, 2.1f);
         }},
        {"icon_cool", false, 0, [] {
             return Icon(kRed, kSky, [](Painter& p) {
                 // Sunglasses: two dark lenses on a bridge, a shine on each.
                 for (float dx : {-kEyeDx - 2, kEyeDx + 2}) {
                     p.FillRoundedRect({kBody.x + dx - 25, kEyeY - 16, 50, 34}, 14, Palette::Pupil);
                     p.StrokePolyline({{kBody.x + dx - 14, kEyeY - 6}, {kBody.x + dx - 2, kEyeY - 10}}, 4, WithAlpha(Palette::UiWhite, 0.6f));
                 }
                 p.StrokePolyline({{kBody.x - 10, kEyeY - 8}, {kBody.x + 10, kEyeY - 8}}, 6, Palette::Pupil);
                 p.StrokePolyline(Arc({kBody.x + 8, kMouthY - 10}, 20, 10, kPi * 0.1f, kPi * 0.7f, 10), 7, kInk);
             }, 0.7f);
         }},
        {"icon_sleepy", false, 0, [] {
             return Icon(kBlue, kGreen, [](Painter& p) {
                 ClosedEye(p, {kBody.x - kEyeDx, kEyeY}, false);
                 ClosedEye(p, {kBody.x + kEyeDx, kEyeY}, false);
                 p.FillEllipse({kBody.x, kMouthY - 2}, 9, 7, Palette::RedDark);
                 // A bubble from the nose and a z drifting away.
                 p.FillCircle({kBody.x + 26, kMouthY - 22}, 10, WithAlpha(Palette::UiWhite, 0.55f));
                 p.StrokeCircle({kBody.x + 26, kMouthY - 22}, 10, 2.5f, WithAlpha(Palette::UiWhite, 0.9f));
                 // One stroke through four corners makes the z. These are picture coordinates,
                 // chosen outside the body but still within the disc, so clipping leaves it whole.
                 p.StrokePolyline({{170, 60}, {186, 60}, {170, 76}, {186, 76}}, 5, Palette::UiWhite);
             }, 0.4f);
         }},
        {"icon_surprised", false, 0, [] {
             return Icon(kGreen, kYellow, [](Painter& p) {
                 Eyes(p, 20, {0, -0.3f});
                 p.StrokePolyline(Arc({kBody.x - kEyeDx, kEyeY - 32}, 14, 6, -kPi * 0.9f, -kPi * 0.1f, 8), 6, kInk);
                 p.StrokePolyline(Arc({kBody.x + kEyeDx, kEyeY - 32}, 14, 6, -kPi * 0.9f, -kPi * 0.1f, 8), 6, kInk);
                 p.FillEllipse({kBody.x, kMouthY + 2}, 13, 17, Palette::RedDark);
                 p.StrokeCircle({kBody.x, kMouthY + 2}, 14, 4, kInk);
             }, 2.7f);
         }},
        {"icon_love", false, 0, [] {
             return Icon(kPaper, kRed, [](Painter& p) {
                 // Raised by 8 because a heart reaches much further below its centre than above
                 // it.
                 Heart(p, {kBody.x - kEyeDx, kEyeY - 8}, 17, Palette::RedDark);
                 Heart(p, {kBody.x + kEyeDx, kEyeY - 8}, 17, Palette::RedDark);
                 Cheeks(p, Palette::RedLight, 0.7f);
                 Smile(p, 20, 12);
             }, 1.9f);
         }},
        {"icon_nerd", false, 0, [] {
             return Icon(kYellow, kBlue, [](Painter& p) {
                 Eyes(p, 13);
                 // With a radius of 22 about 30 the rings come within 8 of the middle, exactly
                 // where the bridge begins and ends.
                 for (float dx : {-kEyeDx, kEyeDx}) p.StrokeCircle({kBody.x + dx, kEyeY}, 22, 6, kInk);
                 p.StrokePolyline({{kBody.x - 8, kEyeY - 2}, {kBody.x + 8, kEyeY - 2}}, 5, kInk);
                 Smile(p, 18, 9);
                 // Two front teeth.
                 p.FillRect({kBody.x - 9, kMouthY + 6, 8, 10}, Palette::UiWhite);
                 p.FillRect({kBody.x + 1, kMouthY + 6, 8, 10}, Palette::UiWhite);
             }, 3.3f);
         }},
        {"icon_tongue", false, 0, [] {
             return Icon(kSky, kYellow, [](Painter& p) {
                 ClosedEye(p, {kBody.x - kEyeDx, kEyeY}, true);
                 Eye(p, {kBody.x + kEyeDx, kEyeY}, 17, {-0.3f, 0});
                 Smile(p, 28, 14);
                 // Follows the smile so that the tongue hides part of the mouth line.
                 p.FillEllipse({kBody.x + 6, kMouthY + 14}, 13, 16, Palette::Red);
                 p.StrokePolyline({{kBody.x + 6, kMouthY + 6}, {kBody.x + 6, kMouthY + 20}}, 3, Palette::RedDark);
                 Cheeks(p);
             }, 0.9f);
         }},
        {"icon_cyclops", false, 0, [] {
             return Icon(kGreen, kBrick, [](Painter& p) {
                 Eye(p, {kBody.x, kEyeY - 2}, 28, {0.2f, 0.2f});
                 Smile(p, 24, 12);
                 // A single hair curl on top.
                 p.StrokePolyline(Arc({kBody.x + 8, kHeadTop - 2}, 10, 10, kPi * 0.5f, kPi * 2.2f, 16), 5, Palette::BrickShade);
             }, 1.1f);
         }},
        {"icon_twins", false, 0, [] {
             // Two bodies don't fit Icon, so its steps are repeated here in the same order: badge,
             // figure layer, clip, shadow, figure.
             auto image = NewCanvas(kItemPictureSize, kItemPictureSize);
             Painter p(*image);
             Badge(p, kPaper);
             // A blue and a red bacterium side by side, the two sides of the board as friends.
             auto figure = NewCanvas(kItemPictureSize, kItemPictureSize);
             Painter f(*figure);
             // A radius of 60 about kHeadTop + 60 keeps both heads at the common height. The
             // bodies overlap between 114 and 142, and the red one, drawn second, is in front.
             const struct { Vec2 c; Hue hue; } twins[] = {{{82, kHeadTop + 60}, kBlue}, {{174, kHeadTop + 60}, kRed}};
             for (const auto& t : twins) {
                 f.FillPolygon(Blob(t.c, 60, 0.035f, 5, t.c.x), t.hue.dark);
                 f.FillPolygon(Blob({t.c.x, t.c.y - 2}, 56, 0.035f, 5, t.c.x),
                               Gradient::Radial({t.c.x - 18, t.c.y - 28}, 80, Shade(t.hue.light, 1.15f), t.hue.base));
                 f.FillEllipse({t.c.x - 20, t.c.y - 34}, 14, 7, WithAlpha(Palette::UiWhite, 0.5f));
                 // The left twin looks right and the right one left, so they face each other; the
                 // sign comes from which side of 128 the centre is on.
                 Eye(f, {t.c.x - 16, t.c.y - 14}, 11, {t.c.x < 128 ? 0.5f : -0.5f, 0});
                 Eye(f, {t.c.x + 16, t.c.y - 14}, 11, {t.c.x < 128 ? 0.5f : -0.5f, 0});
                 f.StrokePolyline(Arc({t.c.x, t.c.y + 8}, 16, 10, kPi * 0.12f, kPi * 0.88f, 10), 5, kInk);
             }
             ClipToDisc(*figure);
             Stamp(*image, *figure, {0, 6}, WithAlpha(Palette::CellShade, 0.6f));
             p.DrawImage(*figure, {0, 0, kItemPictureSize, kItemPictureSize});
             return image;
         }},
        {"icon_star", false, 0, [] {
             return Icon(kBlue, kYellow, [](Painter& p) {
                 Star(p, {kBody.x - kEyeDx, kEyeY}, 22, Palette::UiGoldDark);
                 Star(p, {kBody.x + kEyeDx, kEyeY}, 22, Palette::UiGoldDark);
                 // The smaller white stars go over the dark ones, which remain as a border.
                 Star(p, {kBody.x - kEyeDx, kEyeY}, 15, Palette::UiWhite);
                 Star(p, {kBody.x + kEyeDx, kEyeY}, 15, Palette::UiWhite);
                 OpenMouth(p, 24, 20);
                 Cheeks(p, Palette::Red, 0.4f);
             }, 2.4f);
         }},
    };
}

}  // namespace Tessil::Art::Items
