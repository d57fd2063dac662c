/*
 * Stores match reports from the room service and later decides from them whether a player's paid
 * match was won. RecordMatchResult has ReadMatchReport check the whole body before Insert writes a
 * row for the match and one per player. For a claim, ResultOfPaidMatch takes a fee such as
 * LatestPaidMatch returns and has FindSettlingMatch tie a recorded match to it through
 * paid_match_id, so a repeated claim finds the same match. PlayerWon is the one rule for victory,
 * shared by claims and GetMatchHistory. Fee times are in seconds and recording times in
 * milliseconds.
 */
#include "services/backend/MatchResults.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "services/common/Clock.h"
#include "services/common/ServerLog.h"

namespace services::backend {

namespace {

// ReadMatchReport's refusal text repeats 16 and 64, so it has to follow a change of these limits.
constexpr std::size_t kMinMatchIdLength = 16;
constexpr std::size_t kMaxMatchIdLength = 64;
constexpr std::size_t kMaxPlayerIdLength = 64;
constexpr std::size_t kMaxRoomLength = 128;
constexpr std::size_t kMaxMapLength = 128;
constexpr std::size_t kMaxEndLength = 16;
// A match that ends while its fee is still on the way is recorded a moment before the fee.
constexpr std::int64_t kFeeLagMs = 5000;
constexpr int kHistoryLength = 20;

// The message continues the words "the report", so callers pass a phrase that starts with a verb,
// as in "names no map".
[[noreturn]] void Malformed(const std::string& what) { throw ApiError(ErrorCode::InvalidRequest, "the report " + what); }

// The length is checked here as well, so the function holds for ids that did not come through
// RequireString. The unsigned char parameter keeps std::isalnum defined for bytes above 127.
bool IsPlainId(const std::string& id, std::size_t maxLength) {
    return !id.empty() && id.size() <= maxLength && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// A new reason must be added here to be accepted, must fit kMaxEndLength, and must also go into
// EndedOffTheBoard if the match stops before the board decides it.
bool IsEndReason(const std::string& end) {
    return end == "board_full" || end == "no_moves" || end == "timeout" || end == "left" || end == "dropped";
}

// Three rules hang on this: such a report must name a leaver, a tie in it is won by nobody, and
// ResultOfPaidMatch marks the match as cancelled.
bool EndedOffTheBoard(const std::string& end) { return end == "timeout" || end == "left" || end == "dropped"; }

// [x, y] within the board's bounds.
nlohmann::json ReadCell(const nlohmann::json& move, const char* field) {
    const auto cell = move.find(field);
    if (cell == move.end() || !cell->is_array() || cell->size() != 2)
        Malformed(std::string("has a move whose \"") + field + "\" is not [x, y]");
    // The type is tested first because get would throw the library's own error on a string instead
    // of InvalidRequest. Fractions are refused even when whole, so [3, 2.0] fails. Both ends of
    // the range are allowed: 0 and kMaxBoardCoordinate.
    for (const auto& coordinate : *cell)
        if (!coordinate.is_number_integer() || coordinate.get<std::int64_t>() < 0 ||
            coordinate.get<std::int64_t>() > kMaxBoardCoordinate)
            Malformed(std::string("has a move whose \"") + field + "\" lies off any board");
    return *cell;
}

nlohmann::json ReadMoves(const nlohmann::json& body) {
    const auto moves = body.find("moves");
    if (moves == body.end() || !moves->is_array()) Malformed("has no list of moves");
    // Counted before the loop, so an oversized list is refused without reading its moves. An empty
    // list is accepted, as for a match that a player left before the first move.
    if (moves->size() > kMaxReportedMoves) Malformed("has more than " + std::to_string(kMaxReportedMoves) + " moves");
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& move : *moves) {
        if (!move.is_object()) Malformed("has a move that is not {\"from\", \"to\", \"side\"}");
        const std::int64_t side = RequireInt(move, "side", 0, 1);
        // Only the fields of a move are kept: the stored list never carries what a sender added.
        kept.push_back({{"from", ReadCell(move, "from")}, {"to", ReadCell(move, "to")}, {"side", side}});
    }
    return kept;
}

// An empty id passes and stands for nobody, which is how a draw has no winner and a finished board
// no leaver. The comparison needs report.playerIds, so the players must be read before this is
// called.
std::string ReadPlayerReference(const nlohmann::json& body, const char* field, const MatchReport& report) {
    const std::string id = RequireString(body, field, kMaxPlayerIdLength);
    if (!id.empty() && id != report.playerIds[0] && id != report.playerIds[1])
        Malformed(std::string("names as \"") + field + "\" someone who did not play");
    return id;
}

// Stores the match unless its id is stored already; whether it stored it.
bool Insert(soci::session& sql, const MatchReport& report, std::int64_t nowMs) {
    const std::string moves = report.moves.dump();
    const int score0 = static_cast<int>(report.scores[0]), score1 = static_cast<int>(report.scores[1]);
    const int moveCount = static_cast<int>(report.moves.size());
    // The match row keeps whole seconds and the player rows milliseconds: 1700000000123 is stored
    // as 1700000000 in one and unchanged in the other. FindSettlingMatch compares and sorts by the
    // finer value.
    const long long started = report.startedAt, ended = report.endedAt, recorded = nowMs / 1000, recordedMs = nowMs;
    // ON CONFLICT: two deliveries of one report racing on PostgreSQL store it once, neither fails.
    soci::statement match =
        (sql.prepare << "INSERT INTO match_results (match_id, room, map, winner_id, score0, score1, end_reason, "
                        "leaver_id, move_count, moves, started_at, ended_at, recorded_at) "
                        "VALUES (:m, :r, :map, :w, :s0, :s1, :e, :l, :n, :mv, :st, :en, :rec) "
                        "ON CONFLICT (match_id) DO NOTHING",
         soci::use(report.matchId), soci::use(report.room), soci::use(report.map), soci::use(report.winnerId),
         soci::use(score0), soci::use(score1), soci::use(report.endReason), soci::use(report.leaverId),
         soci::use(moveCount), soci::use(moves), soci::use(started), soci::use(ended), soci::use(recorded));
    match.execute(true);
    // No affected row means the id was already stored. Returning here keeps the player rows of the
    // first delivery as they are, including a link to a fee that may have been claimed since.
    if (match.get_affected_rows() != 1) return false;
    // Loops by side, so playerIds[side] and the stored side agree. paid_match_id is not named
    // here; FindSettlingMatch looks for an empty one as the sign of an unclaimed match.
    for (int side = 0; side < 2; ++side)
        sql << "INSERT INTO match_result_players (match_id, player_id, side, recorded_ms) VALUES (:m, :p, :s, :t)",
            soci::use(report.matchId), soci::use(report.playerIds[side]), soci::use(side), soci::use(recordedMs);
    return true;
}

nlohmann::json RecordMatchResult(Call& call, soci::session& sql) {
    // Throws on a malformed report, before anything is written.
    const MatchReport report = ReadMatchReport(call.body);
    // The id decides: a report sent again (the room service retries until it hears an answer)
    // finds its match stored and changes nothing.
    const bool stored = Insert(sql, report, NowMilliseconds());
    if (stored)
        LogInfo("match " + report.matchId + " recorded: " + report.endReason + ", " +
                std::to_string(report.moves.size()) + " moves");
    return {{"matchId", report.matchId}, {"recorded", stored}};
}

// Whether the player won the match recorded as winnerId, with these scores and end.
bool PlayerWon(const std::string& playerId, int side, const std::string& winnerId, int score0, int score1,
               const std::string& end) {
    // A recorded winner settles it and the scores are not consulted. Without one, 12:12 by
    // "board_full" is won by side 1, while 12:10, or 12:12 by "timeout", is won by neither side.
    if (!winnerId.empty()) return winnerId == playerId;
    // A draw on the board goes to the side that moved second.
    return !EndedOffTheBoard(end) && score0 == score1 && side == 1;
}

// The side travels with the id because PlayerWon needs it to settle a draw.
struct Candidate {
    std::string matchId;
    int side = 0;
};

// The recorded match of playerId that settles a fee paid at paidAt: linked to it already, or the
// newest unlinked one recorded within the fee's window (a player plays one match at a time, so
// of results left unclaimed the newest is the one that followed the fee).
std::optional<Candidate> FindSettlingMatch(soci::session& sql, const std::string& playerId, const PaidMatch& paid,
                                           const std::optional<std::string>& namedMatch) {
    // Runs at the start and again if the search below finds nothing. Looking for an existing link
    // first is what makes a repeated claim return the same match instead of using up another one.
    const auto linked = [&]() -> std::optional<Candidate> {
        Candidate found;
        soci::indicator present = soci::i_null;
        sql << "SELECT match_id, side FROM match_result_players WHERE player_id = :p AND paid_match_id = :f",
            soci::use(playerId), soci::use(paid.matchId), soci::into(found.matchId, present), soci::into(found.side);
        if (!sql.got_data() || present != soci::i_ok) return std::nullopt;
        // A claim that names another match than the one that settled the fee is not about this fee.
        if (namedMatch && *namedMatch != found.matchId) return std::nullopt;
        return found;
    };
    if (auto found = linked()) return found;

    // Not recorded before the fee before this one: that match is the earlier fee's.
    long long earlierFee = 0;
    // MAX over no rows still returns one row, holding null, so the indicator and not got_data
    // tells whether there was an earlier fee.
    soci::indicator earlier = soci::i_null;
    const long long paidAt = paid.paidAt;
    sql << "SELECT MAX(paid_at) FROM paid_matches WHERE player_id = :p AND paid_at < :t", soci::use(playerId),
        soci::use(paidAt), soci::into(earlierFee, earlier);
    // The later of the two bounds, in milliseconds. For a fee paid at 1000 the lag alone gives
    // 995000. An earlier fee at 900 gives 900000 and changes nothing, but one at 998 raises the
    // bound to 998000, so a match recorded at 996500 is left to that earlier fee.
    const long long from = std::max<long long>(paidAt * 1000 - kFeeLagMs, earlier == soci::i_ok ? earlierFee * 1000 : 0);
    const std::string named = namedMatch.value_or("");
    // Lets one query serve both cases: with 1 the match_id test is skipped and the empty name has
    // no effect, with 0 only the named match qualifies.
    const int anyMatch = namedMatch ? 0 : 1;
    Candidate found;
    soci::indicator present = soci::i_null;
    sql << "SELECT match_id, side FROM match_result_players WHERE player_id = :p AND paid_match_id = '' "
           "AND recorded_ms >= :t AND (:any = 1 OR match_id = :m) ORDER BY recorded_ms DESC, match_id LIMIT 1",
        soci::use(playerId), soci::use(from), soci::use(anyMatch), soci::use(named), soci::into(found.matchId, present),
        soci::into(found.side);
    // A claim of the same fee running beside this one (PostgreSQL) may have linked it between the
    // two reads: each statement sees what was committed before it, so a second look finds it.
    if (!sql.got_data() || present != soci::i_ok) return linked();
    // The test for an empty paid_match_id is repeated so that a link made since the SELECT is not
    // overwritten; each player's row of a match settles at most one fee. Only this player's row
    // changes, and the opponent claims through their own.
    soci::statement link = (sql.prepare << "UPDATE match_result_players SET paid_match_id = :f "
                                           "WHERE match_id = :m AND player_id = :p AND paid_match_id = ''",
                            soci::use(paid.matchId), soci::use(found.matchId), soci::use(playerId));
    link.execute(true);
    // Another claim of the player linked it meanwhile: run again on what it wrote.
    if (link.get_affected_rows() != 1) throw RetryTransaction{};
    return found;
}

nlohmann::json GetMatchHistory(Call& call, soci::session& sql) {
    nlohmann::json matches = nlohmann::json::array();
    std::string matchId, map, winner, end, leaver, opponent;
    int side = 0, score0 = 0, score1 = 0, moveCount = 0;
    long long started = 0, ended = 0;
    soci::indicator opponentFound = soci::i_null;
    // The LEFT JOIN keeps a match whose other player row is absent. The variables are bound by
    // reference and refilled by each fetch, so they must outlive the statement. match_id breaks
    // ties between matches recorded in the same millisecond, which keeps the order steady.
    soci::statement rows =
        (sql.prepare << "SELECT r.match_id, r.map, r.winner_id, r.end_reason, r.leaver_id, me.side, r.score0, r.score1, "
                        "r.move_count, r.started_at, r.ended_at, other.player_id "
                        "FROM match_result_players me JOIN match_results r ON r.match_id = me.match_id "
                        "LEFT JOIN match_result_players other ON other.match_id = me.match_id AND other.side <> me.side "
                        "WHERE me.player_id = :p ORDER BY me.recorded_ms DESC, me.match_id DESC LIMIT :n",
         soci::use(call.playerId), soci::use(kHistoryLength), soci::into(matchId), soci::into(map), soci::into(winner),
         soci::into(end), soci::into(leaver), soci::into(side), soci::into(score0), soci::into(score1),
         soci::into(moveCount), soci::into(started), soci::into(ended), soci::into(opponent, opponentFound));
    // Called without true, because execute(true) would already fetch the first row and the loop's
    // first fetch would then pass over it.
    rows.execute();
    while (rows.fetch()) {
        // A null opponent brings no value of its own, so the indicator decides and the answer
        // carries an empty id.
        matches.push_back({{"matchId", matchId},
                           {"map", map},
                           {"side", side},
                           {"opponentId", opponentFound == soci::i_ok ? opponent : std::string()},
                           {"won", PlayerWon(call.playerId, side, winner, score0, score1, end)},
                           {"scores", {score0, score1}},
                           {"end", end},
                           {"left", leaver == call.playerId},
                           {"moveCount", moveCount},
                           {"startedAt", started},
                           {"endedAt", ended}});
    }
    return {{"matches", matches}};
}

}  // namespace

// Throws at the first rule the body breaks, so a returned report satisfies them all. The players
// come before the winner and the leaver, which are checked against them.
MatchReport ReadMatchReport(const nlohmann::json& body) {
    MatchReport report;
    report.matchId = RequireString(body, "matchId", kMaxMatchIdLength);
    if (report.matchId.size() < kMinMatchIdLength || !IsPlainId(report.matchId, kMaxMatchIdLength))
        Malformed("needs a \"matchId\" of 16 to 64 letters and digits");
    report.room = RequireString(body, "room", kMaxRoomLength);
    report.map = RequireString(body, "map", kMaxMapLength);
    if (report.map.empty()) Malformed("names no map");

    const auto players = body.find("players");
    if (players == body.end() || !players->is_array() || players->size() != 2)
        Malformed("needs \"players\": two {\"playerId\", \"side\"}");
    // The players may be listed in either order, since each is stored under its side: B on side 1
    // followed by A on side 0 gives playerIds {A, B}. Two entries with sides limited to 0 and 1,
    // and neither used twice, fill both places.
    bool sideTaken[2] = {false, false};
    for (const auto& player : *players) {
        if (!player.is_object()) Malformed("has a player that is not {\"playerId\", \"side\"}");
        const std::string id = RequireString(player, "playerId", kMaxPlayerIdLength);
        const auto side = static_cast<std::size_t>(RequireInt(player, "side", 0, 1));
        if (!IsPlainId(id, kMaxPlayerIdLength)) Malformed("has a player id that is not one");
        if (sideTaken[side]) Malformed("gives one side to both players");
        sideTaken[side] = true;
        report.playerIds[side] = id;
    }
    if (report.playerIds[0] == report.playerIds[1]) Malformed("has one player on both sides");

    report.moves = ReadMoves(body);
    report.winnerId = ReadPlayerReference(body, "winner", report);
    report.leaverId = ReadPlayerReference(body, "leaver", report);
    report.endReason = RequireString(body, "end", kMaxEndLength);
    if (!IsEndReason(report.endReason))
        Malformed("ends neither by \"board_full\", \"no_moves\", \"timeout\", \"left\" nor \"dropped\"");
    // The rule runs one way only: a match that ended on the board may name a leaver too, and a
    // leave need not name a winner.
    if (EndedOffTheBoard(report.endReason) && report.leaverId.empty()) Malformed("ended by a leave but names no leaver");
    // Both fields may be empty, so equality alone is not an error.
    if (!report.leaverId.empty() && report.leaverId == report.winnerId) Malformed("has the leaver win");

    const auto scores = body.find("scores");
    if (scores == body.end() || !scores->is_array() || scores->size() != 2) Malformed("needs \"scores\": [side 0, side 1]");
    for (std::size_t side = 0; side < 2; ++side) {
        const auto& score = (*scores)[side];
        // As with coordinates, the type is tested before get. The upper bound matters to Insert,
        // which narrows scores to int.
        if (!score.is_number_integer() || score.get<std::int64_t>() < 0 || score.get<std::int64_t>() > kMaxReportedScore)
            Malformed("has a score that is not a count of pieces");
        report.scores[side] = score.get<std::int64_t>();
    }
    // 2^40 is 1,099,511,627,776. The shifted 1 is 64 bits wide because shifting a 32-bit int by 40
    // is undefined.
    constexpr std::int64_t kLatest = std::int64_t{1} << 40;
    report.startedAt = RequireInt(body, "startedAt", 0, kLatest);
    report.endedAt = RequireInt(body, "endedAt", 0, kLatest);
    // Equal times are allowed, as a short match can start and end within one second.
    if (report.endedAt < report.startedAt) Malformed("ends before it starts");
    return report;
}

std::optional<PaidMatch> LatestPaidMatch(soci::session& sql, const std::string& playerId) {
    PaidMatch paid;
    long long at = 0;
    soci::indicator found = soci::i_null;
    // Fees of one second: the one still waiting first (the rule of the reward script), then by id.
    sql << "SELECT match_id, paid_at, rewarded, scored FROM paid_matches WHERE player_id = :p "
           "ORDER BY paid_at DESC, rewarded, match_id LIMIT 1",
        soci::use(playerId), soci::into(paid.matchId, found), soci::into(at), soci::into(paid.rewarded),
        soci::into(paid.scored);
    // No row means the player has never paid for a match, which is left to the caller to handle.
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    paid.paidAt = at;
    return paid;
}

// Not a pure read: FindSettlingMatch may link the match to the fee or throw RetryTransaction, so
// this needs a transaction that can write and be run again.
RecordedResult ResultOfPaidMatch(soci::session& sql, const std::string& playerId, const PaidMatch& paid,
                                 const std::optional<std::string>& namedMatch) {
    if (namedMatch) {
        int played = 0;
        sql << "SELECT COUNT(*) FROM match_result_players WHERE match_id = :m AND player_id = :p", soci::use(*namedMatch),
            soci::use(playerId), soci::into(played);
        int recorded = 0;
        sql << "SELECT COUNT(*) FROM match_results WHERE match_id = :m", soci::use(*namedMatch), soci::into(recorded);
        // Separates two refusals: a match that is stored without this player is NotInMatch, while
        // one that is not stored goes on to MatchNotRecorded below, which a client may meet simply
        // by asking early.
        if (recorded > 0 && played == 0) throw ApiError(ErrorCode::NotInMatch, "the player did not play this match");
    }
    const auto candidate = FindSettlingMatch(sql, playerId, paid, namedMatch);
    if (!candidate) {
        throw ApiError(ErrorCode::MatchNotRecorded, namedMatch ? "this match does not settle the player's latest fee or is "
                                                                 "not recorded yet"
                                                               : "the room service has not recorded the player's latest "
                                                                 "paid match yet");
    }
    std::string winner, end;
    int score0 = 0, score1 = 0;
    sql << "SELECT winner_id, end_reason, score0, score1 FROM match_results WHERE match_id = :m",
        soci::use(candidate->matchId), soci::into(winner), soci::into(end), soci::into(score0), soci::into(score1);
    RecordedResult result;
    result.matchId = candidate->matchId;
    result.won = PlayerWon(playerId, candidate->side, winner, score0, score1, end);
    // Independent of won: a player whose opponent left can have both won and cancelled set.
    result.cancelled = EndedOffTheBoard(end);
    return result;
}

// Without the field the result is nullopt, and the claim then takes the newest match that fits the
// fee. The minimum length is not tested here; a shorter id matches no stored match.
std::optional<std::string> ClaimedMatchId(const nlohmann::json& body) {
    auto id = OptionalString(body, "matchId", kMaxMatchIdLength);
    if (id && !IsPlainId(*id, kMaxMatchIdLength)) throw ApiError(ErrorCode::InvalidRequest, "field \"matchId\" is not a match id");
    return id;
}

// The report is added to the table passed as serviceTable, while the history goes into the one
// given to AddMatchHistoryOperations. Passing the same table to both would offer the recording of
// results beside the players' operations.
void AddMatchResultOperations(OperationTable& serviceTable) {
    serviceTable["RecordMatchResult"] = {false, Access::Write, RecordMatchResult};
}

void AddMatchHistoryOperations(OperationTable& table) {
    table[op::GetMatchHistory] = {true, Access::Read, GetMatchHistory};
}

}  // namespace services::backend
