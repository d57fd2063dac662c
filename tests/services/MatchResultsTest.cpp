// The room service's record of finished matches, and the claims of players
// held to it: only our own services may record, a record is stored once, and
// a reward, extra coins or statistics the record does not back move nothing.
#include <gtest/gtest.h>

#include "TestBackend.h"
#include "services/backend/MatchResults.h"
#include "services/backend/Statistics.h"
#include "services/backend/Wallet.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"

namespace services::testing {
namespace {

using backend::PlayerStatistics;

// Each test plays one story through the backend's own operations: PayFee takes the entry fee, a
// recorded match says what happened, and Reward or Score makes the claim. Stored and Balance read
// the database directly, so a refusal is checked by what it left unchanged as well as by its code.
// The helpers act for me unless a test passes another player, and me and rival are signed in
// afresh for each test and each storage.
class MatchResultsTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip in the base SetUp ends only that function, so without this return the sign-ins
        // would run against a backend that may not have been set up.
        if (IsSkipped()) return;
        me = backend->SignIn(DeviceId(1));
        rival = backend->SignIn(DeviceId(2));
    }

    // The script's own result comes back under functionResult in the answer's data, while a
    // refusal shows in the answer's code. The caller is a pointer because a default argument
    // cannot name the member me; null stands for me.
    Answer Script(const std::string& name, const nlohmann::json& argument = nlohmann::json::object(),
                  const SignedIn* who = nullptr) {
        return backend->Call("ExecuteScript", {{"functionName", name}, {"functionParameter", argument}},
                             (who ? *who : me).ticket);
    }
    // The ASSERT leaves only this helper, not the test that called it: after an unpaid fee the
    // test is marked failed but still runs on.
    void PayFee(const SignedIn& who) {
        const Answer paid = Script("PayOnlineMatchFee", nlohmann::json::object(), &who);
        ASSERT_EQ(paid.data()["functionResult"]["status"], true) << paid.body;
    }
    // Keys in extra are added to the claim and replace those of the same name. The tests use it to
    // name a matchId; without one the backend has to find the match itself.
    Answer Reward(bool won, const nlohmann::json& extra = nlohmann::json::object()) {
        nlohmann::json argument = {{"winner", won}, {"isAI", false}};
        argument.update(extra);
        return Script("GetMatchReward", argument);
    }
    // The statistics after one match of the outcome: +7 and a win, -7 and a loss, or -7 and a left game.
    Answer Score(const std::string& outcome, const nlohmann::json& extra = nlohmann::json::object()) {
        // The claim is built on what is stored now, so each call asks for exactly one match more
        // than the last accepted one. After a refused claim the next call starts again from the
        // same figures.
        PlayerStatistics s = Stored();
        if (outcome == "win") s.rank += 7, ++s.wins;
        // The rank stops at zero: from rank 3 a loss sends 0, not -4, while loses still rises by
        // one. The comma keeps both changes under the one if.
        if (outcome == "loss") s.rank = std::max<std::int64_t>(0, s.rank - 7), ++s.loses;
        if (outcome == "left") s.rank = std::max<std::int64_t>(0, s.rank - 7), ++s.gamesLeft;
        nlohmann::json body = {{"statistics", backend::StatisticsJson(s)}};
        body.update(extra);
        return backend->Call("UpdatePlayerStatistics", body, me.ticket);
    }
    PlayerStatistics Stored() {
        return backend->db().InTransaction(
            [&](soci::session& sql) { return backend::ReadStatistics(sql, me.playerId).value(); });
    }
    // Every reading also compares the balance with the sum of the player's ledger, inside one
    // transaction so that both figures belong to the same moment. A test that calls this before
    // and after a step therefore also checks that the step kept the two in agreement.
    long long Balance() {
        return backend->db().InTransaction([&](soci::session& sql) {
            long long balance = 0;
            sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(me.playerId), soci::into(balance);
            EXPECT_EQ(backend::SummarizeLedger(sql, me.playerId).sum, balance) << "the balance disagrees with its ledger";
            return balance;
        });
    }

    SignedIn me, rival;
};

