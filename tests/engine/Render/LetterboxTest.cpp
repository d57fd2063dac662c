// The portrait canvas in frames of every shape, and the agreement of what is
// drawn, what is touched and what the world camera and the UI canvas show.
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Platform/Letterbox.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Renderer.h"
#include "engine/UI/Canvas.h"

namespace {

using engine::Vec2;

TEST(Letterbox, TheCanvasForAFrameStaysPortrait) {
    struct Case {
        Vec2 frame, canvas;
    };
    const Case cases[] = {
        {{540, 960}, {540, 960}},     // the reference shape, as it is
        {{1280, 720}, {405, 720}},    // a landscape desktop window: pillarboxed
        {{1000, 1000}, {563, 1000}},  // square: as wide as 9:16 allows, in whole pixels
        {{540, 1170}, {540, 1170}},   // a tall phone keeps its height
        {{300, 300}, {169, 300}},
    };
    for (const Case& c : cases) {
        const Vec2 canvas = engine::CanvasForFrame(c.frame);
        EXPECT_EQ(canvas, c.canvas) << c.frame.x << "x" << c.frame.y;
    }
}

TEST(Letterbox, FrameAndCanvasPointsMapBothWays) {
    struct Case {
        Vec2 frame, canvas;
        engine::Rect view;
        float scale;
    };
    const Case cases[] = {
        {{1280, 720}, {405, 720}, {437.5f, 0, 405, 720}, 1},      // pillarbox
        {{540, 1200}, {540, 960}, {0, 120, 540, 960}, 1},         // letterbox
        {{2560, 1440}, {405, 720}, {875, 0, 810, 1440}, 2},       // a window twice the canvas
        {{270, 480}, {540, 960}, {0, 0, 270, 480}, 0.5f},         // shrunk to fit
    };
    for (const Case& c : cases) {
        const engine::Letterbox box = engine::FitCanvas(c.frame, c.canvas);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_FLOAT_EQ(box.view.x, c.view.x);
        EXPECT_FLOAT_EQ(box.view.y, c.view.y);
        EXPECT_FLOAT_EQ(box.view.width, c.view.width);
        EXPECT_FLOAT_EQ(box.view.height, c.view.height);
        // The canvas corners land on the view's corners, and back.
        const Vec2 far = box.ToFrame(c.canvas);
        EXPECT_FLOAT_EQ(far.x, c.view.x + c.view.width);
        EXPECT_FLOAT_EQ(far.y, c.view.y + c.view.height);
        for (Vec2 p : {Vec2{0, 0}, Vec2{c.canvas.x / 2, c.canvas.y / 3}, c.canvas}) {
            const Vec2 back = box.ToCanvas(box.ToFrame(p));
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
        }
    }
    // A degenerate canvas fills the frame rather than dividing by zero.
    EXPECT_FLOAT_EQ(engine::FitCanvas({100, 50}, {0, 0}).scale, 1);
}

std::unique_ptr<engine::Engine> Headless(int w, int h) {
    auto e = engine::Engine::CreateManual();
    e->log().printToStderr = false;
    e->AddService<engine::Window>(engine::WindowOptions{.width = w, .height = h, .headless = true});
    return e;
}

TEST(Letterbox, AWideHeadlessFrameShowsThePortraitCanvasBetweenPlainBorders) {
    auto e = Headless(1280, 720);
    auto& window = e->Get<engine::Window>();
    EXPECT_EQ(window.ScreenSize(), (Vec2{405, 720}));
    EXPECT_EQ(engine::LogicalScreenSize(*e), (Vec2{405, 720}));
    e->AddService<engine::Renderer>();
    e->CreateObject("camera").AddComponent<engine::Camera>().backgroundColor = engine::Color{0, 0, 1, 1};
    e->RunFrames(1);
    const auto frame = window.Capture();
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->width(), 1280);
    ASSERT_EQ(frame->height(), 720);
    const engine::Pixel border = frame->at(10, 360);
    EXPECT_EQ(frame->at(1270, 700), border);
    EXPECT_LT(border.b, 60) << "a plain dark border, not the scene";
    EXPECT_EQ(frame->at(640, 360), (engine::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(frame->at(438, 5), (engine::Pixel{0, 0, 255, 255})) << "the canvas starts at the view's edge";
    EXPECT_EQ(frame->at(436, 5), border);
}

// The UI canvas scales by the width (1080 units across); the world camera must
// scale alike, or a board sized for the portrait width spills out on a tall phone.
TEST(Letterbox, WorldCameraAndUiCanvasScaleTogether) {
    for (Vec2 size : {Vec2{540, 960}, Vec2{540, 1170}, Vec2{1280, 720}, Vec2{720, 1280}}) {
        auto e = Headless(static_cast<int>(size.x), static_cast<int>(size.y));
        auto& camera = e->CreateObject("camera").AddComponent<engine::Camera>();
        camera.orthographicSize = 8;
        auto& canvas = e->CreateObject("canvas").AddComponent<engine::Canvas>();
        // At the 9:16 reference the camera shows 9 units across: 120 canvas units a world unit.
        EXPECT_NEAR(camera.PixelsPerUnit() / canvas.ScaleFactor(), 120, 0.5f) << size.x << "x" << size.y;
        EXPECT_NEAR(camera.WorldRect().width, 9, 0.05f);
    }
}

}  // namespace
