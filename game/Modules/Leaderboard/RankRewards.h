#pragma once
// The arithmetic of an online match's statistics, apart from the module
// that sends them, so every rule can be checked without a back-end.
//
// The points depend only on which side had the lower rank, not on who won:
// the lower-ranked player moves by the high amount either way, the
// higher-ranked one by the low amount, and equal ranks or a cancelled match
// by the middle one. The two players of one match may so see different
// amounts. A rank never goes below 0.
#include <optional>
#include <string_view>
#include <vector>

#include "CloudScript/StatisticValue.h"

namespace Tessil::Modules::Leaderboard {

using Stats = std::vector<CloudScript::StatisticValue>;

struct RankRewards {
    int highReward = 8;  // the player's rank was below the opponent's
    int midReward = 7;   // equal ranks, a cancelled match, and the penalty for an abandoned one
    int lowReward = 6;   // the player's rank was above the opponent's
};

// The signed rank points of one match for the local player.
int RankReward(const RankRewards& rewards, bool weWon, bool wasCanceled, int playerRank, int enemyRank);

// The first record of that name, or null.
CloudScript::StatisticValue* Find(Stats& stats, std::string_view name);
std::optional<int> ValueOf(const Stats& stats, std::string_view name);

// The local statistics after an online match: the rank moved by reward, and exactly one counter up by
// one: "wins" when won, else "games_left" when cancelled, else "loses". Missing records are added.
Stats StatsAfterMatch(Stats stats, int reward, bool weWon, bool wasCanceled);
// After an online match the app was stopped in: the rank down by the penalty, "games_left" up by one.
Stats StatsAfterAbandonedMatch(Stats stats, int penalty);

}  // namespace Tessil::Modules::Leaderboard
