// The statistics of an online match as the device computes them: which
// amount of rank points, with which sign, and which one counter grows.
#include <gtest/gtest.h>

#include <climits>

#include "Modules/Leaderboard/RankRewards.h"

namespace Tessil::Modules::Leaderboard {
namespace {

// The default amounts are 8 when the lower rank wins, 7 for equal ranks or a cancelled match, and
// 6 when the higher rank wins. The loser's change is the same amount with a minus sign. Cancelling
// is decided before ranks are compared: 3 against 90 would give 8, but gives 7.
TEST(RankReward, TheLowerRankedSideMovesMostWhoeverWins) {
    const struct {
        bool weWon, canceled;
        int mine, theirs, points;
    } cases[] = {
        {true, false, 10, 12, +8},   // the lower rank wins
        {false, false, 10, 12, -8},  // the lower rank loses just as much
        {true, false, 12, 10, +6},   // the higher rank wins
        {false, false, 12, 10, -6},
        {false, false, 15, 15, -7},  // equal ranks
        {true, false, 0, 0, +7},
        {true, true, 3, 90, +7},     // a cancelled match moves the middle amount whatever the ranks
        {false, true, 90, 3, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mine << " vs " << c.theirs << (c.weWon ? " won" : " lost")
                                          << (c.canceled ? " cancelled" : ""));
        EXPECT_EQ(RankReward(RankRewards{}, c.weWon, c.canceled, c.mine, c.theirs), c.points);
    }
    // Custom amounts show the order of the fields: the first is for a win by the lower rank, here
    // 1 against 2.
    EXPECT_EQ(RankReward(RankRewards{20, 10, 5}, true, false, 1, 2), 20) << "the scene's amounts";
}

// The order of the entries matters, because the test below compares lists index by index. The
// fixed "pos" shows that a match leaves the place alone.
Stats Of(int rank, int wins, int loses, int left) {
    return {{"rank", rank}, {"wins", wins}, {"loses", loses}, {"games_left", left}, {"pos", 4}};
}

// A win grows "wins" even when the match was cancelled, while a cancelled match that was not won
// grows "games_left" instead of "loses". Sums stop at both ends: 3 - 8 gives 0, and INT_MAX - 2 +
// 8 gives INT_MAX, as does a full win counter. From an empty list only the two touched statistics
// are created, not zeros for the others.
TEST(StatsAfterMatch, RankMovesClampedAndExactlyOneCounterGrows) {
    const struct {
        const char* name;
        Stats before;
        int reward;
        bool weWon, canceled;
        Stats after;
    } cases[] = {
        {"won", Of(10, 1, 1, 1), +8, true, false, Of(18, 2, 1, 1)},
        {"lost", Of(10, 1, 1, 1), -6, false, false, Of(4, 1, 2, 1)},
        {"left or timed out", Of(10, 1, 1, 1), -7, false, true, Of(3, 1, 1, 2)},
        {"won by the other leaving", Of(10, 1, 1, 1), +7, true, true, Of(17, 2, 1, 1)},
        {"never below 0", Of(3, 0, 0, 0), -8, false, false, Of(0, 0, 1, 0)},
        {"never past the largest int", Of(INT_MAX - 2, INT_MAX, 0, 0), +8, true, false, Of(INT_MAX, INT_MAX, 0, 0)},
        {"a fresh player's empty list", {}, +7, true, false, {{"rank", 7}, {"wins", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Stats after = StatsAfterMatch(c.before, c.reward, c.weWon, c.canceled);
        // Both lists are indexed below, so a difference in length has to end the test first.
        ASSERT_EQ(after.size(), c.after.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].StatisticName, c.after[i].StatisticName);
            EXPECT_EQ(after[i].Value, c.after[i].Value) << after[i].StatisticName;
        }
    }
}

// The penalty is passed as a positive amount and subtracted: 5 - 7 would be -2, which is held at
// 0.
TEST(StatsAfterAbandonedMatch, CostsThePenaltyAndCountsOneGameLeft) {
    const Stats after = StatsAfterAbandonedMatch(Of(5, 2, 3, 0), 7);
    EXPECT_EQ(ValueOf(after, "rank"), 0);
    EXPECT_EQ(ValueOf(after, "games_left"), 1);
    EXPECT_EQ(ValueOf(after, "loses"), 3) << "leaving is not a loss";
    EXPECT_EQ(ValueOf(after, "pos"), 4) << "the server's place travels unchanged";
}

}  // namespace
}  // namespace Tessil::Modules::Leaderboard
