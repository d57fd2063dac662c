#include <gtest/gtest.h>

#include <cmath>

#include "ListFixture.h"
#include "engine/Render/DrawList.h"

namespace {

using uitest::kListBottom;
using uitest::kListTop;
using uitest::ListUi;
using uitest::Vec2;

constexpr float kContentHeight = 10 + 10 * 100 + 9 * 20 + 10;  // 1200 units for 10 rows
constexpr float kTravel = kContentHeight - 800;                  // how far it can scroll

TEST(ScrollRect, ContentIsKeptInsideTheViewportAfterAnyDrag) {
    struct Case {
        const char* name;
        float fingerDy;  // screen pixels, down positive
        float elasticity;
        float settled;  // content y after it comes to rest
    };
    const Case cases[] = {
        {"pulled down past the start", 300, 0.1f, 0},
        {"pushed far up past the end", -900, 0.1f, kTravel},
        {"a little way in", -60, 0.1f, 120},  // 60 px are 120 units
        {"hard edge, past the end", -900, 0, kTravel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListUi ui(10);
        ui.scroll->elasticity = c.elasticity;
        ui.scroll->inertia = false;
        ui.Down(uitest::kCentre);
        for (int i = 1; i <= 10; ++i) ui.MoveTo({270, 480 + c.fingerDy * static_cast<float>(i) / 10});
        const float held = ui.content->anchoredPosition.y;
        const float followed = -2 * c.fingerDy;
        if (c.elasticity == 0) {
            EXPECT_NEAR(held, c.settled, 0.01f);  // never past the edge
        } else if (held != c.settled) {
            EXPECT_LT(std::abs(held - c.settled), std::abs(followed - c.settled));  // the rubber band gives
        }
        ui.Up({270, 480 + c.fingerDy});
        EXPECT_LT(ui.Settle(), 60);  // back within a second
        EXPECT_NEAR(ui.content->anchoredPosition.y, c.settled, 0.01f);
        EXPECT_EQ(ui.scroll->OutOfBounds(), Vec2{});
    }
}

TEST(ScrollRect, AFlingGlidesOnSlowsAndStopsAtTheEnd) {
    ListUi ui(30);
    ui.Down(uitest::kCentre);
    for (int i = 1; i <= 4; ++i) ui.MoveTo({270, 480 - 30.0f * static_cast<float>(i)});
    ui.Up({270, 360});
    const float released = ui.content->anchoredPosition.y;
    const float speed = ui.scroll->velocity().y;
    EXPECT_GT(speed, 1000);
    ui.e->RunFrames(10);
    EXPECT_GT(ui.content->anchoredPosition.y, released + 100);  // still going
    EXPECT_LT(ui.scroll->velocity().y, speed);                  // slower
    ui.Settle();
    EXPECT_EQ(ui.scroll->velocity(), Vec2{});
    EXPECT_EQ(ui.scroll->OutOfBounds(), Vec2{});

    // A fling at the end overshoots only a little, and comes back.
    ui.scroll->SetVerticalNormalizedPosition(0);
    ui.Down(uitest::kCentre);
    for (int i = 1; i <= 4; ++i) ui.MoveTo({270, 480 - 40.0f * static_cast<float>(i)});
    ui.Up({270, 320});
    float furthest = 0;
    for (int i = 0; i < 60; ++i) {
        ui.e->RunFrames(1);
        furthest = std::max(furthest, -ui.scroll->OutOfBounds().y);
    }
    EXPECT_LT(furthest, 200);
    EXPECT_EQ(ui.scroll->OutOfBounds(), Vec2{});
}

TEST(ScrollRect, NormalizedPositionRunsFromTopToBottom) {
    ListUi ui(10);
    EXPECT_FLOAT_EQ(ui.scroll->verticalNormalizedPosition(), 1);
    ui.scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(ui.content->anchoredPosition.y, 0.75f * kTravel, 0.01f);
    EXPECT_NEAR(ui.scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
    ui.scroll->SetVerticalNormalizedPosition(-2);
    EXPECT_NEAR(ui.content->anchoredPosition.y, kTravel, 0.01f);

    ListUi small(3);  // fits: always at the top, and it stays there when dragged
    EXPECT_FLOAT_EQ(small.scroll->verticalNormalizedPosition(), 1);
    small.Drag(uitest::kCentre, {270, 300});
    small.Settle();
    EXPECT_NEAR(small.content->anchoredPosition.y, 0, 0.01f);
}

TEST(ScrollRect, ARowScrolledOutOfTheViewportIsNeitherDrawnNorTouched) {
    ListUi ui(10);
    const Vec2 firstRow = ui.RowCentre(0);
    ui.Tap(firstRow);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"row 0"});

    ui.scroll->SetVerticalNormalizedPosition(0);  // row 0 is now above the viewport, over nothing else
    ui.clicks.clear();
    const Vec2 hidden = ui.RowCentre(0);
    ASSERT_LT(hidden.y, kListTop.y);
    ui.Tap(hidden);
    EXPECT_TRUE(ui.clicks.empty());
    EXPECT_TRUE(ui.events->RaycastAll(hidden).empty());

    engine::DrawList list;
    ui.canvas->BuildDrawList(list);
    const engine::Rect view = ui.scroll->ViewRect()->ScreenRect();
    int rowQuads = 0;
    for (const engine::DrawQuad& q : list.quads()) {
        if (!q.clipped) continue;
        ++rowQuads;
        EXPECT_EQ(q.clip.y, view.y);
        EXPECT_EQ(q.clip.height, view.height);
        EXPECT_GT(q.corners[2].y, view.y);  // every clipped quad reaches into the viewport
    }
    EXPECT_GT(rowQuads, 0);
    // Rows 0 and 1 (and their labels) are wholly above it: of 10 rows, at most 8 images and 8 labels remain.
    EXPECT_LE(rowQuads, 16);
}

TEST(ScrollRect, ADragThatStartsOnARowButtonScrollsInsteadOfClicking) {
    ListUi ui(10);
    const Vec2 row = ui.RowCentre(2);
    ui.Down(row);
    ui.MoveTo({row.x, row.y - 4});  // under the drag threshold: still a press
    EXPECT_EQ(ui.content->anchoredPosition.y, 0);
    ui.MoveTo({row.x, row.y - 40});
    ui.MoveTo({row.x, row.y - 80});
    EXPECT_NEAR(ui.content->anchoredPosition.y, 160, 0.01f);  // the finger's 80 px, counted from the press
    ui.Up({row.x, row.y - 80});
    EXPECT_TRUE(ui.clicks.empty());
}

}  // namespace

