// The store's hats, each on a clear 256 x 256 picture in the icons' frame.
// A hat is drawn with its brim at Brim(raise): raised by `raise` icon widths
// (the catalog's "pos" of the hat) it rests kBrimDepth below the head's top.
// Colours are the board's and the interface's, with a dark outline like the
// bacteria's membranes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Art/ArtCanvas.h"
#include "Art/ItemArtParts.h"
#include "Art/Palette.h"

namespace Tessil::Art::Items {

namespace {

using engine::Color;
using engine::Painter;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
// The middle column of the picture; the hats place their points left and right of it, and up from
// the brim line `b`, where minus is up.
constexpr float kMid = kItemPictureSize / 2.0f;
constexpr Color kLine = Palette::UiInk;

// The raise lowers the brim in the picture by just what IconWithHat later lifts the picture, so
// the two cancel. For 0.35 the brim is drawn at 92 + 89.6 = 181.6, and once worn it lies 92 below
// the icon's top, as for every other raise.
constexpr float Brim(float raise) { return kHeadTop + kBrimDepth + raise * kItemPictureSize; }

// A filled outline with a darker rim around it.
void Outlined(Painter& p, const std::vector<Vec2>& shape, Color fill, float rim = 5) {
    p.FillPolygon(shape, fill);
    // The final `true` closes the rim back to the first point, so a half ellipse also gets a line
    // along its flat base.
    p.StrokePolyline(shape, rim, WithAlpha(kLine, 0.85f), true);
}
void OutlinedEllipse(Painter& p, Vec2 c, float rx, float ry, Color fill) {
    // Two filled ellipses stand in for a stroke: the dark one reaches 2.5 outside the given radii
    // and the fill stops 2.5 inside, which leaves the same rim of 5 that Outlined draws by
    // default.
    p.FillEllipse(c, rx + 2.5f, ry + 2.5f, WithAlpha(kLine, 0.85f));
    p.FillEllipse(c, rx - 2.5f, ry - 2.5f, fill);
}
void Shine(Painter& p, Vec2 c, float rx, float ry) { p.FillEllipse(c, rx, ry, WithAlpha(Palette::UiWhite, 0.45f)); }

// Gives the ellipse as points, for shapes that need Outlined with a thinner rim.
std::vector<Vec2> Ellipse(Vec2 c, float rx, float ry) { return Arc(c, rx, ry, 0, 2 * kPi, 48); }

template <class Draw>
ItemPicture Hat(std::string id, float raise, Draw draw) {
    // The one `raise` goes both into the entry and into the drawing, so the brim and the stored
    // height can't drift apart. `raise` and `draw` are captured by value because the function
    // outlives this call, and each run paints on a canvas of its own.
    return {std::move(id), true, raise, [raise, draw] {
                auto image = NewCanvas(kItemPictureSize, kItemPictureSize);
                Painter p(*image);
                draw(p, Brim(raise));
                return image;
            }};
}

}  // namespace

// The raise of each hat below is its "pos" in the server's catalog: the two must agree.
std::vector<ItemPicture> Hats() {
    return {
        Hat("hat_cap", 0.35f, [](Painter& p, float b) {
            // A blue cap with its peak to the right.
            std::vector<Vec2> crown = Arc({kMid - 6, b}, 62, 58, kPi, 2 * kPi, 24);
            Outlined(p, crown, Palette::Blue);
            // From 1.1 to 1.5 pi is the upper left of the crown, as angles turn clockwise on the
            // screen. The radii are 6 smaller than the crown's, which keeps the light patch off
            // its rim.
            p.FillPolygon(Arc({kMid - 6, b}, 56, 52, kPi * 1.1f, kPi * 1.5f, 12), WithAlpha(Palette::BlueLight, 0.5f));
            Outlined(p, {{kMid + 40, b - 12}, {kMid + 104, b - 4}, {kMid + 100, b + 8}, {kMid + 40, b + 6}}, Palette::BlueDark);
            p.FillCircle({kMid - 6, b - 58}, 8, Palette::UiWhite);
            // Drawn last, the band hides the crown's flat lower rim and ties in the inner end of
            // the peak.
            p.StrokePolyline({{kMid - 66, b}, {kMid + 54, b}}, 8, Palette::BlueDark);
        }),
        Hat("hat_party", 0.45f, [](Painter& p, float b) {
            const std::vector<Vec2> cone{{kMid - 48, b}, {kMid + 4, b - 120}, {kMid + 48, b}};
            Outlined(p, cone, Palette::JumpTarget);
            // Stripes of the two sides across the cone.
            for (int i = 0; i < 3; ++i) {
                // Each stripe is 34 higher and its half width 13 shorter, following the cone as it
                // narrows: 40, 27 and 14. The extra 4 on the right end below follows the tip,
                // which leans 4 to the right.
                const float y = b - 22 - 34 * static_cast<float>(i), half = 40 - 13 * static_cast<float>(i);
                p.StrokePolyline({{kMid - half, y + 6}, {kMid + half + 4, y - 6}}, 9, i % 2 == 0 ? Palette::Red : Palette::Blue);
            }
            p.FillCircle({kMid + 4, b - 124}, 14, Palette::UiWhite);
            p.FillCircle({kMid + 8, b - 128}, 6, Palette::Cell);
            p.StrokePolyline({{kMid - 52, b}, {kMid + 52, b}}, 8, Palette::JumpShade);
        }),
        Hat("hat_top", 0.5f, [](Painter& p, float b) {
            // Painted from the bottom up: the brim, the crown standing on it, the lid over the
            // crown's upper rim, and last the ribbon.
            OutlinedEllipse(p, {kMid, b}, 84, 16, Palette::Pupil);
            Outlined(p, {{kMid - 46, b}, {kMid - 50, b - 104}, {kMid + 50, b - 104}, {kMid + 46, b}}, Palette::Pupil);
            OutlinedEllipse(p, {kMid, b - 104}, 50, 12, Shade(Palette::Pupil, 1.15f));
            p.FillRect({kMid - 48, b - 34, 96, 18}, Palette::Red);
            p.FillRect({kMid - 48, b - 34, 96, 4}, Palette::RedLight);
            p.StrokePolyline({{kMid - 30, b - 92}, {kMid - 30, b - 44}}, 6, WithAlpha(Palette::UiWhite, 0.25f));
        }),
        Hat("hat_crown", 0.4f, [](Painter& p, float b) {
            const std::vector<Vec2> crown{{kMid - 64, b}, {kMid - 72, b - 76}, {kMid - 36, b - 44}, {kMid, b - 92},
                                          {kMid + 36, b - 44}, {kMid + 72, b - 76}, {kMid + 64, b}};
            Outlined(p, crown, Palette::UiGold);
            // The band covers the crown's lower rim, and it must come before the gems, which sit
            // at its mid height.
            p.FillPolygon({{kMid - 62, b - 30}, {kMid + 62, b - 30}, {kMid + 64, b}, {kMid - 64, b}}, Palette::UiGoldDark);
            for (const auto& gem : {std::pair{Vec2{kMid - 34, b - 15}, Palette::Red}, std::pair{Vec2{kMid, b - 15}, Palette::Blue},
                                    std::pair{Vec2{kMid + 34, b - 15}, Palette::CopyTarget}}) {
                p.FillCircle(gem.first, 9, gem.second);
                p.FillCircle({gem.first.x - 3, gem.first.y - 3}, 3, WithAlpha(Palette::UiWhite, 0.8f));
            }
            // The balls sit 4 above the three tips, and the middle tip is the higher one. The
            // exact comparison holds because the list contains kMid itself.
            for (float x : {kMid - 72, kMid, kMid + 72}) p.FillCircle({x, x == kMid ? b - 96 : b - 80}, 8, Palette::UiGoldLight);
        }),
        Hat("hat_beanie", 0.38f, [](Painter& p, float b) {
            // A striped beanie with a propeller on top.
            const std::vector<Vec2> dome = Arc({kMid, b}, 66, 62, kPi, 2 * kPi, 24);
            Outlined(p, dome, Palette::CopyTarget);
            // The stripes stop short of the base line, and the band drawn next covers their ends.
            for (float r : {22.0f, 44.0f}) p.StrokePolyline(Arc({kMid, b}, r + 4, r, kPi * 1.05f, kPi * 1.95f, 16), 9, Palette::JumpTarget);
            p.FillRoundedRect({kMid - 70, b - 12, 140, 20}, 9, Palette::CopyShade);
            p.StrokePolyline({{kMid, b - 62}, {kMid, b - 78}}, 6, kLine);
            // Each blade is centred 26 from the middle with a radius of 26, so the two just meet
            // there; the gold hub is painted afterwards to hide the joint.
            Outlined(p, Ellipse({kMid - 26, b - 80}, 26, 8), Palette::Red, 4);
            Outlined(p, Ellipse({kMid + 26, b - 80}, 26, 8), Palette::Blue, 4);
            p.FillCircle({kMid, b - 80}, 7, Palette::UiGold);
            Shine(p, {kMid - 30, b - 40}, 14, 8);
        }),
        Hat("hat_cowboy", 0.38f, [](Painter& p, float b) {
            const Color leather = Palette::Brick, dark = Palette::BrickShade;
            // The brim curls up at both ends.
            std::vector<Vec2> brim = Arc({kMid, b - 22}, 110, 30, kPi * 0.05f, kPi * 0.95f, 24);
            brim.push_back({kMid - 110, b - 34});
            brim.push_back({kMid + 110, b - 34});
            // Moves the right corner, added last, to the front, so that the points run in order:
            // right corner, the curve from right to left, left corner. The straight edge between
            // the corners is partly hidden by the crown.
            std::rotate(brim.begin(), brim.end() - 1, brim.end());
            Outlined(p, brim, dark);
            Outlined(p, {{kMid - 52, b - 6}, {kMid - 58, b - 76}, {kMid - 20, b - 90}, {kMid, b - 78}, {kMid + 20, b - 90},
                         {kMid + 58, b - 76}, {kMid + 52, b - 6}},
                     leather);
            p.FillRect({kMid - 54, b - 30, 108, 14}, Palette::JumpTarget);
            Shine(p, {kMid - 30, b - 64}, 10, 14);
        }),
        Hat("hat_wizard", 0.5f, [](Painter& p, float b) {
            OutlinedEllipse(p, {kMid, b}, 92, 18, Palette::BlueDark);
            // The cone overlaps the brim's middle, so it is drawn second; its tip is 30 to the
            // right of the centre and gives the hat its bend.
            Outlined(p, {{kMid - 58, b - 4}, {kMid - 8, b - 110}, {kMid + 30, b - 150}, {kMid + 12, b - 104}, {kMid + 58, b - 4}},
                     Palette::BlueDark);
            Star(p, {kMid - 12, b - 50}, 16, Palette::UiGold);
            Star(p, {kMid + 22, b - 88}, 10, Palette::UiGoldLight);
            p.FillCircle({kMid + 30, b - 28}, 5, Palette::UiGoldLight);
            p.FillCircle({kMid - 34, b - 80}, 4, Palette::UiGoldLight);
        }),
        Hat("hat_chef", 0.48f, [](Painter& p, float b) {
            for (const Vec2 puff : {Vec2{kMid - 40, b - 82}, Vec2{kMid + 40, b - 82}, Vec2{kMid, b - 106}}) OutlinedEllipse(p, puff, 40, 36, Palette::UiWhite);
            Outlined(p, {{kMid - 56, b}, {kMid - 60, b - 70}, {kMid + 60, b - 70}, {kMid + 56, b}}, Palette::UiWhite);
            // The puffs are filled a second time without a rim, to wipe out most of the dark lines
            // where they overlap each other and the top of the band. The radii of 36 and 32 stay
            // inside the first fill of 37.5 and 33.5, so the outer outline survives.
            for (const Vec2 puff : {Vec2{kMid - 40, b - 82}, Vec2{kMid + 40, b - 82}, Vec2{kMid, b - 106}}) p.FillEllipse(puff, 36, 32, Palette::UiWhite);
            p.FillRect({kMid - 56, b - 26, 112, 22}, Palette::Cell);
            for (float x : {-30.0f, 0.0f, 30.0f}) p.StrokePolyline({{kMid + x, b - 60}, {kMid + x, b - 30}}, 3, Palette::CellShade);
        }),
        Hat("hat_viking", 0.33f, [](Painter& p, float b) {
            // Horns first, then the helmet over their roots.
            for (float side : {-1.0f, 1.0f}) {
                // `side` mirrors the horn about the middle. The points at 44 and 54 lie within the
                // helmet's radius of 66 and are covered by it.
                const std::vector<Vec2> horn{{kMid + side * 44, b - 30}, {kMid + side * 84, b - 46}, {kMid + side * 104, b - 96},
                                             {kMid + side * 92, b - 52}, {kMid + side * 54, b - 10}};
                Outlined(p, horn, Palette::Cell);
            }
            Outlined(p, Arc({kMid, b}, 66, 64, kPi, 2 * kPi, 24), Palette::UiGreyDark);
            p.FillPolygon(Arc({kMid, b}, 58, 56, kPi * 1.1f, kPi * 1.45f, 12), WithAlpha(Palette::UiWhite, 0.35f));
            p.FillRoundedRect({kMid - 70, b - 14, 140, 22}, 8, Palette::UiGoldDark);
            for (float x : {-48.0f, -16.0f, 16.0f, 48.0f}) p.FillCircle({kMid + x, b - 3}, 4, Palette::UiGoldLight);
            // Reaches 2 pixels into the gold band, so no gap shows between them.
            p.FillRect({kMid - 7, b - 64, 14, 52}, Palette::UiGoldDark);
        }),
        Hat("hat_pirate", 0.4f, [](Painter& p, float b) {
            std::vector<Vec2> tricorn{{kMid - 100, b - 30}, {kMid - 60, b - 80}, {kMid, b - 96}, {kMid + 60, b - 80}, {kMid + 100, b - 30}};
            // The five points above run from left to right; this curve goes back underneath from
            // right to left, which keeps the joined outline from crossing itself.
            const std::vector<Vec2> bottom = Arc({kMid, b - 30}, 100, 34, 0, kPi, 20);
            for (auto it = bottom.begin(); it != bottom.end(); ++it) tricorn.push_back(*it);
            Outlined(p, tricorn, Palette::Pupil);
            p.StrokePolyline(Arc({kMid, b - 30}, 96, 30, kPi * 0.05f, kPi * 0.95f, 20), 6, Palette::UiGold);
            // Skull and bones.
            p.StrokePolyline({{kMid - 20, b - 38}, {kMid + 20, b - 66}}, 7, Palette::UiWhite);
            p.StrokePolyline({{kMid + 20, b - 38}, {kMid - 20, b - 66}}, 7, Palette::UiWhite);
            // The skull comes after the bones to cover the place where they cross.
            p.FillCircle({kMid, b - 58}, 16, Palette::UiWhite);
            p.FillCircle({kMid - 6, b - 60}, 4, Palette::Pupil);
            p.FillCircle({kMid + 6, b - 60}, 4, Palette::Pupil);
        }),
        Hat("hat_flowers", 0.3f, [](Painter& p, float b) {
            // A wreath of flowers in the board's colours around the head.
            p.StrokePolyline(Arc({kMid, b + 18}, 74, 30, kPi * 1.02f, kPi * 1.98f, 20), 12, Palette::CopyShade);
            // One colour for each flower; the loop below counts to 7 by hand, so the two must
            // change together.
            const Color petals[] = {Palette::Red, Palette::JumpTarget, Palette::Selected, Palette::UiWhite, Palette::Red,
                                    Palette::JumpTarget, Palette::Selected};
            for (int i = 0; i < 7; ++i) {
                // The angles run from 1.08 to 1.92 pi in steps of 0.14, evenly about the top:
                // flower 3 is at 1.5 pi, right above the middle.
                const float a = kPi * (1.08f + 0.14f * static_cast<float>(i));
                const Vec2 c{kMid + 74 * std::cos(a), b + 18 + 30 * std::sin(a)};
                for (int k = 0; k < 5; ++k) {
                    // Five petals, 72 degrees apart; adding `i` radians turns each flower
                    // differently, so that they don't look stamped.
                    const float pa = 2 * kPi * static_cast<float>(k) / 5 + static_cast<float>(i);
                    p.FillCircle({c.x + 10 * std::cos(pa), c.y + 10 * std::sin(pa)}, 8, petals[i]);
                }
                p.FillCircle(c, 6, Palette::UiGoldDark);
            }
        }),
        Hat("hat_santa", 0.42f, [](Painter& p, float b) {
            // The bag leans to the right: its tip hangs at 96 and the point at 50 is the fold
            // under it. The fur band drawn later hides the lower edge, and the bobble hides the
            // tip.
            const std::vector<Vec2> bag{{kMid - 62, b - 6}, {kMid - 40, b - 84}, {kMid + 20, b - 112}, {kMid + 84, b - 86},
                                        {kMid + 96, b - 46}, {kMid + 50, b - 70}, {kMid + 62, b - 6}};
            Outlined(p, bag, Palette::Red);
            p.FillPolygon({{kMid - 30, b - 70}, {kMid + 10, b - 98}, {kMid - 10, b - 60}}, WithAlpha(Palette::RedLight, 0.5f));
            p.FillRoundedRect({kMid - 74, b - 24, 148, 32}, 16, Palette::UiWhite);
            p.StrokePolyline({{kMid - 64, b - 8}, {kMid + 64, b - 8}}, 3, Palette::Cell);
            p.FillCircle({kMid + 96, b - 44}, 16, Palette::UiWhite);
        }),
    };
}

}  // namespace Tessil::Art::Items
