/*
 * Serves the friend list and its tags, and gives the friend scripts the queries that create, move
 * and delete a relation. GetFriendsList reads the caller's own rows of friendships, and
 * SetFriendTags rewrites the tags of one of them. The helpers check and write in one statement
 * where they can, and report through the affected row count whether the row was in the state they
 * expected. They open no transaction themselves: the two sides of a relation stay in step only if
 * the caller runs the helper calls of one change in a single transaction.
 */
#include "services/backend/Friends.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <tuple>

#include "services/backend/Accounts.h"
#include "services/backend/Profiles.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/backend/SocialLogin.h"
#include "services/common/Clock.h"

namespace services::backend {

namespace {

constexpr std::size_t kMaxPlayerIdLength = 64;
// The refusal text in CheckedTags spells out 8 and 32, so it has to change together with these two
// limits.
constexpr std::size_t kMaxTags = 8;
constexpr std::size_t kMaxTagLength = 32;

// The tags column holds a JSON list as text, so the status "friend" becomes ["friend"]. Dumping
// through the library keeps it parseable for GetFriendsList.
std::string TagsText(const std::string& tag) { return nlohmann::json::array({tag}).dump(); }

// One bad tag refuses the whole list. An empty list passes and clears the tags; duplicates are
// kept as sent, and so is the order.
nlohmann::json CheckedTags(const nlohmann::json& body) {
    const auto tags = body.find("tags");
    const char* shape = "field \"tags\" must list up to 8 tags of 1 to 32 letters, digits, \"_\" or \"-\"";
    if (tags == body.end() || !tags->is_array() || tags->size() > kMaxTags) throw ApiError(ErrorCode::InvalidRequest, shape);
    for (const auto& tag : *tags) {
        if (!tag.is_string()) throw ApiError(ErrorCode::InvalidRequest, shape);
        const auto& text = tag.get_ref<const std::string&>();
        // The parameter is unsigned char because std::isalnum is undefined for negative values,
        // which a plain char can hold for the bytes of non-ASCII text.
        const auto tagChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; };
        if (text.empty() || text.size() > kMaxTagLength || !std::all_of(text.begin(), text.end(), tagChar))
            throw ApiError(ErrorCode::InvalidRequest, shape);
    }
    return *tags;
}

nlohmann::json GetFriendsList(Call& call, soci::session& sql) {
    // The friends who play from the social network, asked before the transaction (PrepareSocialFriends).
    OptionalBool(call.body, "includeFacebookFriends", false);
    // The inner joins leave out a relation whose friend has no account or no statistics row.
    // Ordering by friend_id after created_at keeps the list stable when several relations were
    // made in the same second.
    soci::rowset<soci::row> rows =
        (sql.prepare << "SELECT f.friend_id, f.status, f.tags, " << kProfileColumns
                     << " FROM friendships f JOIN accounts a ON a.player_id = f.friend_id "
                        "JOIN player_statistics s ON s.player_id = f.friend_id "
                        "WHERE f.player_id = :p ORDER BY f.created_at, f.friend_id",
         soci::use(call.playerId));
    nlohmann::json friends = nlohmann::json::array();
    for (const soci::row& row : rows) {
        // The three friendships columns come first in the SELECT, so the profile columns start at
        // index 3. A column added before kProfileColumns must move that offset too.
        friends.push_back({{"friendPlayerId", row.get<std::string>(0)},
                           {"status", row.get<std::string>(1)},
                           {"tags", nlohmann::json::parse(row.get<std::string>(2))},
                           {"profile", ReadProfile(row, 3).profile}});
    }
    // The social friends go in after the stored ones, and the call receives the list built so far.
    AppendSocialFriends(call, sql, friends);
    return {{"friends", friends}};
}

nlohmann::json SetFriendTags(Call& call, soci::session& sql) {
    const std::string friendId = RequireString(call.body, "friendPlayerId", kMaxPlayerIdLength);
    const nlohmann::json tags = CheckedTags(call.body);
    const std::string text = tags.dump();
    // The WHERE clause names the caller as player_id, so only the caller's side can change. No row
    // matches when the two have no relation, and that becomes NotInFriendList instead of a silent
    // success.
    soci::statement update = (sql.prepare << "UPDATE friendships SET tags = :t WHERE player_id = :p AND friend_id = :f",
                              soci::use(text), soci::use(call.playerId), soci::use(friendId));
    update.execute(true);
    if (update.get_affected_rows() != 1)
        throw ApiError(ErrorCode::NotInFriendList, "the caller's friend list has no entry for this player");
    return {{"friendPlayerId", friendId}, {"tags", tags}};
}

}  // namespace

