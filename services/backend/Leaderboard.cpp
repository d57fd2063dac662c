#include "services/backend/Leaderboard.h"

#include <algorithm>

#include "services/backend/Profiles.h"
#include "services/backend/Statistics.h"

namespace services::backend {

namespace {

constexpr std::int64_t kMaxEntries = 100;
constexpr std::size_t kMaxPlayerIdLength = 64;
constexpr std::size_t kMaxStatisticNameLength = 64;

// Only "rank" orders a leaderboard; the other statistics are shown in its entries.
void RequireRankBoard(const nlohmann::json& body) {
    const std::string name = OptionalString(body, "statisticName", kMaxStatisticNameLength).value_or("rank");
    if (name != "rank") throw ApiError(ErrorCode::UnknownStatistic, "no leaderboard orders by \"" + name + "\"; use \"rank\"");
}

// count entries from position start on, in the leaderboard's order.
nlohmann::json ReadEntries(soci::session& sql, std::int64_t start, std::int64_t count) {
    const long long offset = start, limit = count;
    soci::rowset<soci::row> rows =
        (sql.prepare << "SELECT " << kProfileColumns
                     << " FROM player_statistics s JOIN accounts a ON a.player_id = s.player_id "
                        "ORDER BY s.rank DESC, s.player_id LIMIT :n OFFSET :o",
         soci::use(limit), soci::use(offset));
    nlohmann::json entries = nlohmann::json::array();
    std::int64_t position = start;
    for (const soci::row& row : rows) {
        ProfileRow read = ReadProfile(row);
        entries.push_back({{"position", position++},
                           {"playerId", read.profile["playerId"]},
                           {"displayName", read.profile["displayName"]},
                           {"avatarUrl", read.profile["avatarUrl"]},
                           {"statValue", read.rank},
                           {"profile", std::move(read.profile)}});
    }
    return entries;
}

nlohmann::json GetLeaderboard(Call& call, soci::session& sql) {
    RequireRankBoard(call.body);
    const std::int64_t start = OptionalInt(call.body, "startPosition", 0, 0, kMaxStatisticValue);
    const std::int64_t count = OptionalInt(call.body, "maxResultsCount", 10, 1, kMaxEntries);
    return {{"leaderboard", ReadEntries(sql, start, count)}};
}

nlohmann::json GetLeaderboardAroundPlayer(Call& call, soci::session& sql) {
    RequireRankBoard(call.body);
    const std::string playerId = OptionalString(call.body, "playerId", kMaxPlayerIdLength).value_or(call.playerId);
    const std::int64_t count = OptionalInt(call.body, "maxResultsCount", 1, 1, kMaxEntries);
    const auto statistics = ReadStatistics(sql, playerId);
    if (!statistics) throw ApiError(ErrorCode::PlayerNotFound, "no player has this id");
    // The player in the middle (with one more place above than below when count is even:
    // the one to beat), moved off the middle at either end of the board so the list stays full.
    const std::int64_t position = LeaderboardPosition(sql, playerId, statistics->rank);
    std::int64_t start = std::max<std::int64_t>(0, position - count / 2);
    nlohmann::json entries = ReadEntries(sql, start, count);
    const auto missing = count - static_cast<std::int64_t>(entries.size());
    if (missing > 0 && start > 0) {
        start = std::max<std::int64_t>(0, start - missing);
        entries = ReadEntries(sql, start, count);
    }
    return {{"leaderboard", entries}};
}

}  // namespace

void AddLeaderboardOperations(OperationTable& table) {
    table["GetLeaderboard"] = {true, Access::Read, GetLeaderboard};
    table["GetLeaderboardAroundPlayer"] = {true, Access::Read, GetLeaderboardAroundPlayer};
}

}  // namespace services::backend
