/*
 * Plays through the engine's pointer input instead of clicking cell views directly, so camera
 * projection, hit testing and input permission all take part. A test typically sets up a board
 * with Play, lets it settle, converts a cell to a screen point and sends a press and a release
 * there. It then reads the board or the selection to see whether the touch got through. The later
 * tests put something in the way, such as a pause, a button or a dialog.
 */
#include "game/Match/GameFixture.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UIImage.h"

namespace Tessil::Testing {
namespace {

class PointerInput : public GameFixture {
protected:
    // The point is projected with the camera and the cell where they stand at this moment, so take
    // it only after the opening zoom has settled.
    engine::Vec2 ScreenOf(int x, int y) {
        return scene.camera->WorldToScreenPoint(CellAt(x, y)->view->gameObject().WorldPosition());
    }
    // The frame after the event lets the scene handle it before the caller checks anything, so a
    // tap takes two frames.
    void Press(engine::Vec2 p) {
        engine->Get<engine::Input>().PointerDown(0, p);
        engine->RunFrames(1);
    }
    void Release(engine::Vec2 p) {
        engine->Get<engine::Input>().PointerUp(0, p);
        engine->RunFrames(1);
    }
    void Tap(engine::Vec2 p) {
        Press(p);
        Release(p);
    }
    void TapCell(int x, int y) { Tap(ScreenOf(x, y)); }
    // An empty cell counts as not selected; testing the pointer first keeps IsSelected from being
    // called on null.
    bool Selected(int x, int y) { return CellAt(x, y)->Bacterium && CellAt(x, y)->Bacterium->IsSelected(); }
};

TEST_F(PointerInput, HotseatBothSidesPlayByTouch) {
    Play("1--\n---\n--2");
    Wait(1);  // the camera's zoom at the start has settled
    TapCell(0, 0);
    TapCell(0, 1);
    Wait(1);
    TapCell(2, 2);
    TapCell(2, 1);
    Wait(1);
    // Both moves go one cell, so they copy and the sources stay. Blue's (0,1) and Red's (2,1) are
    // two columns apart, so neither takes the other.
    EXPECT_EQ(Board(), (std::vector<std::string>{"1--", "1-2", "--2"}));
}

TEST_F(PointerInput, AHeldTouchClicksOnceWhenItBegins) {
    Play("1--\n---\n--2");
    Wait(1);
    Press(ScreenOf(0, 0));
    // Half a second is 30 manual frames with the pointer still down.
    Wait(0.5);
    EXPECT_TRUE(Selected(0, 0));
    Release(ScreenOf(0, 0));
    EXPECT_TRUE(Selected(0, 0)) << "releasing is not a second click";
}

TEST_F(PointerInput, WhoMayTouchFollowsTheMatchKind) {
    struct Case {
        Match::Types kind;
        Player::Types turn;
        bool allowed;
    } cases[] = {
        {Match::Types::Hotseat, Player::Types::Blue, true}, {Match::Types::Hotseat, Player::Types::Red, true},
        {Match::Types::AI, Player::Types::Blue, true},      {Match::Types::AI, Player::Types::Red, false},
        {Match::Types::Online, Player::Types::Red, false},
    };
    for (const Case& c : cases) {
        Play("1--\n---\n--2", c.kind);
        // The turn is passed in directly, so Red's cases need no Blue move first.
        scene.input->CheckInputAllowance(c.turn);
        EXPECT_EQ(scene.input->inputAllowed, c.allowed) << static_cast<int>(c.kind) << " " << static_cast<int>(c.turn);
    }
}

TEST_F(PointerInput, NoClickWhileNotAllowedNotEvenThePunch) {
    Play("1--\n---\n--2", Match::Types::AI);
    Wait(1);
    // It is Blue's turn here, when a touch would otherwise count, so only this flag can stop the
    // tap.
    scene.input->inputAllowed = false;
    TapCell(0, 0);
    EXPECT_FALSE(Selected(0, 0));
    EXPECT_EQ(CellAt(0, 0)->view->gameObject().localScale, engine::Vec3::One());
}

TEST_F(PointerInput, APausedBoardAndAHoleTakeNoTouch) {
    Play("1--\ns--\n--2");
    Wait(1);
    TapCell(0, 1);  // the hole has no collider
    EXPECT_FALSE(scene.bacteria->SelectedBacterium());
    scene.match->Pause(true);
    TapCell(0, 0);
    EXPECT_FALSE(Selected(0, 0));
    scene.match->Pause(false);
    // The same cell answers once the pause is lifted, which shows that the pause was what blocked
    // it.
    TapCell(0, 0);
    EXPECT_TRUE(Selected(0, 0));
}

TEST_F(PointerInput, ATouchOnAButtonOverTheBoardReachesOnlyTheButton) {
    Play("1--\n---\n--2");
    Wait(1);
    const engine::Vec2 at = ScreenOf(0, 0);
    engine::GameObject& buttonObject = engine->CreateObject("btnOver", &scene.canvas->gameObject());
    auto& rect = buttonObject.AddComponent<engine::RectTransform>();
    const float scale = scene.canvas->ScaleFactor();
    rect.anchorMin = rect.anchorMax = {0, 1};
    // The anchor is the canvas's top left corner with y pointing up, so the screen y is negated,
    // and both values are divided into canvas units. With a scale of 2, a point at (300, 200)
    // becomes (150, -100).
    rect.anchoredPosition = {at.x / scale, -at.y / scale};
    rect.sizeDelta = {100, 100};
    buttonObject.AddComponent<engine::UIImage>();
    int clicks = 0;
    buttonObject.AddComponent<engine::Button>().onClick.Subscribe([&] { ++clicks; });
    Tap(at);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Selected(0, 0));
}

TEST_F(PointerInput, ADialogOnAnotherCanvasKeepsTouchesOffTheBoard) {
    Play("1--\n---\n--2");
    Wait(1);
    engine::GameObject& canvasObject = engine->CreateObject("DialogCanvas");
    canvasObject.AddComponent<engine::Canvas>().sortOrder = 1;
    canvasObject.AddComponent<engine::RectTransform>();
    canvasObject.AddComponent<engine::GraphicRaycaster>();
    engine::GameObject& dialog = engine->CreateObject("dlgOver", &canvasObject);
    auto& rect = dialog.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};  // a modal dialog's backdrop covers the whole screen
    // An image without a button is enough to stop a touch.
    dialog.AddComponent<engine::UIImage>();
    TapCell(0, 0);
    EXPECT_FALSE(Selected(0, 0));
    dialog.SetActive(false);  // closed, it blocks nothing
    TapCell(0, 0);
    EXPECT_TRUE(Selected(0, 0));
}

}  // namespace
}  // namespace Tessil::Testing
