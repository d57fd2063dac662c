// Frame time of the software renderer at 540x960, and the cost of drawing
// start-up art with the Painter.
//
// The scene stands in for a match: a full-screen backdrop, an 8x8 board of
// cells, 28 bacteria of a body and two eyes each (150 sprites), and a UI of
// 40 elements: a top bar and a bottom bar (9-sliced), score panels, icons,
// buttons with labels and texts. The scroll list cases add a dialog with a
// 30-row list (a 9-sliced row image, a label and an icon each) in a clipping
// viewport, laid out by a VerticalLayoutGroup.
#include <benchmark/benchmark.h>

#include "bench/common/BenchMain.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Painter.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/ContentSizeFitter.h"
#include "engine/UI/LayoutElement.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "engine/UI/VerticalLayoutGroup.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Image;
using engine::Painter;
using engine::Vec2;

// A 200 px cell image spans 1 world unit, so the board's 1.05 spacing leaves a 0.05 gap, and a 160
// px body is 0.8 units wide.
constexpr float kArtPixelsPerUnit = 200;  // as the game's art

// The shade goes down first and the face over it: the shade covers y 8 to 200 and the face 0 to
// 184, so a 16 px darker rim is left at the bottom edge.
engine::ImagePtr Cell(Color face) {
    auto image = std::make_shared<Image>(200, 200);
    Painter p(*image);
    p.FillRoundedRect({0, 8, 200, 192}, 36, Color{face.r * 0.7f, face.g * 0.7f, face.b * 0.7f, 1});
    p.FillRoundedRect({0, 0, 200, 184}, 36, face);
    p.FillRoundedRect({24, 14, 152, 24}, 12, Color{1, 1, 1, 0.35f});
    return image;
}

// Both discs start at y 6 (83 - 77 and 80 - 74), but the darker one ends at 160 and the lit one at
// 154, so the shade shows as a rim below. The gradient is centred off the middle of the disc, at
// the upper left, to look lit from there.
engine::ImagePtr Body(Color c) {
    auto image = std::make_shared<Image>(160, 160);
    Painter p(*image);
    p.FillCircle({80, 83}, 77, Color{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, 1});
    p.FillCircle({80, 80}, 74, engine::Gradient::Radial({66, 62}, 80, Color{1, 1, 1, 1}, c));
    p.FillEllipse({54, 38}, 20, 11, Color{1, 1, 1, 0.5f});
    p.StrokePolyline({{50, 112}, {66, 122}, {94, 122}, {110, 112}}, 6, Color{0, 0, 0, 0.8f});
    return image;
}

// At 200 pixels per unit this comes to 0.2 units. Each circle covers part of the one before, so
// the order of the three calls matters.
engine::ImagePtr Eye() {
    auto image = std::make_shared<Image>(40, 40);
    Painter p(*image);
    p.FillCircle({20, 20}, 19, Color::White());
    p.FillCircle({22, 22}, 10, Color{0.1f, 0.1f, 0.15f, 1});
    p.FillCircle({19, 18}, 3, Color::White());
    return image;
}

// The 32 px border has to hold the 28 px corner radius and the 8 px shaded rim whole, because only
// what lies between the borders, 32 px of the 96, may stretch when the sprite is sliced.
engine::SpritePtr ButtonSprite() {
    auto image = std::make_shared<Image>(96, 96);
    Painter p(*image);
    p.FillRoundedRect({0, 4, 96, 92}, 28, Color{0.1f, 0.35f, 0.15f, 1});
    p.FillRoundedRect({0, 0, 96, 88}, 28, Color{0.25f, 0.75f, 0.35f, 1});
    auto sprite = engine::Sprite::FromImage(image, 100);
    sprite->border = {32, 32, 32, 32};
    return sprite;
}

