/*
 * Computes the signed rank change of a match and applies it to a player's statistics. The two
 * StatsAfter functions take the records by value and return the changed copy, so the caller's list
 * stays as it was.
 */
#include "Modules/Leaderboard/RankRewards.h"

#include "Extensions.h"

namespace Tessil::Modules::Leaderboard {

namespace {

// The reference points into the vector, and a later push_back can move the records, so use it
// before the next FindOrAdd call.
CloudScript::StatisticValue& FindOrAdd(Stats& stats, std::string_view name) {
    if (CloudScript::StatisticValue* found = Find(stats, name)) return *found;
    stats.push_back({std::string(name), 0});
    return stats.back();
}

}  // namespace

// With the default amounts, rank 10 against 20 gives 8 for a win and -8 for a loss; rank 20
// against 10 gives 6 or -6.
int RankReward(const RankRewards& rewards, bool weWon, bool wasCanceled, int playerRank, int enemyRank) {
    int points = rewards.lowReward;
    if (playerRank == enemyRank || wasCanceled) points = rewards.midReward;
    else if (playerRank < enemyRank) points = rewards.highReward;
    return weWon ? points : -points;
}

CloudScript::StatisticValue* Find(Stats& stats, std::string_view name) {
    for (CloudScript::StatisticValue& s : stats)
        if (s.StatisticName == name) return &s;
    return nullptr;
}

std::optional<int> ValueOf(const Stats& stats, std::string_view name) {
    for (const CloudScript::StatisticValue& s : stats)
        if (s.StatisticName == name) return s.Value;
    return std::nullopt;
}

Stats StatsAfterMatch(Stats stats, int reward, bool weWon, bool wasCanceled) {
    Extensions::Add(FindOrAdd(stats, "rank"), reward);
    const char* counter = weWon ? "wins" : wasCanceled ? "games_left" : "loses";
    Extensions::Add(FindOrAdd(stats, counter), 1);
    return stats;
}

Stats StatsAfterAbandonedMatch(Stats stats, int penalty) {
    Extensions::Add(FindOrAdd(stats, "rank"), -penalty);
    Extensions::Add(FindOrAdd(stats, "games_left"), 1);
    return stats;
}

}  // namespace Tessil::Modules::Leaderboard
