/*
 * Turns platform events into Input calls and gives the Renderer somewhere to draw: a canvas
 * texture shown in a desktop window, or a software surface when headless. A frame runs
 * EarlyUpdate, which drains SDL's queue through HandleEvent, then BeginFrame, the drawing, and
 * Present, which adds the border. Drawing, presenting, capture and pointer mapping all place the
 * canvas with FitCanvas, so what is seen and what is touched agree. The canvas pointer, its size,
 * the pixel scale and the frame-drawn flag change together, and Capture returns nothing until a
 * Present has followed the latest change.
 */
#include "engine/Platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Input/Input.h"
#include "engine/Platform/Letterbox.h"
#include "engine/Render/Resample.h"

namespace engine {

Vec2 LogicalScreenSize(const Engine& engine) {
    if (const Window* window = engine.FindService<Window>()) return window->ScreenSize();
    // The fallback reads a default WindowOptions rather than repeating numbers, so it follows the
    // defaults in the header.
    const WindowOptions defaults;
    return {static_cast<float>(defaults.width), static_cast<float>(defaults.height)};
}

float PixelDensity(const Engine& engine) {
    const Window* window = engine.FindService<Window>();
    return window ? window->pixelScale() : 1.0f;
}

// The size is clamped to at least 1 before the logical canvas is derived from it, because later
// code divides by the logical width. The logical size is set here and nowhere else: resizing the
// window changes the scale and the border, not the game's layout.
Window::Window(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {
    options_.width = std::max(1, options_.width);
    options_.height = std::max(1, options_.height);
    logical_ = CanvasForFrame(FrameSize());
    if (engine_.FindService<Input>()) {
        inputChecked_ = true;
        engine_.log().Warning("Window: Input was created before the Window; touches reach the game a frame late");
    }
    headless_ = options_.headless;
    // A window that cannot be opened turns the object headless, so headless() may be true while
    // options().headless is still false. Code here tests headless_, not the option.
    if (!headless_ && !OpenWindow()) {
        engine_.log().Error(std::string("Window: cannot open a window (") + SDL_GetError() + "); running headless");
        headless_ = true;
    }
    if (headless_ && !OpenHeadless())
        engine_.log().Error(std::string("Window: cannot create the off-screen surface: ") + SDL_GetError());
}

// The order matters: a texture belongs to its renderer, and the renderer draws into the surface or
// window, so each goes before what it depends on. The video subsystem is released last, and only
// if this object started it.
Window::~Window() {
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The surface covers the whole frame, border included, and the software renderer writes straight
// into its memory, where Capture reads it. On failure renderer_ stays null, which makes
// BeginFrame, Present and Capture return early.
bool Window::OpenHeadless() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return false;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    pixelScale_ = 1;
    return true;
}

// The parts of the frame outside the canvas, in the plain border colour.
void Window::FillBorder(int frameW, int frameH, const Rect& view) {
    // The edges are rounded, not the widths, so neighbouring strips share exact pixel boundaries.
    // A 405 wide canvas centred in 1280 starts at 437.5 and ends at 842.5, giving x0 = 438 and x1
    // = 843: strips of 438 and 437 around 405 pixels.
    const int x0 = static_cast<int>(std::lround(view.x)), y0 = static_cast<int>(std::lround(view.y));
    const int x1 = static_cast<int>(std::lround(view.x + view.width)), y1 = static_cast<int>(std::lround(view.y + view.height));
    // Top and bottom strips span the full width; left and right fill only the rows between them,
    // so no pixel is painted twice. Strips with no area are skipped below.
    const SDL_Rect sides[4] = {{0, 0, frameW, y0}, {0, y1, frameW, frameH - y1}, {0, y0, x0, y1 - y0}, {x1, y0, frameW - x1, y1 - y0}};
    const Color c = options_.borderColor;
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    // Without blending the colour replaces whatever is there, including anything drawn past the
    // canvas edge.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), 255);
    for (const SDL_Rect& side : sides)
        if (side.w > 0 && side.h > 0) SDL_RenderFillRect(renderer_, &side);
}

bool Window::OpenWindow() {
    // The hints come first because SDL reads them while starting video or creating the window and
    // renderer; set later they would have no effect on these. A square frame counts as portrait.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, options_.width <= options_.height ? "Portrait PortraitUpsideDown" : "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    videoInitialised_ = true;

    // The logical size in points, shrunk to fit the desktop when it is too tall for it.
    int w = options_.width, h = options_.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The 1.0 keeps the window from growing beyond the size asked for. For 540x960 on a usable
        // area of 1280x720 the height decides: 0.92 * 720 / 960 = 0.69, so the window opens at
        // 373x662. Only the window shrinks; options_ and the logical size stay.
        const float fit = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(w),
                                    0.92f * static_cast<float>(usable.h) / static_cast<float>(h)});
        w = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * fit)));
        h = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * fit)));
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Both attempts ask for render-target support, since every windowed frame is drawn into the
    // canvas texture first.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        // Clearing window_ matters beyond the release: WindowToLogical takes a null window to mean
        // that positions are in frame pixels.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_SetWindowMinimumSize(window_, std::max(1, options_.width / 4), std::max(1, options_.height / 4));
    // Text input is left as SDL sets it (on for desktops); on a phone, turning it on shows the
    // on-screen keyboard, which is the platform layer's business.
    EnsureCanvasTexture();
    return canvas_ != nullptr;
}

