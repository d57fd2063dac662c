/*
 * Checks how a touch finds its way from the screen to a UI element, a drag handler or the game
 * world, and how a label picks its font size. The tests build a small scene on a shared fixture,
 * feed it pointer events, run frames so that the engine handles them, and compare what was
 * recorded with what was expected. The raycaster lists the graphics under a point from front to
 * back, the event system joins such lists across canvases, and the front graphic or a parent of it
 * gets the press. Buttons report through the fixture's `clicks`, which several tests clear between
 * steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Input/Input.h"
#include "engine/Physics2D/Physics2D.h"
#include "engine/Render/Camera.h"
#include "engine/Render/DrawList.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "UiFixture.h"

namespace event_system_test {

using engine::Button;
using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Graphic;
using engine::Rect;
using engine::RectTransform;
using engine::UIImage;
using engine::Vec2;

// The shared widget fixture, with square images and buttons that record their clicks.
struct Ui : uitest::Ui {
    // The base fixture is constructed first, so its canvas object already exists when the
    // raycaster is looked up here.
    Ui() { raycaster = canvasObject->GetComponent<engine::GraphicRaycaster>(); }

    // A square UI image of `size` units centred `offset` units from the centre of its parent.
    UIImage& Square(const char* name, GameObject* parent, float size, Vec2 offset = {}) {
        // Sizes and offsets are in canvas units, while the tests tap in pixels. On the fixture's
        // canvas two units make one pixel, so a size of 200 reaches 50 px to either side of its
        // centre.
        return Element(name, parent, {size, size}, offset).AddComponent<UIImage>();
    }

    Button& MakeButton(const char* name, GameObject* parent, float size, Vec2 offset = {}) {
        UIImage& image = Square(name, parent, size, offset);
        Button& button = image.gameObject().AddComponent<Button>();
        // The callback keeps the `name` pointer, not a copy of the text, so callers must pass a
        // string that outlives the button, such as a literal. It also holds `this`, so the fixture
        // must stay where it was built.
        button.onClick.Subscribe([this, name] { clicks.push_back(name); });
        return button;
    }

    engine::GraphicRaycaster* raycaster = nullptr;
    std::vector<std::string> clicks;
};

using uitest::kCentre;

// Keeps the order of the graphics, so comparing the result checks front-to-back order as well as
// which graphics were hit.
std::vector<std::string> Names(const std::vector<Graphic*>& graphics) {
    std::vector<std::string> names;
    for (Graphic* g : graphics) names.push_back(g->gameObject().name);
    return names;
}

TEST(GraphicRaycaster, FrontMostFirstAndOnlyRealTargets) {
    Ui ui;
    ui.Square("backdrop", nullptr, 2000);
    UIImage& panel = ui.Square("panel", nullptr, 400);
    ui.Square("icon", &panel.gameObject(), 100);
    ui.Square("later sibling", nullptr, 300);
    ui.Square("invisible blocker", nullptr, 200).color = Color::Clear();  // transparent still catches
    ui.Square("not a target", nullptr, 200).raycastTarget = false;
    UIImage& off = ui.Square("inactive", nullptr, 200);
    off.gameObject().SetActive(false);
    UIImage& disabled = ui.Square("disabled graphic", nullptr, 200);
    disabled.SetEnabled(false);
    UIImage& passThrough = ui.Square("group that lets touches through", nullptr, 200);
    // The setting covers the group's whole subtree: the child added next is a raycast target
    // itself, yet it must be missing from the results too.
    passThrough.gameObject().AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    ui.Square("child of that group", &passThrough.gameObject(), 200);

    // The order is the drawing order reversed. Children draw over their parent, so "icon" comes
    // before "panel", but "later sibling" draws after the panel's whole subtree and so comes
    // before both.
    EXPECT_EQ(Names(ui.raycaster->RaycastAll(kCentre)),
              (std::vector<std::string>{"invisible blocker", "later sibling", "icon", "panel", "backdrop"}));
    // 60 px right of the centre: beyond the icon's 25 px and the blocker's 50, within the sibling's 75 and the panel's 100.
    EXPECT_EQ(Names(ui.raycaster->RaycastAll({kCentre.x + 60, kCentre.y})),
              (std::vector<std::string>{"later sibling", "panel", "backdrop"}));

    ui.raycaster->SetEnabled(false);  // a canvas without a working raycaster takes no touches
    EXPECT_TRUE(ui.raycaster->RaycastAll(kCentre).empty());
    // The event system finds graphics through the canvas's raycaster, so switching that one
    // component off empties its answer as well.
    EXPECT_TRUE(ui.events->RaycastAll(kCentre).empty());
}

TEST(EventSystem, CanvasesAreTestedFrontFirstBySortOrder) {
    Ui ui;
    ui.Square("back canvas image", nullptr, 200);
    GameObject& front = ui.e->CreateObject("Dialogs");
    front.AddComponent<engine::Canvas>().sortOrder = 10;
    front.AddComponent<engine::GraphicRaycaster>();
    ui.Square("dialog", &front, 200);
    // Both images cover the centre, so the canvas with the higher sort order decides which comes
    // first. The covered one is still listed behind it.
    EXPECT_EQ(Names(ui.events->RaycastAll(kCentre)), (std::vector<std::string>{"dialog", "back canvas image"}));
    EXPECT_TRUE(ui.events->IsPointerOverUI(kCentre));
    EXPECT_FALSE(ui.events->IsPointerOverUI({5, 5}));
}

TEST(Button, ClickNeedsThePressAndTheReleaseOnIt) {
    Ui ui;
    Button& button = ui.MakeButton("ok", nullptr, 200);  // 100 px square around the centre
    // The button reaches 50 px from the centre, so 200 px to the right is well clear of it.
    const Vec2 off{kCentre.x + 200, kCentre.y};

    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"ok"});

    ui.clicks.clear();
    ui.Down(kCentre);
    EXPECT_TRUE(button.IsPressed());
    ui.Up(off);  // released elsewhere: no click
    EXPECT_FALSE(button.IsPressed());
    ui.Down(off);
    ui.Up(kCentre);  // began elsewhere: no click either
    EXPECT_TRUE(ui.clicks.empty());

    // Sliding off shows the normal look; back on and released, it clicks.
    ui.Down(kCentre);
    // Nothing in this scene handles drags, so even a 200 px slide leaves the press with the
    // button. With a drag handler among its parents, the same slide would end the press for good.
    ui.MoveTo(off);
    EXPECT_FALSE(button.IsPressed());
    ui.MoveTo(kCentre);
    EXPECT_TRUE(button.IsPressed());
    ui.Up(kCentre);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"ok"});
}

TEST(Button, QuickTapsEachClickAndLeaveTheInputAnswering) {
    // `taps` is the number of clicks expected, which equals the number of presses ("d") in
    // `events`.
    struct Case {
        const char* what;
        const char* events;
        size_t taps;
    };
    // In `events`, d is a press, u a release, m a move and a space the end of a frame. "d ud ud u"
    // presses, then twice releases and presses again within one frame, then releases: three
    // presses and three clicks. The last case is one string joined from three literals, its middle
    // being the pause.
    const Case cases[] = {
        {"two taps in one frame", "dudu", 2},
        {"a tap whose release is followed by a move", "d um", 1},
        {"two taps with moves in one frame", "dmumdmum", 2},
        {"three alternations across frames", "d ud ud u", 3},
        {"two taps a fifth of a second apart, the mouse moving", "dm um" "            " "dm um", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so a press left over from one sequence cannot affect the
        // next.
        Ui ui;
        ui.MakeButton("tab", nullptr, 200);
        ui.Feed(c.events, kCentre);
        ui.e->RunFrames(3);
        EXPECT_EQ(ui.clicks.size(), c.taps);
        // If the sequence had left the pointer held down or an event unhandled, this tap would not
        // add exactly one click.
        ui.Tap(kCentre);  // a press afterwards still answers
        EXPECT_EQ(ui.clicks.size(), c.taps + 1);
    }
}

TEST(Button, PressedTintShowsWhileHeld) {
    Ui ui;
    Button& button = ui.MakeButton("ok", nullptr, 200);
    Graphic* graphic = button.gameObject().GetComponent<Graphic>();
    ui.e->RunFrames(1);
    EXPECT_EQ(graphic->tintColor(), button.normalColor);
    ui.Down(kCentre);
    // The tint fades in over several frames, so it is compared after the fade has had time to
    // finish, unlike `IsPressed()`, which the other tests read straight after the press.
    ui.e->RunFrames(10);  // longer than the fade
    EXPECT_EQ(graphic->tintColor(), button.pressedColor);
    EXPECT_EQ(graphic->color, Color::White());  // the game's colour is left alone
    ui.Up(kCentre);
    ui.e->RunFrames(10);
    EXPECT_EQ(graphic->tintColor(), button.normalColor);
}

TEST(Button, ChildrenPassTheTouchUpAndNonInteractableButtonsStaySilent) {
    Ui ui;
    Button& button = ui.MakeButton("play", nullptr, 300);
    GameObject& label = ui.e->CreateObject("label", &button.gameObject());
    label.AddComponent<RectTransform>().sizeDelta = {200, 100};
    label.AddComponent<engine::Text>().text = "Play";
    ui.Tap(kCentre);  // lands on the label first, goes to the button
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"play"});

    ui.clicks.clear();
    button.interactable = false;
    ui.Tap(kCentre);
    // The button's own flag is restored before the group's is cleared, so the second silent tap
    // can be due to the group alone. `IsInteractable()` is then false although `interactable` is
    // true, because a group on a parent counts too.
    button.interactable = true;
    auto& group = ui.canvasObject->AddComponent<engine::CanvasGroup>();
    group.interactable = false;
    ui.Tap(kCentre);
    EXPECT_TRUE(ui.clicks.empty());
    EXPECT_FALSE(button.IsInteractable());

    // A plain image in front takes the touch even though it does nothing with it.
    group.interactable = true;
    // Added last, so it lies in front of the button. It is the button's sibling, and a touch is
    // passed up to parents, not through to what lies behind.
    ui.Square("blocker", nullptr, 1000).color = Color{0, 0, 0, 0.5f};
    ui.Tap(kCentre);
    EXPECT_TRUE(ui.clicks.empty());
}

// What the game does with a touch: the UI first; only a touch on no UI reaches the world.
struct WorldTouches : engine::Component {
    std::vector<std::string> hits;
    void Update() override {
        const auto& input = engine().Get<engine::Input>();
        // The count is checked first so that there is a touch 0 to read. Acting on `Began` alone
        // keeps a held finger from recording the same hit again on later frames.
        if (input.touchCount() == 0 || input.GetTouch(0).phase != engine::TouchPhase::Began) return;
        const Vec2 screen = input.GetTouch(0).position;
        if (engine().Get<engine::EventSystem>().IsPointerOverUI(screen)) return;
        // The scene must contain a main camera, which the test creates before it taps.
        const auto* camera = engine::Camera::Main(engine());
        if (auto* hit = engine::Physics2D::OverlapPoint(engine(), camera->ScreenToWorldPoint(screen).xy(), 99))
            hits.push_back(hit->gameObject().name);
    }
};

TEST(EventSystem, AButtonOverAWorldColliderTakesTheTouch) {
    Ui ui;
    ui.e->CreateObject("Main Camera").AddComponent<engine::Camera>();
    GameObject& cell = ui.e->CreateObject("cell");
    cell.AddComponent<engine::BoxCollider2D>().size = {4, 4};  // 4 units around the centre: 384 px
    auto& world = ui.e->CreateObject("input").AddComponent<WorldTouches>();
    ui.MakeButton("pause", nullptr, 200);

    ui.Tap(kCentre);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"pause"});
    EXPECT_TRUE(world.hits.empty());
    // 120 px is past the button's edge at 50 px but within the collider's at 192 px, half of its
    // 384.
    ui.Tap({kCentre.x + 120, kCentre.y});  // beside the button, still on the cell
    EXPECT_EQ(world.hits, std::vector<std::string>{"cell"});
}

// A stand-in for a scroll list: takes drags of what lies inside it.
struct DragArea : engine::Component, engine::IBeginDragHandler, engine::IDragHandler, engine::IEndDragHandler {
    // One list shared by the three handlers, so a test can check the order of the calls and not
    // just how often each came.
    std::vector<std::string> calls;
    void OnBeginDrag(engine::PointerEventData&) override { calls.push_back("begin"); }
    void OnDrag(engine::PointerEventData&) override { calls.push_back("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { calls.push_back("end"); }
};

TEST(EventSystem, ADragTakenByAParentReleasesTheButtonWithoutAClick) {
    Ui ui;
    UIImage& list = ui.Square("list", nullptr, 800);
    auto& area = list.gameObject().AddComponent<DragArea>();
    Button& item = ui.MakeButton("item", &list.gameObject(), 200);

    ui.Down(kCentre);
    ui.MoveTo({kCentre.x, kCentre.y + 4});  // under the threshold: still a press
    EXPECT_TRUE(item.IsPressed());
    EXPECT_TRUE(area.calls.empty());
    // 20 px is past the drag threshold but still inside the button, which reaches 50 px. The press
    // therefore ends because the list took the drag, not because the finger left the button.
    ui.MoveTo({kCentre.x, kCentre.y + 20});
    EXPECT_FALSE(item.IsPressed());
    ui.MoveTo(kCentre);
    // The finger is back on the button where it went down, yet no click follows, since the drag
    // had already taken the press. The two "drag" calls come from the 20 px move and the move
    // back.
    ui.Up(kCentre);
    EXPECT_TRUE(ui.clicks.empty());
    EXPECT_EQ(area.calls, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
}

TEST(EventSystem, OnlyTheFirstTouchIsRoutedAndDestroyedTargetsAreForgotten) {
    Ui ui;
    Button& a = ui.MakeButton("a", nullptr, 100, {-200, 0});
    ui.MakeButton("b", nullptr, 100, {200, 0});
    const Vec2 pa{kCentre.x - 100, kCentre.y}, pb{kCentre.x + 100, kCentre.y};

    ui.input->PointerDown(0, pa);
    ui.e->RunFrames(1);
    ui.input->PointerDown(1, pb);  // a second finger while the first is held: ignored
    ui.e->RunFrames(1);
    // The second finger went down and came up on "b", which would be a full click had it been
    // routed.
    ui.input->PointerUp(1, pb);
    ui.input->PointerUp(0, pa);
    ui.e->RunFrames(2);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"a"});

    ui.clicks.clear();
    ui.Down(pa);
    ui.e->Destroy(&a.gameObject());  // its dialog closed while the finger was down
    // Runs a frame with the finger still down, so the release below arrives after the pressed
    // button is gone. The tap on "b" then shows that the lost target does not block later touches.
    ui.e->RunFrames(1);
    ui.Up(pa);
    ui.Tap(pb);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"b"});
}

TEST(Text, BestFitShrinksTheSizeUntilTheTextFits) {
    Ui ui;
    GameObject& label = ui.e->CreateObject("label", ui.canvasObject);
    auto& rt = label.AddComponent<RectTransform>();
    rt.sizeDelta = {300, 60};
    auto& text = label.AddComponent<engine::Text>();
    text.text = "A rather long line of text";
    text.fontSize = 80;
    // Without wrapping the text stays on one line, so shrinking the font is the one way left to
    // make it fit.
    text.wrap = false;
    text.bestFit = true;
    text.minFontSize = 8;
    engine::DrawList list;
    // The fitted size is worked out while the draw list is built, so `renderedFontSize()` is read
    // after this call.
    ui.canvas->BuildDrawList(list);
    // At size 80 the text is more than twice as wide as its box, as the end of the test checks, so
    // a size that fits must be below about half of 80.
    EXPECT_LT(text.renderedFontSize(), 40);
    EXPECT_GE(text.renderedFontSize(), 8);
    ASSERT_EQ(list.size(), 1u);
    const auto& q = list.quads()[0];
    const Rect box = rt.ScreenRect();
    EXPECT_LE(q.corners[1].x - q.corners[0].x, box.width + 1);  // the text's width fits the rect
    EXPECT_GE(q.corners[0].x, box.x - 1);

    text.bestFit = false;  // without best fit it overflows
    // Emptied first, so that quad 0 below comes from the new build and not from the fitted text.
    list.Clear();
    ui.canvas->BuildDrawList(list);
    EXPECT_EQ(text.renderedFontSize(), 80);
    EXPECT_GT(list.quads()[0].corners[1].x - list.quads()[0].corners[0].x, box.width * 2);
}

}  // namespace event_system_test
