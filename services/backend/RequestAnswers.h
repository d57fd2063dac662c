#pragma once
// Requests a client may send again without their effect happening twice.
//
// A client names a request with an id of its own (the X-Client-Request-Id header) when a lost
// answer would leave it unsure whether coins or items moved. The first run of a ticketed writing
// operation claims (player, id) inside the operation's own transaction and stores its answer
// there, so the answer exists exactly when the movement does. A later request with that id finds
// the claim and gets the stored answer without running the operation again. Two requests with one
// id at once cannot both run: on PostgreSQL the second one's claim waits on the first's row until
// that commits (then it finds the answer) or rolls back (then it runs itself); on SQLite the
// writers take turns anyway.
//
// An operation that is refused or fails rolls back its claim with everything else: nothing was
// done, so running it again is what the client needs. An id reused for another operation or
// another body is refused, since answering with a stranger's answer would mislead the client.
//
// Stored answers expire after BackendSettings::requestAnswerSeconds; an expired id counts as new.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

namespace services::backend {

inline constexpr const char* kClientRequestHeader = "X-Client-Request-Id";
inline constexpr std::size_t kMaxClientRequestIdLength = 64;

// 1 to kMaxClientRequestIdLength letters, digits, '-' and '_': safe in the log as it is.
bool IsClientRequestId(std::string_view id);

struct RequestKey {
    std::string playerId;
    std::string requestId;
    std::string operation;
    // Of the parsed body, so the same fields in another spacing are the same request.
    std::string bodyHash;
};

std::string BodyHashOf(const nlohmann::json& body);

// Claims key for this transaction; returns the answer stored by an earlier request with the same
// id, or nullopt when this request is the first (and must run, then StoreAnswer). Throws ApiError
// (RequestIdReused) when the id was used for another operation or body.
std::optional<nlohmann::json> ClaimRequest(soci::session& sql, const RequestKey& key, std::int64_t now,
                                           std::int64_t lifetimeSeconds);

// The answer stored for key by an earlier request, without claiming anything: for what runs
// before the transaction (asking the social network), so that a retry does not depend on what
// the first run needed. Throws ApiError (RequestIdReused) as ClaimRequest does.
std::optional<nlohmann::json> FindAnswer(soci::session& sql, const RequestKey& key, std::int64_t now,
                                         std::int64_t lifetimeSeconds);

void StoreAnswer(soci::session& sql, const RequestKey& key, const nlohmann::json& data);

// Removes every stored answer older than the lifetime; returns how many.
long long ForgetExpiredAnswers(soci::session& sql, std::int64_t now, std::int64_t lifetimeSeconds);

}  // namespace services::backend