// The canvas is drawn at the screen's pixel density (never below the logical size), so text and
// edges stay sharp on a high-DPI display and a screenshot can always be scaled down to logical size.
void Window::EnsureCanvasTexture() {
    if (headless_ || !renderer_) return;
    int outW = 0, outH = 0;
    // When the output size is unknown or empty, the present canvas and scale are kept.
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
    const float fit = FitCanvas({static_cast<float>(outW), static_cast<float>(outH)}, logical_).scale;
    // With a 540x960 canvas, an output of 1080x1920 gives scale 2 and a 1080x1920 texture. An
    // output of 270x480 fits at 0.5, but the texture stays 540x960 and Present shrinks it.
    const float scale = std::max(1.0f, fit);
    const int cw = std::max(1, static_cast<int>(std::lround(logical_.x * scale)));
    const int ch = std::max(1, static_cast<int>(std::lround(logical_.y * scale)));
    // BeginFrame comes through here each windowed frame, so the texture is rebuilt only when its
    // rounded size changes.
    if (canvas_ && cw == canvasWidth_ && ch == canvasHeight_) return;
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cw, ch);
    if (!canvas_) {
        engine_.log().Error(std::string("Window: cannot create the canvas texture: ") + SDL_GetError());
        return;
    }
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeLinear);
    canvasWidth_ = cw;
    canvasHeight_ = ch;
    // Taken from the rounded texture width, not from `scale`, so it matches the pixels that really
    // exist.
    pixelScale_ = static_cast<float>(cw) / logical_.x;
    // A new target texture has no defined contents, so Capture must wait for the next Present.
    frameDrawn_ = false;
}

bool Window::BeginFrame() {
    if (!renderer_) return false;
    if (headless_) {
        // Drawing speaks canvas pixels; the viewport puts them where the canvas sits in the frame.
        const Rect view = FitCanvas(FrameSize(), logical_).view;
        // For a 405x720 canvas in a 1280x720 frame the viewport is at (438, 0). SDL then offsets
        // and cuts all drawing to it, so the Renderer can draw from (0, 0) as it does on the
        // canvas texture.
        const SDL_Rect viewport{static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                                static_cast<int>(std::lround(logical_.x)), static_cast<int>(std::lround(logical_.y))};
        return SDL_RenderSetViewport(renderer_, &viewport) == 0;
    }
    if (minimised_) return false;
    EnsureCanvasTexture();
    if (!canvas_) return false;
    return SDL_SetRenderTarget(renderer_, canvas_) == 0;
}

