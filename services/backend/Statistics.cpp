#include "services/backend/Statistics.h"

#include <algorithm>
#include <set>

#include "services/backend/MatchResults.h"
#include "services/common/Clock.h"

namespace services::backend {

namespace {

// The rank points of one match, as the game awards them: 8 to the lower-ranked side, 6 to
// the higher-ranked one, 7 for equal ranks and for a cancelled match, won or lost; leaving
// a match costs 7 (the penalty at the next sign-in, or a cancelled loss).
constexpr std::array<std::int64_t, 3> kMatchPoints = {6, 7, 8};
constexpr std::int64_t kLeavePoints = 7;
constexpr std::size_t kMaxStatisticsInUpdate = 8;
constexpr std::size_t kMaxStatisticNameLength = 64;

std::int64_t Clamped(std::int64_t value) { return std::clamp<std::int64_t>(value, 0, kMaxStatisticValue); }

// Whether after is before moved by one match's points in the direction of sign (+1 or -1).
bool RankMovedByMatchPoints(std::int64_t before, std::int64_t after, int sign) {
    return std::any_of(kMatchPoints.begin(), kMatchPoints.end(),
                       [&](std::int64_t points) { return Clamped(before + sign * points) == after; });
}

// Reads the body's list into after (which starts as the stored values); "pos" is skipped.
PlayerStatistics ReadRequestedStatistics(const nlohmann::json& body, const PlayerStatistics& before) {
    const auto list = body.find("statistics");
    if (list == body.end() || !list->is_array() || list->empty() || list->size() > kMaxStatisticsInUpdate)
        throw ApiError(ErrorCode::InvalidRequest,
                       "field \"statistics\" must list 1 to 8 {\"StatisticName\", \"Value\"} records");
    PlayerStatistics after = before;
    std::set<std::string> seen;
    for (const auto& record : *list) {
        if (!record.is_object())
            throw ApiError(ErrorCode::InvalidRequest, "each statistic is a {\"StatisticName\", \"Value\"} record");
        const std::string name = RequireString(record, "StatisticName", kMaxStatisticNameLength);
        const std::int64_t value = RequireInt(record, "Value", -kMaxStatisticValue - 1, kMaxStatisticValue);
        if (!seen.insert(name).second) throw ApiError(ErrorCode::InvalidRequest, "statistic \"" + name + "\" is named twice");
        // The game sends back the list it read, position included; the server keeps its own.
        if (name == kPositionStatistic) continue;
        std::int64_t* stored = StatisticNamed(after, name);
        if (!stored) throw ApiError(ErrorCode::UnknownStatistic, "no statistic is named \"" + name + "\"");
        *stored = value;
    }
    return after;
}

// Why after does not follow before as the recorded result says, or nullopt when it does: a
// won match adds a win, a lost one a loss, and a match lost by leaving, a drop or the clock a
// left game; a match that ended off the board moves the rank by exactly the points of a
// cancelled match, whichever side won.
std::optional<std::string> ResultProblem(const PlayerStatistics& before, const PlayerStatistics& after,
                                         const RecordedResult& result) {
    if (result.won && after.wins != before.wins + 1) return "the room service recorded this match as won";
    if (!result.won && result.cancelled && after.gamesLeft != before.gamesLeft + 1)
        return "the room service recorded this match as left by this player";
    if (!result.won && !result.cancelled && after.loses != before.loses + 1)
        return "the room service recorded this match as lost on the board";
    if (result.cancelled && result.won && after.rank != Clamped(before.rank + kLeavePoints))
        return "a match won by the other's leave adds 7 to the rank";
    return std::nullopt;
}

nlohmann::json UpdatePlayerStatistics(Call& call, soci::session& sql) {
    const auto before = ReadStatistics(sql, call.playerId);
    if (!before) throw ApiError(ErrorCode::AccountNotFound, "the account no longer exists");
    const PlayerStatistics after = ReadRequestedStatistics(call.body, *before);
    const auto named = ClaimedMatchId(call.body);
    const auto latest = LatestPaidMatch(sql, call.playerId);
    if (!latest) throw ApiError(ErrorCode::NoMatchToScore, "no paid online match of this player is waiting for its result");
    if (latest->scored != 0)
        throw ApiError(ErrorCode::ResultAlreadyClaimed, "the player's latest online match was scored already");
    if (const auto problem = StatisticsChangeProblem(*before, after))
        throw ApiError(ErrorCode::StatisticsNotPlausible, *problem);
    const RecordedResult result = ResultOfPaidMatch(sql, call.playerId, *latest, named);
    if (const auto problem = ResultProblem(*before, after, result)) throw ApiError(ErrorCode::ResultMismatch, *problem);

    // Both updates check what was read: a concurrent update of the same player (which
    // PostgreSQL lets run beside this one) makes one of them miss, and the operation
    // runs again on what the other wrote.
    soci::statement scored = (sql.prepare << "UPDATE paid_matches SET scored = 1 WHERE match_id = :m AND scored = 0",
                              soci::use(latest->matchId));
    scored.execute(true);
    if (scored.get_affected_rows() != 1) throw RetryTransaction{};
    const long long rank = after.rank, wins = after.wins, loses = after.loses, left = after.gamesLeft;
    const long long rank0 = before->rank, wins0 = before->wins, loses0 = before->loses, left0 = before->gamesLeft;
    const long long now = NowSeconds();
    soci::statement written =
        (sql.prepare << "UPDATE player_statistics SET rank = :r, wins = :w, loses = :l, games_left = :g, updated_at = :t "
                        "WHERE player_id = :p AND rank = :r0 AND wins = :w0 AND loses = :l0 AND games_left = :g0",
         soci::use(rank), soci::use(wins), soci::use(loses), soci::use(left), soci::use(now), soci::use(call.playerId),
         soci::use(rank0), soci::use(wins0), soci::use(loses0), soci::use(left0));
    written.execute(true);
    if (written.get_affected_rows() != 1) throw RetryTransaction{};
    return {{"statistics", StatisticsJson(after)}};
}

}  // namespace

std::int64_t* StatisticNamed(PlayerStatistics& statistics, std::string_view name) {
    if (name == "rank") return &statistics.rank;
    if (name == "wins") return &statistics.wins;
    if (name == "loses") return &statistics.loses;
    if (name == "games_left") return &statistics.gamesLeft;
    return nullptr;
}

void CreateStatistics(soci::session& sql, const std::string& playerId) {
    Execute(sql, "INSERT INTO player_statistics (player_id) VALUES (:p) ON CONFLICT (player_id) DO NOTHING",
            soci::use(playerId));
}

std::optional<PlayerStatistics> ReadStatistics(soci::session& sql, const std::string& playerId) {
    long long rank = 0, wins = 0, loses = 0, left = 0;
    soci::indicator found = soci::i_null;
    sql << "SELECT rank, wins, loses, games_left FROM player_statistics WHERE player_id = :p", soci::use(playerId),
        soci::into(rank, found), soci::into(wins), soci::into(loses), soci::into(left);
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    return PlayerStatistics{rank, wins, loses, left};
}

std::int64_t LeaderboardPosition(soci::session& sql, const std::string& playerId, std::int64_t rank) {
    // Two range counts on the rank index: everyone ranked higher, then the equals with a smaller id.
    const long long value = rank;
    long long higher = 0, tiedBefore = 0;
    sql << "SELECT COUNT(*) FROM player_statistics WHERE rank > :r", soci::use(value), soci::into(higher);
    sql << "SELECT COUNT(*) FROM player_statistics WHERE rank = :r AND player_id < :p", soci::use(value),
        soci::use(playerId), soci::into(tiedBefore);
    return higher + tiedBefore;
}

std::optional<std::string> StatisticsChangeProblem(const PlayerStatistics& before, const PlayerStatistics& after) {
    const std::int64_t wins = after.wins - before.wins;
    const std::int64_t loses = after.loses - before.loses;
    const std::int64_t left = after.gamesLeft - before.gamesLeft;
    const auto isStep = [](std::int64_t grown) { return grown == 0 || grown == 1; };
    if (!isStep(wins) || !isStep(loses) || !isStep(left) || wins + loses + left != 1)
        return "one match's result adds 1 to exactly one of wins, loses and games_left";
    if (wins == 1 && !RankMovedByMatchPoints(before.rank, after.rank, +1))
        return "a won match adds 6, 7 or 8 to the rank";
    if (loses == 1 && !RankMovedByMatchPoints(before.rank, after.rank, -1))
        return "a lost match takes 6, 7 or 8 from the rank, down to 0";
    if (left == 1 && Clamped(before.rank - kLeavePoints) != after.rank)
        return "a left match takes 7 from the rank, down to 0";
    return std::nullopt;
}

nlohmann::json StatisticsJson(const PlayerStatistics& statistics) {
    PlayerStatistics copy = statistics;
    nlohmann::json list = nlohmann::json::array();
    for (std::string_view name : kStatisticNames)
        list.push_back({{"StatisticName", std::string(name)}, {"Value", *StatisticNamed(copy, name)}});
    return list;
}

void AddStatisticsOperations(OperationTable& table) {
    table[op::UpdatePlayerStatistics] = {true, Access::Write, UpdatePlayerStatistics};
}

}  // namespace services::backend
