/*
 * Checks how anchors, pivot, offset, size, scale and rotation turn into screen rectangles, and how
 * the canvas picks its scale. Elements are placed in canvas units with y up, while the expected
 * rectangles are in logical pixels with y down, so most numbers are halved and flipped. No test
 * runs a frame: rectangles and scales are read straight after the fields are set, so they must be
 * worked out on demand.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/Engine.h"
#include "engine/Platform/Window.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

namespace {

using engine::Canvas;
using engine::Engine;
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vec2;

// The table rows fill these fields by position, so reordering them would silently change what the
// rows mean.
struct Layout {
    std::string name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 scale{1, 1};
    float rotation = 0;
    Rect expected;  // logical pixels, y down
};

// At 540x960 the canvas is 1080x1920 units, half a pixel each; its origin is the bottom left.
TEST(RectTransform, AnchorsPivotAndSizeGiveScreenRectsAt540x960) {
    // Take "moved up and right": the canvas centre (540, 960) plus (100, 40) is (640, 1000), and
    // half of 200x100 puts the left edge at 540 and the top at 1050. In pixels that is x 540 / 2 =
    // 270 and y (1920 - 1050) / 2 = 435. Where the anchors are apart, sizeDelta is added to the
    // span between them: the top bar is 1080 - 80 = 1000 units, or 500 px, wide.
    const Layout layouts[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {1, 1}, 0, {220, 455, 100, 50}},
        {"moved up and right", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {200, 100}, {1, 1}, 0, {270, 435, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, 0, {5, 925, 50, 25}},
        {"top bar, stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, -80}, {-80, 120}, {1, 1}, 0, {20, 40, 500, 60}},
        {"stretched, 40 units in", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}, {1, 1}, 0, {20, 20, 500, 920}},
        {"right column", {1, 0}, {1, 1}, {1, 0.5f}, {-20, 0}, {300, -400}, {1, 1}, 0, {380, 100, 150, 760}},
        {"scaled about a top pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {100, 100}, {2, 2}, 0, {220, 480, 100, 100}},
        {"turned a quarter", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {1, 1}, 90, {245, 430, 50, 100}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        auto e = Engine::CreateManual();
        e->AddService<engine::Window>(engine::WindowOptions{.width = 540, .height = 960, .headless = true});
        GameObject& canvas = e->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& o = e->CreateObject("element", &canvas);
        o.localScale = {l.scale.x, l.scale.y, 1};
        o.localRotation = l.rotation;
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = l.anchorMin;
        rt.anchorMax = l.anchorMax;
        rt.pivot = l.pivot;
        rt.anchoredPosition = l.anchoredPosition;
        rt.sizeDelta = l.sizeDelta;
        // For the turned element this is the upright box around it, so 100x50 px becomes 50x100
        // about the same centre.
        const Rect r = rt.ScreenRect();
        EXPECT_NEAR(r.x, l.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, l.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, l.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, l.expected.height, 1e-3f);
    }
}

TEST(RectTransform, ChildrenLayOutInTheirParentsRect) {
    auto e = Engine::CreateManual();  // no Window: the default 540x960 logical screen
    GameObject& canvas = e->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>().sizeDelta = {5, 5};  // ignored: the root spans the screen
    GameObject& panel = e->CreateObject("panel", &canvas);
    auto& panelRect = panel.AddComponent<RectTransform>();
    panelRect.sizeDelta = {400, 400};
    // This object has no RectTransform, so the badge's anchors must resolve against the panel, the
    // nearest rect above it.
    GameObject& group = e->CreateObject("plain object between", &panel);
    GameObject& badge = e->CreateObject("badge", &group);
    auto& badgeRect = badge.AddComponent<RectTransform>();
    badgeRect.anchorMin = badgeRect.anchorMax = badgeRect.pivot = {1, 1};
    badgeRect.sizeDelta = {100, 100};

    // The panel is 200 px wide around (270, 480), so it starts at 270 - 100 = 170 and 480 - 100 =
    // 380. The 50 px badge ends at its right edge, 370, and so starts at 320.
    const Rect p = panelRect.ScreenRect();
    EXPECT_EQ(p.x, 170);
    EXPECT_EQ(p.y, 380);
    const Rect b = badgeRect.ScreenRect();
    EXPECT_EQ(b.x, 320);  // top-right corner of the panel
    EXPECT_EQ(b.y, 380);
    EXPECT_EQ(b.width, 50);
    EXPECT_TRUE(badgeRect.ContainsScreenPoint({345, 400}));
    EXPECT_FALSE(badgeRect.ContainsScreenPoint({300, 400}));

    // At zero scale the panel shrinks to its centre, (270, 480), which is the very point tested
    // next.
    panel.localScale = {0, 0, 1};  // popping in from nothing: no area, no hits
    EXPECT_FALSE(badgeRect.ContainsScreenPoint({270, 480}));
}

TEST(Canvas, ScaleFollowsTheScreenWidthByDefault) {
    // A match of 0 takes the scale from the width and 1 takes it from the height: 1536x2048 gives
    // 1536 / 1080, about 1.42, or 2048 / 1920, about 1.07.
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{540, 960}, 0, 0.5f},
        {{1080, 1920}, 0, 1},
        {{1080, 2400}, 0, 1},        // a taller phone: the canvas grows to 1080x2400
        {{1536, 2048}, 0, 1536.0f / 1080},
        {{1536, 2048}, 1, 2048.0f / 1920},
        {{540, 960}, 1, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, {1080, 1920}, c.match), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;

    auto e = Engine::CreateManual();
    e->AddService<engine::Window>(engine::WindowOptions{.width = 540, .height = 1200, .headless = true});
    auto& canvas = e->CreateObject("Canvas").AddComponent<Canvas>();
    // 540 / 1080 gives 0.5, and the height in units follows from it: 1200 / 0.5 = 2400.
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(canvas.Size().x, 1080);
    EXPECT_FLOAT_EQ(canvas.Size().y, 2400);
}

}  // namespace