void Window::Present() {
    if (!renderer_) return;
    frameDrawn_ = true;
    if (headless_) {
        // The viewport and any clip left by the drawing must go first, or the border would be
        // shifted and cut by them.
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        FillBorder(options_.width, options_.height, FitCanvas(FrameSize(), logical_).view);
        // SDL batches draw commands; the flush makes them reach the surface.
        SDL_RenderFlush(renderer_);
        return;
    }
    int outW = 0, outH = 0;
    // The window must be the target again before the size is asked for, because SDL reports the
    // size of the current target.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const Rect view = FitCanvas({static_cast<float>(outW), static_cast<float>(outH)}, logical_).view;
    FillBorder(outW, outH, view);
    const SDL_FRect dest{view.x, view.y, view.width, view.height};
    SDL_RenderCopyF(renderer_, canvas_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

std::optional<Image> Window::Capture() {
    if (!renderer_ || !frameDrawn_) return std::nullopt;
    const int w = headless_ ? options_.width : canvasWidth_;
    const int h = headless_ ? options_.height : canvasHeight_;
    std::vector<Uint32> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (headless_) {
        SDL_RenderFlush(renderer_);
        // Rows are copied one by one because the surface's pitch, in bytes, may be larger than the
        // width times four.
        for (int y = 0; y < h; ++y)
            std::copy_n(reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch)),
                        w, argb.begin() + static_cast<ptrdiff_t>(y) * w);
    } else {
        // The pixels come from the canvas texture, as the window's back buffer is undefined once
        // presented. The target is put back before the result is checked, so a failed read leaves
        // the renderer on the window too.
        SDL_SetRenderTarget(renderer_, canvas_);
        const int ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4);
        SDL_SetRenderTarget(renderer_, nullptr);
        if (ok != 0) {
            engine_.log().Error(std::string("Window: cannot read the frame back: ") + SDL_GetError());
            return std::nullopt;
        }
    }
    Image frame(w, h);
    for (size_t i = 0; i < argb.size(); ++i) {
        const Uint32 p = argb[i];
        // Each value is packed as ARGB, so 0xFF336699 becomes red 0x33, green 0x66, blue 0x99.
        // Alpha is forced to 255: a captured frame is opaque.
        frame.pixels()[i] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
    }
    if (headless_) return frame;
    // The window's canvas, at logical size, placed in a frame of the size asked for as the border shows it.
    const int lw = static_cast<int>(logical_.x), lh = static_cast<int>(logical_.y);
    const Image canvas = w == lw && h == lh ? std::move(frame) : ResampleImage(frame, {}, lw, lh);
    if (lw == options_.width && lh == options_.height) return canvas;
    const Color c = options_.borderColor;
    Image framed(options_.width, options_.height);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::fill(framed.pixels().begin(), framed.pixels().end(), Pixel{byte(c.r), byte(c.g), byte(c.b), 255});
    // The placement uses the frame size asked for, not the window's current size, so resizing the
    // window does not change a screenshot's dimensions.
    const Rect view = FitCanvas(FrameSize(), logical_).view;
    const int ox = static_cast<int>(std::lround(view.x)), oy = static_cast<int>(std::lround(view.y));
    for (int y = 0; y < lh && y + oy < options_.height; ++y)
        for (int x = 0; x < lw && x + ox < options_.width; ++x) framed.at(x + ox, y + oy) = canvas.at(x, y);
    return framed;
}

bool Window::SaveScreenshot(const std::string& pngPath) {
    std::optional<Image> frame = Capture();
    if (!frame) {
        engine_.log().Error("Window: no frame has been drawn yet; screenshot " + pngPath + " not written");
        return false;
    }
    if (!frame->SavePNG(pngPath)) {
        engine_.log().Error("Window: cannot write screenshot " + pngPath + ": " + SDL_GetError());
        return false;
    }
    return true;
}

// ---- the event pump

