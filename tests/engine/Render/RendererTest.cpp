#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Painter.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"

namespace renderer_test {

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Image;
using engine::ImagePtr;
using engine::Pixel;
using engine::SpriteRenderer;
using engine::Vec3;

// Screenshots land beside the test binary's working directory, to be looked at.
std::string OutputPath(const std::string& name) {
    // An existing directory is no error here, so a test can ask for a path without caring which
    // test ran first.
    std::filesystem::create_directories("render-out");
    return "render-out/" + name;
}

// A fresh image on each call. Passed straight to a sprite, it has that sprite as its only owner; a
// test that keeps the pointer can repaint the image later.
ImagePtr SolidImage(int w, int h, Pixel p) { return std::make_shared<Image>(w, h, p); }

// The engine owns the services and objects; window, renderer and camera are plain pointers into
// it, good only while e lives.
struct World {
    // Member initialisers run before this body, so e already holds an engine here although it is
    // declared further down.
    World() {
        e->log().printToStderr = false;
        window = &e->AddService<engine::Window>(engine::WindowOptions{.width = 540, .height = 960, .headless = true});
        renderer = &e->AddService<engine::Renderer>();
        GameObject& cam = e->CreateObject("Main Camera");
        // Ten units in front of the z = 0 plane, looking towards +z: a sprite at z = -1 has depth
        // 9 and is nearer than one at z = 1 with depth 11.
        cam.localPosition = {0, 0, -10};
        camera = &cam.AddComponent<engine::Camera>();
        // Half of the visible height, so 960 px are shared by 2 x 5 units.
        camera->orthographicSize = 5;  // 96 px per unit
        camera->backgroundColor = Color{0.1f, 0.2f, 0.3f, 1};
    }

    // Puts a new object with its own sprite into the scene. The reference returned lets a test
    // change the tint, flip, pivot or transform before the frame that draws it.
    SpriteRenderer& Sprite(const char* name, ImagePtr image, Vec3 position, int order = 0) {
        GameObject& o = e->CreateObject(name);
        o.localPosition = position;
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = engine::Sprite::FromImage(std::move(image), 100);  // 100 px images are one unit
        r.sortingOrder = order;
        return r;
    }

    // Each call advances the engine by exactly one frame. A failed save or load is recorded but
    // does not end the helper, since gtest's ASSERT cannot be used in a function that returns a
    // value; the empty image then stops ExpectColor at its first check.
    Image Frame(const std::string& png) {
        e->RunFrames(1);
        EXPECT_TRUE(window->SaveScreenshot(OutputPath(png)));
        auto loaded = Image::LoadPNG(OutputPath(png));
        EXPECT_TRUE(loaded.has_value());
        return loaded ? *loaded : Image();
    }

    std::unique_ptr<Engine> e = Engine::CreateManual();
    engine::Window* window = nullptr;
    engine::Renderer* renderer = nullptr;
    engine::Camera* camera = nullptr;
};

// Compares red, green and blue, not alpha; the tolerance takes up rounding in the blend. A failed
// ASSERT leaves only this function, so the calling test goes on to its next check.
void ExpectColor(const Image& frame, int x, int y, Pixel expected, int tolerance = 3) {
    ASSERT_FALSE(frame.empty());
    const Pixel p = frame.at(x, y);
    EXPECT_NEAR(p.r, expected.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, expected.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, expected.b, tolerance) << "at " << x << "," << y;
}

// The camera's clear colour in bytes: 0.1, 0.2 and 0.3 times 255 are 25.5, 51 and 76.5, rounded.
const Pixel kBackground{26, 51, 77, 255};
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};

