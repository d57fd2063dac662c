/*
 * Keeps one row of request_answers per player and request id, so that a repeated request can be
 * answered from the first run. ClaimRequest inserts the row with an empty answer and StoreAnswer
 * fills it in; ReadAnswer, shared by ClaimRequest and FindAnswer, takes a row that is still empty
 * as no answer. Claim and store therefore belong in one transaction: a claim committed without its
 * answer would make later claims of that id retry until the row expires.
 */
#include "services/backend/RequestAnswers.h"

#include <algorithm>
#include <cctype>

#include "services/backend/Api.h"
#include "services/common/Crypto.h"

namespace services::backend {

namespace {

// The answer stored for key and younger than expired; nullopt when there is none (or its
// request has not committed it yet).
std::optional<nlohmann::json> ReadAnswer(soci::session& sql, const RequestKey& key, long long expired) {
    std::string operation, bodyHash, answer;
    long long createdAt = 0;
    sql << "SELECT operation, body_hash, answer, created_at FROM request_answers WHERE player_id = :p AND "
           "request_id = :r",
        soci::use(key.playerId), soci::use(key.requestId), soci::into(operation), soci::into(bodyHash),
        soci::into(answer), soci::into(createdAt);
    // Expiry is tested before the comparison below, so an expired id is never refused as reused.
    if (!sql.got_data() || createdAt <= expired || answer.empty()) return std::nullopt;
    if (operation != key.operation || bodyHash != key.bodyHash)
        throw ApiError(ErrorCode::RequestIdReused, "the request id \"" + key.requestId +
                                                       "\" was used for another request; make a new one per request");
    // With exceptions off, a text that does not parse comes back as a discarded value, tested
    // next.
    auto stored = nlohmann::json::parse(answer, nullptr, false);
    if (stored.is_discarded()) throw std::runtime_error("the stored answer of request " + key.requestId + " is damaged");
    return stored;
}

}  // namespace

bool IsClientRequestId(std::string_view id) {
    // The characters are taken as unsigned because isalnum is undefined for negative values, which
    // bytes above 127 can be as plain char.
    return !id.empty() && id.size() <= kMaxClientRequestIdLength && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

std::string BodyHashOf(const nlohmann::json& body) {
    // nlohmann's objects keep their keys sorted, so the dump does not depend on the order sent.
    return Sha256Hex(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<nlohmann::json> ClaimRequest(soci::session& sql, const RequestKey& key, std::int64_t now,
                                           std::int64_t lifetimeSeconds) {
    const long long at = now;
    // A row whose age equals the lifetime is already expired: with now 1000 and a lifetime of 60
    // this is 940, so a row of 940 goes and one of 941 stays.
    const long long expired = now - lifetimeSeconds;
    // An expired answer no longer stands for the request: the id is free again.
    sql << "DELETE FROM request_answers WHERE player_id = :p AND request_id = :r AND created_at <= :e",
        soci::use(key.playerId), soci::use(key.requestId), soci::use(expired);
    long long claimed = 0;
    soci::indicator inserted = soci::i_null;
    sql << "INSERT INTO request_answers (player_id, request_id, operation, body_hash, answer, created_at) "
           "VALUES (:p, :r, :o, :h, '', :t) ON CONFLICT (player_id, request_id) DO NOTHING RETURNING created_at",
        soci::use(key.playerId), soci::use(key.requestId), soci::use(key.operation), soci::use(key.bodyHash),
        soci::use(at), soci::into(claimed, inserted);
    // RETURNING yields a row only when the insert took place; on a conflict there is none, and the
    // earlier request's row is read instead.
    if (sql.got_data() && inserted == soci::i_ok) return std::nullopt;

    auto stored = ReadAnswer(sql, key, expired);
    // Gone between the two statements (swept, or its request rolled back): claim it afresh.
    if (!stored) throw RetryTransaction{};
    return stored;
}

std::optional<nlohmann::json> FindAnswer(soci::session& sql, const RequestKey& key, std::int64_t now,
                                         std::int64_t lifetimeSeconds) {
    return ReadAnswer(sql, key, now - lifetimeSeconds);
}

void StoreAnswer(soci::session& sql, const RequestKey& key, const nlohmann::json& data) {
    // Even a null result dumps as the text "null", so a stored answer is never mistaken for an
    // open claim. Invalid UTF-8 is replaced rather than thrown on.
    const std::string answer = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Without a row from ClaimRequest this updates nothing and reports no error.
    sql << "UPDATE request_answers SET answer = :a WHERE player_id = :p AND request_id = :r", soci::use(answer),
        soci::use(key.playerId), soci::use(key.requestId);
}

long long ForgetExpiredAnswers(soci::session& sql, std::int64_t now, std::int64_t lifetimeSeconds) {
    const long long expired = now - lifetimeSeconds;
    // Covers the rows of every player, with the same bound as ClaimRequest.
    soci::statement sweep = (sql.prepare << "DELETE FROM request_answers WHERE created_at <= :e", soci::use(expired));
    sweep.execute(true);
    return sweep.get_affected_rows();
}

}  // namespace services::backend