// The scene that the frame benchmarks share, built whole by the constructor. Each run makes its
// own, so changes one run makes to positions, scales or the camera don't carry over to the next.
struct Match {
    Match() {
        // Set before any service is added, so that what they log while starting isn't printed
        // either.
        e->log().printToStderr = false;
        e->AddService<engine::Window>(engine::WindowOptions{.width = 540, .height = 960, .headless = true});
        renderer = &e->AddService<engine::Renderer>();

        GameObject& cameraObject = e->CreateObject("Main Camera");
        cameraObject.localPosition = {0, 0, -10};
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->orthographicSize = 7;
        camera->backgroundColor = Color{0.12f, 0.14f, 0.2f, 1};

        auto backdrop = std::make_shared<Image>(256, 456);
        Painter backdropPainter(*backdrop);
        backdropPainter.FillRect({0, 0, 256, 456}, Color{0.12f, 0.14f, 0.2f, 1});
        backdropPainter.FillRadialGradient({128, 200}, 260, Color{0.2f, 0.25f, 0.35f, 1}, Color{0.12f, 0.14f, 0.2f, 1});
        // Parented to the camera, so it follows any camera move. Its size is 256 / 32 * 1.2 = 9.6
        // by 456 / 32 * 1.2 = 17.1 units, and order -100 puts it behind the cells at 0, the bodies
        // at 10 and the eyes at 11.
        Sprite(cameraObject, backdrop, {0, 0, 20}, -100, 32).gameObject().localScale = {1.2f, 1.2f, 1};

        // Two images serve all 64 cells, alternating like a chessboard. Subtracting 3.5 centres
        // the grid: columns run from -3.675 to 3.675.
        const engine::ImagePtr cells[2] = {Cell(Color{0.85f, 0.88f, 0.9f, 1}), Cell(Color{0.6f, 0.8f, 0.95f, 1})};
        GameObject& board = e->CreateObject("Board");
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                Sprite(board, cells[(x + y) % 2], {(static_cast<float>(x) - 3.5f) * 1.05f, (static_cast<float>(y) - 3.5f) * 1.05f, 0}, 0,
                       kArtPixelsPerUnit);

        const engine::ImagePtr bodies[2] = {Body(Color{0.2f, 0.45f, 0.95f, 1}), Body(Color{0.95f, 0.3f, 0.25f, 1})};
        const engine::ImagePtr eye = Eye();
        GameObject& pieces = e->CreateObject("Bacteria");
        pieces.localPosition.z = 5;
        for (int i = 0; i < 28; ++i) {
            // Gives every piece a cell of its own within the 8x8 grid: piece 0 is at (0, 0), piece
            // 1 at (1, 1), piece 8 at (0, 2), and the last, 27, at (3, 7).
            const int x = i % 8, y = (i / 8) * 2 + (i % 2);
            auto& body = Sprite(pieces, bodies[i % 2], {(static_cast<float>(x) - 3.5f) * 1.05f, (static_cast<float>(y) - 3.5f) * 1.05f, 0},
                                10, kArtPixelsPerUnit);
            // The eyes are children of the body, so a benchmark that moves or scales the body
            // carries them along without touching them.
            Sprite(body.gameObject(), eye, {-0.14f, 0.08f, 0}, 11, kArtPixelsPerUnit);
            Sprite(body.gameObject(), eye, {0.14f, 0.08f, 0}, 11, kArtPixelsPerUnit);
            bodiesObjects[i] = &body.gameObject();
        }

        BuildUi();
    }

    // Adds one world sprite under the parent and counts it. The constructor's calls come to 149:
    // the backdrop, 64 cells, 28 bodies and 56 eyes. The image is shared, but each call wraps it
    // in a sprite object of its own.
    engine::SpriteRenderer& Sprite(GameObject& parent, engine::ImagePtr image, engine::Vec3 at, int order, float ppu) {
        GameObject& o = e->CreateObject("sprite", &parent);
        o.localPosition = at;
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite = engine::Sprite::FromImage(std::move(image), ppu);
        r.sortingOrder = order;
        ++sprites;
        return r;
    }

    // Adds an empty UI rectangle and doesn't count it: whoever gives it something to draw raises
    // uiElements. A size of 0 on an axis whose anchors run from 0 to 1 means the parent's full
    // extent there, as the bars and labels use it.
    GameObject& Element(GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 at, Vec2 size) {
        GameObject& o = e->CreateObject("ui", &parent);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return o;
    }

