/*
 * Exercises showing, hiding, the loading state and the dialog's scale-in on a manually driven
 * engine. Events, activation and sibling order are checked straight after the calls, while the
 * animation moves on only when a test calls RunFrames. The fixture collects Warning-level log text
 * so that it can be compared.
 */
#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Tween/TweenManager.h"
#include "engine/UI/RectTransform.h"
#include "UI/Dialog.h"
#include "UI/View.h"

namespace Tessil::Testing {
namespace {

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = engine::Engine::CreateManual();
        engine->log().printToStderr = false;
        engine->log().OnMessage.Subscribe([this](engine::LogLevel level, std::string text) {
            if (level == engine::LogLevel::Warning) warnings.push_back(text);
        });
        engine->Get<engine::TweenManager>();
    }
    std::unique_ptr<engine::Engine> engine;
    std::vector<std::string> warnings;
};

TEST_F(ViewTest, FirstShownOnceShowEveryTimeAndHideDeactivates) {
    auto& object = engine->CreateObject("ViewHome");
    // Starts inactive, so Show has to activate the object before the view can count as visible.
    object.SetActive(false);
    auto& view = object.AddComponent<UI::View>();
    std::vector<std::string> events;
    view.OnFirstShown.Subscribe([&] { events.push_back("first"); });
    view.OnShow.Subscribe([&] { events.push_back("show"); });
    view.OnHide.Subscribe([&] { events.push_back("hide"); });
    view.Show();
    view.Show();
    EXPECT_TRUE(view.IsVisible());
    view.Hide();
    EXPECT_FALSE(view.IsVisible());
    // Within the first Show, OnFirstShown comes before OnShow. The second Show raises OnShow again
    // although the view was already visible.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "show", "show", "hide"}));
}

TEST_F(ViewTest, LoadingSwitchesPartsAndSpinnerAndReportsAMissingSpinner) {
    auto& object = engine->CreateObject("ViewStore");
    auto& view = object.AddComponent<UI::View>();
    auto& part = engine->CreateObject("list", &object);
    view.loadingParts = {&part};
    view.SetLoading(true);
    EXPECT_FALSE(part.activeSelf());
    // Without a Loader the parts are still switched, and the missing spinner costs one warning
    // that carries the object's name.
    EXPECT_EQ(warnings, (std::vector<std::string>{"ViewStore is missing Loader."}));
    auto& spinner = engine->CreateObject("spinner", &object);
    view.Loader = &spinner;
    view.SetLoading(false);
    EXPECT_TRUE(part.activeSelf());
    EXPECT_FALSE(spinner.activeSelf());
    // Still the one from before: with Loader set, nothing more is reported.
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ViewTest, ADialogComesToTheFrontAndScalesInAgainWhenShownTwice) {
    auto& root = engine->CreateObject("Dialogs");
    auto& a = engine->CreateObject("DialogA", &root).AddComponent<UI::Dialog>();
    auto& b = engine->CreateObject("DialogB", &root).AddComponent<UI::Dialog>();
    auto& panel = engine->CreateObject("content", &a.gameObject());
    // Gives the scale-in of DialogA its target; DialogB is shown with content left unset.
    a.content = &panel.AddComponent<engine::RectTransform>();
    a.Show();
    b.Show();
    EXPECT_EQ(root.children().back(), &b.gameObject());
    engine->RunFrames(30);
    EXPECT_EQ(panel.localScale.x, 1);
    a.Show();
    // Being in front means being the last child. DialogB held that place, so this Show must have
    // moved DialogA.
    EXPECT_EQ(root.children().back(), &a.gameObject());
    // Read before any frame runs, so it shows that Show itself puts the scale back to 0.
    EXPECT_EQ(panel.localScale.x, 0) << "the scale-in plays again";
    engine->RunFrames(30);
    EXPECT_EQ(panel.localScale.x, 1);
}

}  // namespace
}  // namespace Tessil::Testing
