#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/UI/Button.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/Toggle.h"

namespace {

using engine::Dropdown;
using uitest::Color;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Ui;
using uitest::Vec2;

// A dropdown 500x100 units at the centre with its list template below it, and
// a button where the list opens, to show that taps on the list do not reach it.
struct DropdownUi : Ui {
    DropdownUi() {
        auto& under = Image("under the list", nullptr, {500, 100}, {0, -300});  // right under the third row
        under.gameObject().AddComponent<engine::Button>().onClick.Subscribe([this] { clicks.push_back("under"); });
        Image("elsewhere", nullptr, {200, 100}, {0, 600}).gameObject().AddComponent<engine::Button>().onClick.Subscribe(
            [this] { clicks.push_back("elsewhere"); });

        auto& box = Image("dropdown", nullptr, {500, 100}, {}, Color{0.9f, 0.9f, 0.9f, 1});
        dropdown = &box.gameObject().AddComponent<Dropdown>();
        dropdown->captionText = &Label(box.gameObject(), "");
        GameObject& t = e->CreateObject("Template", &box.gameObject());
        auto& rt = t.AddComponent<RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 0};
        rt.pivot = {0.5f, 1};
        rt.sizeDelta = {0, 300};
        t.AddComponent<engine::UIImage>().color = Color{0.95f, 0.95f, 1, 1};
        t.SetActive(false);
        dropdown->templateRect = &rt;
        dropdown->options = {"Easy", "Normal", "Hard"};
        dropdown->onValueChanged.Subscribe([this](int v) { chosen.push_back(v); });
        e->RunFrames(1);
    }
    // The screen centre of option i's row while open: rows of 100 units (50 px) below the box's bottom edge at y 505.
    static Vec2 Row(int i) { return {270, 505 + 25 + 50 * static_cast<float>(i)}; }

    Dropdown* dropdown = nullptr;
    std::vector<int> chosen;
    std::vector<std::string> clicks;
};

TEST(Dropdown, ATapOpensTheListAndARowChoosesAndCloses) {
    DropdownUi ui;
    EXPECT_EQ(ui.dropdown->captionText->text, "Easy");
    ui.Tap(uitest::kCentre);
    ASSERT_TRUE(ui.dropdown->IsExpanded());
    ASSERT_EQ(ui.dropdown->rows().size(), 3u);
    EXPECT_NEAR(Ui::CentreOf(*ui.dropdown->rows()[2]).y, DropdownUi::Row(2).y, 0.01f);
    EXPECT_EQ(ui.dropdown->rows()[0]->GetComponent<engine::Toggle>()->isOn(), true);  // the chosen one is checked

    ui.Tap(DropdownUi::Row(2));
    EXPECT_FALSE(ui.dropdown->IsExpanded());
    EXPECT_EQ(ui.dropdown->value(), 2);
    EXPECT_EQ(ui.dropdown->captionText->text, "Hard");
    EXPECT_EQ(ui.chosen, std::vector<int>{2});
    EXPECT_TRUE(ui.clicks.empty());  // the button under the row heard nothing
    EXPECT_EQ(ui.e->FindObject("Dropdown List"), nullptr);

    ui.Tap(uitest::kCentre);
    ui.Tap(DropdownUi::Row(2));  // the chosen one again: closes, no change
    EXPECT_FALSE(ui.dropdown->IsExpanded());
    EXPECT_EQ(ui.chosen, std::vector<int>{2});
}

TEST(Dropdown, ATapOutsideClosesWithoutAChoiceOrAClick) {
    DropdownUi ui;
    ui.Tap(uitest::kCentre);
    ui.Tap({270, 180});  // on the other button
    EXPECT_FALSE(ui.dropdown->IsExpanded());
    EXPECT_TRUE(ui.clicks.empty());
    EXPECT_TRUE(ui.chosen.empty());
    ui.Tap({270, 180});  // closed: the button works again
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"elsewhere"});

    ui.Tap(uitest::kCentre);
    ui.dropdown->gameObject().SetActive(false);  // the screen goes away while it is open
    ui.e->RunFrames(1);
    EXPECT_EQ(ui.e->FindObject("Dropdown Blocker"), nullptr);

    ui.dropdown->gameObject().SetActive(true);
    ui.Tap(uitest::kCentre);
    ui.e->Destroy(ui.e->FindObject("Dropdown List"));  // something else clears it away
    ui.e->RunFrames(1);
    EXPECT_FALSE(ui.dropdown->IsExpanded());
    ui.e->RunFrames(1);
    EXPECT_EQ(ui.e->FindObject("Dropdown Blocker"), nullptr);
    ui.Tap({270, 180});  // nothing in the way
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"elsewhere", "elsewhere"}));
}

TEST(Dropdown, ValueIsClampedToTheOptions) {
    DropdownUi ui;
    ui.dropdown->SetValue(7);
    EXPECT_EQ(ui.dropdown->value(), 2);
    ui.dropdown->SetValue(-3);
    EXPECT_EQ(ui.dropdown->value(), 0);
    EXPECT_EQ(ui.chosen, (std::vector<int>{2, 0}));
    ui.dropdown->options.clear();
    ui.dropdown->RefreshShownValue();
    EXPECT_EQ(ui.dropdown->value(), -1);
    EXPECT_EQ(ui.dropdown->captionText->text, "");
    ui.Tap(uitest::kCentre);  // nothing to show
    EXPECT_FALSE(ui.dropdown->IsExpanded());
}

}  // namespace