    // The text gets a child object stretched over the parent, so it can lie on top of an image the
    // parent already draws. It counts itself, so callers must not count it again.
    engine::Text& Label(GameObject& parent, const std::string& text, int size) {
        GameObject& o = Element(parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        auto& t = o.AddComponent<engine::Text>();
        t.text = text;
        t.fontSize = size;
        t.color = Color::White();
        t.alignment = engine::TextAlignment::Center;
        ++uiElements;
        return t;
    }

    // Keeps the UI at 40 drawn elements by counting while it builds: 9 for the top bar and its
    // panels, 2 for the clock, 11 for the bottom bar and its buttons, 1 for the status line, then
    // 16 dots and the banner.
    void BuildUi() {
        GameObject& canvas = e->CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        const engine::SpritePtr button = ButtonSprite();
        // Every sliced element shares the one button sprite and differs only in tint and size, so
        // the nine-slice is drawn at several sizes from a single source image.
        auto sliced = [&](GameObject& o, Color c) {
            auto& image = o.AddComponent<engine::UIImage>();
            image.sprite = button;
            image.type = engine::UIImage::Type::Sliced;
            image.color = c;
            ++uiElements;
            return &image;
        };
        // Top bar: two score panels with an icon, a score and a name each, the clock between them.
        GameObject& top = Element(canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 220});
        sliced(top, Color{0.1f, 0.12f, 0.18f, 0.9f});
        for (int side = 0; side < 2; ++side) {
            // Panels 420 wide at -300 and 300 reach from 90 to 510 on either side, which leaves 20
            // units between each and the 140 wide clock.
            const float x = side == 0 ? -300.0f : 300.0f;
            GameObject& panel = Element(top, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {420, 170});
            sliced(panel, side == 0 ? Color{0.2f, 0.45f, 0.95f, 1} : Color{0.95f, 0.3f, 0.25f, 1});
            GameObject& icon = Element(panel, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {130, 130});
            icon.AddComponent<engine::UIImage>().sprite = engine::Sprite::FromImage(bodies(side), 200);
            ++uiElements;
            // Score and name are bare rectangles over the upper and lower half of the panel, right
            // of the icon. Only the labels inside them draw and count.
            GameObject& score = Element(panel, {0.4f, 0.5f}, {1, 1}, {0.5f, 0.5f}, {}, {});
            Label(score, side == 0 ? "12" : "9", 64);
            GameObject& name = Element(panel, {0.4f, 0}, {1, 0.5f}, {0.5f, 0.5f}, {}, {});
            Label(name, side == 0 ? "Player" : "Computer", 36);
        }
        GameObject& clock = Element(top, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 90});
        sliced(clock, Color{0.3f, 0.3f, 0.35f, 1});
        Label(clock, "0:27", 44);

        // Bottom bar: five buttons with labels and a status line.
        GameObject& bottom = Element(canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 200});
        sliced(bottom, Color{0.1f, 0.12f, 0.18f, 0.9f});
        const char* names[5] = {"Pause", "Emote", "Chat", "Undo", "Menu"};
        for (int i = 0; i < 5; ++i) {
            // Centres run from -410 to 410 in steps of 205, so 190 wide buttons stand 15 apart.
            GameObject& b = Element(bottom, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {(static_cast<float>(i) - 2) * 205, 0}, {190, 120});
            sliced(b, Color::White());
            b.AddComponent<engine::Button>();
            Label(b, names[i], 36);
        }
        // Starts at 220, 20 above the 200 high bottom bar, and is 80 narrower than the canvas.
        GameObject& status = Element(canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 220}, {-80, 80});
        Label(status, "Blue to move: copy into a cell beside, or jump two away", 32);
        // Small markers and a banner, to round the UI up to 40 elements.
        while (uiElements < 39) {
            // The count doubles as the dot's index. It runs from 23 to 38 here, so x cycles
            // through six places from -400 to 400 and several dots share a place.
            const float x = static_cast<float>(uiElements % 6) * 160 - 400;
            GameObject& dot = Element(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 700}, {48, 48});
            dot.AddComponent<engine::UIImage>().color = Color{1, 1, 1, 0.3f};
            ++uiElements;
        }
        // The loop above stops at 39 because this banner's label is the fortieth element.
        GameObject& banner = Element(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -620}, {700, 110});
        Label(banner, "Your turn", 72);
    }

    // Paints a new image on each call, in the same two colours as the pieces. A caller that wants
    // to share one must keep the result, as AddScrollList does.
    engine::ImagePtr bodies(int side) {
        return Body(side == 0 ? Color{0.2f, 0.45f, 0.95f, 1} : Color{0.95f, 0.3f, 0.25f, 1});
    }

    // Created by its initialiser, before the constructor's body uses it. The raw pointers below
    // refer to things the engine owns and are valid only as long as it lives.
    std::unique_ptr<Engine> e = Engine::CreateManual();
    engine::Renderer* renderer = nullptr;
    engine::Camera* camera = nullptr;
    GameObject* bodiesObjects[28] = {};
    int sprites = 0;
    int uiElements = 0;
};