TEST(Renderer, HeadlessFrameOfSpritesSavedAsPng) {
    World w;
    // World (0, 0) is the screen centre (270, 480); a unit is 96 px.
    w.Sprite("red", SolidImage(100, 100, kRed), {0, 0, 0});
    // Its centre is at x = 270 + 48 = 318, so it covers 270 to 366 and shares 270 to 318 with the
    // red one, which covers 222 to 318. At depth 60 against red's 10 it would lie behind if z were
    // compared before the order.
    w.Sprite("green, in front by order", SolidImage(100, 100, kGreen), {0.5f, 0, 50}, 1);
    w.Sprite("blue, far", SolidImage(100, 100, kBlue), {0, -2, 1});
    w.Sprite("yellow, near", SolidImage(100, 100, kYellow), {0.5f, -2, -1});
    auto& tinted = w.Sprite("white tinted", SolidImage(100, 100, {255, 255, 255, 255}), {-2, 2, 0});
    tinted.color = Color{0, 0, 1, 1};
    auto& faded = w.Sprite("half red over background", SolidImage(100, 100, kRed), {2, 2, 0});
    // Half of pure red plus half of the background (26, 51, 77) gives about (140, 26, 38).
    faded.color.a = 0.5f;
    auto& hidden = w.Sprite("inactive", SolidImage(100, 100, kGreen), {-2, -2, 0});
    hidden.gameObject().SetActive(false);

    const Image frame = w.Frame("sprites.png");
    ASSERT_EQ(frame.width(), 540);
    ASSERT_EQ(frame.height(), 960);
    ExpectColor(frame, 2, 2, kBackground);
    ExpectColor(frame, 240, 480, kRed);
    ExpectColor(frame, 300, 480, kGreen);           // overlap: the higher order wins despite its z
    ExpectColor(frame, 260, 480 + 192, kBlue);
    ExpectColor(frame, 300, 480 + 192, kYellow);    // overlap, same order: the nearer (smaller z) wins
    ExpectColor(frame, 270 - 192, 480 - 192, kBlue);  // tint
    ExpectColor(frame, 270 + 192, 480 - 192, {140, 26, 38, 255});  // half red over the background
    ExpectColor(frame, 270 - 192, 480 + 192, kBackground);         // inactive: not drawn
    EXPECT_EQ(w.renderer->framesDrawn(), 1u);
    // Seven sprites exist, but the inactive one is not counted.
    EXPECT_EQ(w.renderer->lastFrame().sprites, 6);
}

