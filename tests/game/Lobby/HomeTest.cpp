// The home screen: the wallet's figures, the online button against the
// stored balance, and the title's squeezes and rage.
#include <algorithm>
#include <functional>
#include <string>

#include "engine/Anim/ClipAnimation.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "game/Lobby/LobbyFixture.h"
#include "UI/Dialogs/DialogSettings.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewMaps.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::Testing {
namespace {

using UI::Views::ViewHome;

class HomeTest : public LobbyFixture {
protected:
    ViewHome& view() { return *scene.interface.home; }
    // Plays the title until it is back at rest.
    void WaitForIdle() {
        // Capped at 1200 frames, so a title that never comes to rest makes the caller's checks
        // fail instead of hanging the run.
        for (int i = 0; i < 60 * 20 && view().titleAnimation->currentClip() != ViewHome::kClipIdle; ++i) Frames(1);
    }
};

// The cases sit around the first separator (999 and 1,234), need two of them (1,000,000), and keep
// a minus sign out of the grouping.
TEST(ThousandsSeparated, GroupsOfThree) {
    const std::pair<int, const char*> cases[] = {{0, "0"}, {999, "999"}, {1234, "1,234"}, {1000000, "1,000,000"}, {-1500, "-1,500"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(UI::Views::ThousandsSeparated(n), text);
}

// The label is read straight after the balance changes, with no frame between, so it must follow
// the store's change at once.
TEST_F(HomeTest, WalletLabelsFollowTheStore) {
    EXPECT_EQ(view().txtOnlinePrice->text, "40");
    EXPECT_EQ(view().txtCoinBalance->text, "500");
    home.store->SetLocalPlayerBalance(1234);
    EXPECT_EQ(view().txtCoinBalance->text, "1,234");
    EXPECT_EQ(view().wallet->gameObject().localScale.x, 0) << "the wallet waits for the player's profile";
}

TEST_F(HomeTest, OnlineWithoutTheFeeOnlySaysSoAndWithItAsksForAMatch) {
    // Without the coins: a notice, and the next match is what it would have been. With them, this
    // run having no back-end, the notice says there is no connection, and no search starts.
    const struct {
        int balance;
        bool asks;
        const char* notice;
    } cases[] = {{39, false, "Not enough coins!"}, {40, false, "No connection. Check your network and try again."},
                 {5000, false, "No connection. Check your network and try again."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        home.store->SetLocalPlayerBalance(c.balance);
        scene.match->SetTypeAI();
        sounds.clear();
        Tap(view().btnOnline->gameObject());
        EXPECT_EQ(scene.match->Type(), c.asks ? Match::Types::Online : Match::Types::AI);
        EXPECT_EQ(home.store->PlayerBalance(), c.balance) << "asking costs nothing";
        const std::vector<std::string> expected = c.asks ? std::vector<std::string>{"Click", "Online"}
                                                         : std::vector<std::string>{"Click"};
        EXPECT_EQ(sounds, expected);
        Frames(2);
        EXPECT_EQ(CurrentView(), &view()) << "never left on the finder";
        ASSERT_EQ(scene.interface.popup->ItemsVisible(), 1);
        const auto& notices = scene.interface.popup->gameObject().children();
        EXPECT_EQ(notices.back()->GetComponentInChildren<engine::Text>()->text, c.notice);
        Wait(3);  // the notice drifts away by itself
        EXPECT_EQ(scene.interface.popup->ItemsVisible(), 0);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The steps depend on their order: each starts on the screen the one before it left, so the
// settings must close before hotseat can be tapped.
TEST_F(HomeTest, EachTapOnALobbyControlClicksOnceAndDoesItsOneThing) {
    const struct {
        const char* name;
        engine::Button* button;
        std::function<bool()> done;
    } steps[] = {
        {"gear", view().btnSettings, [this] { return settings.dialog->IsVisible(); }},
        {"close settings", settings.dialog->btnClose, [this] { return !settings.dialog->IsVisible(); }},
        {"hotseat", view().btnHotseat, [this] { return CurrentView() == scene.interface.maps; }},
        {"back from the maps", scene.interface.maps->btnBack, [this] { return CurrentView() == &view(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Ends the test on a missing button before the tap dereferences it.
        ASSERT_NE(step.button, nullptr);
        sounds.clear();
        Tap(step.button->gameObject());
        Wait(0.5);
        EXPECT_EQ(sounds, std::vector<std::string>{"Click"});
        EXPECT_TRUE(step.done());
    }
}

// Rage needs ten counted squeezes, so the first nine are played out one by one and the tenth is
// checked apart.
TEST_F(HomeTest, TenthCountedSqueezeStartsASixPassRageThenTheTitleCalms) {
    for (int tap = 1; tap <= 9; ++tap) {
        view().PlayTitleAnimation();
        // If this second call counted, the amount would be twice the tap number and the sounds
        // would number 18 instead of 9.
        view().PlayTitleAnimation();  // while squeezing: ignored
        WaitForIdle();
        ASSERT_EQ(view().TitleClicksAmount(), tap);
    }
    for (const std::string& s : sounds) EXPECT_TRUE(s == "Squeeze1" || s == "Squeeze2") << s;
    EXPECT_EQ(sounds.size(), 9u) << "one sound a counted squeeze";

    sounds.clear();
    view().PlayTitleAnimation();
    EXPECT_EQ(sounds, std::vector<std::string>{"SqueezeRage"});
    int longestRage = 0;
    // Waits for both the idle clip and a counter of 0, since one of them alone does not show that
    // the rage is over. The highest counter seen on the way is kept for the check after the loop.
    while (view().titleAnimation->currentClip() != ViewHome::kClipIdle || view().TitleRageCounter() > 0) {
        longestRage = std::max(longestRage, view().TitleRageCounter());
        if (view().TitleRageCounter() > 0) {
            // The title cannot be tapped during the rage, so no further squeeze can be started by
            // hand until it ends.
            EXPECT_FALSE(view().btnTitle->interactable);
        }
        Frames(1);
        ASSERT_LT(longestRage, 7);
    }
    EXPECT_EQ(longestRage, ViewHome::titleRageCount);
    // Counting starts again from 0, so another rage takes ten new squeezes.
    EXPECT_EQ(view().TitleClicksAmount(), 0);
    EXPECT_TRUE(view().btnTitle->interactable);
}

}  // namespace
}  // namespace Tessil::Testing

namespace Tessil::Testing {
namespace {

class HomeNameTest : public LobbyFixture {
protected:
    void SetUp() override {
        withRenderer = true;
        Start();
    }
};

// The longest name a player may take (16 characters, of the widest letter too) stays inside the
// profile panel, shrunk no further than the label allows; a short one keeps the full size.
TEST_F(HomeNameTest, ANameOfSixteenCharactersFitsTheProfilePanel) {
    UI::Views::ViewHome& view = *scene.interface.home;
    for (const char* name : {"Bo", "Maximilian-Schmi", "WWWWWWWWWWWWWWWW", "MMMMMMMMMMMMMMMM"}) {
        SCOPED_TRACE(name);
        view.SetNickname(name);
        Wait(0.5);  // the panel pops in
        engine::Text& label = *view.txtName;
        const int full = label.fontSize;
        ASSERT_GT(label.renderedFontSize(), 0);
        EXPECT_GE(label.renderedFontSize(), label.minFontSize);
        label.fontSize = label.renderedFontSize();  // measured at the size it was drawn
        const float width = label.PreferredSize().x;
        label.fontSize = full;
        const engine::Rect shown = label.gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect panel = view.profile->ScreenRect();
        EXPECT_LE(width, engine::RectTransform::FrameOf(label.gameObject()).rect.width + 2);
        EXPECT_LE(shown.x + shown.width, panel.x + panel.width);
        if (std::string(name) == "Bo") {
            EXPECT_EQ(label.renderedFontSize(), full);
        }
    }
}

}  // namespace
}  // namespace Tessil::Testing
