#pragma once
// The leaderboard of the statistic "rank": the top list and the place of one
// player with its neighbours. Entries carry what a leaderboard line shows
// (position, player id, display name, avatar address, the value) and the
// player's profile with all four statistics, so a client can show a player
// from the list without asking again.
//
// Both reads walk the rank index from a key (a rank and a player id) instead
// of skipping entries with OFFSET, and a player's position is two range counts
// on it (see LeaderboardPosition), so nothing sorts the players. With 100,000
// players on SQLite a top list takes under a millisecond and a player's own
// place a few (bench/leaderboard).
#include "services/backend/Api.h"

namespace services::backend {

void AddLeaderboardOperations(OperationTable& table);

}  // namespace services::backend
