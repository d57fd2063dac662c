/*
 * Keeps small named texts for each player in user_data, one row per player and key, and answers
 * the operations that read and change them. A read may name another player and then sees only
 * public rows; a write goes to the caller's own rows, because its player id comes from the call
 * and not from the body. An update checks its whole request before touching the table, then
 * deletes, then writes, and counts the player's keys last.
 */
#include "services/backend/UserData.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "services/backend/Accounts.h"
#include "services/common/Clock.h"

namespace services::backend {

namespace {

constexpr std::size_t kMaxPlayerIdLength = 64;

// The lambda takes unsigned char because std::isalnum is undefined for negative values, which
// bytes above 127 can be in a plain char.
void CheckKey(const std::string& key) {
    const auto keyChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; };
    if (key.empty() || key.size() > kMaxUserDataKeyLength || !std::all_of(key.begin(), key.end(), keyChar))
        throw ApiError(ErrorCode::InvalidUserData,
                       "a user-data key has 1 to 64 letters, digits, \"_\", \"-\" or \".\"");
}

// The keys of a list field (absent: none), each checked.
std::set<std::string> KeyList(const nlohmann::json& body, const char* field, std::size_t maxCount) {
    // The set drops repeated keys, but the limit applies to the list as sent: with a limit of 16,
    // a list of 17 copies of one key is refused.
    std::set<std::string> keys;
    const auto list = body.find(field);
    if (list == body.end() || list->is_null()) return keys;
    if (!list->is_array() || list->size() > maxCount)
        throw ApiError(ErrorCode::InvalidRequest, "field \"" + std::string(field) + "\" must be a list of at most " +
                                                      std::to_string(maxCount) + " keys");
    for (const auto& key : *list) {
        if (!key.is_string()) throw ApiError(ErrorCode::InvalidRequest, "field \"" + std::string(field) + "\" lists texts");
        CheckKey(key.get<std::string>());
        keys.insert(key.get<std::string>());
    }
    return keys;
}

nlohmann::json GetUserData(Call& call, soci::session& sql) {
    const std::string playerId = OptionalString(call.body, "playerId", kMaxPlayerIdLength).value_or(call.playerId);
    const std::set<std::string> wanted = KeyList(call.body, "keys", static_cast<std::size_t>(kMaxUserDataKeys));
    // The lookup tells an unknown id from a player who has nothing public, which would otherwise
    // both give empty data. The caller's own id skips it.
    if (playerId != call.playerId && !FindAccount(sql, playerId))
        throw ApiError(ErrorCode::PlayerNotFound, "no player has this id");
    // Another player's private keys are not there for the caller at all.
    const int onlyPublic = playerId == call.playerId ? 0 : 1;
    soci::rowset<soci::row> rows =
        (sql.prepare << "SELECT data_key, data_value, is_public, updated_at FROM user_data "
                        "WHERE player_id = :p AND (is_public = 1 OR :o = 0) ORDER BY data_key",
         soci::use(playerId), soci::use(onlyPublic));
    nlohmann::json data = nlohmann::json::object();
    for (const soci::row& row : rows) {
        const std::string key = row.get<std::string>(0);
        // An empty set means no filter, so "keys": [] returns everything, unlike in GetTitleData.
        // A wanted key that is missing or hidden is simply absent from the answer.
        if (!wanted.empty() && !wanted.count(key)) continue;
        data[key] = {{"value", row.get<std::string>(1)},
                     {"permission", row.get<int>(2) ? "Public" : "Private"},
                     {"lastUpdated", row.get<long long>(3)}};
    }
    return {{"playerId", playerId}, {"data", data}};
}

int PermissionOf(const nlohmann::json& body) {
    std::string permission = OptionalString(body, "permission", 16).value_or("Private");
    std::transform(permission.begin(), permission.end(), permission.begin(), [](unsigned char c) { return std::tolower(c); });
    if (permission != "public" && permission != "private")
        throw ApiError(ErrorCode::InvalidRequest, "field \"permission\" must be \"Public\" or \"Private\"");
    return permission == "public" ? 1 : 0;
}

nlohmann::json UpdateUserData(Call& call, soci::session& sql) {
    // One permission covers all keys written by the call. Without the field it is private, so
    // rewriting a public key without naming "permission" makes it private; keys the update does
    // not write keep theirs.
    const int isPublic = PermissionOf(call.body);
    std::set<std::string> removed = KeyList(call.body, "keysToRemove", kMaxUserDataKeysPerUpdate);
    std::map<std::string, std::string> written;
    if (const auto data = call.body.find("data"); data != call.body.end() && !data->is_null()) {
        if (!data->is_object() || data->size() > kMaxUserDataKeysPerUpdate)
            throw ApiError(ErrorCode::InvalidUserData, "field \"data\" must be an object of at most 16 keys");
        for (const auto& [key, value] : data->items()) {
            // Checked before the null test, so a key that is only to be removed must be well
            // formed too.
            CheckKey(key);
            // A null value removes its key.
            if (value.is_null()) {
                removed.insert(key);
                continue;
            }
            // The length counts bytes, not characters, so text outside ASCII reaches the limit
            // sooner. get_ref measures the value without copying it.
            if (!value.is_string() || value.get_ref<const std::string&>().size() > kMaxUserDataValueLength)
                throw ApiError(ErrorCode::InvalidUserData, "user-data value of \"" + key + "\" must be a text of at most 4096 bytes");
            written[key] = value.get<std::string>();
        }
    }
    if (written.empty() && removed.empty())
        throw ApiError(ErrorCode::InvalidRequest, "the update names no key in \"data\" or \"keysToRemove\"");
    // Deleting comes first, so a key named both in "keysToRemove" and with a text in "data" ends
    // up stored with the new text. It also frees room before the count below: a player with 64
    // keys can swap one for another in a single update.
    for (const std::string& key : removed)
        sql << "DELETE FROM user_data WHERE player_id = :p AND data_key = :k", soci::use(call.playerId), soci::use(key);
    // Taken once, so all keys of one update carry the same time.
    const long long now = NowSeconds();
    for (const auto& [key, value] : written)
        sql << "INSERT INTO user_data (player_id, data_key, data_value, is_public, updated_at) VALUES (:p, :k, :v, :u, :t) "
               "ON CONFLICT (player_id, data_key) DO UPDATE SET data_value = excluded.data_value, "
               "is_public = excluded.is_public, updated_at = excluded.updated_at",
            soci::use(call.playerId), soci::use(key), soci::use(value), soci::use(isPublic), soci::use(now);
    long long keys = 0;
    sql << "SELECT COUNT(*) FROM user_data WHERE player_id = :p", soci::use(call.playerId), soci::into(keys);
    // Counted after the writes, inside the transaction: a refusal here undoes them all.
    if (keys > kMaxUserDataKeys)
        throw ApiError(ErrorCode::UserDataFull, "a player keeps at most 64 user-data keys; remove some first");
    // These are the numbers of distinct keys the request named; a removed key counts even if no
    // row existed for it.
    return {{"written", written.size()}, {"removed", removed.size()}};
}

}  // namespace

// The access kind matches what each handler does with the database: GetUserData only selects,
// while UpdateUserData deletes and inserts.
void AddUserDataOperations(OperationTable& table) {
    table[op::GetUserData] = {true, Access::Read, GetUserData};
    table[op::UpdateUserData] = {true, Access::Write, UpdateUserData};
}

}  // namespace services::backend