// The draw calls are those of the last frame alone, not an average, so call this after the timed
// loop.
void SetCounters(benchmark::State& state, const Match& m) {
    state.counters["sprites"] = m.sprites;
    state.counters["ui"] = m.uiElements;
    state.counters["drawCalls"] = m.renderer->lastFrame().drawCalls;
}

// The usual frame: nothing changes size, a few pieces bob (moving does not cost a new copy).
void BM_FrameStatic(benchmark::State& state) {
    // Building the scene and the warm-up frames stay outside the timed loop. Each iteration then
    // runs exactly one engine frame, so the reported time is the frame time.
    Match m;
    m.e->RunFrames(3);  // first uploads
    int frame = 0;
    for (auto _ : state) {
        m.bodiesObjects[frame % 28]->localPosition.y += (frame % 2) ? 0.01f : -0.01f;
        m.e->RunFrames(1);
        ++frame;
    }
    SetCounters(state, m);
    // Without this, a renderer that drew nothing would be reported as a very fast one.
    if (m.renderer->framesDrawn() == 0) state.SkipWithError("nothing drawn");
}
// The benchmark runs five times and only the aggregates, such as mean, median and deviation, are
// printed.
BENCHMARK(BM_FrameStatic)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every bacterium pulses in scale (new scaled copies for the bodies every frame).
void BM_FramePulsingPieces(benchmark::State& state) {
    Match m;
    m.e->RunFrames(3);
    int frame = 0;
    for (auto _ : state) {
        // Swings between 0.9 and 1.1, starting at 1, with a full pulse about every 21 frames (2 pi
        // / 0.3).
        const float s = 1.0f + 0.1f * std::sin(static_cast<float>(frame) * 0.3f);
        for (GameObject* body : m.bodiesObjects) body->localScale = {s, s, 1};
        m.e->RunFrames(1);
        ++frame;
    }
    SetCounters(state, m);
}
BENCHMARK(BM_FramePulsingPieces)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst case: the camera zooms, so every world sprite changes size every frame.
void BM_FrameCameraZoom(benchmark::State& state) {
    Match m;
    m.e->RunFrames(3);
    int frame = 0;
    for (auto _ : state) {
        // Swings between 6.5 and 7.5, with a full cycle about every 63 frames (2 pi / 0.1).
        m.camera->orthographicSize = 7.0f + 0.5f * std::sin(static_cast<float>(frame) * 0.1f);
        m.e->RunFrames(1);
        ++frame;
    }
    SetCounters(state, m);
}
BENCHMARK(BM_FrameCameraZoom)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A leaderboard-like dialog over the match: 30 rows in a viewport that shows about seven.
engine::ScrollRect& AddScrollList(Match& m) {
    // Finds the object by the name BuildUi gave it and uses it at once without a null check, so
    // the two names must stay the same.
    GameObject& canvas = *m.e->FindObject("Canvas");
    const engine::SpritePtr rowSprite = ButtonSprite();
    GameObject& dialog = m.Element(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1100});
    dialog.AddComponent<engine::UIImage>().color = Color{0.1f, 0.12f, 0.18f, 0.95f};
    auto& scroll = dialog.AddComponent<engine::ScrollRect>();
    // Anchored and pivoted at the dialog's top edge, so the list grows downwards from there.
    GameObject& content = m.Element(dialog, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& layout = content.AddComponent<engine::VerticalLayoutGroup>();
    // With this padding and spacing the list needs 30 * 130 + 29 * 16 + 2 * 20 = 4404 units of
    // height, against the 1100 of the dialog. That is what makes it scroll, with about seven rows
    // of 146 in view.
    layout.padding = {20, 20, 20, 20};
    layout.spacing = 16;
    layout.childControlHeight = true;
    content.AddComponent<engine::ContentSizeFitter>();
    // The content must have its RectTransform by now, which Element has added.
    scroll.content = content.GetComponent<engine::RectTransform>();
    // Painted once and shared by all 30 rows, as the row sprite is.
    const engine::ImagePtr icon = m.bodies(0);
    for (int i = 0; i < 30; ++i) {
        GameObject& row = m.Element(content, {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 130});
        // This is the height the layout group reads for the row, so it repeats the 130 given to
        // Element.
        row.AddComponent<engine::LayoutElement>().preferredHeight = 130;
        auto& image = row.AddComponent<engine::UIImage>();
        image.sprite = rowSprite;
        image.type = engine::UIImage::Type::Sliced;
        row.AddComponent<engine::Button>();
        GameObject& badge = m.Element(row, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {100, 100});
        badge.AddComponent<engine::UIImage>().sprite = engine::Sprite::FromImage(icon, 200);
        // Each row's text is different, from "1. Player 1000" to "30. Player 797", so no two
        // labels are the same string.
        m.Label(row, std::to_string(i + 1) + ". Player " + std::to_string(1000 - i * 7), 40);
    }
    return scroll;
}

