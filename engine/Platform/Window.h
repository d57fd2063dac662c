#pragma once
// The game's window, or an off-screen surface when headless, and the pump
// that turns the platform's events into Input.
//
// What it offers
//   - A frame of width x height pixels (portrait 540x960 by default): the
//     window's size, or the headless image's. The game's logical canvas is
//     the frame, unless the frame is wider than portrait 9:16, when it is the
//     widest portrait that fits (405x720 in a 1280x720 frame): a phone game
//     keeps its layout whole on a desktop. Everything above the Window -
//     Input, Camera, the UI canvas - speaks logical pixels; the window fits
//     the canvas into the frame, centred, with a plain border on the sides it
//     does not fill (a window resized at run time letterboxes the same way),
//     crisply on high-DPI screens (the canvas is drawn at the screen's pixel
//     density and shown 1:1 when it fits). Touches map back through the same
//     transform.
//   - Headless: no window and no SDL video subsystem at all, so it runs
//     under SDL_VIDEODRIVER=dummy or with no display; frames are drawn by
//     SDL's software renderer into an SDL_Surface of the logical size.
//   - Event pump, in EarlyUpdate (headless too, for events queued with
//     QueuePlatformEvent): mouse button/motion -> finger 0; touch
//     fingers -> fingers 0, 1, ... (the lowest free id); keys (Escape and the
//     phone's back key -> Key::Escape); text input; focus -> OnFocusChanged;
//     quit -> Engine::Quit.
//   - SaveScreenshot: the last drawn frame as PNG, at the frame's size with
//     its border.
//
// Frame order: the Input service must come after the Window in the
// engine's service list, so that the pump feeds Input before Input turns
// the events into this frame's touches. Create the Window first; it finds or
// creates Input on its first pump. If Input already existed, the Window says
// so once in the log: touches then arrive a frame late, nothing worse.
//
// What it deliberately does not do: draw (the Renderer does, through
// sdlRenderer()), own the frame rate (Engine::Run sleeps to the target rate;
// vsync stays off so an idle game costs little CPU), or remember any window
// placement between runs.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "engine/Render/Image.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
union SDL_Event;

namespace engine {

struct WindowOptions {
    int width = 540;   // the frame: the window's size, or the headless image's
    int height = 960;
    Color borderColor{0.035f, 0.05f, 0.08f, 1};  // around the canvas where the frame is wider
    bool headless = false;
    bool resizable = true;
    std::string title = "Bacteria";
};

// The logical screen size: the Window's canvas, or 540x960 when there is no Window.
Vec2 LogicalScreenSize(const Engine& engine);
// Drawn pixels per logical pixel: the Window's pixelScale(), or 1.
float PixelDensity(const Engine& engine);

// Puts an event into the platform's own queue, where the system puts a player's, so it goes the
// whole way a player's input goes: queue, the Window's pump (headless too), Input, the event
// system. For monkeys and tools that must find what only that way shows; everything else feeds
// Input. Positions are the frame's pixels, as a window reports the mouse. Main thread; false
// when the queue cannot take it.
enum class PlatformEvent { MouseDown, MouseUp, MouseMove, EscapeKey };
bool QueuePlatformEvent(PlatformEvent kind, Vec2 framePixel = {});

class Window final : public Service {
public:
    explicit Window(Engine& engine, WindowOptions options = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool headless() const { return headless_; }
    // The logical canvas, in pixels.
    Vec2 ScreenSize() const { return logical_; }
    // The whole frame the canvas is shown in (the size asked for).
    Vec2 FrameSize() const { return {static_cast<float>(options_.width), static_cast<float>(options_.height)}; }
    const WindowOptions& options() const { return options_; }

    // The last drawn frame at the frame's size, border included; none before the first frame.
    std::optional<Image> Capture();
    // Writes Capture() as a PNG; false (and a log line) when there is no frame or the file cannot be written.
    bool SaveScreenshot(const std::string& pngPath);

    void EarlyUpdate() override;

    // ---- for the Renderer
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Points the renderer at this frame's canvas; false when nothing can be drawn (minimised, failed).
    bool BeginFrame();
    // Shows the frame just drawn.
    void Present();
    // Canvas pixels per logical pixel (1 headless; the display's density in a window).
    float pixelScale() const { return pixelScale_; }
    // Changes when the renderer lost its textures: the Renderer then drops its cache.
    uint64_t deviceGeneration() const { return deviceGeneration_; }
    // Expires when the Window (and with it every texture of its renderer) is destroyed.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

private:
    bool OpenWindow();
    bool OpenHeadless();
    void EnsureCanvasTexture();
    void HandleEvent(const SDL_Event& event);
    Vec2 WindowToLogical(float x, float y) const;
    int FingerFor(int64_t sdlFinger, bool create);
    void SetFocus(bool focused);
    void FillBorder(int frameW, int frameH, const Rect& view);

    Engine& engine_;
    WindowOptions options_;
    Vec2 logical_;
    bool headless_ = false;
    bool videoInitialised_ = false;
    bool inputChecked_ = false;  // Input exists and comes after us, or we said it does not
    bool minimised_ = false;
    bool focused_ = true;
    bool frameDrawn_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    SDL_Texture* canvas_ = nullptr;   // windowed target, pixelScale_ times the logical size
    int canvasWidth_ = 0, canvasHeight_ = 0;
    float pixelScale_ = 1;
    uint64_t deviceGeneration_ = 1;
    std::map<int64_t, int> fingers_;  // SDL finger id -> our finger id
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

}  // namespace engine
