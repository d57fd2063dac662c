#include "services/backend/Leaderboard.h"

#include <algorithm>
#include <vector>

#include "services/backend/Profiles.h"
#include "services/backend/Statistics.h"

namespace services::backend {

namespace {

constexpr std::int64_t kMaxEntries = 100;
constexpr std::size_t kMaxPlayerIdLength = 64;
constexpr std::size_t kMaxStatisticNameLength = 64;

// A place on the board: the rank index's key.
struct BoardKey {
    long long rank = 0;
    std::string playerId;
};

// Only "rank" orders a leaderboard; the other statistics are shown in its entries.
void RequireRankBoard(const nlohmann::json& body) {
    const std::string name = OptionalString(body, "statisticName", kMaxStatisticNameLength).value_or("rank");
    if (name != "rank") throw ApiError(ErrorCode::UnknownStatistic, "no leaderboard orders by \"" + name + "\"; use \"rank\"");
}

void ReadRows(soci::session& sql, const std::string& condition, const std::string& order, const BoardKey& key,
              bool bindsPlayer, long long count, std::vector<ProfileRow>& rows) {
    if (count <= 0) return;
    const std::string query = std::string("SELECT ") + kProfileColumns +
                              " FROM player_statistics s JOIN accounts a ON a.player_id = s.player_id WHERE " +
                              condition + " ORDER BY " + order + " LIMIT :n";
    const auto collect = [&](const soci::rowset<soci::row>& found) {
        for (const soci::row& row : found) rows.push_back(ReadProfile(row));
    };
    if (bindsPlayer) {
        collect((sql.prepare << query, soci::use(key.rank), soci::use(key.playerId), soci::use(count)));
    } else {
        collect((sql.prepare << query, soci::use(key.rank), soci::use(count)));
    }
}

// Board order is rank high to low, then player id. Walking it from a key takes two range reads
// of the rank index, the key's own rank and then the ranks beyond it, instead of an OFFSET
// that would step through every entry before the key.

// Up to count entries from key (included) downwards.
std::vector<ProfileRow> ReadFrom(soci::session& sql, const BoardKey& key, long long count) {
    std::vector<ProfileRow> rows;
    ReadRows(sql, "s.rank = :r AND s.player_id >= :p", "s.player_id", key, true, count, rows);
    ReadRows(sql, "s.rank < :r", "s.rank DESC, s.player_id", key, false, count - static_cast<long long>(rows.size()), rows);
    return rows;
}

// Up to count entries above key, the nearest first.
std::vector<ProfileRow> ReadAbove(soci::session& sql, const BoardKey& key, long long count) {
    std::vector<ProfileRow> rows;
    ReadRows(sql, "s.rank = :r AND s.player_id < :p", "s.player_id DESC", key, true, count, rows);
    ReadRows(sql, "s.rank > :r", "s.rank, s.player_id DESC", key, false, count - static_cast<long long>(rows.size()), rows);
    return rows;
}

nlohmann::json Entry(ProfileRow& row, std::int64_t position) {
    return {{"position", position},
            {"playerId", row.profile["playerId"]},
            {"displayName", row.profile["displayName"]},
            {"avatarUrl", row.profile["avatarUrl"]},
            {"statValue", row.rank},
            {"profile", std::move(row.profile)}};
}

nlohmann::json GetLeaderboard(Call& call, soci::session& sql) {
    RequireRankBoard(call.body);
    const long long start = OptionalInt(call.body, "startPosition", 0, 0, kMaxStatisticValue);
    const long long count = OptionalInt(call.body, "maxResultsCount", 10, 1, kMaxEntries);
    nlohmann::json entries = nlohmann::json::array();
    // The key at the start position, found on the index alone.
    BoardKey key;
    soci::indicator found = soci::i_null;
    sql << "SELECT rank, player_id FROM player_statistics ORDER BY rank DESC, player_id LIMIT 1 OFFSET :o",
        soci::use(start), soci::into(key.rank, found), soci::into(key.playerId);
    if (!sql.got_data() || found != soci::i_ok) return {{"leaderboard", entries}};
    std::int64_t position = start;
    for (ProfileRow& row : ReadFrom(sql, key, count)) entries.push_back(Entry(row, position++));
    return {{"leaderboard", entries}};
}

nlohmann::json GetLeaderboardAroundPlayer(Call& call, soci::session& sql) {
    RequireRankBoard(call.body);
    const std::string playerId = OptionalString(call.body, "playerId", kMaxPlayerIdLength).value_or(call.playerId);
    const long long count = OptionalInt(call.body, "maxResultsCount", 1, 1, kMaxEntries);
    const auto statistics = ReadStatistics(sql, playerId);
    if (!statistics) throw ApiError(ErrorCode::PlayerNotFound, "no player has this id");
    const BoardKey key{statistics->rank, playerId};
    const std::int64_t position = LeaderboardPosition(sql, playerId, key.rank);

    // The player in the middle (with one more place above than below when count is even:
    // the one to beat), moved off the middle at either end of the board so the list stays full.
    std::vector<ProfileRow> above = ReadAbove(sql, key, count - 1);
    std::vector<ProfileRow> from = ReadFrom(sql, key, count);  // the player and those below
    const long long aboveAvailable = static_cast<long long>(above.size());
    const long long belowAvailable = static_cast<long long>(from.size()) - 1;
    long long aboveTaken = std::min(aboveAvailable, count / 2);
    const long long belowTaken = std::min(belowAvailable, count - 1 - aboveTaken);
    aboveTaken = std::min(aboveAvailable, count - 1 - belowTaken);

    nlohmann::json entries = nlohmann::json::array();
    for (long long i = aboveTaken - 1; i >= 0; --i) entries.push_back(Entry(above[i], position - 1 - i));
    for (long long i = 0; i <= belowTaken; ++i) entries.push_back(Entry(from[i], position + i));
    return {{"leaderboard", entries}};
}

}  // namespace

void AddLeaderboardOperations(OperationTable& table) {
    table[op::GetLeaderboard] = {true, Access::Read, GetLeaderboard};
    table[op::GetLeaderboardAroundPlayer] = {true, Access::Read, GetLeaderboardAroundPlayer};
}

}  // namespace services::backend
