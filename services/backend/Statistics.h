#pragma once
// Player statistics and the leaderboard they make.
//
// Every player has four statistics: "rank" (the rating points that order the
// leaderboard), "wins", "loses" and "games_left" (online matches abandoned).
// The game computes a match's change on the device, so the server accepts a
// write only as the result of the writer's latest paid online match, not
// scored yet, as the room service recorded it (MatchResults.h): the rank
// moves by one of the amounts the game awards (never below 0) and exactly the
// counter of the recorded outcome grows by 1 (a win, a loss on the board, or a
// left game for the player who left, dropped or ran out of time; the penalty
// for a match abandoned when the app stopped is that last one). Each paid
// match scores once, so a client can neither invent matches, replay one, nor
// claim a win the room service did not see.
//
// The leaderboard orders players by rank, highest first, ties by player id, so
// every player has one position (0-based) and the order never changes between
// two reads of the same data. "pos" is that position: computed on every read,
// never stored and never taken from a client.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

void AddStatisticsOperations(OperationTable& table);

struct PlayerStatistics {
    std::int64_t rank = 0;
    std::int64_t wins = 0;
    std::int64_t loses = 0;
    std::int64_t gamesLeft = 0;
    bool operator==(const PlayerStatistics&) const = default;
};

// The statistics a player has, in the order the game lists them.
inline constexpr std::array<std::string_view, 4> kStatisticNames = {"rank", "wins", "loses", "games_left"};
// The leaderboard position; only ever an answer.
inline constexpr std::string_view kPositionStatistic = "pos";
// Statistic values are 32-bit in the game.
inline constexpr std::int64_t kMaxStatisticValue = 2147483647;

// The value of one of kStatisticNames; nullptr for any other name.
std::int64_t* StatisticNamed(PlayerStatistics& statistics, std::string_view name);

// Makes the statistics row of a new account (all zero).
void CreateStatistics(soci::session& sql, const std::string& playerId);
std::optional<PlayerStatistics> ReadStatistics(soci::session& sql, const std::string& playerId);

// The player's 0-based place on the leaderboard, given the player's rank.
std::int64_t LeaderboardPosition(soci::session& sql, const std::string& playerId, std::int64_t rank);

// Why after cannot follow before as the result of one online match, or nullopt when it can.
std::optional<std::string> StatisticsChangeProblem(const PlayerStatistics& before, const PlayerStatistics& after);

// [{"StatisticName": "rank", "Value": 14}, ...] in the order of kStatisticNames.
nlohmann::json StatisticsJson(const PlayerStatistics& statistics);

}  // namespace services::backend
