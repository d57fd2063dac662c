#pragma once
// The leaderboard of the statistic "rank": the top list and the place of one
// player with its neighbours. Entries carry what a leaderboard line shows
// (position, player id, display name, avatar address, the value) and the
// player's profile with all four statistics, so a client can show a player
// from the list without asking again.
//
// Both reads go down the rank index; a player's position is two counts on it
// (see LeaderboardPosition), so neither sorts the players.
#include "services/backend/Api.h"

namespace services::backend {

void AddLeaderboardOperations(OperationTable& table);

}  // namespace services::backend
