// The statistics update: accepted only as the result of one paid online match
// not yet scored, refused otherwise with nothing changed; and the "GetStats"
// script that reads them back with the leaderboard position.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TestBackend.h"
#include "services/backend/Statistics.h"
#include "services/backend/Wallet.h"

namespace services::testing {
namespace {

using backend::PlayerStatistics;

// The tests follow one cycle: set the stored row, pay and record a match, send the update, then
// read the row and the scored matches straight from the database.
class StatisticsTest : public BackendTest {
protected:
    // The sign-in needs a running back-end, so a skipped test leaves before it with player still
    // empty.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        player = backend->SignIn(DeviceId(1));
        // Enough coins for every match the tests pay.
        backend->db().InTransaction(
            [&](soci::session& sql) { backend::MoveCoins(sql, player.playerId, 100000, "test", "test"); });
    }

    // Writes the row past the update rules, so a case can start from any standing. It is a plain
    // UPDATE and therefore needs the player's row to exist already.
    void SetStored(const PlayerStatistics& s) {
        backend->db().InTransaction([&](soci::session& sql) {
            // soci binds variables by reference, so the values sit in named locals that outlive
            // the statement.
            const long long r = s.rank, w = s.wins, l = s.loses, g = s.gamesLeft;
            sql << "UPDATE player_statistics SET rank = :r, wins = :w, loses = :l, games_left = :g WHERE player_id = :p",
                soci::use(r), soci::use(w), soci::use(l), soci::use(g), soci::use(player.playerId);
        });
    }

    // Throws if the player has no statistics row, so a missing row cannot pass for one full of
    // zeros.
    PlayerStatistics Stored() {
        return backend->db().InTransaction(
            [&](soci::session& sql) { return backend::ReadStatistics(sql, player.playerId).value(); });
    }

    // An accepted update marks one paid match as scored. Comparing this count before and after an
    // update shows whether it used up a match.
    long long ScoredMatches() {
        return backend->db().InTransaction([&](soci::session& sql) {
            long long n = 0;
            sql << "SELECT COUNT(*) FROM paid_matches WHERE player_id = :p AND scored = 1", soci::use(player.playerId),
                soci::into(n);
            return n;
        });
    }

    // A paid match that the room service records as outcome: "win", "loss" (on the board) or "left".
    void PayMatch(const std::string& outcome = "win") {
        const Answer paid = backend->Call("ExecuteScript", {{"functionName", "PayOnlineMatchFee"}}, player.ticket);
        // In a helper, ASSERT leaves only the helper. The test goes on after a failed fee, but
        // without a recorded match.
        ASSERT_EQ(paid.data()["functionResult"]["status"], true) << paid.body;
        // RecordMatch takes the winner first. For "loss" and "left" the player is therefore the
        // second argument, and "left" also makes that player the report's leaver.
        if (outcome == "win") backend->RecordMatch(player.playerId, "opponent0000");
        else backend->RecordMatch("opponent0000", player.playerId, outcome == "left" ? "left" : "board_full");
    }

    // Sends all four statistics, changed or not. Tests of partial or malformed lists build their
    // own bodies.
    static nlohmann::json Body(const PlayerStatistics& s) {
        return {{"statistics",
                 {{{"StatisticName", "rank"}, {"Value", s.rank}},
                  {{"StatisticName", "wins"}, {"Value", s.wins}},
                  {{"StatisticName", "loses"}, {"Value", s.loses}},
                  {{"StatisticName", "games_left"}, {"Value", s.gamesLeft}}}}};
    }

    Answer Update(const nlohmann::json& body) { return backend->Call("UpdatePlayerStatistics", body, player.ticket); }

    // The argument travels as functionParameter, and an empty object stands for a call that names
    // neither player nor statistics.
    Answer GetStats(const nlohmann::json& argument) {
        return backend->Call("ExecuteScript", {{"functionName", "GetStats"}, {"functionParameter", argument}}, player.ticket);
    }