// The list at rest over the match.
void BM_FrameScrollListStill(benchmark::State& state) {
    Match m;
    AddScrollList(m).SetVerticalNormalizedPosition(0.5f);
    m.e->RunFrames(3);
    for (auto _ : state) m.e->RunFrames(1);
    SetCounters(state, m);
    // Only the two list cases report quads, again for the last frame.
    state.counters["quads"] = m.renderer->lastFrame().quads;
}
BENCHMARK(BM_FrameScrollListStill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The list scrolling every frame, back and forth through all its rows.
void BM_FrameScrollListScrolling(benchmark::State& state) {
    Match m;
    engine::ScrollRect& scroll = AddScrollList(m);
    m.e->RunFrames(3);
    int frame = 0;
    for (auto _ : state) {
        // Stays within 0 to 1, starting in the middle, and takes about 126 frames (2 pi / 0.05) to
        // go through the list and back.
        scroll.SetVerticalNormalizedPosition(0.5f + 0.5f * std::sin(static_cast<float>(frame) * 0.05f));
        m.e->RunFrames(1);
        ++frame;
    }
    SetCounters(state, m);
    state.counters["quads"] = m.renderer->lastFrame().quads;
}
BENCHMARK(BM_FrameScrollListScrolling)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Start-up art: 300 sprites of 128 px, each a bacterium with a face.
void BM_PainterBacteria128(benchmark::State& state) {
    // One iteration paints all 300 images, so divide the time by 300 for one sprite. Allocating
    // and freeing each image is part of the figure.
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) {
            Image image(128, 128);
            Painter p(image);
            // Red rises from 0.2 to about 0.8 over the 300, so every body has a gradient of its
            // own.
            const Color c{0.2f + 0.002f * static_cast<float>(i), 0.45f, 0.95f, 1};
            p.FillCircle({64, 66}, 61, Color{0.1f, 0.2f, 0.5f, 1});
            p.FillCircle({64, 64}, 59, engine::Gradient::Radial({52, 50}, 64, Color::White(), c));
            p.FillEllipse({44, 30}, 16, 9, Color{1, 1, 1, 0.5f});
            p.FillCircle({46, 58}, 12, Color::White());
            p.FillCircle({82, 58}, 12, Color::White());
            p.FillCircle({48, 60}, 6, Color::Black());
            p.FillCircle({84, 60}, 6, Color::Black());
            p.StrokePolyline({{40, 90}, {52, 98}, {76, 98}, {88, 90}}, 5, Color{0, 0, 0, 0.8f});
            p.FillPolygon({{20, 20}, {40, 6}, {44, 26}}, Color{0.9f, 0.8f, 0.2f, 1});
            // Makes the pixels count as used, so the compiler can't drop the painting.
            benchmark::DoNotOptimize(image.pixels().data());
        }
    }
    // Written by hand, so it has to change together with the loop's 300.
    state.counters["sprites"] = 300;
}
BENCHMARK(BM_PainterBacteria128)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
