/*
 * Plays random gestures by queueing platform events and running frames between them through the
 * callback. One seeded generator makes the choices, so a run repeats only while the draws keep
 * their order and number and the frame size is the same. After each gesture, a refused event or a
 * stopped callback ends the run.
 */
#include "App/Monkey.h"

#include <algorithm>

#include "engine/Platform/Window.h"
#include "Utils/Random.h"

namespace Tessil::App {

bool RunMonkey(engine::Engine& engine, uint64_t seed, int gestures, const std::function<bool(int frames)>& frames) {
    using engine::PlatformEvent;
    Utils::Random random(seed);
    const engine::Window* window = engine.FindService<engine::Window>();
    const engine::Vec2 frame = window ? window->FrameSize() : engine::LogicalScreenSize(engine);
    auto anywhere = [&] {
        // Braces evaluate left to right, so x is drawn before y whatever the compiler.
        return engine::Vec2{static_cast<float>(random.Next(static_cast<int>(frame.x))),
                            static_cast<float>(random.Next(static_cast<int>(frame.y)))};
    };
    auto near = [&](engine::Vec2 p) {
        // Clamping keeps the point on the frame: with a width of 1080, x 1070 plus 30 becomes
        // 1079.
        return engine::Vec2{std::clamp(p.x + static_cast<float>(random.Range(-40, 41)), 0.0f, frame.x - 1),
                            std::clamp(p.y + static_cast<float>(random.Range(-40, 41)), 0.0f, frame.y - 1)};
    };
    bool queued = true;
    // The call stands before && queued, so later events are still sent after a refusal, while the
    // flag stays false.
    auto queue = [&](PlatformEvent kind, engine::Vec2 p = {}) { queued = engine::QueuePlatformEvent(kind, p) && queued; };

    // A quit request ends the loop between gestures and counts as success.
    for (int i = 0; i < gestures && !engine.QuitRequested(); ++i) {
        const int roll = random.Next(100);
        const engine::Vec2 p = anywhere();
        bool ok = true;
        if (roll < 40) {  // a tap over two frames
            queue(PlatformEvent::MouseDown, p);
            ok = frames(1);
            queue(PlatformEvent::MouseUp, p);
            // Once frames has answered false it is not called again, though the release is still
            // queued.
            ok = ok && frames(1);
        } else if (roll < 50) {  // a tap within one frame
            queue(PlatformEvent::MouseDown, p);
            queue(PlatformEvent::MouseUp, p);
            ok = frames(1);
        } else if (roll < 60) {  // the mouse moves on in the frame of its release
            queue(PlatformEvent::MouseDown, p);
            ok = frames(1);
            queue(PlatformEvent::MouseUp, p);
            queue(PlatformEvent::MouseMove, near(p));
            ok = ok && frames(1);
        } else if (roll < 67) {  // two taps within one frame, moving between them
            queue(PlatformEvent::MouseDown, p);
            queue(PlatformEvent::MouseUp, p);
            queue(PlatformEvent::MouseMove, near(p));
            queue(PlatformEvent::MouseDown, p);
            queue(PlatformEvent::MouseUp, p);
            ok = frames(1);
        } else if (roll < 77) {  // a drag of a few frames
            engine::Vec2 at = p;
            queue(PlatformEvent::MouseDown, at);
            for (int step = random.Range(1, 8); ok && step > 0; --step) {
                // Each step starts from the last point, so a drag wanders; hovering stays around
                // p.
                at = near(at);
                queue(PlatformEvent::MouseMove, at);
                ok = frames(1);
            }
            queue(PlatformEvent::MouseUp, at);
            ok = ok && frames(1);
        } else if (roll < 85) {  // hovering
            for (int step = random.Range(1, 5); step > 0; --step) queue(PlatformEvent::MouseMove, near(p));
            ok = frames(1);
        } else if (roll < 90) {
            queue(PlatformEvent::EscapeKey);
            ok = frames(1);
        } else {
            ok = frames(random.Range(6, 60));  // a tenth of a second to one second
        }
        if (!ok || !queued) return false;
    }
    return true;
}

}  // namespace Tessil::App
