// The leaderboard signed in to a real back-end with a few players made
// through its API: the local statistics read at sign-in (the home screen's
// rank), the top list in the server's order and the player's own place,
// and a screen opened before the sign-in that loads once it comes.
#include <string>
#include <vector>

#include "engine/Storage/Prefs.h"
#include "engine/UI/Text.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/Leaderboard/RankRewards.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleLeaderboard.h"
#include "UI/Views/Leaderboard/ItemView.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewLeaderboard.h"
#include "UI/Views/ViewPopup.h"
#include "Utils/StoredValue.h"

namespace Tessil::Testing {
namespace {

class LeaderboardBackendTest : public SignedInFixture {
protected:
    Modules::ModuleLeaderboard& Module() { return *home.leaderboard; }
    UI::Views::ViewLeaderboard& View() { return *scene.interface.leaderboard; }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto* line : View().Items()) names.push_back(line->txtName->text);
        return names;
    }
};

TEST_F(LeaderboardBackendTest, TheTopListAndTheOwnPlaceComeInTheServersOrder) {
    Player(1, "Ana", 3);  // rank 24
    Player(2, "Bo", 0);   // 0
    Player(3, "Cy", 2);   // 16
    Player(4, "Di", 0);   // 0
    StartPointed();
    // The game's own account, with one win, made from its device id before it signs in.
    const services::testing::SignedIn me = server->SignIn(Network().DeviceID());
    EXPECT_EQ(server->Call("UpdateDisplayName", {{"displayName", "Mia"}}, me.ticket).status, 200);
    Script(me, "PayOnlineMatchFee");
    server->RecordMatch(me.playerId, "opponent0000");
    server->Call("UpdatePlayerStatistics",
                 {{"statistics", {{{"StatisticName", "rank"}, {"Value", 8}}, {{"StatisticName", "wins"}, {"Value", 1}}}}},
                 me.ticket);

    std::vector<int> ranksHeard;
    Module().OnLocalStatsUpdated.Subscribe([&](const Modules::ModuleLeaderboard::Stats& stats) {
        ranksHeard.push_back(Modules::Leaderboard::ValueOf(stats, "rank").value_or(-1));
    });
    SignIn();
    ASSERT_EQ(Network().PlayerID(), me.playerId);
    // The statistics read at sign-in: the rank for the home screen, the place for the own line.
    ASSERT_TRUE(Module().LocalStats);
    EXPECT_EQ(Module().PlayerRank(), 8);
    EXPECT_TRUE(Modules::Leaderboard::ValueOf(*Module().LocalStats, "pos").has_value());
    EXPECT_EQ(ranksHeard, std::vector<int>{8});
    EXPECT_EQ(scene.interface.home->txtRank->text, "8");

    Module().topPlayersLimit = 3;
    scene.interface.views->ShowView(&View());
    EXPECT_TRUE(View().Loading()) << "the screen says it is loading while the lists come";
    Settle();
    EXPECT_FALSE(View().Loading());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ana", "Cy", "Mia (you)"}));
    EXPECT_EQ(View().personalItem->txtPlace->text, "3");
    EXPECT_EQ(View().personalItem->txtName->text, "Mia (you)");
    EXPECT_EQ(View().personalItem->txtRank->text, "8");
    EXPECT_EQ(View().Items()[0]->txtRank->text, "24");
    EXPECT_EQ(View().Items()[0]->txtPlace->text, "1");
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The language of the " (you)" follows a switch of language.
    scene.language->SetLanguage(7);  // Japanese
    EXPECT_EQ(View().personalItem->txtName->text, "Mia (あなた)");
}

// The app stopped during a paid online match: the next sign-in takes the penalty, once, the match
// is no longer owed and the player is told what it cost.
TEST_F(LeaderboardBackendTest, AnOnlineMatchTheAppLeftCostsItsPenaltyAtTheNextSignInAndIsThenSettled) {
    StartPointed();
    const services::testing::SignedIn me = server->SignIn(Network().DeviceID());
    Script(me, "PayOnlineMatchFee");
    server->RecordMatch(me.playerId, "opponent0000");
    server->Call("UpdatePlayerStatistics",
                 {{"statistics", {{{"StatisticName", "rank"}, {"Value", 8}}, {{"StatisticName", "wins"}, {"Value", 1}}}}},
                 me.ticket);
    Script(me, "PayOnlineMatchFee");  // the match the app left
    server->RecordMatch("opponent0000", me.playerId, "dropped");
    Utils::StoredValue("IsMatchLeft", false).Set(*engine->FindService<engine::Prefs>(), true);
    ASSERT_TRUE(scene.match->IsMatchLeft());

    SignIn();
    Settle();
    EXPECT_FALSE(scene.match->IsMatchLeft()) << "the penalty is asked for once";
    ASSERT_EQ(scene.interface.popup->ItemsVisible(), 1);
    const std::string cost = std::to_string(-Module().midReward);
    EXPECT_EQ(scene.interface.popup->gameObject().children().back()->GetComponentInChildren<engine::Text>()->text,
              "You left an online match: " + cost + " rank points");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LeaderboardBackendTest, AScreenOpenedBeforeTheSignInSaysItCannotLoadThenLoadsWhenItComes) {
    Player(1, "Ana", 1);
    StartPointed();
    scene.interface.views->ShowView(&View());
    Frames(1);
    EXPECT_TRUE(View().Failed()) << "no sign-in: the screen says so instead of loading for ever";
    // Showing it started the sign-in; once that succeeds the list loads by itself.
    ASSERT_TRUE(RunUntil([&] { return Network().IsLoggedIn(); }));
    Settle();
    EXPECT_FALSE(View().Failed());
    ASSERT_EQ(View().Items().size(), 2u);
    EXPECT_EQ(View().Items()[0]->txtName->text, "Ana");
    EXPECT_TRUE(View().personalItem->gameObject().activeSelf());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LeaderboardBackendTest, AnotherPlayersStatisticsAreReadAndTheLocalListIsLeftAlone) {
    const services::testing::SignedIn ana = Player(1, "Ana", 2);
    StartPointed();
    SignIn();
    const auto mine = Module().LocalStats;
    std::vector<Modules::ModuleLeaderboard::Stats> answers;
    Module().GetStats(ana.playerId, true, [&](const Modules::ModuleLeaderboard::Stats& s) { answers.push_back(s); });
    Settle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Modules::Leaderboard::ValueOf(answers[0], "rank"), 16);
    EXPECT_EQ(Modules::Leaderboard::ValueOf(answers[0], "wins"), 2);
    EXPECT_EQ(Modules::Leaderboard::ValueOf(answers[0], "pos"), 0);
    ASSERT_TRUE(Module().LocalStats);
    EXPECT_EQ(Module().PlayerRank(), 0) << "another player's figures are not the local player's";

    // The local player's from the cache, at once and without a request.
    bool answered = false;
    Module().GetStats(Network().PlayerID(), true, [&](const Modules::ModuleLeaderboard::Stats&) { answered = true; });
    EXPECT_TRUE(answered);
    EXPECT_EQ(Client().InFlight(), 0u);
}

}  // namespace
}  // namespace Tessil::Testing
