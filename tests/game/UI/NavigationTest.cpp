// Screen switching: one current screen, the screen before it, and the match
// events that change screens.
#include <functional>
#include <string>
#include <vector>

#include "engine/UI/CanvasGroup.h"
#include "game/UI/InterfaceFixture.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Views/Console/ViewConsole.h"
#include "UI/Views/ViewChat.h"
#include "UI/Views/ViewFriends.h"
#include "UI/Views/ViewGameFinder.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewLeaderboard.h"
#include "UI/Views/ViewMaps.h"
#include "UI/Views/ViewOverlay.h"
#include "UI/Views/ViewStore.h"

namespace Tessil::Testing {
namespace {

using namespace UI::Views;

// Adds a log of show and hide events and a list of the screens in view, so a test can check what
// is really visible as well as what the navigation calls current.
class NavigationTest : public InterfaceFixture {
protected:
    // Records every show and hide of every screen.
    void Record() {
        // Hears only what happens from this call on, so a test calls it after its own preparation
        // and the earlier shows stay out of the list.
        for (UI::View* view : views().Views()) {
            view->OnShow.Subscribe([this, view] { events.push_back("show " + view->Name()); });
            view->OnHide.Subscribe([this, view] { events.push_back("hide " + view->Name()); });
        }
    }
    // In the order of Views(). The console is left out, so it does not count as a second screen
    // where a test expects exactly one.
    std::vector<UI::View*> Visible() {
        std::vector<UI::View*> visible;
        for (UI::View* view : views().Views())
            if (view->IsVisible() && view != static_cast<UI::View*>(ui.viewConsole)) visible.push_back(view);
        return visible;
    }
    std::vector<std::string> events;
};

TEST_F(NavigationTest, StartsOnTheHomeScreenAlone) {
    EXPECT_EQ(views().lastView(), ui.home);
    EXPECT_EQ(Visible(), std::vector<UI::View*>{ui.home});
    EXPECT_TRUE(views().IsInLobby());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(NavigationTest, ShowViewHidesTheCurrentScreenAndRemembersIt) {
    views().ShowView(ui.store);
    EXPECT_EQ(views().lastView(), ui.store);
    EXPECT_EQ(views().previousView(), ui.home);
    EXPECT_EQ(Visible(), std::vector<UI::View*>{ui.store});
}

TEST_F(NavigationTest, ShowingTheCurrentScreenAgainRaisesNothing) {
    Record();
    views().ShowView<ViewHome>();
    EXPECT_TRUE(events.empty());
    // A switch from home to home would have made home the previous screen; null shows that the
    // call left the state alone.
    EXPECT_EQ(views().previousView(), nullptr);
}

TEST_F(NavigationTest, ShowPreviousViewGoesBackAndKeepsPreviousView) {
    views().ShowView(ui.store);
    views().ShowView(ui.chat);
    // After home, store and chat the previous screen is the store. Going back shows it without
    // putting chat in its place, so the store is now both the current and the previous screen.
    views().ShowPreviousView();
    EXPECT_EQ(Visible(), std::vector<UI::View*>{ui.store});
    EXPECT_EQ(views().previousView(), ui.store);
    Record();
    views().ShowPreviousView();  // hides the store and shows it again
    EXPECT_EQ(events, (std::vector<std::string>{"hide ViewStore", "show ViewStore"}));
    EXPECT_EQ(views().lastView(), ui.store);
}

TEST_F(NavigationTest, ShowPreviousViewWithNothingBeforeLeavesNoScreenCurrent) {
    // Right after start-up there is no previous screen, so going back hides home and has nothing
    // to put in its place.
    views().ShowPreviousView();
    EXPECT_TRUE(Visible().empty());
    EXPECT_EQ(views().lastView(), nullptr);
    views().ShowView(ui.home);  // the hidden screen can be shown again
    EXPECT_TRUE(ui.home->IsVisible());
}

TEST_F(NavigationTest, HideAllViewsLeavesNoScreenButKeepsPreviousView) {
    views().ShowView(ui.leaderboard);
    views().HideAllViews();
    EXPECT_TRUE(Visible().empty());
    EXPECT_EQ(views().lastView(), nullptr);
    // The leaderboard was current when everything was hidden, yet it does not become the previous
    // screen: hiding clears the current one and leaves the other as it was.
    EXPECT_EQ(views().previousView(), ui.home);
}

TEST_F(NavigationTest, ShowViewWithFadeFadesTheScreenIn) {
    views().ShowViewWithFade<ViewMaps>();
    auto* group = ui.maps->gameObject().GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // No frame has run since the call, so the call itself must set the alpha to 0.
    EXPECT_EQ(group->alpha, 0);
    // Wait counts 60 frames a second: 6 frames here and 12 below, so the fade is under way at 0.1
    // s and must be over by 0.3 s.
    Wait(0.1);
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    Wait(0.2);
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(NavigationTest, MatchEventsSwitchScreens) {
    struct Case {
        const char* name;
        std::function<void(NavigationTest&)> raise;
        // A function and not a pointer, so the table needs no captures and the screen is read from
        // the fixture when its case runs.
        std::function<UI::View*(NavigationTest&)> expected;
    };
    const std::vector<Case> cases = {
        {"created", [](NavigationTest& t) { t.match->OnMatchCreated.Raise(Match::Types::Hotseat); },
         [](NavigationTest& t) { return static_cast<UI::View*>(t.ui.overlay); }},
        {"ended", [](NavigationTest& t) { t.match->OnEnd.Raise(Player::Types::Blue); },
         [](NavigationTest& t) { return static_cast<UI::View*>(t.ui.gameover); }},
        {"cancelled hotseat",
         [](NavigationTest& t) {
             // The match type has to be set before the event is raised: OnCancel passes only a
             // player, and the same event leads home from a local or computer match but to the
             // game-over screen from an online one.
             t.match->SetTypeLocal();
             t.match->OnCancel.Raise(Player::Types::Red);
         },
         [](NavigationTest& t) { return static_cast<UI::View*>(t.ui.home); }},
        {"cancelled against the computer",
         [](NavigationTest& t) {
             t.match->SetTypeAI();
             t.match->OnCancel.Raise(Player::Types::Red);
         },
         [](NavigationTest& t) { return static_cast<UI::View*>(t.ui.home); }},
        {"cancelled online",
         [](NavigationTest& t) {
             t.match->SetTypeOnline();
             t.match->OnCancel.Raise(Player::Types::Red);
         },
         [](NavigationTest& t) { return static_cast<UI::View*>(t.ui.gameover); }},
        {"online match asked", [](NavigationTest& t) { t.match->OnlineMatchAsked.Raise(); },
         [](NavigationTest& t) { return static_cast<UI::View*>(t.ui.gameFinder); }},
        {"online ask cancelled", [](NavigationTest& t) { t.match->OnlineMatchAskCanceled.Raise(); },
         [](NavigationTest& t) { return static_cast<UI::View*>(t.ui.home); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene. Without this step the second cancel case, which also expects
        // home, would start on home and pass even if its event did nothing.
        views().ShowView(ui.store);  // from a screen none of the events leads to
        c.raise(*this);
        EXPECT_EQ(views().lastView(), c.expected(*this));
        EXPECT_EQ(Visible(), std::vector<UI::View*>{c.expected(*this)});
    }
}

TEST_F(NavigationTest, ANewMatchClosesOpenDialogs) {
    ui.dialogCustom->Show("t", "m", nullptr, nullptr, nullptr);
    match->OnMatchCreated.Raise(Match::Types::AI);
    // Checked from both sides: the dialog's own state and the dialog module's list have to agree.
    EXPECT_FALSE(ui.dialogCustom->IsVisible());
    EXPECT_TRUE(dialogs().VisibleDialogs().empty());
    EXPECT_EQ(Visible(), std::vector<UI::View*>{ui.overlay});
}

TEST_F(NavigationTest, InTheLobbyExactlyOnLobbyScreens) {
    struct Case {
        UI::View* view;
        bool lobby;
    };
    const std::vector<Case> cases = {
        {ui.home, true},      {ui.store, true},     {ui.leaderboard, true}, {ui.chat, true},
        {ui.friends, true},   {ui.maps, false},     {ui.overlay, false},    {ui.gameover, false},
        {ui.gameFinder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view->Name());
        views().ShowView(c.view);
        EXPECT_EQ(views().IsInLobby(), c.lobby);
    }
    // With the screens gone, the dialog is the only thing left that could make the answer true.
    views().HideAllViews();
    ui.dialogCustom->Show("t", "m", nullptr, nullptr, nullptr);
    EXPECT_FALSE(views().IsInLobby()) << "a dialog alone is not a lobby screen";
}

// Adds nothing to ViewHome, so its type is the only thing that can make the navigation treat it
// differently.
struct SpecialHome : ViewHome {};

class NavigationWithSubclassTest : public NavigationTest {
protected:
    // SetUp calls this before it creates the Startup object, so the extra screen is in place, and
    // inactive, when the scene starts.
    void AddToScene() override {
        auto& object = engine->CreateObject("SpecialHome", &ui.views->gameObject());
        object.SetActive(false);
        special = &object.AddComponent<SpecialHome>();
    }
    SpecialHome* special = nullptr;
};

TEST_F(NavigationWithSubclassTest, ASubclassOfALobbyScreenIsNotALobbyScreen) {
    // Home has to go first: left visible, it could make IsInLobby true by itself and hide the
    // answer for the subclass.
    views().HideAllViews();
    special->Show();
    EXPECT_FALSE(views().IsInLobby());
    views().ShowView<ViewHome>();
    EXPECT_EQ(views().lastView(), ui.home) << "found by exact class";
}

}  // namespace
}  // namespace Tessil::Testing
