/*
 * Turns one row of a list query into the JSON profile sent to clients, with the rank kept beside
 * it as a plain number.
 */
#include "services/backend/Profiles.h"

#include "services/backend/Statistics.h"

namespace services::backend {

ProfileRow ReadProfile(const soci::row& row, std::size_t first) {
    // Columns are found by position alone, so these offsets must follow the order in
    // kProfileColumns. With first = 3, as in the friend list, rank is read from column 7.
    const PlayerStatistics statistics{row.get<long long>(first + 4), row.get<long long>(first + 5),
                                      row.get<long long>(first + 6), row.get<long long>(first + 7)};
    ProfileRow read;
    read.rank = statistics.rank;
    read.profile = {{"playerId", row.get<std::string>(first)},
                    {"displayName", row.get<std::string>(first + 1)},
                    {"avatarUrl", row.get<std::string>(first + 2)},
                    {"lastLoginAt", row.get<long long>(first + 3)},
                    {"statistics", StatisticsJson(statistics)}};
    return read;
}

}  // namespace services::backend