void Window::EarlyUpdate() {
    if (!inputChecked_) {
        inputChecked_ = true;
        engine_.Get<Input>();  // created after us if nobody asked for it yet: our pump runs first
    }
    // Headless there are no window events, but SDL's event queue may still run: the audio brings
    // it, and with it SDL's handlers for SIGINT and SIGTERM, which turn them into a quit event
    // (unread, a headless game could not be stopped with Ctrl-C or kill); and events queued by
    // QueuePlatformEvent come through it, as a window's would, in the frame's pixels.
    if (!videoInitialised_ && !SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

// SDL reports the mouse in window units, which on a high-DPI screen differ from output pixels, so
// the fit uses the window size here and not the renderer's. A window of size zero has no usable
// fit, and the point passes through unchanged.
Vec2 Window::WindowToLogical(float x, float y) const {
    if (!window_) return FitCanvas(FrameSize(), logical_).ToCanvas({x, y});
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {x, y};
    return FitCanvas({static_cast<float>(ww), static_cast<float>(wh)}, logical_).ToCanvas({x, y});
}

bool QueuePlatformEvent(PlatformEvent kind, Vec2 framePixel) {
    if (!SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
    // Zeroing matters: `which` stays 0 and not SDL_TOUCH_MOUSEID, and `repeat` stays 0, so
    // HandleEvent does not drop the event as a touch copy or a key repeat.
    SDL_Event event{};
    const int x = static_cast<int>(std::lround(framePixel.x)), y = static_cast<int>(std::lround(framePixel.y));
    switch (kind) {
        case PlatformEvent::MouseDown:
        case PlatformEvent::MouseUp:
            event.type = kind == PlatformEvent::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = kind == PlatformEvent::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            break;
        case PlatformEvent::MouseMove:
            event.type = SDL_MOUSEMOTION;
            event.motion.x = x;
            event.motion.y = y;
            break;
        case PlatformEvent::EscapeKey:
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = SDLK_ESCAPE;
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            break;
    }
    // SDL copies the event into its queue and returns 1 when it was added; 0 means an event filter
    // refused it, a negative value an error.
    return SDL_PushEvent(&event) == 1;
}

// Gives a touch the lowest id not in use: with 0 and 1 down, lifting 0 lets the next touch take 0
// while 1 keeps its id. Without `create` an unknown finger gives -1. The mouse also reports as
// finger 0.
int Window::FingerFor(int64_t sdlFinger, bool create) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers_[sdlFinger] = id;
    return id;
}

void Window::SetFocus(bool focused) {
    // Several SDL events can report the same change, such as going to the background and losing
    // window focus; listeners hear of it once.
    if (focused == focused_) return;
    focused_ = focused;
    engine_.OnFocusChanged.Raise(focused);
}

namespace {
Key ToKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        // Characters do not need a Key of their own: typed text arrives separately through
        // SDL_TEXTINPUT.
        default: return Key::Other;
    }
}
}  // namespace

void Window::HandleEvent(const SDL_Event& event) {
    Input& input = engine_.Get<Input>();
    switch (event.type) {
        case SDL_QUIT: engine_.Quit(); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as touch events too; the mouse copies SDL makes of them are dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.PointerDown(0, WindowToLogical(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            else
                input.PointerUp(0, WindowToLogical(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            input.PointerMove(0, WindowToLogical(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With natural scrolling SDL reports the wheel reversed and marks it flipped;
            // multiplying by -1 undoes that, so -0.5 becomes 0.5.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.Scroll(WindowToLogical(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)),
                         {event.wheel.preciseX * flip, event.wheel.preciseY * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            // SDL gives touch positions as fractions of the window, so they are scaled to window
            // units first: 0.5 in a 1280 wide window is 640.
            const Vec2 p = WindowToLogical(event.tfinger.x * static_cast<float>(ww), event.tfinger.y * static_cast<float>(wh));
            // Only a touch-down may claim an id; a move or release whose start was not seen gets
            // -1 and is ignored.
            const int finger = FingerFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (finger < 0) break;
            if (event.type == SDL_FINGERDOWN) input.PointerDown(finger, p);
            else if (event.type == SDL_FINGERMOTION) input.PointerMove(finger, p);
            else {
                input.PointerUp(finger, p);
                // Erased after the release is reported, which frees the id for the next touch.
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN: {
            const Key key = ToKey(event.key.keysym.sym);
            // Holding a key repeats only for the text-editing keys; a held Escape or Enter counts
            // once.
            if (event.key.repeat && key != Key::Backspace && key != Key::Left && key != Key::Right) break;
            input.KeyDown(key);
            break;
        }
        case SDL_TEXTINPUT: input.TextInput(event.text.text); break;
        case SDL_APP_WILLENTERBACKGROUND: SetFocus(false); break;
        case SDL_APP_DIDENTERFOREGROUND: SetFocus(true); break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is gone, the canvas too.
            ++deviceGeneration_;
            if (canvas_) SDL_DestroyTexture(canvas_);
            // A null canvas makes EnsureCanvasTexture build a new one at the next BeginFrame, even
            // if the size is unchanged.
            canvas_ = nullptr;
            frameDrawn_ = false;
            break;
        // Here the textures survive but what was drawn into them is lost, so the canvas is kept
        // and only Capture has to wait.
        case SDL_RENDER_TARGETS_RESET: frameDrawn_ = false; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                // While this is set, BeginFrame returns false and no canvas work is done.
                case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace engine
