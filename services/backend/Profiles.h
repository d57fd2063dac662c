#pragma once
// What the leaderboard and the friend list show of each player they name: the
// player id, display name, avatar address, last sign-in and statistics, read
// in the same query as the list itself.
#include <cstddef>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

namespace services::backend {

// The select list of a profile, for a query that joins accounts a and player_statistics s.
inline constexpr const char* kProfileColumns =
    "a.player_id, a.display_name, a.avatar_url, a.last_login_at, s.rank, s.wins, s.loses, s.games_left";

struct ProfileRow {
    nlohmann::json profile;  // {"playerId", "displayName", "avatarUrl", "lastLoginAt", "statistics"}
    long long rank = 0;
};

// Reads the columns of kProfileColumns from row, the first of them at column first.
ProfileRow ReadProfile(const soci::row& row, std::size_t first = 0);

}  // namespace services::backend
