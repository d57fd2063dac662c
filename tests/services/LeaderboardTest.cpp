// The leaderboard: the top list in rank order with ties settled by player id,
// a player's own place with neighbours, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TestBackend.h"

namespace services::testing {
namespace {

// Signs in five players against a running back-end, gives them fixed ranks and compares the
// board's answers with an order worked out in the test itself. SetUp fills players in sign-in
// order and sorts a copy into ordered, so an index into ordered is also the zero-based position
// the board should report. IdsOf turns an answer into player ids and OrderedIds gives the ids
// expected for a range of places; the tests compare the two. Ranks are first written straight to
// the database, and only the scored-match test changes them through the API, after which ordered
// no longer matches the board.
class LeaderboardTest : public BackendTest {
protected:
    struct Ranked {
        SignedIn player;
        long long rank;
        std::string name;
    };

    // Five players; two share the top rank.
    void SetUp() override {
        BackendTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the sign-ins below would still run.
        if (IsSkipped()) return;
        // Sorted, these give 30, 30, 20, 10, 0: places 0 and 1 go to the players with i = 0 and 2
        // in player id order, then come i = 4, 1 and 3.
        const long long ranks[] = {30, 10, 30, 0, 20};
        for (int i = 0; i < 5; ++i) {
            Ranked r{backend->SignIn(DeviceId(i + 1)), ranks[i], "Ranked " + std::to_string(i)};
            ASSERT_EQ(backend->Call("UpdateDisplayName", {{"displayName", r.name}}, r.player.ticket).status, 200);
            SetRank(r.player.playerId, r.rank);
            players.push_back(r);
        }
        // The board's order: rank high to low, equal ranks by player id.
        ordered = players;
        std::sort(ordered.begin(), ordered.end(), [](const Ranked& a, const Ranked& b) {
            return a.rank != b.rank ? a.rank > b.rank : a.player.playerId < b.player.playerId;
        });
    }

    // Writes the table directly, so a test can start from any rank without playing matches for it.
    // The statement only updates, so a player without a statistics row would stay without one.
    void SetRank(const std::string& playerId, long long rank) {
        backend->db().InTransaction([&](soci::session& sql) {
            sql << "UPDATE player_statistics SET rank = :r WHERE player_id = :p", soci::use(rank), soci::use(playerId);
        });
    }

    const std::string& ticket() const { return players.front().player.ticket; }

    // The player ids of a leaderboard answer, checking each entry's position on the way.
    std::vector<std::string> IdsOf(const Answer& answer, long long firstPosition) {
        std::vector<std::string> ids;
        for (const auto& entry : answer.data()["leaderboard"]) {
            // The size is read before the id is added, so it counts the entries already seen: with
            // firstPosition 1, two entries must say 1 and 2.
            EXPECT_EQ(entry["position"], firstPosition + static_cast<long long>(ids.size())) << entry;
            ids.push_back(entry["playerId"]);
        }
        return ids;
    }

    // Takes the half-open range [from, to); to must not exceed the number of players, since the
    // index is not checked.
    std::vector<std::string> OrderedIds(std::size_t from, std::size_t to) const {
        std::vector<std::string> ids;
        for (std::size_t i = from; i < to; ++i) ids.push_back(ordered[i].player.playerId);
        return ids;
    }

    std::vector<Ranked> players, ordered;
};

TEST_P(LeaderboardTest, TopListIsInRankOrderWithTiesByPlayerId) {
    // Only the first place gets an avatar, so the loop below also sees that the others report an
    // empty one.
    ASSERT_EQ(backend->Call("UpdateAvatarUrl", {{"avatarUrl", "icon_2.png"}}, ordered[0].player.ticket).status, 200);
    const Answer top = backend->Call("GetLeaderboard", {{"statisticName", "rank"}, {"maxResultsCount", 10}}, ticket());
    ASSERT_EQ(top.status, 200) << top.body;
    EXPECT_EQ(IdsOf(top, 0), OrderedIds(0, 5));
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const auto& entry = top.data()["leaderboard"][i];
        EXPECT_EQ(entry["displayName"], ordered[i].name);
        EXPECT_EQ(entry["statValue"], ordered[i].rank);
        EXPECT_EQ(entry["profile"]["statistics"][0], (nlohmann::json{{"StatisticName", "rank"}, {"Value", ordered[i].rank}}));
        EXPECT_TRUE(entry["profile"]["lastLoginAt"].get<long long>() > 0);
        EXPECT_EQ(entry["avatarUrl"], i == 0 ? "icon_2.png" : "");
        // The statistics script reports the same place.
        const Answer stats = backend->Call(
            "ExecuteScript", {{"functionName", "GetStats"}, {"functionParameter", {{"userId", ordered[i].player.playerId}}}},
            ticket());
        EXPECT_EQ(stats.data()["functionResult"]["Statistics"].back(),
                  (nlohmann::json{{"StatisticName", "pos"}, {"Value", i}}));
    }

