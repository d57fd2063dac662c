#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/Render/DrawList.h"
#include "engine/UI/ContentSizeFitter.h"
#include "engine/UI/LayoutElement.h"
#include "engine/UI/VerticalLayoutGroup.h"

namespace {

using engine::LayoutElement;
using engine::VerticalLayoutGroup;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Ui;
using uitest::Vec2;

// A group 400x1000 units (200x500 px, screen x 170..370, y 230..730) and its children.
struct Stack : Ui {
    Stack() {
        group = &Element("group", nullptr, {400, 1000}).AddComponent<VerticalLayoutGroup>();
        group->padding = {20, 40, 30, 10};
        group->spacing = 16;
    }
    RectTransform& Child(Vec2 size, float preferred = -1) {
        GameObject& o = Element("child", &group->gameObject(), size, {123, 45});
        if (preferred >= 0) o.AddComponent<LayoutElement>().preferredHeight = preferred;
        children.push_back(o.GetComponent<RectTransform>());
        return *children.back();
    }
    // Draws once, which lays out what is out of date.
    void Draw() {
        engine::DrawList list;
        canvas->BuildDrawList(list);
    }
    // Each child's top and bottom below the group's top edge, in canvas units.
    std::vector<Vec2> Spans() const {
        const float top = group->gameObject().GetComponent<RectTransform>()->ScreenRect().y;
        std::vector<Vec2> spans;
        for (const RectTransform* c : children) {
            const engine::Rect r = c->ScreenRect();
            spans.push_back({(r.y - top) * 2, (r.y + r.height - top) * 2});
        }
        return spans;
    }

    VerticalLayoutGroup* group = nullptr;
    std::vector<RectTransform*> children;
};

void ExpectSpans(const std::vector<Vec2>& got, const std::vector<Vec2>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, expected[i].x, 0.01f);
        EXPECT_NEAR(got[i].y, expected[i].y, 0.01f);
    }
}

TEST(VerticalLayoutGroup, StacksChildrenTopDownInsidePaddingWithSpacing) {
    struct Case {
        const char* name;
        bool controlHeight, forceExpand;
        std::vector<Vec2> expected;
    };
    // Children 100, 50 and 80 units high asking for 200, nothing and 60 (with a minimum of 90).
    const Case cases[] = {
        {"own heights", false, false, {{30, 130}, {146, 196}, {212, 292}}},
        {"asked-for heights", true, false, {{30, 230}, {246, 296}, {312, 402}}},
        // 1000 - 30 - 10 - 2 * 16 = 928 units for 200 + 50 + 90 = 340: 196 more each.
        {"expanded to fill", true, true, {{30, 426}, {442, 688}, {704, 990}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stack s;
        s.group->childControlHeight = c.controlHeight;
        s.group->childForceExpandHeight = c.forceExpand;
        s.Child({50, 100}, 200);
        s.Child({50, 50});
        RectTransform& third = s.Child({50, 80}, 60);
        third.gameObject().GetComponent<LayoutElement>()->minHeight = 90;
        s.Draw();
        ExpectSpans(s.Spans(), c.expected);
        // Widths span the group inside the side padding: 400 - 20 - 40 units, from 20 units in.
        const engine::Rect groupRect = s.group->gameObject().GetComponent<RectTransform>()->ScreenRect();
        for (const RectTransform* child : s.children) {
            EXPECT_NEAR(child->ScreenRect().x, groupRect.x + 10, 0.01f);
            EXPECT_NEAR(child->ScreenRect().width, 170, 0.01f);
        }
    }
}

TEST(VerticalLayoutGroup, SkipsInactiveAndIgnoredChildrenAndFollowsChanges) {
    Stack s;
    s.Child({50, 100});
    RectTransform& hidden = s.Child({50, 100});
    RectTransform& free = s.Child({50, 100});
    s.Child({50, 100});
    hidden.gameObject().SetActive(false);
    free.gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    s.group->childControlWidth = false;
    s.Draw();
    const std::vector<Vec2> spans = s.Spans();
    EXPECT_NEAR(spans[0].x, 30, 0.01f);
    EXPECT_NEAR(spans[3].x, 146, 0.01f);  // straight after the first
    EXPECT_EQ(free.anchoredPosition, (Vec2{123, 45}));  // left where it was
    EXPECT_EQ(s.children[0]->anchoredPosition.x, 123);   // x is not the group's without width control

    hidden.gameObject().SetActive(true);  // activating marks the layout out of date
    s.Draw();
    EXPECT_NEAR(s.Spans()[3].x, 262, 0.01f);
    s.Child({50, 40});  // so does adding
    s.Draw();
    EXPECT_NEAR(s.Spans()[4].x, 378, 0.01f);
    s.e->Destroy(&s.children[0]->gameObject());  // and removing
    s.e->RunFrames(1);
    s.children.erase(s.children.begin());
    s.Draw();
    EXPECT_NEAR(s.Spans()[0].x, 30, 0.01f);
    s.group->spacing = 0;  // and changing the group's settings
    s.Draw();
    EXPECT_NEAR(s.Spans()[2].x, 130, 0.01f);  // [1] is the ignored child
}

TEST(ContentSizeFitter, TheGroupsHeightFitsItsChildren) {
    Stack s;
    s.group->gameObject().AddComponent<engine::ContentSizeFitter>();
    s.Child({50, 100});
    s.Child({50, 60});
    s.Draw();
    EXPECT_FLOAT_EQ(s.group->preferredHeight(), 30 + 100 + 16 + 60 + 10);
    EXPECT_NEAR(s.group->gameObject().GetComponent<RectTransform>()->ScreenRect().height * 2, 216, 0.01f);
    s.children[1]->gameObject().SetActive(false);
    s.Draw();
    EXPECT_NEAR(s.group->gameObject().GetComponent<RectTransform>()->ScreenRect().height * 2, 140, 0.01f);
}

}  // namespace