TEST_P(MatchResultsTest, OnlyAServiceTokenOfTheRelayMayRecordAMatch) {
    const nlohmann::json report = TestBackend::MatchReport(me.playerId, rival.playerId);
    // The backend's real key signs the player tokens below, so those cases are refused for what
    // the token says and not for a bad signature.
    const std::string key = backend->settings().tokenKey;
    // A minute ahead, so that expiry cannot be the reason for a refusal except in the case that
    // sets its own time.
    const std::int64_t later = NowSeconds() + 60;
    // The fields signed are what the token is for, whom it names and when it expires. The cases of
    // another key and of an expired token both keep services and relay, and differ from a good
    // token only in the key or in a time one second past. The cut token is a good one reduced to
    // its first 20 characters.
    const struct {
        const char* what;
        std::string token;
        httplib::Headers extra;
    } cases[] = {
        {"no token", "", {}},
        {"a player's ticket in its own header", "", {{"X-Session-Ticket", me.ticket}}},
        {"a player's ticket as the token", me.ticket, {}},
        {"a player's room-service token", SignPlayerToken(key, {"relay", me.playerId, later}), {}},
        {"a services token naming a player", SignPlayerToken(key, {"services", me.playerId, later}), {}},
        {"a token of another key", SignPlayerToken("another key of at least thirty-two chars", {"services", "relay", later}), {}},
        {"an expired token", SignPlayerToken(key, {"services", "relay", NowSeconds() - 1}), {}},
        {"a token cut short", backend->ServiceToken().substr(0, 20), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The report itself is valid in every case, so the token or header is all that can cause
        // the 401.
        const Answer answer = backend->PostService("RecordMatchResult", report, c.token, c.extra);
        EXPECT_EQ(answer.status, 401) << answer.body;
        EXPECT_EQ(answer.code(), 1050) << answer.body;
    }
    EXPECT_EQ(backend->Count("match_results"), 0);

    // Nor is the operation on the players' route, with a ticket or a service token.
    EXPECT_EQ(backend->Call("RecordMatchResult", report, me.ticket).code(), 1006);
    // The reverse mix-up: a good service token does not open a player's operation through the
    // services' route. Both directions answer 1006, as for an operation that does not exist there.
    EXPECT_EQ(backend->PostService("GetAccountInfo", {}, backend->ServiceToken()).code(), 1006);
    EXPECT_EQ(backend->Count("match_results"), 0);
}

TEST_P(MatchResultsTest, MalformedReportsAreRefusedAndRecordNothing) {
    // Each case starts from a fresh valid report and spoils one thing in it, so a refusal can be
    // put down to that change. A new rule for reports should get its case in the same way, since
    // two faults in one report would hide which of them was caught.
    const auto with = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json report = TestBackend::MatchReport(me.playerId, rival.playerId);
        change(report);
        return report;
    };
    const nlohmann::json manyMoves = [] {
        nlohmann::json moves = nlohmann::json::array();
        // The <= makes kMaxReportedMoves + 1 moves, one more than a report may hold. The sides
        // alternate and the moves are well formed, which leaves the length as the only fault.
        for (std::size_t i = 0; i <= backend::kMaxReportedMoves; ++i)
            moves.push_back({{"from", {0, 0}}, {"to", {1, 0}}, {"side", i % 2}});
        return moves;
    }();
    // The cases lean on the defaults of MatchReport: me is its first player and its winner, so
    // naming me as the leaver contradicts the result. The end before the start misses by one, the
    // smallest step that is wrong.
    const struct {
        const char* what;
        nlohmann::json report;
    } cases[] = {
        {"not an object", nlohmann::json::array()},
        {"no match id", with([](nlohmann::json& r) { r.erase("matchId"); })},
        {"a short match id", with([](nlohmann::json& r) { r["matchId"] = "abc"; })},
        {"a match id with a quote", with([](nlohmann::json& r) { r["matchId"] = "0123456789abcdef'--"; })},
        {"one player", with([](nlohmann::json& r) { r["players"].erase(1); })},
        {"three players", with([&](nlohmann::json& r) { r["players"].push_back({{"playerId", "third"}, {"side", 1}}); })},
        {"both on one side", with([](nlohmann::json& r) { r["players"][1]["side"] = 0; })},
        {"a side of two", with([](nlohmann::json& r) { r["players"][1]["side"] = 2; })},
        {"one player twice", with([&](nlohmann::json& r) { r["players"][1]["playerId"] = me.playerId; })},
        {"a winner who did not play", with([](nlohmann::json& r) { r["winner"] = "stranger"; })},
        {"a leaver who did not play", with([](nlohmann::json& r) { r["end"] = "left", r["leaver"] = "stranger"; })},
        {"a leave without a leaver", with([](nlohmann::json& r) { r["end"] = "left"; })},
        {"a leaver who won", with([&](nlohmann::json& r) { r["end"] = "left", r["leaver"] = me.playerId; })},
        {"an unknown end", with([](nlohmann::json& r) { r["end"] = "surrender"; })},
        {"one score", with([](nlohmann::json& r) { r["scores"] = {3}; })},
        {"a negative score", with([](nlohmann::json& r) { r["scores"] = {-1, 3}; })},
        {"a score that is text", with([](nlohmann::json& r) { r["scores"] = {"3", 4}; })},
        {"moves that are no list", with([](nlohmann::json& r) { r["moves"] = "e2e4"; })},
        {"a move without its target", with([](nlohmann::json& r) { r["moves"][0].erase("to"); })},
        {"a move off any board", with([](nlohmann::json& r) { r["moves"][0]["to"] = {100000, 1}; })},
        {"a move of a third side", with([](nlohmann::json& r) { r["moves"][0]["side"] = 2; })},
        {"too many moves", with([&](nlohmann::json& r) { r["moves"] = manyMoves; })},
        {"an end before the start", with([](nlohmann::json& r) { r["endedAt"] = r["startedAt"].get<long long>() - 1; })},
        {"a start that is text", with([](nlohmann::json& r) { r["startedAt"] = "yesterday"; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each report goes out with a good service token, so the refusal comes from the check of
        // the report (400 and 1000) and not from the check of the sender (401 and 1050).
        const Answer answer = backend->PostService("RecordMatchResult", c.report, backend->ServiceToken());
        EXPECT_EQ(answer.status, 400) << answer.body;
        EXPECT_EQ(answer.code(), 1000) << answer.body;
    }
    EXPECT_EQ(backend->Count("match_results"), 0);
    // A match is stored in two tables, and a report refused halfway must not leave players behind
    // without their match.
    EXPECT_EQ(backend->Count("match_result_players"), 0);

    // The longest match a report may hold, on a board of two-digit coordinates, fits the bound
    // of a request's body.
    const Answer longest = backend->PostService("RecordMatchResult", with([](nlohmann::json& r) {
        // Here < gives exactly kMaxReportedMoves, so together with the refused list above the
        // limit is pinned from both sides. The same move is repeated throughout: this passes only
        // while recording checks the form of the moves and not the play.
        r["moves"] = nlohmann::json::array();
        for (std::size_t i = 0; i < backend::kMaxReportedMoves; ++i)
            r["moves"].push_back({{"from", {12, 13}}, {"to", {14, 13}}, {"side", i % 2}});
    }), backend->ServiceToken());
    EXPECT_EQ(longest.status, 200) << longest.body;
}

TEST_P(MatchResultsTest, TheSameReportTwiceIsRecordedOnce) {
    nlohmann::json report = TestBackend::MatchReport(me.playerId, rival.playerId);
    const Answer first = backend->PostService("RecordMatchResult", report, backend->ServiceToken());
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.data()["recorded"], true);
    // A second post (an answer lost on its way back) changes nothing, even where it differs.
    report["winner"] = rival.playerId;
    // The match id is unchanged, and that is what makes this the same report although the winner
    // differs. It answers 200 with recorded false, so a sender that repeats its post need not
    // treat the repeat as an error.
    const Answer second = backend->PostService("RecordMatchResult", report, backend->ServiceToken());
    ASSERT_EQ(second.status, 200) << second.body;
    EXPECT_EQ(second.data()["recorded"], false);
    EXPECT_EQ(backend->Count("match_results"), 1);
    EXPECT_EQ(backend->Count("match_result_players"), 2);

    const std::string matchId = report["matchId"];
    // The row is read back directly because the counts alone would not show whether the second
    // report had overwritten the first.
    const auto [winner, moves] = backend->db().InTransaction([&](soci::session& sql) {
        std::string w, m;
        sql << "SELECT winner_id, moves FROM match_results WHERE match_id = :m", soci::use(matchId), soci::into(w),
            soci::into(m);
        return std::pair(w, m);
    });
    // The second report named the rival, so finding me here proves that the first report stands.
    EXPECT_EQ(winner, me.playerId);
    EXPECT_EQ(nlohmann::json::parse(moves), report["moves"]) << "the moves are kept in play order";
}

TEST_P(MatchResultsTest, AClaimedWinWithoutARecordedResultIsRefusedAndMovesNothing) {
    PayFee(me);
    // Both readings are taken after the fee, so the fee itself is no part of the differences
    // checked further down.
    const PlayerStatistics before = Stored();
    const long long balance = Balance();

    // The two refusals tell different things: 1051 means that no result is there to back the
    // claim, 1052 that there is one and it says otherwise. A caller may reasonably try again after
    // the first.
    EXPECT_EQ(Reward(true).code(), 1051) << "not recorded yet";
    EXPECT_EQ(Score("win").code(), 1051);
    // The relay records a loss: the claimed win is now refused as not what it saw.
    backend->RecordMatch(rival.playerId, me.playerId);
    EXPECT_EQ(Reward(true).code(), 1052);
    EXPECT_EQ(Score("win").code(), 1052);
    // With no reward paid yet, the extra coins have no match to add to. This refusal is read from
    // the error inside the script's data, unlike the numbered codes around it.
    EXPECT_EQ(Script("GetGameoverExtraCoins", {{"winner", true}}).data()["error"].value("error", ""), "NoRewardedMatch");
    EXPECT_EQ(Balance(), balance);
    EXPECT_EQ(Stored(), before);
    // A refused claim must leave no reward row. The fee and the record stay open, which is why the
    // honest claim just below can still be paid.
    EXPECT_EQ(backend->Count("match_rewards"), 0);

    // The loss, as recorded, is paid and scored.
    const Answer reward = Reward(false);
    ASSERT_EQ(reward.status, 200) << reward.body;
    EXPECT_EQ(reward.data()["functionResult"]["BalanceChange"], 25);
    EXPECT_EQ(Score("loss").status, 200);
    // The extra coins are held to the same record.
    EXPECT_EQ(Script("GetGameoverExtraCoins", {{"winner", true}}).code(), 1052);
    EXPECT_EQ(Script("GetGameoverExtraCoins", {{"winner", false}}).data()["functionResult"]["BalanceChange"], 25);
    // 25 for the lost match and 25 for the extra coins. The refused extra claim in between added
    // nothing.
    EXPECT_EQ(Balance(), balance + 25 + 25);
}

TEST_P(MatchResultsTest, AMatchWhoseRewardIsRefusedEarnsNoExtraCoinsOfTheMatchBefore) {
    PayFee(me);
    backend->RecordMatch(me.playerId, rival.playerId);
    ASSERT_EQ(Reward(true).status, 200);
    // The next match is lost, but its win is claimed: refused; the video that follows must not
    // pay the extra coins of the won match before it.
    PayFee(me);
    backend->RecordMatch(rival.playerId, me.playerId);
    // After this refusal the newest paid reward is still that of the first match, and that is the
    // one the extra coins could wrongly fall back to.
    EXPECT_EQ(Reward(true).code(), 1052);
    const long long balance = Balance();
    // The script answers with a change of 0 here, not with the NoRewardedMatch error a player gets
    // who was never rewarded.
    EXPECT_EQ(Script("GetGameoverExtraCoins", {{"winner", true}}).data()["functionResult"]["BalanceChange"], 0);
    EXPECT_EQ(Balance(), balance);
}

TEST_P(MatchResultsTest, OneResultIsClaimedOnce) {
    PayFee(me);
    backend->RecordMatch(me.playerId, rival.playerId);
    ASSERT_EQ(Reward(true).status, 200);
    ASSERT_EQ(Score("win").status, 200);
    const long long balance = Balance();
    const PlayerStatistics after = Stored();

    // Repeats are refused with 1053, apart from 1051 and 1052, because the result is there and
    // agrees with the claim but has already been used. Reward and Score are each spent separately:
    // one of each was accepted above.
    EXPECT_EQ(Reward(true).code(), 1053);
    EXPECT_EQ(Score("win").code(), 1053);
    // Another recorded win does not make the one fee pay twice.
    backend->RecordMatch(me.playerId, rival.playerId);
    // The new win has not been claimed by anyone, so what refuses it is the fee: one fee backs one
    // reward and one change of statistics. A new PayFee has to come before the next claim.
    EXPECT_EQ(Reward(true).code(), 1053);
    EXPECT_EQ(Score("win").code(), 1053);
    EXPECT_EQ(Balance(), balance);
    EXPECT_EQ(Stored(), after);
}

TEST_P(MatchResultsTest, AResultOfAMatchTheCallerDidNotPlayIsRefused) {
    const SignedIn third = backend->SignIn(DeviceId(3));
    PayFee(me);
    const std::string theirs = backend->RecordMatch(rival.playerId, third.playerId);
    const long long balance = Balance();
    // Without an id the backend looks among the caller's own matches and finds none, hence 1051.
    // Naming the others' match gives 1054, and an id that does not exist gives 1051 again.
    EXPECT_EQ(Reward(true).code(), 1051) << "the others' match settles nothing of mine";
    EXPECT_EQ(Reward(true, {{"matchId", theirs}}).code(), 1054);
    EXPECT_EQ(Score("win", {{"matchId", theirs}}).code(), 1054);
    EXPECT_EQ(Reward(true, {{"matchId", "no-such-match-0000"}}).code(), 1051);
    EXPECT_EQ(Balance(), balance);

    // Each of them is paid from it; a match of mine named by its id settles my fee.
    PayFee(rival);
    PayFee(third);
    const std::string mine = backend->RecordMatch(me.playerId, third.playerId);
    EXPECT_EQ(Reward(true, {{"matchId", mine}}).status, 200);
    // No id is given, and the rival's only match is the one against the third player, which it
    // won. The fee came after that record, so this passes only while a short lead of the record
    // over the fee is tolerated.
    EXPECT_EQ(Script("GetMatchReward", {{"winner", true}, {"isAI", false}}, &rival).status, 200)
        << "the rival's fee was paid after its match ended, a moment earlier";
}

TEST_P(MatchResultsTest, AResultRecordedBeforeTheFeeSettlesNothing) {
    backend->RecordMatch(me.playerId, rival.playerId);
    backend->db().InTransaction([&](soci::session& sql) {
        // The record is moved back by 100000 ms, which is 100 seconds, instead of making the test
        // wait. That lies beyond the lead tolerated in the test above, so the two together bracket
        // the allowed gap. Only my own row is changed, as my claim is judged by it.
        sql << "UPDATE match_result_players SET recorded_ms = recorded_ms - 100000 WHERE player_id = :p",
            soci::use(me.playerId);
    });
    PayFee(me);
    EXPECT_EQ(Reward(true).code(), 1051);
}

TEST_P(MatchResultsTest, OnlineStatisticsFollowHowTheRecordedMatchEnded) {
    // A code of 0 means that the claim is accepted. Being left is a matter of how the match ended
    // and not only of who lost: a defeat that ended with left or dropped is claimed as left, one
    // that ended on the board as a loss, and a win stays a win whichever way the other side went.
    const struct {
        const char* what;
        bool iWon;
        const char* end;
        const char* claim;
        int code;
    } cases[] = {
        {"a win on the board", true, "board_full", "win", 0},
        {"a loss on the board", false, "no_moves", "loss", 0},
        {"a loss on the board claimed as left", false, "board_full", "left", 1052},
        {"a win by the other's leave", true, "left", "win", 0},
        {"a leave of mine", false, "left", "left", 0},
        {"a leave of mine claimed as a loss", false, "timeout", "loss", 1052},
        // The penalty the game asks for after it stopped in a match: the relay saw the drop.
        {"the penalty for a drop", false, "dropped", "left", 0},
        {"the penalty for a match won", true, "board_full", "left", 1052},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round needs its own fee, since a fee already used would refuse the claim with 1053
        // and hide the code under test.
        PayFee(me);
        backend->RecordMatch(c.iWon ? me.playerId : rival.playerId, c.iWon ? rival.playerId : me.playerId, c.end);
        // Read after the match is recorded, so a difference could come only from the claim.
        const PlayerStatistics before = Stored();
        const Answer answer = Score(c.claim);
        EXPECT_EQ(answer.code(), c.code) << answer.body;
        if (c.code) {
            EXPECT_EQ(Stored(), before);
        }
    }
    // A win by the other's leave is a cancelled match: 7 points, not 8.
    PayFee(me);
    backend->RecordMatch(me.playerId, rival.playerId, "timeout");
    // The body is built by hand because Score adds 7 for a win. Wins rises by one as it should, so
    // the single extra point is the only thing wrong.
    PlayerStatistics eight = Stored();
    eight.rank += 8, ++eight.wins;
    EXPECT_EQ(backend->Call("UpdatePlayerStatistics", {{"statistics", backend::StatisticsJson(eight)}}, me.ticket).code(),
              1052);
}

TEST_P(MatchResultsTest, ADrawOnTheBoardGoesToTheSideThatMovedSecond) {
    nlohmann::json report = TestBackend::MatchReport(rival.playerId, me.playerId);  // me on side 1
    // An empty winner with equal scores is how a draw is reported. MatchReport puts its first
    // player on side 0, so the rival moved first and the win goes to me.
    report["winner"] = "";
    report["scores"] = {24, 24};
    PayFee(me);
    PayFee(rival);
    ASSERT_EQ(backend->PostService("RecordMatchResult", report, backend->ServiceToken()).status, 200);
    // The wrong claim comes first on purpose: its refusal must not use up the fee that the right
    // claim on the next line needs.
    EXPECT_EQ(Reward(false).code(), 1052);
    EXPECT_EQ(Reward(true).status, 200);
    EXPECT_EQ(Script("GetMatchReward", {{"winner", true}, {"isAI", false}}, &rival).code(), 1052);
}

TEST_P(MatchResultsTest, TheMatchHistoryListsTheLatestTwentyNewestFirst) {
    std::vector<std::string> ids;
    for (int i = 0; i < 22; ++i) {
        ids.push_back(i % 2 ? backend->RecordMatch(me.playerId, rival.playerId)
                            : backend->RecordMatch(rival.playerId, me.playerId, "left"));
        // Recorded one after another; the seconds apart make the order plain.
        backend->db().InTransaction([&](soci::session& sql) {
            // Match 0 is set back by 100 seconds and match 21 by 79, so each match is about a
            // second newer than the one before it, even if several were recorded within the same
            // millisecond.
            sql << "UPDATE match_result_players SET recorded_ms = recorded_ms - :d WHERE match_id = :m",
                soci::use((100 - i) * 1000), soci::use(ids.back());
        });
    }
    const Answer history = backend->Call("GetMatchHistory", {}, me.ticket);
    ASSERT_EQ(history.status, 200) << history.body;
    const auto& matches = history.data()["matches"];
    // An ASSERT, because the loop below looks up ids by position and would run past the start of
    // the list if more than 22 matches came back.
    ASSERT_EQ(matches.size(), 20u);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        SCOPED_TRACE(i);
        // Entry 0 is match 21, the newest, and entry 19 is match 2. Matches 0 and 1 are the two
        // that fall off the end.
        const std::size_t n = 21 - i;
        EXPECT_EQ(matches[i]["matchId"], ids[n]);
        EXPECT_EQ(matches[i]["won"], n % 2 == 1);
        EXPECT_EQ(matches[i]["left"], n % 2 == 0);
        EXPECT_EQ(matches[i]["opponentId"], rival.playerId);
        EXPECT_EQ(matches[i]["side"], n % 2 ? 0 : 1);
        EXPECT_EQ(matches[i]["moveCount"], 2);
    }
    const SignedIn third = backend->SignIn(DeviceId(3));
    // A player without matches gets an empty list and not null, so a client can loop over it
    // without a special case.
    EXPECT_EQ(backend->Call("GetMatchHistory", {}, third.ticket).data()["matches"], nlohmann::json::array());
}

// Without this line the TEST_P bodies are compiled but have no parameters to run with. It runs
// each of them once per storage.
INSTANTIATE_TEST_SUITE_P(Storage, MatchResultsTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