// Depth is measured from the camera (at z -10 here): only sprites between its clip planes are drawn,
// which is how a scene puts a whole layer away by moving it far back.
TEST(Renderer, OnlySpritesBetweenTheClipPlanesAreDrawn) {
    World w;
    // With the camera at z = -10 these planes let through z from -9 to 40, both ends included.
    w.camera->nearClipPlane = 1;
    w.camera->farClipPlane = 50;
    struct Case {
        const char* name;
        float z;
        bool drawn;
    };
    const Case cases[] = {
        {"behind the camera", -11, false}, {"nearer than the near plane", -9.5f, false}, {"on the near plane", -9, true},
        {"in the middle", 0, true},        {"on the far plane", 40, true},                {"put away", 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteRenderer& sprite = w.Sprite(c.name, SolidImage(100, 100, kRed), {0, 0, c.z});
        const Image frame = w.Frame("clip-planes.png");
        ExpectColor(frame, 270, 480, c.drawn ? kRed : kBackground);
        EXPECT_EQ(w.renderer->lastFrame().sprites, c.drawn ? 1 : 0);
        // The cases share one world, so each sprite is switched off after its turn; left on, it
        // would cover the centre and add to the count in the next case.
        sprite.gameObject().SetActive(false);
    }
    // A child follows its parent's depth: the layer goes and comes back as a whole.
    GameObject& layer = w.e->CreateObject("layer");
    // The piece keeps its own z of 0, so its depth comes from the layer: 110 with the layer at z =
    // 100, past the far plane at 50, and 10 with the layer back at 0.
    w.Sprite("piece", SolidImage(100, 100, kGreen), {0, 0, 0}).gameObject().SetParent(&layer);
    layer.localPosition.z = 100;
    ExpectColor(w.Frame("clip-planes.png"), 270, 480, kBackground);
    layer.localPosition.z = 0;
    ExpectColor(w.Frame("clip-planes.png"), 270, 480, kGreen);
}

TEST(Renderer, PivotRotationScaleAndFlipFollowTheTransform) {
    World w;
    // Left half red, right half green.
    auto halves = SolidImage(100, 100, kRed);
    // Both sprites below show this one image. The flip belongs to the renderer component and the
    // turn to the object, so neither may touch the shared pixels.
    engine::Painter(*halves).FillRect({50, 0, 50, 100}, Color{0, 1, 0, 1});
    auto& flipped = w.Sprite("flipped", halves, {-1.5f, 0, 0});
    flipped.flipX = true;
    auto& turned = w.Sprite("turned", halves, {1.5f, 0, 0});
    // A positive angle turns counter-clockwise: what pointed to -x now points to -y, which is a
    // larger pixel y on the screen.
    turned.gameObject().localRotation = 90;  // left half now at the bottom
    auto& pivoted = w.Sprite("pivoted, scaled", SolidImage(100, 100, kBlue), {0, 2, 0});
    // The object sits at pixel (270, 288), and from this corner the sprite reaches 192 px right
    // and 96 px up. With a centred pivot it would cover x from 174 to 366, and the checks at 450
    // and 260 would both fail.
    pivoted.sprite->pivot = {0, 0};  // bottom-left corner at the object
    pivoted.gameObject().localScale = {2, 1, 1};

    const Image frame = w.Frame("transforms.png");
    const int fx = 270 - 144;  // flipped at x = -1.5 units
    ExpectColor(frame, fx - 24, 480, kGreen);
    ExpectColor(frame, fx + 24, 480, kRed);
    const int tx = 270 + 144;
    ExpectColor(frame, tx, 480 + 24, kRed);
    ExpectColor(frame, tx, 480 - 24, kGreen);
    ExpectColor(frame, 270 + 180, 480 - 192 - 48, kBlue);  // spans x 0..2 units, y 2..3 units
    ExpectColor(frame, 270 - 10, 480 - 192 - 48, kBackground);
}

TEST(Renderer, UiTextAndImagesDrawOverTheWorld) {
    World w;
    w.Sprite("red", SolidImage(100, 100, kRed), {0, 0, 0});
    GameObject& canvasObject = w.e->CreateObject("Canvas");
    // The canvas is 1080 units wide on a 540 px screen, so two units make one pixel.
    canvasObject.AddComponent<engine::Canvas>();

    GameObject& bar = w.e->CreateObject("bar", &canvasObject);
    auto& barRect = bar.AddComponent<engine::RectTransform>();
    // Anchors are fractions of the parent with y upwards. Running from 0 to 1 across, they give
    // the bar the full width, to which sizeDelta.x adds nothing; the pivot at y = 0 makes its
    // height grow upwards from the bottom edge.
    barRect.anchorMin = {0, 0};
    barRect.anchorMax = {1, 0};
    barRect.pivot = {0.5f, 0};
    barRect.sizeDelta = {0, 200};  // the bottom 100 px of the screen
    bar.AddComponent<engine::UIImage>().color = Color{1, 1, 0, 1};

    GameObject& label = w.e->CreateObject("label", &canvasObject);
    auto& labelRect = label.AddComponent<engine::RectTransform>();
    // The same layout hung from the top edge: with the pivot at y = 1 the height grows downwards.
    labelRect.anchorMin = {0, 1};
    labelRect.anchorMax = {1, 1};
    labelRect.pivot = {0.5f, 1};
    labelRect.sizeDelta = {0, 200};  // the top 100 px
    auto& text = label.AddComponent<engine::Text>();
    text.text = "Bacteria 你好";
    text.fontSize = 120;
    text.color = Color::White();
    text.alignment = engine::TextAlignment::Center;

    // Over the sprite: a half-transparent dimmer.
    GameObject& dim = w.e->CreateObject("dim", &canvasObject);
    auto& dimRect = dim.AddComponent<engine::RectTransform>();
    // It spans x from 260 to 280, so (270, 480) shows the red at half strength, 128, while (240,
    // 480) on the same sprite stays fully red.
    dimRect.sizeDelta = {40, 40};  // 20 x 20 px at the centre
    dim.AddComponent<engine::UIImage>().color = Color{0, 0, 0, 0.5f};

    const Image frame = w.Frame("ui.png");
    ExpectColor(frame, 2, 2, kBackground);
    ExpectColor(frame, 10, 955, kYellow);
    ExpectColor(frame, 270, 480, {128, 0, 0, 255});
    ExpectColor(frame, 240, 480, kRed);
    int white = 0;
    // Only the label's own rows are searched. High red together with high blue means near white,
    // since the background has just 26 and 77.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 540; ++x) white += frame.at(x, y).r > 230 && frame.at(x, y).b > 230 ? 1 : 0;
    EXPECT_GT(white, 1500);  // the glyphs' ink, Latin and Chinese
    ExpectColor(frame, 270, 150, kBackground);  // below the label's rect
}

// The outline is the text's own picture in the outline colour around it: pixels of that colour
// appear only with a width.
TEST(Renderer, AnOutlinedTextIsRingedInItsOutlineColour) {
    for (const float width : {0.0f, 8.0f}) {
        SCOPED_TRACE(width);
        // A fresh world for each width makes the run without an outline the control for the run
        // with one.
        World w;
        GameObject& canvasObject = w.e->CreateObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>();
        GameObject& label = w.e->CreateObject("label", &canvasObject);
        label.AddComponent<engine::RectTransform>().sizeDelta = {1000, 400};
        auto& text = label.AddComponent<engine::Text>();
        text.text = "OK";
        text.fontSize = 200;
        text.bold = true;
        text.color = Color::White();
        text.alignment = engine::TextAlignment::Center;
        text.outlineWidth = width;
        text.outlineColor = Color{0, 1, 0, 1};
        text.outlineOffset = {0, 0};
        const Image frame = w.Frame(width > 0 ? "outlined.png" : "plain.png");
        int green = 0, white = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const auto p = frame.at(x, y);
                // Soft glyph edges do not count as green: a mix of white and the background with
                // green above 200 also has red above 190.
                green += p.g > 200 && p.r < 80 && p.b < 80 ? 1 : 0;
                white += p.r > 230 && p.g > 230 && p.b > 230 ? 1 : 0;
            }
        EXPECT_GT(white, 1000) << "the glyphs stay on top";
        if (width > 0) EXPECT_GT(green, 500);
        else EXPECT_EQ(green, 0);
    }
}