    SignedIn player;
};

// An accepted update raises exactly one counter by one and moves the rank to match. In the table
// wins add 8, 7 or 6 points (10 to 18, 15 to 22, 40 to 46), losses take 6 or 8, and a match that
// was left takes 7. A drop stops at zero, as in 3 to 0.
TEST_P(StatisticsTest, OneMatchResultIsAcceptedAndAnythingElseRefusedUnchanged) {
    const struct {
        const char* what;
        // The values stand in the order rank, wins, loses, games_left, so {20, 1, 1, 0} to {13, 1,
        // 1, 1} is seven points lost and one more match left.
        PlayerStatistics before, after;
        int code;  // 0: accepted
    } cases[] = {
        {"lower rank wins", {10, 4, 3, 0}, {18, 5, 3, 0}, 0},
        {"equal ranks win", {15, 0, 0, 0}, {22, 1, 0, 0}, 0},
        {"higher rank wins", {40, 0, 0, 0}, {46, 1, 0, 0}, 0},
        {"higher rank loses", {12, 0, 0, 0}, {6, 0, 1, 0}, 0},
        {"lower rank loses", {20, 0, 0, 0}, {12, 0, 1, 0}, 0},
        {"loss stops at zero", {3, 0, 0, 0}, {0, 0, 1, 0}, 0},
        {"left match costs seven", {20, 1, 1, 0}, {13, 1, 1, 1}, 0},
        {"left match stops at zero", {5, 0, 0, 2}, {0, 0, 0, 3}, 0},
        {"win of nine points", {10, 0, 0, 0}, {19, 1, 0, 0}, 1030},
        {"win without points", {10, 0, 0, 0}, {10, 1, 0, 0}, 1030},
        {"win that lowers the rank", {10, 0, 0, 0}, {3, 1, 0, 0}, 1030},
        {"loss that raises the rank", {10, 0, 0, 0}, {17, 0, 1, 0}, 1030},
        {"loss below the clamp", {3, 0, 0, 0}, {1, 0, 1, 0}, 1030},
        {"left match of eight", {20, 0, 0, 0}, {12, 0, 0, 1}, 1030},
        {"rank alone", {10, 0, 0, 0}, {17, 0, 0, 0}, 1030},
        {"two counters", {10, 0, 0, 0}, {17, 1, 1, 0}, 1030},
        {"a counter by two", {10, 0, 0, 0}, {24, 2, 0, 0}, 1030},
        {"a counter traded for another", {10, 3, 0, 0}, {17, 2, 1, 0}, 1030},
        {"nothing changes", {10, 0, 0, 0}, {10, 0, 0, 0}, 1030},
        {"a negative rank", {3, 0, 0, 0}, {-5, 0, 1, 0}, 1030},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetStored(c.before);
        // A refused case is refused before its record is looked at; the win recorded for it is
        // what the clean-up below claims.
        PayMatch(c.code || c.after.wins > c.before.wins ? "win" : c.after.gamesLeft > c.before.gamesLeft ? "left" : "loss");
        // Taken just before the update, so matches scored by earlier cases cancel out and the
        // difference belongs to this update alone.
        const long long scoredBefore = ScoredMatches();
        const Answer answer = Update(Body(c.after));
        EXPECT_EQ(answer.code(), c.code) << answer.body;
        // Compares the whole row, so a refusal that had already written one of the four values
        // would show.
        EXPECT_EQ(Stored(), c.code ? c.before : c.after);
        EXPECT_EQ(ScoredMatches(), scoredBefore + (c.code ? 0 : 1));
        if (c.code == 0) {
            EXPECT_EQ(answer.data()["statistics"], backend::StatisticsJson(c.after));
        } else {
            EXPECT_EQ(answer.status, 403);
        }
        // A refused update leaves its match for the right one; score it so the next case starts clean.
        if (c.code) {
            // A win of seven points, for example {10, 0, 0, 0} to {17, 1, 0, 0}. Its 200 also
            // proves that the refused update did not use up the paid match.
            ASSERT_EQ(Update(Body({c.before.rank + 7, c.before.wins + 1, c.before.loses, c.before.gamesLeft})).status, 200);
        }
    }
}

// Code 1032 means that no match was ever paid, and 1053 that the latest paid one is already
// scored. Three fees are paid here and two results count.
TEST_P(StatisticsTest, EachPaidMatchScoresOnce) {
    // Two wins of seven points in a row, rank 0 to 7 to 14, so each result is plausible in itself
    // and only the state of the fees decides.
    const PlayerStatistics win{7, 1, 0, 0}, secondWin{14, 2, 0, 0};
    EXPECT_EQ(Update(Body(win)).code(), 1032) << "no match was paid";
    PayMatch();
    PayMatch();
    EXPECT_EQ(Update(Body(win)).status, 200);
    // The same result again would be a replay of the match; the latest fee scores once.
    EXPECT_EQ(Update(Body(win)).code(), 1053);
    // The earlier fee was left behind by the later one and scores nothing either.
    EXPECT_EQ(Update(Body(secondWin)).code(), 1053);
    // The same body was refused just above. The new fee is the only thing that changes, and it
    // makes the result acceptable.
    PayMatch();
    EXPECT_EQ(Update(Body(secondWin)).status, 200);
    const Answer third = Update(Body({21, 3, 0, 0}));
    EXPECT_EQ(third.code(), 1053) << third.body;
    // A plausible result without a match to score is a conflict, 409, while an implausible one is
    // answered with 403.
    EXPECT_EQ(third.status, 409);
    EXPECT_EQ(Stored(), secondWin);
    // Two of three: the fee overtaken by a later one before it was used stays unscored.
    EXPECT_EQ(ScoredMatches(), 2);
}

TEST_P(StatisticsTest, BadBodiesAreRefusedBeforeAnythingChanges) {
    SetStored({10, 0, 0, 0});
    PayMatch();
    // Together these two records make a valid win, rank 10 to 17 with one win. Where a case below
    // carries both, its one defect is all that can cause the refusal.
    const nlohmann::json rank17 = {{"StatisticName", "rank"}, {"Value", 17}};
    const nlohmann::json oneWin = {{"StatisticName", "wins"}, {"Value", 1}};
    // The bad numbers are picked so that a careless conversion would show: 17.5 cut to an integer
    // is 17, a valid win, and 4294967296 cut to 32 bits is 0. The repeated name carries the same
    // value both times and is still refused.
    const struct {
        const char* what;
        nlohmann::json body;
        int code;
    } cases[] = {
        {"no list", nlohmann::json::object(), 1000},
        {"an empty list", {{"statistics", nlohmann::json::array()}}, 1000},
        {"a list that is not one", {{"statistics", "rank=17"}}, 1000},
        {"a record that is not one", {{"statistics", {rank17, 5}}}, 1000},
        {"a value that is text", {{"statistics", {{{"StatisticName", "rank"}, {"Value", "17"}}, oneWin}}}, 1000},
        {"a fractional value", {{"statistics", {{{"StatisticName", "rank"}, {"Value", 17.5}}, oneWin}}}, 1000},
        {"a value beyond 32 bits", {{"statistics", {{{"StatisticName", "rank"}, {"Value", 4294967296LL}}, oneWin}}}, 1000},
        {"a record without a value", {{"statistics", {{{"StatisticName", "rank"}}, oneWin}}}, 1000},
        {"a name twice", {{"statistics", {rank17, oneWin, rank17}}}, 1000},
        {"an unknown statistic", {{"statistics", {rank17, oneWin, {{"StatisticName", "elo"}, {"Value", 1}}}}}, 1031},
    };
    // All cases share the one match paid above, which works only because none of them uses it up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Update(c.body).code(), c.code);
    }
    EXPECT_EQ(Stored(), (PlayerStatistics{10, 0, 0, 0}));
    // The match is still unscored, so the valid update below can claim it.
    EXPECT_EQ(ScoredMatches(), 0);