    // A page from the middle, and the default of ten from the start.
    EXPECT_EQ(IdsOf(backend->Call("GetLeaderboard", {{"startPosition", 1}, {"maxResultsCount", 2}}, ticket()), 1),
              OrderedIds(1, 3));
    EXPECT_EQ(IdsOf(backend->Call("GetLeaderboard", {}, ticket()), 0), OrderedIds(0, 5));
    // Position 5 is just past the last of five places: the answer is an empty list, not a refusal.
    EXPECT_TRUE(backend->Call("GetLeaderboard", {{"startPosition", 5}}, ticket()).data()["leaderboard"].empty());
}

TEST_P(LeaderboardTest, AroundPlayerCentresTheOwnPlaceAndStaysFullAtTheEnds) {
    // The window starts count / 2 places above the player, so an even count shows the extra
    // neighbour above: place 2 with 2 entries gives [1, 3). At an end it shifts to stay full:
    // place 4 with 3 entries would be [3, 6) and becomes [2, 5).
    const struct {
        std::size_t place;
        int count;
        std::size_t from, to;  // the expected places, [from, to)
    } cases[] = {
        {2, 1, 2, 3},  // as the game asks: the own line only
        {2, 3, 1, 4}, {2, 2, 1, 3}, {0, 3, 0, 3}, {4, 3, 2, 5}, {4, 1, 4, 5}, {1, 100, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("place " + std::to_string(c.place) + ", " + std::to_string(c.count) + " entries");
        const Ranked& who = ordered[c.place];
        const Answer own = backend->Call("GetLeaderboardAroundPlayer", {{"maxResultsCount", c.count}}, who.player.ticket);
        ASSERT_EQ(own.status, 200) << own.body;
        EXPECT_EQ(IdsOf(own, static_cast<long long>(c.from)), OrderedIds(c.from, c.to));
        // Asked by someone else with the player's id, the answer is the same.
        const Answer named = backend->Call("GetLeaderboardAroundPlayer",
                                           {{"playerId", who.player.playerId}, {"maxResultsCount", c.count}}, ticket());
        EXPECT_EQ(named.data(), own.data());
    }
}

TEST_P(LeaderboardTest, ScoredMatchesMoveAPlayerUpTheBoard) {
    // The rank-10 player wins two paid matches against higher-ranked players: +8 each,
    // past the rank-20 player.
    const Ranked& climber = ordered[3];
    // The values sent are new totals, not gains: 10 + 8 = 18 with one win, then 18 + 8 = 26 with
    // two. The fee is paid and the match recorded before the update that claims its result.
    for (long long rank : {18, 26}) {
        ASSERT_EQ(backend->Call("ExecuteScript", {{"functionName", "PayOnlineMatchFee"}}, climber.player.ticket).status, 200);
        backend->RecordMatch(climber.player.playerId, ordered[0].player.playerId);
        const Answer update = backend->Call(
            "UpdatePlayerStatistics",
            {{"statistics", {{{"StatisticName", "rank"}, {"Value", rank}}, {{"StatisticName", "wins"}, {"Value", rank == 18 ? 1 : 2}}}}},
            climber.player.ticket);
        ASSERT_EQ(update.status, 200) << update.body;
    }
    // An empty body asks for the caller's own place, and the default count is a single entry.
    const Answer own = backend->Call("GetLeaderboardAroundPlayer", {}, climber.player.ticket);
    ASSERT_EQ(own.data()["leaderboard"].size(), 1u);
    const auto& entry = own.data()["leaderboard"][0];
    EXPECT_EQ(entry["playerId"], climber.player.playerId);
    // The two rank-30 players stay ahead of 26, which now beats 20, so the climber goes from
    // position 3 to 2.
    EXPECT_EQ(entry["position"], 2);
    EXPECT_EQ(entry["statValue"], 26);
    EXPECT_EQ(entry["profile"]["statistics"][1], (nlohmann::json{{"StatisticName", "wins"}, {"Value", 2}}));
}

TEST_P(LeaderboardTest, RefusesOtherBoardsBadBoundsAndUnknownPlayers) {
    // The bounds sit just outside what is accepted: 100 entries pass in the test above, 101 do
    // not. A start position sent as a string is refused like one out of range.
    const struct {
        const char* operation;
        nlohmann::json body;
        int code;
    } cases[] = {
        {"GetLeaderboard", {{"statisticName", "wins"}}, 1031},
        {"GetLeaderboard", {{"maxResultsCount", 0}}, 1000},
        {"GetLeaderboard", {{"maxResultsCount", 101}}, 1000},
        {"GetLeaderboard", {{"startPosition", -1}}, 1000},
        {"GetLeaderboard", {{"startPosition", "0"}}, 1000},
        {"GetLeaderboardAroundPlayer", {{"statisticName", "pos"}}, 1031},
        {"GetLeaderboardAroundPlayer", {{"playerId", "NOSUCHPLAYER"}}, 1011},
        {"GetLeaderboardAroundPlayer", {{"maxResultsCount", 1000}}, 1000},
    };
    for (const auto& c : cases) {
        const Answer answer = backend->Call(c.operation, c.body, ticket());
        EXPECT_EQ(answer.code(), c.code) << c.operation << " " << c.body << ": " << answer.body;
    }
    // Without a ticket the call is refused with a code of its own, even though the empty body is
    // valid for a signed-in player.
    EXPECT_EQ(backend->Call("GetLeaderboard", {}).code(), 1003);
}

INSTANTIATE_TEST_SUITE_P(Storage, LeaderboardTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
