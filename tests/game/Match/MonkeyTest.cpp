// A player who presses everything, fast, through the platform's event queue as a real mouse's
// events go: afterwards the game must still answer a press. And the press that once froze the
// input for good: a click whose release is followed by a move in the same frame, then Pause.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/Monkey.h"
#include "engine/Platform/Window.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "game/Match/GameFixture.h"
#include "Modules/ModuleOverlay.h"
#include "UI/Dialogs/DialogPause.h"
#include "UI/Views/ViewOverlay.h"

namespace Tessil::Testing {
namespace {

using engine::PlatformEvent;

class MonkeyTest : public GameFixture {
protected:
    static engine::Vec2 CentreOf(const engine::GameObject& object) {
        const engine::Rect r = object.GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Platform events of finger 0 at p: d(own), u(p), m(ove) a little aside; a space ends a frame.
    void Queue(const std::string& events, engine::Vec2 p) {
        for (char c : events) {
            bool queued = true;
            if (c == 'd') queued = engine::QueuePlatformEvent(PlatformEvent::MouseDown, p);
            if (c == 'u') queued = engine::QueuePlatformEvent(PlatformEvent::MouseUp, p);
            if (c == 'm') queued = engine::QueuePlatformEvent(PlatformEvent::MouseMove, {p.x + 9, p.y + 5});
            if (c == ' ') Frame();
            ASSERT_TRUE(queued);
        }
        Frame();
    }
    UI::Views::ViewOverlay& Overlay() { return *scene.matchScreens.overlay->View(); }

    // Taps the middle of each button a player can see, front-most at its middle, until one clicks.
    bool SomeButtonAnswers() {
        for (engine::Button* button : engine->FindObjectsOfType<engine::Button>()) {
            engine::GameObject& o = button->gameObject();
            if (!o.activeInHierarchy() || !button->IsInteractable() || !o.GetComponent<engine::RectTransform>()) continue;
            const engine::Vec2 centre = CentreOf(o);
            const engine::Vec2 screen = engine::LogicalScreenSize(*engine);
            if (centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y) continue;
            bool clicked = false;
            const auto id = button->onClick.Subscribe([&] { clicked = true; });
            Queue("d u", centre);
            Wait(0.2);
            button->onClick.Unsubscribe(id);
            if (clicked) return true;
        }
        return false;
    }
};

TEST_F(MonkeyTest, AReleaseFollowedByAMoveInItsFrameLeavesPauseAnswering) {
    ASSERT_TRUE(Overlay().btnPause && Overlay().btnPause->gameObject().activeInHierarchy());
    const engine::Vec2 background{30, 30};  // the corner, off the board and every control
    Queue("d um", background);
    Queue("dumdum", background);  // and fast alternations within a frame
    Wait(0.5);
    Queue("d u", CentreOf(Overlay().btnPause->gameObject()));
    Wait(0.5);
    EXPECT_TRUE(scene.matchScreens.pause->IsVisible()) << "the pause button no longer answers";
}

TEST_F(MonkeyTest, AfterThousandsOfFastEventsAPressStillAnswers) {
    for (uint64_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(App::RunMonkey(*engine, seed, 600, [&](int frames) {
            for (int i = 0; i < frames; ++i) Frame();
            return !HasFailure();
        }));
        Wait(1);
        EXPECT_TRUE(SomeButtonAnswers()) << "no button answers a tap any more";
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace Tessil::Testing
