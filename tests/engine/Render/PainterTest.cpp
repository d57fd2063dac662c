#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Render/Painter.h"

namespace painter_test {

using engine::Color;
using engine::Gradient;
using engine::Image;
using engine::Painter;
using engine::Pixel;
using engine::Vec2;

const Color kRed{1, 0, 0, 1};

int AlphaAt(const Image& image, int x, int y) { return image.at(x, y).a; }

// Each shape: a pixel well inside (opaque), one well outside (untouched), and
// one its edge crosses (partly covered), with the exact coverage where it is known.
struct EdgeCase {
    std::string name;
    void (*draw)(Painter&);
    int inX, inY, outX, outY, edgeX, edgeY;
    int edgeAlpha;  // -1: only "strictly between 0 and 255"
};

TEST(Painter, EdgesArePartlyCoveredInsideOpaqueOutsideUntouched) {
    const EdgeCase cases[] = {
        {"circle", [](Painter& p) { p.FillCircle({16.5f, 16.5f}, 10, kRed); }, 16, 16, 1, 1, 26, 16, 128},
        {"ellipse", [](Painter& p) { p.FillEllipse({16.5f, 16.5f}, 12, 6, kRed); }, 16, 16, 16, 3, 28, 16, 128},
        {"rounded rect", [](Painter& p) { p.FillRoundedRect({4, 4, 24, 24}, 8, kRed); }, 16, 16, 4, 4, 6, 6, -1},
        {"rect, half-pixel edge", [](Painter& p) { p.FillRect({4.5f, 4, 20, 20}, kRed); }, 10, 10, 2, 10, 4, 10, 128},
        // The diagonal x + y = 20 halves pixel (9, 10).
        {"triangle", [](Painter& p) { p.FillPolygon({{0, 0}, {20, 0}, {0, 20}}, kRed); }, 3, 3, 15, 15, 9, 10, 128},
        {"ring", [](Painter& p) { p.StrokeCircle({16.5f, 16.5f}, 10, 4, kRed); }, 26, 16, 16, 16, 28, 16, 128},
        {"thick line", [](Painter& p) { p.StrokePolyline({{2, 16}, {30, 16}}, 5, kRed, false); }, 16, 16, 16, 4, 16, 18, 128},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image(32, 32);
        Painter painter(image);
        c.draw(painter);
        EXPECT_EQ(image.at(c.inX, c.inY), (Pixel{255, 0, 0, 255}));
        EXPECT_EQ(AlphaAt(image, c.outX, c.outY), 0);
        const int edge = AlphaAt(image, c.edgeX, c.edgeY);
        if (c.edgeAlpha >= 0) {
            EXPECT_NEAR(edge, c.edgeAlpha, 20);
        } else {
            EXPECT_GT(edge, 0);
            EXPECT_LT(edge, 255);
        }
    }
}

TEST(Painter, ConcavePolygonLeavesItsNotchEmpty) {
    Image image(40, 40);
    Painter painter(image);
    // A "U": the notch between the arms is outside.
    painter.FillPolygon({{4, 4}, {14, 4}, {14, 26}, {26, 26}, {26, 4}, {36, 4}, {36, 36}, {4, 36}}, kRed);
    EXPECT_EQ(AlphaAt(image, 20, 10), 0);      // in the notch
    EXPECT_EQ(AlphaAt(image, 8, 10), 255);     // left arm
    EXPECT_EQ(AlphaAt(image, 30, 10), 255);    // right arm
    EXPECT_EQ(AlphaAt(image, 20, 30), 255);    // base
    // Winding does not matter: the same outline reversed fills the same pixels.
    Image reversed(40, 40);
    Painter(reversed).FillPolygon({{4, 36}, {36, 36}, {36, 4}, {26, 4}, {26, 26}, {14, 26}, {14, 4}, {4, 4}}, kRed);
    EXPECT_EQ(image.pixels(), reversed.pixels());
}

TEST(Painter, PolygonCoverageIsExactAlongTheImageEdges) {
    // A shape reaching beyond the left and right of the image still fills what lies inside.
    Image image(10, 10);
    Painter(image).FillPolygon({{-5, 2}, {15, 2}, {15, 8}, {-5, 8}}, kRed);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(AlphaAt(image, x, 1), 0) << x;
        EXPECT_EQ(AlphaAt(image, x, 5), 255) << x;
    }
}

TEST(Painter, BlendsSourceOverStraightAlpha) {
    Image image(4, 4, Pixel{0, 0, 255, 255});
    Painter painter(image);
    painter.FillRect({0, 0, 4, 4}, Color{1, 0, 0, 0.5f});
    const Pixel p = image.at(1, 1);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.g, 0);
    EXPECT_NEAR(p.b, 127, 1);
    EXPECT_EQ(p.a, 255);

    // Over a transparent pixel the colour stays the source's; only alpha is partial.
    Image clear(4, 4);
    Painter(clear).FillRect({0, 0, 4, 4}, Color{0, 1, 0, 0.25f});
    EXPECT_EQ(clear.at(2, 2), (Pixel{0, 255, 0, 64}));
}

TEST(Painter, GradientsRunFromStartToEnd) {
    Image image(64, 64);
    Painter painter(image);
    painter.FillRadialGradient({32, 32}, 30, Color{1, 1, 1, 1}, Color{0, 0, 0, 1});
    EXPECT_GT(image.at(32, 32).r, 245);
    EXPECT_LT(image.at(60, 32).r, 20);
    EXPECT_NEAR(image.at(47, 32).r, 128, 12);  // halfway out

    Image strip(100, 4);
    Painter(strip).FillRect({0, 0, 100, 4}, Gradient::Linear({0, 0}, {100, 0}, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}));
    EXPECT_GT(strip.at(0, 1).r, 250);
    EXPECT_GT(strip.at(99, 1).b, 250);
    EXPECT_NEAR(strip.at(50, 1).r, 125, 4);
}

TEST(Painter, DrawImageKeepsColoursWhenEnlargingAndAveragesWhenShrinking) {
    Image checker(2, 2);
    checker.at(0, 0) = checker.at(1, 1) = {255, 255, 255, 255};
    checker.at(1, 0) = checker.at(0, 1) = {0, 0, 0, 255};

    Image big(8, 8);
    Painter(big).DrawImage(checker, {0, 0, 8, 8});
    EXPECT_EQ(big.at(0, 0), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(big.at(7, 0), (Pixel{0, 0, 0, 255}));

    Image fine(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) fine.at(x, y) = ((x + y) % 2) ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255};
    Image small(2, 2);
    Painter(small).DrawImage(fine, {0, 0, 2, 2});
    for (const Pixel& p : small.pixels()) EXPECT_NEAR(p.r, 128, 8);  // grey, not a sampled black or white
}

TEST(Painter, DrawingMarksTheImageChanged) {
    Image image(8, 8);
    const uint64_t before = image.version();
    Painter(image).FillCircle({4, 4}, 3, kRed);
    EXPECT_GT(image.version(), before);
}

}  // namespace painter_test
