/*
 * Sends hand-made SDL events through a Window and checks what reaches the engine's input, focus
 * and quit state, along with the size and pixels of captured frames. Push puts an event on SDL's
 * queue, RunFrames lets the window pump it, and the test then reads Input or the engine. Touches
 * are reported frame by frame, so the number of frames run between a push and a check matters.
 * Tests that open a real window are skipped unless SDL's dummy video driver is chosen; the
 * headless ones run without it.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Input/Input.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Renderer.h"

namespace {

using engine::Engine;
using engine::TouchPhase;
using engine::Vec2;

bool DummyDriver() {
    // An unset variable gives null, and building a std::string from null is undefined, so the
    // pointer is tested first.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "dummy";
}

// A 270x480 window fits the dummy driver's 1024x768 desktop as it is: window points are logical pixels.
std::unique_ptr<Engine> WindowedEngine() {
    auto e = Engine::CreateManual();
    e->log().printToStderr = false;
    e->AddService<engine::Window>(engine::WindowOptions{.width = 270, .height = 480});
    return e;
}

// SDL copies the event into its queue, so a local passed by value is enough. A result of 1 means
// queued; 0 would mean that a filter dropped it.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union whose type tells the reader which member holds the data, so only the
    // matching one is filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

TEST(Window, AWindowUnderTheDummyDriverDrawsAndCapturesAtLogicalSize) {
    if (!DummyDriver()) GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    auto e = WindowedEngine();
    auto& window = e->Get<engine::Window>();
    e->AddService<engine::Renderer>();
    e->CreateObject("camera").AddComponent<engine::Camera>().backgroundColor = engine::Color{0, 0, 1, 1};
    e->RunFrames(2);
    ASSERT_FALSE(window.headless());
    const auto frame = window.Capture();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width(), 270);
    EXPECT_EQ(frame->height(), 480);
    EXPECT_EQ(frame->at(135, 240), (engine::Pixel{0, 0, 255, 255}));
}

TEST(Window, ThePumpTurnsPlatformEventsIntoInput) {
    if (!DummyDriver()) GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    auto e = WindowedEngine();
    ASSERT_FALSE(e->Get<engine::Window>().headless());
    // Run before the subscription below, so a focus event from opening the window cannot get into
    // the list that is checked later.
    e->RunFrames(1);  // the window's own start-up events
    auto& input = e->Get<engine::Input>();
    std::vector<bool> focus;
    e->OnFocusChanged.Subscribe([&](bool f) { focus.push_back(f); });

    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    e->RunFrames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{100, 200}));
    // Both events fall into one frame. The touch moves and ends within it, yet is still listed
    // once, with its last position.
    Push(Mouse(SDL_MOUSEMOTION, 110, 210));
    Push(Mouse(SDL_MOUSEBUTTONUP, 110, 210));
    e->RunFrames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{110, 210}));

    // A finger: normalised window coordinates, its own id mapped to the lowest free finger.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    // Fractions of the window: 0.5 x 270 = 135 and 0.25 x 480 = 120. The mouse's touch has gone by
    // now, which leaves finger 0 free for SDL's 77.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    e->RunFrames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{135, 120}));
    finger.type = SDL_FINGERUP;
    Push(finger);
    // Two frames, because a touch is still listed in the frame in which it ends and is gone in the
    // next.
    e->RunFrames(2);
    EXPECT_EQ(input.touchCount(), 0);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;  // the phone's back key arrives as SDLK_AC_BACK, the same Key
    Push(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event holds a fixed char array, so the copy is bounded and terminated. The two bytes
    // form one UTF-8 character and must arrive unchanged.
    SDL_strlcpy(text.text.text, "\xC3\xA9", sizeof(text.text.text));
    Push(text);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(lost);
    // A single frame takes in the key, the text and the lost focus together.
    e->RunFrames(1);
    EXPECT_TRUE(input.GetKeyDown(engine::Key::Escape));
    EXPECT_EQ(input.textThisFrame(), "\xC3\xA9");
    EXPECT_EQ(focus, std::vector<bool>{false});

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    e->RunFrames(1);
    EXPECT_TRUE(e->QuitRequested());
}

// A landscape window shows the portrait canvas between borders; a click lands on the canvas
// point drawn under it, and a click on the border falls outside the canvas.
TEST(Window, ALandscapeWindowMapsClicksThroughItsPillarbox) {
    if (!DummyDriver()) GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    auto e = Engine::CreateManual();
    e->log().printToStderr = false;
    auto& window = e->AddService<engine::Window>(engine::WindowOptions{.width = 480, .height = 270});
    ASSERT_FALSE(window.headless());
    // 270 x 9 / 16 = 151.875, rounded to 152, which leaves (480 - 152) / 2 = 164 px of border on
    // each side.
    EXPECT_EQ(window.ScreenSize(), (Vec2{152, 270}));
    e->AddService<engine::Renderer>();
    e->CreateObject("camera").AddComponent<engine::Camera>().backgroundColor = engine::Color{0, 0, 1, 1};
    e->RunFrames(1);
    auto& input = e->Get<engine::Input>();
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 164 + 76, 135));
    e->RunFrames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{76, 135}));
    // 20 - 164 = -144: the position is not clamped to the canvas, so a negative x tells a point on
    // the border from one at the canvas's edge.
    Push(Mouse(SDL_MOUSEBUTTONUP, 20, 135));
    e->RunFrames(1);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_LT(input.GetTouch(0).position.x, 0);

    const auto frame = window.Capture();
    ASSERT_TRUE(frame.has_value());
    // The capture holds the whole window with its borders, not just the 152 px of canvas.
    EXPECT_EQ(frame->width(), 480);
    EXPECT_EQ(frame->at(240, 135), (engine::Pixel{0, 0, 255, 255}));
    EXPECT_NE(frame->at(20, 135), (engine::Pixel{0, 0, 255, 255}));
}

TEST(Window, HeadlessNeedsNoVideoAndSaysSoWhenThereIsNoFrame) {
    auto e = Engine::CreateManual();
    std::vector<std::string> errors;
    e->log().printToStderr = false;
    // Turning off stderr does not silence OnMessage, which is how the test hears the error.
    e->log().OnMessage.Subscribe([&](engine::LogLevel level, std::string line) {
        if (level == engine::LogLevel::Error) errors.push_back(line);
    });
    auto& window = e->AddService<engine::Window>(engine::WindowOptions{.headless = true});
    EXPECT_TRUE(window.headless());
    // The options gave no size, so this is the default one.
    EXPECT_EQ(window.ScreenSize(), (Vec2{540, 960}));
    // Tests that opened a window earlier in the same process must have released SDL's video along
    // with their engine, or this would fail.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_FALSE(window.Capture().has_value());
    EXPECT_FALSE(window.SaveScreenshot("never.png"));
    // Both calls above fail, yet exactly one error is expected.
    ASSERT_EQ(errors.size(), 1u);
}

TEST(Window, InputCreatedTooEarlyIsReported) {
    auto e = Engine::CreateManual();
    std::vector<std::string> warnings;
    e->log().printToStderr = false;
    e->log().OnMessage.Subscribe([&](engine::LogLevel level, std::string line) {
        if (level == engine::LogLevel::Warning) warnings.push_back(line);
    });
    // Asking for Input creates it at once. The order is the point: the window comes second and is
    // expected to warn once.
    e->Get<engine::Input>();
    e->AddService<engine::Window>(engine::WindowOptions{.headless = true});
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace

// The audio starts SDL's event queue even without a window, and SDL then turns SIGINT and SIGTERM
// into a quit event: a headless game must still hear it, or Ctrl-C and kill could not stop it.
TEST(HeadlessWindow, AQuitEventStopsTheGame) {
    auto e = Engine::CreateManual();
    e->log().printToStderr = false;
    e->AddService<engine::Window>(engine::WindowOptions{.headless = true});
    // The event queue is started by hand, as no video or audio does it here. SDL counts these
    // starts, so the SDL_QuitSubSystem at the end must match this one.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    e->RunFrames(1);
    EXPECT_TRUE(e->QuitRequested());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