std::optional<std::string> RelationStatus(soci::session& sql, const std::string& playerId, const std::string& otherId) {
    std::string status;
    soci::indicator found = soci::i_null;
    sql << "SELECT status FROM friendships WHERE player_id = :p AND friend_id = :f", soci::use(playerId),
        soci::use(otherId), soci::into(status, found);
    // Both a missing row and a null status count as no relation.
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    return status;
}

std::string OtherPlayerOf(const Call& call, const nlohmann::json& argument, const char* field, soci::session& sql) {
    const std::string otherId = RequireString(argument, field, kMaxPlayerIdLength);
    // Compared before the account lookup, because the caller's own id would be found there and
    // pass.
    if (otherId == call.playerId) throw ScriptFailure("CannotBefriendSelf", "a player cannot be its own friend");
    if (!FindAccount(sql, otherId)) throw ScriptFailure("PlayerNotFound", "no player has this id");
    return otherId;
}

// A false on the second pass comes after the first side was already inserted, so the caller must
// roll back before it runs again, or a one-sided relation would remain.
bool InsertRelation(soci::session& sql, const std::string& playerId, const std::string& status,
                    const std::string& otherId, const std::string& otherStatus) {
    const long long now = NowSeconds();
    // std::tie builds tuples of references, so nothing is copied. For A asking B the passes are
    // (A, B, "request_to") and then (B, A, "request_from").
    for (const auto& [side, friendId, sideStatus] :
         {std::tie(playerId, otherId, status), std::tie(otherId, playerId, otherStatus)}) {
        const std::string tags = TagsText(sideStatus);
        soci::statement insert =
            (sql.prepare << "INSERT INTO friendships (player_id, friend_id, status, tags, created_at) "
                            "VALUES (:p, :f, :s, :t, :c) ON CONFLICT (player_id, friend_id) DO NOTHING",
             soci::use(side), soci::use(friendId), soci::use(sideStatus), soci::use(tags), soci::use(now));
        insert.execute(true);
        if (insert.get_affected_rows() != 1) return false;
    }
    return true;
}

// The old status in the WHERE clause makes this a compare-and-set: of two scripts moving the same
// side, one gets true and the other false. Only one side moves, so accepting a request takes a
// call for each side. Tags the player had chosen for this side are replaced.
bool ChangeRelationStatus(soci::session& sql, const std::string& playerId, const std::string& otherId,
                          const std::string& from, const std::string& to) {
    const std::string tags = TagsText(to);
    soci::statement update = (sql.prepare << "UPDATE friendships SET status = :s, tags = :t "
                                             "WHERE player_id = :p AND friend_id = :f AND status = :from",
                              soci::use(to), soci::use(tags), soci::use(playerId), soci::use(otherId), soci::use(from));
    update.execute(true);
    return update.get_affected_rows() == 1;
}

// Covers both directions, whichever player started the relation. Each id is bound twice under
// separate names, in the order of the placeholders. Deleting a relation that does not exist is no
// error.
void DeleteRelation(soci::session& sql, const std::string& playerId, const std::string& otherId) {
    sql << "DELETE FROM friendships WHERE (player_id = :a AND friend_id = :b) OR (player_id = :b2 AND friend_id = :a2)",
        soci::use(playerId), soci::use(otherId), soci::use(otherId), soci::use(playerId);
    sql << "DELETE FROM friendly_battle_invites WHERE (sender_id = :a AND receiver_id = :b) "
           "OR (sender_id = :b2 AND receiver_id = :a2)",
        soci::use(playerId), soci::use(otherId), soci::use(otherId), soci::use(playerId);
}

long long RelationCount(soci::session& sql, const std::string& playerId) {
    long long count = 0;
    sql << "SELECT COUNT(*) FROM friendships WHERE player_id = :p", soci::use(playerId), soci::into(count);
    return count;
}

// Works in UTC whatever the server's time zone: 0 gives "1970-01-01T00:00:00Z". gmtime_r fills the
// local struct instead of one shared between threads. A four-digit year makes 20 characters, well
// within the buffer.
std::string UtcTimeText(std::int64_t unixSeconds) {
    const std::time_t time = unixSeconds;
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void AddFriendOperations(OperationTable& table) {
    table[op::GetFriendsList] = {true, Access::Read, GetFriendsList, PrepareSocialFriends};
    table[op::SetFriendTags] = {true, Access::Write, SetFriendTags};
}

}  // namespace services::backend
