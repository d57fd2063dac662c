// The wallet signed in to a real back-end: the balance, price and rewards
// refreshed at every sign-in with the events that tell the screens, the
// entry fee, and the coins of a match against the computer as the
// game-over screen shows them.
#include <memory>
#include <utility>
#include <vector>

#include "engine/UI/Text.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/Board/Cells/Cell.h"
#include "Modules/Board/Cells/View.h"
#include "Modules/Board/ModuleBoard.h"
#include "rules/Maps/Map.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/Store/ModuleStore.h"
#include "services/backend/Wallet.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"

namespace Tessil::Testing {
namespace {

class WalletBackendTest : public SignedInFixture {
protected:
    Modules::ModuleStore& Store() { return *home.store; }
    UI::Views::ViewHome& Home() { return *scene.interface.home; }
    void Grant(const std::string& playerId, long long coins) {
        server->db().InTransaction([&](soci::session& sql) {
            ASSERT_TRUE(services::backend::MoveCoins(sql, playerId, coins, "test_grant", "test-" + std::to_string(coins)));
        });
    }
    void ListenToBalance() {
        Store().OnBalanceSet.Subscribe([this](Modules::ModuleStore*, const Modules::OnBalanceSetHandler& e) {
            changes.emplace_back(e.Old, e.New);
        });
        Store().OnCoinRewardSet.Subscribe([this](int coins) { rewards.push_back(coins); });
    }
    // A match against the computer on a row of three that Blue's first copy ends.
    void PlayAiMatchThatBlueWins() {
        map = std::make_unique<Modules::Maps::Map>("test", Modules::Maps::Map::Types::Squares,
                                                   Modules::Maps::Vector2{0, 0}, "", "1-2");
        scene.match->SetTypeAI();
        scene.maps->SelectMap(map.get());
        Frames(1);
        scene.board->CellAt({0, 0})->view->Click();
        scene.board->CellAt({1, 0})->view->Click();
        Wait(2);  // the arrival's animation, then the end
        ASSERT_TRUE(scene.match->IsEnded());
    }

    std::vector<std::pair<int, int>> changes;
    std::vector<int> rewards;
    std::unique_ptr<Modules::Maps::Map> map;
};

TEST_F(WalletBackendTest, EverySignInOverwritesTheStoredBalancePriceAndRewardsAndTellsTheScreens) {
    const std::string price = "55", win = "60";
    SetTitle("entry_price", &price);
    SetTitle("win_reward", &win);
    SetTitle("lose_reward", nullptr);  // absent: the stored one stays
    StartPointed();
    engine->FindService<engine::Prefs>()->SetInt("PlayerBalance", 77);  // a stale copy from an earlier run
    engine->FindService<engine::Prefs>()->SetInt("LoseReward", 30);
    ListenToBalance();
    EXPECT_EQ(Home().wallet->gameObject().localScale.x, 0) << "no balance from the back-end yet";

    SignIn();
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{77, 500}})) << "the server's figure for a new account";
    EXPECT_EQ(Home().txtCoinBalance->text, "500");
    EXPECT_EQ(Store().OnlineEntryPrice(), 55);
    EXPECT_EQ(Home().txtOnlinePrice->text, "55");
    EXPECT_EQ(Store().WinReward(), 60);
    EXPECT_EQ(Store().LoseReward(), 30);
    EXPECT_EQ(Store().LoseAiReward(), 5);
    Wait(0.5);
    EXPECT_EQ(Home().wallet->gameObject().localScale.x, 1) << "the wallet shows once the back-end told the balance";

    // Coins granted on the server meanwhile show at the next sign-in.
    Grant(Network().PlayerID(), 734);
    Client().SignOut();
    Client().OnSignedOut.Raise();
    SignIn();
    EXPECT_EQ(changes.back(), (std::pair<int, int>{500, 1234}));
    EXPECT_EQ(Home().txtCoinBalance->text, "1,234");
    ASSERT_TRUE(Store().Inventory());
    EXPECT_EQ(Store().Inventory()->Coins(), 1234);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(WalletBackendTest, TheEntryFeeIsTakenOnlyFromABalanceThatCoversIt) {
    StartPointed();
    SignIn();
    ListenToBalance();
    // 500 coins pay twelve fees of 40; the thirteenth finds 20 left.
    std::vector<CloudScript::VirtualPurchaseState> states;
    for (int i = 0; i < 13; ++i) {
        Store().PayOnlineMatchFee([&](const CloudScript::VirtualPurchaseState& s) { states.push_back(s); });
        Settle();
    }
    ASSERT_EQ(states.size(), 13u);
    EXPECT_TRUE(states[0].Status());
    EXPECT_EQ(states[0].Balance(), 460);
    EXPECT_TRUE(states[11].Status());
    EXPECT_EQ(states[11].Balance(), 20);
    EXPECT_FALSE(states[12].Status());
    EXPECT_EQ(states[12].Balance(), 20);
    EXPECT_EQ(Store().PlayerBalance(), 20);
    EXPECT_EQ(changes.front(), (std::pair<int, int>{500, 460}));
    EXPECT_FALSE(Store().CanAffordOnlineMatch());

    bool affordable = true;
    Store().IsOnlineMatchAffordable([&](bool yes) { affordable = yes; });
    Settle();
    EXPECT_FALSE(affordable);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(WalletBackendTest, AWonMatchAgainstTheComputerPaysAndTheGameOverScreenCountsTheCoins) {
    StartPointed();
    SignIn();
    ListenToBalance();
    PlayAiMatchThatBlueWins();
    Settle();
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(rewards, std::vector<int>{40});
    EXPECT_EQ(Store().PlayerBalance(), 540);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{500, 540}}));
    Wait(1.5);  // the count-up
    UI::Views::ViewGameover& gameover = *scene.interface.gameover;
    ASSERT_TRUE(gameover.IsVisible());
    EXPECT_EQ(gameover.txtCoinsReward->text, "+40");
    EXPECT_EQ(gameover.txtStatsCoins->text, "540");

    // A second match within the server's minimum match length is refused: the balance stays, the
    // screen shows no coins, and the refusal is logged once.
    PlayAiMatchThatBlueWins();
    Settle();
    EXPECT_EQ(rewards, std::vector<int>{40});
    EXPECT_EQ(Store().PlayerBalance(), 540);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("[Store] ", 0), 0u) << errors[0];
    EXPECT_FALSE(gameover.txtCoinsReward->enabled());
}

TEST_F(WalletBackendTest, TwoPlayersOnOneDeviceAskForNothing) {
    StartPointed();
    SignIn();
    map = std::make_unique<Modules::Maps::Map>("test", Modules::Maps::Map::Types::Squares, Modules::Maps::Vector2{0, 0},
                                               "", "1-2");
    scene.match->SetTypeLocal();
    scene.maps->SelectMap(map.get());
    Frames(1);
    scene.board->CellAt({0, 0})->view->Click();
    scene.board->CellAt({1, 0})->view->Click();
    Wait(2);
    ASSERT_TRUE(scene.match->IsEnded());
    EXPECT_EQ(Client().InFlight(), 0u);
}

}  // namespace
}  // namespace Tessil::Testing