TEST(Renderer, SlicedImagesKeepTheirBorderWhileTheMiddleStretches) {
    World w;
    // 30 px: a 10 px red frame around a green middle.
    auto framed = SolidImage(30, 30, kRed);
    engine::Painter(*framed).FillRect({10, 10, 10, 10}, Color{0, 1, 0, 1});
    auto sprite = engine::Sprite::FromImage(framed, 100);
    sprite->border = {10, 10, 10, 10};
    GameObject& canvasObject = w.e->CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    GameObject& panel = w.e->CreateObject("panel", &canvasObject);
    panel.AddComponent<engine::RectTransform>().sizeDelta = {400, 200};  // 200 x 100 px from (170, 430)
    auto& image = panel.AddComponent<engine::UIImage>();
    image.sprite = sprite;
    // A plain stretch would widen the frame to a third of the panel, about 67 px, and turn (180,
    // 480) and (270, 520) red. Slicing keeps it at 5 px, so green runs from x = 175 to 365 and
    // from y = 435 to 525.
    image.type = engine::UIImage::Type::Sliced;  // borders: 10 units, 5 px

    const Image frame = w.Frame("sliced.png");
    ExpectColor(frame, 172, 480, kRed);    // left border
    ExpectColor(frame, 367, 480, kRed);    // right border
    ExpectColor(frame, 270, 432, kRed);    // top border
    ExpectColor(frame, 180, 480, kGreen);  // the stretched middle starts 5 px in
    ExpectColor(frame, 270, 520, kGreen);
    ExpectColor(frame, 168, 480, kBackground);
}

TEST(Renderer, SkippingDrawsNothingAndTexturesOfDeadImagesAreDropped) {
    World w;
    auto& sprite = w.Sprite("red", SolidImage(100, 100, kRed), {0, 0, 0});
    // The engine still runs its frames while this is set; only the drawing is left out, so there
    // is no picture to save.
    w.renderer->skipRendering = true;
    w.e->RunFrames(3);
    EXPECT_EQ(w.renderer->framesDrawn(), 0u);
    EXPECT_FALSE(w.window->SaveScreenshot(OutputPath("never.png")));  // no frame yet

    w.renderer->skipRendering = false;
    w.e->RunFrames(1);
    EXPECT_EQ(w.renderer->cachedTextures(), 1u);
    sprite.sprite.reset();  // the only owner of the image
    // One more drawn frame lets the renderer find that the image is gone; its cached texture must
    // not keep the image alive.
    w.e->RunFrames(1);
    EXPECT_EQ(w.renderer->cachedTextures(), 0u);
}

TEST(Renderer, AChangedImageIsUploadedAgain) {
    World w;
    auto image = SolidImage(100, 100, kRed);
    w.Sprite("changing", image, {0, 0, 0});
    ExpectColor(w.Frame("before.png"), 270, 480, kRed);
    // The sprite still points at the same image object, so the renderer has to notice new
    // contents, not a new pointer.
    engine::Painter(*image).Clear(Color{0, 0, 1, 1});
    ExpectColor(w.Frame("after.png"), 270, 480, kBlue);
}

}  // namespace renderer_test

namespace renderer_test {

// A sprite whose size changes every frame (a bacterium breathing) is drawn without a copy of its
// own size; its edge must still be smooth, not the stairs of nearest-neighbour sampling from an
// image several times larger.
TEST(Renderer, ASpriteShrunkAndResizedEveryFrameKeepsSmoothEdges) {
    World w;
    auto disc = std::make_shared<Image>(400, 400);
    engine::Painter(*disc).FillCircle({200, 200}, 190, Color::White());
    SpriteRenderer& sprite = w.Sprite("disc", disc, {0, 0, 0});
    sprite.sprite->pixelsPerUnit = 400;  // one unit: 96 px on screen, a quarter of the image
    int partial = 0;
    for (int f = 0; f < 6; ++f) {
        sprite.gameObject().localScale = {1.0f + 0.013f * static_cast<float>(f), 1.0f + 0.013f * static_cast<float>(f), 1};
        const Image frame = w.Frame("breathing_disc.png");
        if (frame.empty()) return;
        if (f < 3) continue;  // a few frames in, no size has been seen twice running
        partial = 0;
        // Along the row through the centre: the edge pixels between background and white.
        for (int x = 200; x < 340; ++x) {
            const Pixel p = frame.at(x, 480);
            if (p.r > kBackground.r + 20 && p.r < 235) ++partial;
        }
        EXPECT_GE(partial, 2) << "frame " << f << ": an antialiased edge on both sides";
    }
    EXPECT_EQ(w.renderer->lastFrame().sprites, 1);
}

}  // namespace renderer_test