    // The game sends back the list it read, "pos" included; the position is ignored, and a
    // statistic left out keeps its value.
    const Answer withPosition =
        Update({{"statistics", {rank17, oneWin, {{"StatisticName", "pos"}, {"Value", 0}}}}});
    EXPECT_EQ(withPosition.status, 200) << withPosition.body;
    // The loses and games_left records were not sent and keep their stored zeros.
    EXPECT_EQ(Stored(), (PlayerStatistics{17, 1, 0, 0}));
}

// All clients send the same correct result for one paid match. A client that comes late is refused
// either because the row already holds these values (1030) or because the match is already scored
// (1053).
TEST_P(StatisticsTest, SimultaneousUpdatesScoreOneMatchOnce) {
    SetStored({10, 0, 0, 0});
    PayMatch();
    constexpr int kClients = 8;
    // unanswered: lost before the server read it (see the fee test of the wallet), so never run.
    std::atomic<int> accepted{0}, refused{0}, unanswered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            // Each thread has its own client, because a shared one would send the requests one
            // after another and there would be no race.
            httplib::Client client("127.0.0.1", backend->port());
            client.set_read_timeout(30, 0);
            const auto result = client.Post("/api/UpdatePlayerStatistics", {{"X-Session-Ticket", player.ticket}},
                                            Body({18, 1, 0, 0}).dump(), "application/json");
            if (!result) {
                ++unanswered;
                return;
            }
            // Parsing without exceptions matters here: one that escaped a thread would end the
            // whole test program. A body that is not JSON leaves the code at 0.
            const auto body = nlohmann::json::parse(result->body, nullptr, false);
            const int code = body.contains("error") ? body["error"].value("code", 0) : 0;
            if (result->status == 200) ++accepted;
            else if (code == 1030 || code == 1053) ++refused;
        });
    for (auto& client : clients) client.join();
    EXPECT_EQ(accepted, 1);
    // A reply with any other status or code enters none of the counters, so the sum would fall
    // short of eight.
    EXPECT_EQ(accepted + refused + unanswered, kClients);
    // With one accepted and at most two unanswered, at least five requests really were refused by
    // the server.
    EXPECT_LE(unanswered, 2);
    EXPECT_EQ(Stored(), (PlayerStatistics{18, 1, 0, 0}));
    EXPECT_EQ(ScoredMatches(), 1);
}