namespace {

// A strip 600 wide that scrolls sideways over content 1500 wide, anchored at its left edge.
struct SidewaysStrip {
    explicit SidewaysStrip(uitest::Ui& ui)
        : scroll(ui.Image("strip", nullptr, {600, 200}).gameObject().AddComponent<engine::ScrollRect>()),
          content(ui.e->CreateObject("content", &scroll.gameObject()).AddComponent<uitest::RectTransform>()) {
        scroll.horizontal = true;
        scroll.vertical = false;
        content.anchorMin = content.anchorMax = {0, 0.5f};
        content.pivot = {0, 0.5f};
        content.sizeDelta = {1500, 200};
        scroll.content = &content;
    }
    engine::ScrollRect& scroll;
    uitest::RectTransform& content;
};

TEST(ScrollRect, HorizontalContentIsKeptBetweenItsEnds) {
    uitest::Ui ui;
    SidewaysStrip strip(ui);
    auto& scroll = strip.scroll;
    auto& content = strip.content;
    scroll.inertia = false;
    ui.e->RunFrames(1);
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0);

    ui.Drag(uitest::kCentre, {20, 500});  // 500 units to the left, and a little down: only x counts
    EXPECT_NEAR(content.anchoredPosition.x, -500, 0.01f);
    ui.Drag(uitest::kCentre, {20, 480});  // 500 more: past the right end
    while (scroll.OutOfBounds() != Vec2{}) ui.e->RunFrames(1);
    EXPECT_NEAR(content.anchoredPosition.x, -900, 0.01f);
    EXPECT_EQ(content.anchoredPosition.y, 0);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 1, 1e-4f);
    ui.Drag(uitest::kCentre, {520, 480});
    ui.e->RunFrames(60);
    EXPECT_NEAR(content.anchoredPosition.x, -400, 0.01f);  // 250 px are 500 units
    scroll.SetHorizontalNormalizedPosition(0);
    EXPECT_NEAR(content.anchoredPosition.x, 0, 0.01f);
}

}  // namespace

namespace {

// The mouse wheel over a list moves it a row or so a notch, never past an edge, whatever is under
// the pointer in the list (a row button takes no click from it); anywhere else it moves nothing.
TEST(ScrollRect, TheMouseWheelOverAListScrollsItWithinItsEnds) {
    struct Case {
        const char* name;
        Vec2 at;             // where the pointer is
        float notches;       // positive: away from the user, up the list
        float startY, endY;  // content y before and after
    };
    const Case cases[] = {
        {"one notch down over a row", {270, 400}, -1, 0, 120},
        {"three down over the backdrop beside the rows", {122, 480}, -3, 0, 360},
        {"far down stops at the end", {270, 400}, -20, 0, kTravel},
        {"up at the top stays", {270, 400}, 2, 0, 0},
        {"up from the middle", {270, 400}, 1, 240, 120},
        {"outside the list nothing moves", {40, 400}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListUi ui(10);
        ui.content->anchoredPosition.y = c.startY;
        ui.e->RunFrames(1);
        ui.e->Get<engine::Input>().Scroll(c.at, {0, c.notches});
        ui.e->RunFrames(1);
        EXPECT_NEAR(ui.content->anchoredPosition.y, c.endY, 0.01f);
        EXPECT_EQ(ui.Settle(), 0) << "no glide, no easing back";
        EXPECT_TRUE(ui.clicks.empty());
    }
}

TEST(ScrollRect, AListThatScrollsSidewaysTakesTheWheelSideways) {
    uitest::Ui ui;
    SidewaysStrip strip(ui);
    auto& content = strip.content;
    ui.e->RunFrames(1);
    ui.e->Get<engine::Input>().Scroll(uitest::kCentre, {0, -2});  // down: on to the right
    ui.e->RunFrames(1);
    EXPECT_NEAR(content.anchoredPosition.x, -240, 0.01f);
    ui.e->Get<engine::Input>().Scroll(uitest::kCentre, {1, 0});  // a tilt to the right
    ui.e->RunFrames(1);
    EXPECT_NEAR(content.anchoredPosition.x, -360, 0.01f);
    EXPECT_EQ(content.anchoredPosition.y, 0);
}

}  // namespace
