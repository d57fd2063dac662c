// The icon glyphs: white shapes on a transparent 96 x 96 square, drawn in
// that square's pixels. Holes (a door, a gear's hub, an eye's iris) are cut
// with Knockout so the glyph stays one colour for any tint.
#include <cmath>
#include <functional>
#include <numbers>

#include "Art/ArtCanvas.h"
#include "Art/Palette.h"
#include "Art/UiArtParts.h"

namespace Tessil::Art {

namespace {

using engine::Image;
using engine::Painter;
using engine::Rect;
using engine::Vec2;
using Points = std::vector<Vec2>;

constexpr float kPi = std::numbers::pi_v<float>;
// The glyphs below are written in absolute pixels of a 96 square, so a change here resizes the
// canvas but not the drawings.
constexpr int kSize = 96;
constexpr engine::Color kInk = Palette::UiWhite;

// Draws a cut-out shape and removes it from the glyph.
void Cut(Image& glyph, const std::function<void(Painter&)>& shape) {
    // The mask has the glyph's size, so a cut uses the same coordinates as the drawing. A cut
    // affects what has been painted so far, and later fills can cover the hole again; the order of
    // fills and cuts in each icon therefore matters.
    Image mask(glyph.width(), glyph.height());
    Painter p(mask);
    shape(p);
    Knockout(glyph, mask);
}

// Ten points, 36 degrees apart, alternating between the outer and the inner radius. Image y grows
// downwards, so the default rotation of -90 degrees puts the first tip at the top: Star({48, 52},
// 44, 20) starts at (48, 8).
Points Star(Vec2 c, float outer, float inner, float rotation = -kPi / 2) {
    Points points;
    for (int i = 0; i < 10; ++i) {
        const float a = rotation + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return points;
}

// Hands the callback both the painter and the image, because Cut works on the image itself. The
// sprite is made after the callback returns and gets no slice border.
SpritePtr Glyph(const std::function<void(Image&, Painter&)>& draw) {
    auto image = NewCanvas(kSize, kSize);
    Painter p(*image);
    draw(*image, p);
    return UiSprite(image);
}

// Ends at x = 48, leaving the right half free for the waves or the cross.
void Speaker(Painter& p) {
    p.FillPolygon(RoundedPolygon({{12, 36}, {28, 36}, {48, 18}, {48, 78}, {28, 60}, {12, 60}}, 5), kInk);
}

// The stems stand just inside the right edge of their heads, and their tops end within the slanted
// beam, so no stem end shows above it.
void Note(Painter& p) {
    p.FillEllipse({30, 72}, 13, 10, kInk);
    p.FillEllipse({72, 64}, 13, 10, kInk);
    p.StrokePolyline({{41, 70}, {41, 24}}, 8, kInk);
    p.StrokePolyline({{83, 62}, {83, 16}}, 8, kInk);
    p.FillPolygon(RoundedPolygon({{37, 20}, {87, 10}, {87, 28}, {37, 38}}, 3), kInk);
}

// A line through the glyph with a clear gap either side, for the "off" states.
void SlashThrough(Image& glyph, Painter& p) {
    // Cutting 22 px wide and then drawing 9 px leaves a gap of 6.5 px on either side. The cut has
    // to come first, or it would take the line away too.
    Cut(glyph, [](Painter& m) { m.StrokePolyline({{14, 12}, {86, 84}}, 22, engine::Color::White()); });
    p.StrokePolyline({{14, 12}, {86, 84}}, 9, kInk);
}

// At scale 1 the chest starts 20 px below the centre of the head, whose radius is 15, which leaves
// a 5 px neck gap. The chest is a full ellipse, so the caller trims its lower part if needed.
void Person(Painter& p, Vec2 head, float scale) {
    p.FillCircle(head, 15 * scale, kInk);
    const Vec2 chest{head.x, head.y + 44 * scale};
    p.FillEllipse(chest, 27 * scale, 24 * scale, kInk);
}

}  // namespace

// Fills the fields of UiIcons one by one; a field added there stays unset until it gets a drawing
// here.
UiIcons DrawIcons() {
    UiIcons icons;
    icons.home = Glyph([](Image& g, Painter& p) {
        p.FillPolygon(RoundedPolygon({{48, 10}, {90, 48}, {78, 48}, {78, 86}, {18, 86}, {18, 48}, {6, 48}}, 6), kInk);
        p.FillRoundedRect({62, 16, 11, 22}, 3, kInk);
        // The door reaches to y = 88, past the floor at 86, so it is open at the bottom.
        Cut(g, [](Painter& m) { m.FillRoundedRect({38, 58, 20, 30}, 6, engine::Color::White()); });
    });
    icons.pause = Glyph([](Image&, Painter& p) {
        p.FillRoundedRect({22, 16, 18, 64}, 7, kInk);
        p.FillRoundedRect({56, 16, 18, 64}, 7, kInk);
    });
    icons.play = Glyph([](Image&, Painter& p) { p.FillPolygon(RoundedPolygon({{26, 12}, {84, 48}, {26, 84}}, 10), kInk); });
    icons.restart = Glyph([](Image&, Painter& p) {
        const Vec2 c{48, 50};
        // The arc starts at -63 degrees and runs 279 degrees clockwise on screen, leaving an 81
        // degree gap for the arrowhead to point into.
        const float r = 29, a0 = -kPi * 0.35f, a1 = a0 + kPi * 1.55f;
        p.StrokePolyline(Arc(c, r, r, a0, a1, 28), 11, kInk);
        // The arrowhead at the start of the arc, pointing back along it (anticlockwise).
        const Vec2 end{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
        // Minus the derivative of (cos, sin), hence the direction of falling angle. normal points
        // outwards from the centre.
        const Vec2 tangent{std::sin(a0), -std::cos(a0)}, normal{std::cos(a0), std::sin(a0)};
        // The tip lies 20 px ahead of the arc's start and the 32 px base 2 px behind it, so head
        // and stroke overlap without a seam.
        p.FillPolygon(RoundedPolygon({end + tangent * 20, end + normal * 16 - tangent * 2, end - normal * 16 - tangent * 2}, 3), kInk);
    });
    icons.settings = Glyph([](Image& g, Painter& p) {
        const Vec2 c{48, 48};
        Points gear;
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4;
            // One tooth as angle offset and radius: foot, tip, tip, foot. The offsets rise, and
            // the feet span 0.72 of the 0.785 radians between teeth, so the outline goes round
            // without crossing itself. Feet wider than 0.39 either side would overlap.
            for (auto [da, r] : {std::pair{-0.36f, 30.0f}, {-0.2f, 42.0f}, {0.2f, 42.0f}, {0.36f, 30.0f}})
                gear.push_back({c.x + r * std::cos(a + da), c.y + r * std::sin(a + da)});
        }
        p.FillPolygon(RoundedPolygon(gear, 3), kInk);
        Cut(g, [c](Painter& m) { m.FillCircle(c, 13, engine::Color::White()); });
    });
    icons.soundOn = Glyph([](Image&, Painter& p) {
        Speaker(p);
        p.StrokePolyline(Arc({48, 48}, 16, 16, -0.85f, 0.85f, 10), 8, kInk);
        p.StrokePolyline(Arc({48, 48}, 32, 32, -0.9f, 0.9f, 14), 8, kInk);
    });
    icons.soundOff = Glyph([](Image&, Painter& p) {
        Speaker(p);
        p.StrokePolyline({{62, 36}, {84, 58}}, 9, kInk);
        p.StrokePolyline({{84, 36}, {62, 58}}, 9, kInk);
    });
    icons.musicOn = Glyph([](Image&, Painter& p) { Note(p); });
    icons.musicOff = Glyph([](Image& g, Painter& p) {
        Note(p);
        SlashThrough(g, p);
    });
    icons.language = Glyph([](Image&, Painter& p) {
        const Vec2 c{48, 48};
        const float r = 36;
        p.StrokeCircle(c, r, 7, kInk);
        p.StrokePolyline(Arc(c, 15, r, -kPi / 2, kPi * 1.5f, 32), 6, kInk, true);
        p.StrokePolyline({{c.x - r, c.y}, {c.x + r, c.y}}, 6, kInk);
        for (float d : {-19.0f, 19.0f}) {
            // Half the chord of the circle at height d, less 2 px: for d = 19 it is about 28.6.
            // The ends then lie about 34.3 px from the centre, hidden under the ring, which covers
            // 32.5 to 39.5.
            const float half = std::sqrt(r * r - d * d) - 2;
            p.StrokePolyline({{c.x - half, c.y + d}, {c.x + half, c.y + d}}, 5, kInk);
        }
    });
    icons.mail = Glyph([](Image& g, Painter& p) {
        p.FillRoundedRect({8, 20, 80, 56}, 10, kInk);
        Cut(g, [](Painter& m) { m.StrokePolyline({{16, 30}, {48, 54}, {80, 30}}, 7, engine::Color::White()); });
    });
    icons.back = Glyph([](Image&, Painter& p) {
        p.StrokePolyline({{46, 18}, {16, 48}, {46, 78}}, 13, kInk);
        p.StrokePolyline({{20, 48}, {82, 48}}, 13, kInk);
    });
    icons.close = Glyph([](Image&, Painter& p) {
        p.StrokePolyline({{22, 22}, {74, 74}}, 14, kInk);
        p.StrokePolyline({{74, 22}, {22, 74}}, 14, kInk);
    });
    // Two sheets, the front one hollow: the copy of the player id.
    icons.copy = Glyph([](Image& g, Painter& p) {
        p.FillRoundedRect({14, 8, 52, 62}, 9, kInk);
        Cut(g, [](Painter& m) { m.FillRoundedRect({22, 16, 36, 46}, 4, engine::Color::White()); });
        // The front sheet's rectangle grown by 6 px on each side, which clears a gap in the back
        // sheet before the front one is painted.
        Cut(g, [](Painter& m) { m.FillRoundedRect({26, 22, 60, 70}, 12, engine::Color::White()); });
        p.FillRoundedRect({32, 28, 48, 58}, 8, kInk);
        Cut(g, [](Painter& m) { m.FillRoundedRect({40, 36, 32, 42}, 3, engine::Color::White()); });
    });
    icons.check = Glyph([](Image&, Painter& p) { p.StrokePolyline({{16, 50}, {38, 72}, {80, 24}}, 14, kInk); });
    icons.trophy = Glyph([](Image& g, Painter& p) {
        Points cup{{20, 10}, {76, 10}};
        // From angle 0 to 180 degrees through the bottom, so right to left; this continues the
        // outline from the right side of the cup to the left.
        const Points bowl = Arc({48, 32}, 28, 28, 0, kPi, 16);
        cup.push_back({76, 32});
        cup.insert(cup.end(), bowl.begin(), bowl.end());
        cup.push_back({20, 32});
        p.FillPolygon(cup, kInk);
        p.StrokePolyline(Arc({20, 30}, 13, 14, kPi / 2, kPi * 1.5f, 12), 7, kInk);
        p.StrokePolyline(Arc({76, 30}, 13, 14, -kPi / 2, kPi / 2, 12), 7, kInk);
        // Starts 4 px above the bowl's lowest point at y = 60, so stem and bowl join.
        p.FillPolygon({{42, 56}, {54, 56}, {56, 72}, {40, 72}}, kInk);
        p.FillRoundedRect({26, 72, 44, 14}, 5, kInk);
        Cut(g, [](Painter& m) { m.FillPolygon(Star({48, 31}, 12, 5.5f), engine::Color::White()); });
    });
    icons.coin = Glyph([](Image& g, Painter& p) {
        p.FillCircle({48, 48}, 40, kInk);
        Cut(g, [](Painter& m) {
            m.StrokeCircle({48, 48}, 30, 5, engine::Color::White());
            m.FillPolygon(RoundedPolygon(Star({48, 50}, 19, 8.5f), 2), engine::Color::White());
        });
    });
    icons.chat = Glyph([](Image& g, Painter& p) {
        p.FillRoundedRect({8, 12, 80, 58}, 22, kInk);
        p.FillPolygon(RoundedPolygon({{22, 60}, {42, 64}, {16, 86}}, 3), kInk);
        Cut(g, [](Painter& m) {
            for (float x : {30.0f, 48.0f, 66.0f}) m.FillCircle({x, 41}, 6.5f, engine::Color::White());
        });
    });
    icons.friends = Glyph([](Image& g, Painter& p) {
        Person(p, {62, 26}, 0.8f);
        // A gap around the front person so the two figures stay apart.
        Cut(g, [](Painter& m) {
            // The front person's head and chest, each with 6 px added to its radii. The order is
            // back person, gap, front person; change this mask along with the figure below.
            m.FillCircle({36, 34}, 21, engine::Color::White());
            m.FillEllipse({36, 78}, 33, 30, engine::Color::White());
        });
        Person(p, {36, 34}, 1.0f);
        // The front chest would run off the canvas at y = 102; this gives it a flat base at y =
        // 86.
        Cut(g, [](Painter& m) { m.FillRect({0, 86, 96, 10}, engine::Color::White()); });
    });
    icons.store = Glyph([](Image& g, Painter& p) {
        p.StrokePolyline(Arc({48, 38}, 16, 20, kPi, 2 * kPi, 16), 7, kInk);
        p.FillPolygon(RoundedPolygon({{16, 34}, {80, 34}, {86, 86}, {10, 86}}, 7), kInk);
        Cut(g, [](Painter& m) {
            m.FillCircle({32, 46}, 4.5f, engine::Color::White());
            m.FillCircle({64, 46}, 4.5f, engine::Color::White());
        });
    });
    // The centre is 4 px below the middle because a star with its tip up reaches less far down:
    // here it spans about y = 8 to 87.6.
    icons.star = Glyph([](Image&, Painter& p) { p.FillPolygon(RoundedPolygon(Star({48, 52}, 44, 20), 5), kInk); });
    icons.board = Glyph([](Image& g, Painter& p) {
        // An almond of two circular arcs through (6, 48) and (90, 48), 52 px tall.
        Points lens = Arc({48, 68.9f}, 46.9f, 46.9f, -2.68f, -0.46f, 16);
        // The upper arc ran left to right, so this one runs right to left and the joined points
        // form one closed outline.
        const Points lower = Arc({48, 27.1f}, 46.9f, 46.9f, 0.46f, 2.68f, 16);
        lens.insert(lens.end(), lower.begin(), lower.end());
        p.FillPolygon(RoundedPolygon(lens, 4), kInk);
        // Cutting radius 19 and then filling radius 12 leaves a clear ring 7 px wide; the last cut
        // puts a small glint in the pupil.
        Cut(g, [](Painter& m) { m.FillCircle({48, 48}, 19, engine::Color::White()); });
        p.FillCircle({48, 48}, 12, kInk);
        Cut(g, [](Painter& m) { m.FillCircle({53, 43}, 4, engine::Color::White()); });
    });
    icons.tutorial = Glyph([](Image&, Painter& p) {
        // Starts at the left, passes over the top and goes 43 degrees beyond the right side before
        // the stem turns down.
        Points q = Arc({48, 32}, 19, 19, kPi, 2 * kPi + 0.75f, 20);
        q.push_back({48, 56});
        q.push_back({48, 62});
        p.StrokePolyline(q, 13, kInk);
        p.FillCircle({48, 80}, 8, kInk);
    });
    return icons;
}

}  // namespace Tessil::Art