TEST_P(StatisticsTest, GetStatsAnswersAnyPlayersStatisticsWithThePosition) {
    // The second player keeps a rank of 0 against 25, which fixes the positions. They count from
    // zero: 0 for the caller and 1 for this player.
    const SignedIn other = backend->SignIn(DeviceId(2));
    SetStored({25, 3, 1, 1});
    // Looks a record up by name, so the order of the list does not matter here. Both returns must
    // be long long for the lambda's type to be deduced, hence -1LL.
    const auto valueOf = [](const Answer& answer, const std::string& name) {
        for (const auto& record : answer.data()["functionResult"]["Statistics"])
            if (record["StatisticName"] == name) return record["Value"].get<long long>();
        ADD_FAILURE() << "no " << name << " in " << answer.body;
        return -1LL;
    };

    // As the game asks: the four names and a player id; "pos" comes last.
    const Answer mine = GetStats({{"stats", {"rank", "wins", "loses", "games_left"}}, {"userId", player.playerId}});
    ASSERT_EQ(mine.status, 200) << mine.body;
    const nlohmann::json expected = {{{"StatisticName", "rank"}, {"Value", 25}},
                                     {{"StatisticName", "wins"}, {"Value", 3}},
                                     {{"StatisticName", "loses"}, {"Value", 1}},
                                     {{"StatisticName", "games_left"}, {"Value", 1}},
                                     {{"StatisticName", "pos"}, {"Value", 0}}};
    // Array comparison includes the order, so "pos" has to come last, although the request did not
    // name it.
    EXPECT_EQ(mine.data()["functionResult"]["Statistics"], expected);

    const Answer theirs = GetStats({{"userId", other.playerId}});
    EXPECT_EQ(valueOf(theirs, "rank"), 0);
    EXPECT_EQ(valueOf(theirs, "pos"), 1);
    // Without a "stats" list the answer holds all four statistics and the position.
    EXPECT_EQ(theirs.data()["functionResult"]["Statistics"].size(), 5u);
    // No argument at all: the caller's.
    EXPECT_EQ(valueOf(GetStats(nlohmann::json::object()), "rank"), 25);

    // These refusals come from the script itself, so they are read from the answer's data and not
    // from its top-level code.
    const struct {
        nlohmann::json argument;
        std::string error;
    } refusals[] = {
        {{{"userId", "NOSUCHPLAYER"}}, "PlayerNotFound"},
        {{{"stats", {"rank", "elo"}}}, "UnknownStatistic"},
    };
    for (const auto& r : refusals) {
        const Answer refused = GetStats(r.argument);
        EXPECT_EQ(refused.data()["error"]["error"], r.error) << refused.body;
    }
    // Here "stats" is text instead of a list, and this refusal is the request's own code, not an
    // error inside the data.
    EXPECT_EQ(GetStats({{"stats", "rank"}}).code(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Storage, StatisticsTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
