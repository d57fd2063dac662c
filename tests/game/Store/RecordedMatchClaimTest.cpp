// An online match's reward and rank points, asked by the game while the room
// service's record of the match may still be on its way to the back-end:
// the game asks again for a few seconds, takes what the record pays, and says
// so when the record never comes.
#include <string>
#include <vector>

#include "engine/Storage/Prefs.h"
#include "engine/UI/Text.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/Store/ModuleStore.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::Testing {
namespace {

constexpr const char* kNotRecorded =
    "The server has not confirmed this match's result, so it paid no coins and no rank points.";

class RecordedMatchClaimTest : public SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        StartSignedInAsMia();
        home.store->OnCoinRewardSet.Subscribe([this](int coins) { rewards.push_back(coins); });
        Script(mia, "PayOnlineMatchFee");
    }
    // The match module's end of an online match the game won, as the rules end one.
    void WinOnlineMatch() {
        scene.match->SetTypeOnline();
        scene.match->OnEnd.Raise(scene.match->PlayerType());
    }
    int Wins() { return home.leaderboard->LocalStats ? Modules::Leaderboard::ValueOf(*home.leaderboard->LocalStats, "wins").value_or(0) : 0; }
    std::string LastNotice() {
        const auto& notices = scene.interface.popup->gameObject().children();
        return notices.empty() ? "" : notices.back()->GetComponentInChildren<engine::Text>()->text;
    }

    std::vector<int> rewards;
};

TEST_F(RecordedMatchClaimTest, AClaimMadeBeforeTheMatchIsRecordedIsAskedAgainAndPaidAsRecorded) {
    WinOnlineMatch();
    Settle();  // the first answers: not recorded yet
    EXPECT_TRUE(rewards.empty());
    server->RecordMatch(mia.playerId, "opponent0000");
    ASSERT_TRUE(RunUntil([&] { return !rewards.empty() && Wins() == 1; }));
    Settle();
    EXPECT_EQ(rewards, std::vector<int>{40});
    EXPECT_EQ(home.store->PlayerBalance(), 500);  // 500, the fee of 40 and the win's 40
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_NE(LastNotice(), kNotRecorded);
}

TEST_F(RecordedMatchClaimTest, AMatchNeverRecordedPaysNothingAndThePlayerIsTold) {
    WinOnlineMatch();
    // Both claims give up after their tries; the player is told once for each.
    ASSERT_TRUE(RunUntil([&] { return errors.size() >= 2; }));
    Settle();
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(Wins(), 0);
    EXPECT_EQ(LastNotice(), kNotRecorded);
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& error : errors) EXPECT_NE(error.find("MatchNotRecorded"), std::string::npos) << error;
    const services::testing::Answer balance = server->Call("GetUserInventory", {}, mia.ticket);
    EXPECT_EQ(balance.data()["virtualCurrency"]["CO"], 460) << "only the fee moved";
}

// The game stopped during an online match; at the next sign-in it asks for the penalty, which
// the server grants only as its record of that match says.
class AbandonedMatchPenaltyTest : public SignedInFixture {};

TEST_F(AbandonedMatchPenaltyTest, ThePenaltyFollowsTheRecordAndIsForgottenWhenNotOwed) {
    const struct {
        const char* what;
        bool iDropped;
        int gamesLeft;
    } cases[] = {
        {"the relay saw the player drop", true, 1},
        {"the relay saw the player win", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server = std::make_unique<services::testing::TestBackend>(services::testing::Storage::Sqlite);
        StartPointed();
        mia = server->SignIn(Network().DeviceID());
        Script(mia, "PayOnlineMatchFee");
        if (c.iDropped) server->RecordMatch("opponent0000", mia.playerId, "dropped");
        else server->RecordMatch(mia.playerId, "opponent0000");
        auto& prefs = *engine->FindService<engine::Prefs>();
        prefs.SetInt("IsMatchLeft_b", 1);
        ASSERT_TRUE(scene.match->IsMatchLeft());
        SignIn();
        ASSERT_TRUE(RunUntil([&] { return !scene.match->IsMatchLeft(); }));
        Settle();
        const services::testing::Answer stats =
            server->Call("ExecuteScript", {{"functionName", "GetStats"}, {"functionParameter", {{"userId", mia.playerId}}}},
                         mia.ticket);
        EXPECT_EQ(stats.data()["functionResult"]["Statistics"][3],
                  (nlohmann::json{{"StatisticName", "games_left"}, {"Value", c.gamesLeft}}));
        engine.reset();
        errors.clear();
    }
}

}  // namespace
}  // namespace Tessil::Testing
