// The store when its server is not there: down before the game signed in,
// gone while the store is open, and back again. No balance on screen moves
// before the server has confirmed it, every button says why it cannot do its
// work, and the store recovers once the server answers again.
#include <vector>

#include "game/Store/StoreFixture.h"

namespace Tessil::Testing {
namespace {

// Each test starts with an empty list, since googletest builds a new fixture object for every
// test.
class StoreServerGoneTest : public StoreFixture {
protected:
    // Every balance the game showed, in order.
    std::vector<int> shownBalances;
    // Only changes raised after this call are recorded, so it is called once the store is open;
    // otherwise the balance set at sign-in would head the list.
    void RecordBalances() {
        Store().OnBalanceSet.Subscribe(
            [this](Modules::ModuleStore*, const Modules::OnBalanceSetHandler& change) { shownBalances.push_back(change.New); });
    }
    // Waits half a second past the video's length and never taps its close button, because a video
    // closed early pays nothing.
    void WatchVideo() {
        Tap(StoreView().btnWatchAds->gameObject());
        Wait(Video().duration + 0.5);
        Settle();
    }
    // Compared whole with the notice's text, so a change of wording in the game has to be made
    // here too.
    static constexpr const char* kNoConnection = "No connection. Check your network and try again.";
};

TEST_F(StoreServerGoneTest, CoinsMoveOnlyWithTheServersAnswerWhileItIsGoneAndAfterItCameBack) {
    // The price of 70 is well under the 500 coins of a new account, so a refused purchase below
    // cannot be put down to too few coins.
    OpenStoreWith({{"icon_70", "Icons", "Wink", 70}});
    RecordBalances();
    server->StopServing();

    WatchVideo();
    EXPECT_EQ(LastNotice(), kNoConnection);
    TapTile("icon_70");
    EXPECT_EQ(LastNotice(), kNoConnection);
    EXPECT_FALSE(TileNamed("icon_70").IsPurchased()) << "nothing was bought";
    EXPECT_EQ(shownBalances, std::vector<int>{}) << "no figure the server never confirmed";
    EXPECT_EQ(StoreView().txtBalance->text, "500");
    EXPECT_FALSE(StoreView().Loading());
    EXPECT_FALSE(StoreView().Failed()) << "the tiles stay usable";

    server->ResumeServing();
    // Read from the accounts table, not from the game: neither the video nor the purchase tried
    // during the outage has moved a coin.
    EXPECT_EQ(ServerCoins(), 500);
    TapTile("icon_70");
    EXPECT_TRUE(TileNamed("icon_70").IsPurchased());
    WatchVideo();
    EXPECT_EQ(ServerCoins(), 450);
    EXPECT_EQ(Store().PlayerBalance(), 450);
    EXPECT_EQ(StoreView().txtBalance->text, "450");
    // 500 - 70 = 430 for the icon, then 430 + 20 = 450 for the video. Exactly two entries also
    // show that nothing from the outage was paid or charged late.
    EXPECT_EQ(shownBalances, (std::vector<int>{430, 450}));
}

// Two balance changes overlap here: the bonus lifts 500 to 520 on the server at once while the
// screen still counts up, and the purchase then leaves 520 - 300 = 220.
TEST_F(StoreServerGoneTest, APurchaseAnsweredDuringTheBonusCountUpEndsIt) {
    const std::string period = "{\"time\":60,\"reward\":20}";
    SetTitle("hourly_bonus", &period);
    OpenStoreWith({{"icon_300", "Icons", "Big", 300}});
    Tap(StoreView().btnBonus->gameObject());
    Settle();
    // Guards the premise: with the count-up already over, the rest would pass without testing the
    // overlap.
    ASSERT_LT(Store().PlayerBalance(), 520) << "the count-up is still running";
    TapTile("icon_300");
    // Long enough for the count-up to have run out, so a tick still alive after the purchase would
    // have overwritten the 220.
    Wait(1.5);
    EXPECT_EQ(ServerCoins(), 220);
    EXPECT_EQ(Store().PlayerBalance(), 220);
    EXPECT_EQ(StoreView().txtBalance->text, "220");
}

TEST_F(StoreServerGoneTest, ABonusClaimThatGetsNoAnswerIsForgottenAndAskedAgainOnceTheServerIsBack) {
    const std::string period = "{\"time\":60,\"reward\":20}";
    SetTitle("hourly_bonus", &period);
    OpenStoreWith({{"icon_70", "Icons", "Wink", 70}});
    ASSERT_EQ(StoreView().txtBonusTimeLeft->text, "Ready!");
    server->StopServing();
    Tap(StoreView().btnBonus->gameObject());
    Settle();
    EXPECT_EQ(LastNotice(), kNoConnection);
    EXPECT_EQ(StoreView().txtBonusTimeLeft->text, "--:--") << "no count-down for a claim the server may never have had";
    EXPECT_EQ(Store().PlayerBalance(), 500);

    server->ResumeServing();
    // Leaving for the home screen and coming back shows the store anew, which is what replaces the
    // dashes with the server's word on the bonus.
    scene.interface.views->ShowView(scene.interface.home);
    scene.interface.views->ShowView(&StoreView());
    Settle();
    ASSERT_EQ(StoreView().txtBonusTimeLeft->text, "Ready!");
    Tap(StoreView().btnBonus->gameObject());
    Settle();
    Wait(1.5);
    // 500 + 20, not 540: the unanswered claim and the repeated one together pay once.
    EXPECT_EQ(ServerCoins(), 520);
    EXPECT_EQ(Store().PlayerBalance(), 520);
}

struct AbsentServerCase {
    const char* name;
    bool configured;  // the run has a back-end at all (which is down)
};

TEST_F(StoreServerGoneTest, WithoutASignInTheStoreSaysSoAndEveryButtonAnswers) {
    const AbsentServerCase cases[] = {{"no back-end in this run", false}, {"the back-end is down", true}};
    for (const AbsentServerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine goes first because the next line destroys the old server, which would
        // otherwise wait for the game's open connections.
        engine.reset();
        server = std::make_unique<services::testing::TestBackend>(services::testing::Storage::Sqlite);
        if (c.configured) {
            server->StopServing();
            StartPointed();
            Network().Login();
            // Waits for the attempt to end, not to succeed; with the server stopped it leaves the
            // game signed out.
            RunUntil([&] { return !Network().IsLoggingIn(); });
        } else {
            Start();
        }
        scene.interface.views->ShowView(&StoreView());
        // Showing tries a sign-in again (loading meanwhile) when the run has a back-end.
        ASSERT_TRUE(RunUntil([&] { return StoreView().Failed(); }));
        EXPECT_FALSE(StoreView().Loading());
        EXPECT_EQ(StoreView().txtBonusTimeLeft->text, "--:--") << "not \"Ready!\" without the server's word";

        Tap(StoreView().btnBonus->gameObject());
        EXPECT_EQ(LastNotice(), kNoConnection);
        // LastNotice reads the newest notice still on the popup, and both buttons give the same
        // text, so a lingering one would satisfy the next check by itself.
        Wait(2.5);  // the notice floats away
        Tap(StoreView().btnWatchAds->gameObject());
        EXPECT_EQ(LastNotice(), kNoConnection);
        EXPECT_FALSE(Video().IsPlaying()) << "a video nobody would pay for";
        if (!c.configured) continue;

        // Back: the retry button signs in and the store builds itself.
        server->ResumeServing();
        Tap(StoreView().btnRetry->gameObject());
        EXPECT_FALSE(StoreView().Failed());
        ASSERT_TRUE(RunUntil([&] { return !Store().Tiles().empty(); }));
        Settle();
        EXPECT_FALSE(StoreView().Failed());
        EXPECT_FALSE(StoreView().Loading());
        EXPECT_EQ(StoreView().txtBonusTimeLeft->text, "Ready!");
    }
}

// Unlike the case above, the sign-in succeeds and only the catalog is out of reach. OpenStore is
// not used because it would show the store while the server still answers.
TEST_F(StoreServerGoneTest, ACatalogThatCannotBeHadOffersToTryAgain) {
    StartPointed();
    SignIn();
    server->StopServing();
    scene.interface.views->ShowView(&StoreView());
    Settle();
    EXPECT_TRUE(StoreView().Failed());
    EXPECT_FALSE(StoreView().Loading());
    // Failed() is the view's state; this checks that the panel is really on screen, parents
    // included.
    EXPECT_TRUE(StoreView().failed->activeInHierarchy());

    server->ResumeServing();
    Tap(StoreView().btnRetry->gameObject());
    Settle();
    EXPECT_FALSE(StoreView().Failed());
    EXPECT_FALSE(StoreView().failed->activeInHierarchy());
    EXPECT_FALSE(Store().Tiles().empty());
}

}  // namespace
}  // namespace Tessil::Testing
