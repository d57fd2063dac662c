// The bottom tab bar: its slide in and out, its tabs and the friend-request badge.
#include <vector>

#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "game/UI/InterfaceFixture.h"
#include "UI/Tab.h"
#include "UI/Views/ViewChat.h"
#include "UI/Views/ViewGameFinder.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewMaps.h"
#include "UI/Views/ViewStore.h"

namespace Tessil::Testing {
namespace {

class TabBarTest : public InterfaceFixture {
protected:
    bool TabsOfComingScreens() const override { return true; }  // the bar's behaviour with all five
    engine::RectTransform& bar() { return *ui.ui->tabs; }
    // 0 is the bar's place on the screen; minus its own height, -200, is out of sight.
    float BarY() { return bar().anchoredPosition.y; }
};

TEST_F(TabBarTest, TheHomeScreenShowsTheBarWithTheHomeTabOn) {
    EXPECT_TRUE(bar().gameObject().activeSelf());
    EXPECT_EQ(BarY(), 0);
    EXPECT_FLOAT_EQ(bar().size().y, 200);
    EXPECT_TRUE(ui.tabHome->Toggle->isOn());
    EXPECT_TRUE(ui.tabHome->IsOn());
    EXPECT_FALSE(ui.tabStore->IsOn());
}

TEST_F(TabBarTest, TheMapPickerAndTheGameFinderPutTheBarOutOfSightAtOnce) {
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (UI::View* view : {static_cast<UI::View*>(ui.maps), static_cast<UI::View*>(ui.gameFinder)}) {
        SCOPED_TRACE(view->Name());
        views().ShowView(ui.home);
        // The slide-in has to be over before the next switch; otherwise the second round could
        // pass on the -200 left by the first.
        Wait(0.5);
        views().ShowView(view);
        EXPECT_FLOAT_EQ(BarY(), -200);
        // In place, the top edge of the 200 px bar is at 760 on the 960 px screen; 200 lower it is
        // at 960. The two checks together leave one pixel for rounding.
        EXPECT_LT(bar().ScreenRect().y, 0 + 961) << "below the bottom edge";
        EXPECT_GE(bar().ScreenRect().y, 960);
    }
}

TEST_F(TabBarTest, BackHomeTheBarSlidesInOverAQuarterSecond) {
    views().ShowView(ui.maps);
    views().ShowView(ui.home);
    // 4 frames are about 0.07 s, so the bar is still on its way. The 15 frames waited below make
    // 19, past the quarter second.
    Frames(4);
    EXPECT_GT(BarY(), -200);
    EXPECT_LT(BarY(), 0);
    Wait(0.25);
    EXPECT_EQ(BarY(), 0);
}

TEST_F(TabBarTest, TabsOutDuringASlideInKeepsTheBarOut) {
    views().ShowView(ui.maps);
    views().ShowView(ui.home);
    Frames(3);
    // The slide-in is only 3 frames old here. TabsOut has to stop it as well as move the bar, or
    // the slide would carry the bar back to 0 during the wait.
    ui.ui->TabsOut();
    Wait(0.5);
    EXPECT_FLOAT_EQ(BarY(), -200) << "the slide-in must not finish after it";
}

TEST_F(TabBarTest, AMatchPutsTheBarAwayUntilTheHomeScreenShows) {
    match->OnMatchCreated.Raise(Match::Types::Hotseat);
    // Here the bar's object itself is switched off, which the tests of its position do not cover.
    EXPECT_FALSE(bar().gameObject().activeSelf());
    match->OnEnd.Raise(Player::Types::Blue);
    EXPECT_FALSE(bar().gameObject().activeSelf()) << "game over has no tab bar";
    views().ShowView(ui.home);
    EXPECT_TRUE(bar().gameObject().activeSelf());
}

TEST_F(TabBarTest, TappingATabSwitchesToItsScreenAndTurnsTheOthersOff) {
    // Tap goes through the input service and runs one frame for the press and one for the release,
    // so the switch is done when it returns.
    Tap(ui.tabStore->gameObject());
    EXPECT_EQ(views().lastView(), ui.store);
    EXPECT_TRUE(ui.tabStore->IsOn());
    EXPECT_FALSE(ui.tabHome->IsOn());
    Tap(ui.tabChat->gameObject());
    EXPECT_EQ(views().lastView(), ui.chat);
    // The tabs follow the navigation as well: a screen shown from code moves the lit tab without
    // any tap.
    views().ShowView(ui.home);  // as the cancel of a match does
    EXPECT_TRUE(ui.tabHome->IsOn());
    EXPECT_FALSE(ui.tabChat->IsOn());
}

// The game itself shows only the tabs of screens that exist: home and the leaderboard, for now.
class GameTabBarTest : public InterfaceFixture {};

TEST_F(GameTabBarTest, OnlyTabsOfBuiltScreensShowAndTheySitInTheMiddle) {
    const std::vector<UI::Tab*> built = {ui.tabHome, ui.tabStore, ui.tabLeaderboard, ui.tabFriends};
    // A tab on show needs its parents active too, while a hidden one has to be switched off
    // itself.
    for (UI::Tab* tab : built) EXPECT_TRUE(tab->gameObject().activeInHierarchy()) << tab->gameObject().name;
    for (UI::Tab* tab : {ui.tabChat})
        EXPECT_FALSE(tab->gameObject().activeSelf()) << tab->gameObject().name;
    // A fifth of the bar each, side by side in the table's order, the row centred on the 540 px screen.
    float x = 270 - 108.0f * static_cast<float>(built.size()) / 2;
    // Four tabs of 108 px take 432, so the row starts at 270 - 216 = 54 and the left edges are at
    // 54, 162, 270 and 378.
    for (UI::Tab* tab : built) {
        const engine::Rect rect = tab->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_NEAR(rect.width, 108, 1) << tab->gameObject().name;
        EXPECT_NEAR(rect.x, x, 1) << tab->gameObject().name;
        x += 108;
    }
}

TEST_F(TabBarTest, TheBadgeShowsOnlyAPositiveCount) {
    EXPECT_FALSE(ui.ui->friendRequests->activeSelf());
    ui.ui->SetFriendRequestsAmount(3);
    EXPECT_TRUE(ui.ui->friendRequests->activeSelf());
    EXPECT_EQ(ui.ui->txtFriendRequests->text, "3");
    // Zero must hide the badge again, not show it with a 0.
    ui.ui->SetFriendRequestsAmount(0);
    EXPECT_FALSE(ui.ui->friendRequests->activeSelf());
}

}  // namespace
}  // namespace Tessil::Testing
