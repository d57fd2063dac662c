#pragma once
// Online matches as the room service recorded them, and the rule that ties a
// player's paid match to one of them.
//
// The room service watches every move, so it, not the player's device, knows
// who won. It reports each finished match ("RecordMatchResult", on the
// services' own route, with a service token); the match is stored once by its
// id, so a report sent again changes nothing.
//
// A player's claims about an online match (its reward, its extra coins, its
// statistics) name no match: they are about the player's latest paid match
// (paid_matches). That fee is settled by the newest recorded match of the
// player recorded after it was paid (a few seconds earlier too, for a match
// that ended while the fee was on its way) and not before the fee before it;
// the link is written on the first claim, so every later claim of that fee
// meets the same result. A claim that names a match ("matchId") is held to it.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

// Operations of the services' own route (a service token, never a player's ticket).
void AddMatchResultOperations(OperationTable& serviceTable);
// Operations a player calls about recorded matches.
void AddMatchHistoryOperations(OperationTable& table);

// The audience of the tokens by which our services call one another.
inline constexpr const char* kServicesAudience = "services";
// The subjects (which service) such a token may name.
inline constexpr const char* kRelaySubject = "relay";

// Bounds of one report: what a match of this game holds, with room to spare. 1500 moves of
// two-digit coordinates are some 60 KB, within the body bound of every request (64 KiB).
inline constexpr std::size_t kMaxReportedMoves = 1500;
inline constexpr std::int64_t kMaxBoardCoordinate = 255;
inline constexpr std::int64_t kMaxReportedScore = 100000;

// A report, checked field by field; throws ApiError(InvalidRequest) naming what is wrong.
struct MatchReport {
    std::string matchId, room, map, winnerId, endReason, leaverId;
    std::string playerIds[2];  // by side: 0 moved first
    std::int64_t scores[2] = {0, 0};
    nlohmann::json moves = nlohmann::json::array();
    std::int64_t startedAt = 0, endedAt = 0;
};
MatchReport ReadMatchReport(const nlohmann::json& body);

struct PaidMatch {
    std::string matchId;
    std::int64_t paidAt = 0;
    int rewarded = 0;
    int scored = 0;
};
// The player's latest paid online match (newest fee), if any.
std::optional<PaidMatch> LatestPaidMatch(soci::session& sql, const std::string& playerId);

// What a claim is checked against.
struct RecordedResult {
    std::string matchId;
    // Whether the player won: the recorded winner, or on a draw on the board the side that moved
    // second (the game gives a tie to Red).
    bool won = false;
    // Ended by a leave, a drop or a time-out rather than on the board.
    bool cancelled = false;
};

// The recorded result that settles paid (of playerId), linking it on first use. namedMatch, when
// given, must be a recorded match of the player (ApiError NotInMatch when the player did not play
// it) and the one that settles paid. Throws ApiError(MatchNotRecorded) when the room service has
// not recorded the match yet, so the client may ask again in a moment.
RecordedResult ResultOfPaidMatch(soci::session& sql, const std::string& playerId, const PaidMatch& paid,
                                 const std::optional<std::string>& namedMatch);

// The optional "matchId" of a claim.
std::optional<std::string> ClaimedMatchId(const nlohmann::json& body);

}  // namespace services::backend
