/*
 * Signs players in by a social identity, links identities to accounts, and collects social friends
 * and page likes for other operations. The work comes in two steps: a prepare function asks the
 * social network before the operation's transaction and returns JSON, and the function inside the
 * transaction reads that from call.checked. The table social_links joins the two sides, and
 * linking keeps one row for each identity and each account.
 */
#include "services/backend/SocialLogin.h"

#include <algorithm>

#include "services/backend/Accounts.h"
#include "services/backend/Profiles.h"
#include "services/backend/SocialNetwork.h"
#include "services/backend/TitleData.h"
#include "services/common/Clock.h"
#include "services/common/ServerLog.h"

namespace services::backend {

namespace {

constexpr std::size_t kMaxTokenLength = 256;
// Used when the title data has no fb_page_id.
constexpr const char* kDefaultPageId = "1638295432156782";

bool Has(const std::vector<std::string>& scopes, const char* scope) {
    return std::find(scopes.begin(), scopes.end(), scope) != scopes.end();
}

// The social id is taken from the verified token, never from a field of the request, so a caller
// cannot simply name another person's identity. The database parameter is there only to fit the
// signature of a prepare step.
nlohmann::json IdentityOfToken(const Call& call, Database&) {
    const std::string token = RequireString(call.body, "accessToken", kMaxTokenLength);
    const SocialIdentity identity = VerifySocialToken(call.settings, token);
    if (!Has(identity.scopes, "public_profile"))
        throw ApiError(ErrorCode::SocialPermissionMissing, "the access token lacks the permission public_profile");
    return {{"socialId", identity.socialId}};
}

// Relies on IdentityOfToken having filled call.checked. An identity without a link is refused
// rather than given a new account.
nlohmann::json LoginWithFacebook(Call& call, soci::session& sql) {
    const std::string socialId = call.checked.at("socialId");
    const auto playerId = PlayerOfSocialId(sql, socialId);
    if (!playerId) throw ApiError(ErrorCode::AccountNotFound, "no account is linked to this social identity");
    nlohmann::json answer = StartSession(call, sql, *playerId, false);
    answer["socialId"] = socialId;
    return answer;
}

// The whole request is checked before the social network is asked about its token: a malformed
// request is the caller's fault (InvalidRequest), whatever the network would say.
nlohmann::json CheckedLinkRequest(const Call& call, Database& db) {
    OptionalBool(call.body, "forceLink", false);
    return IdentityOfToken(call, db);
}

// Without forceLink only a free identity and an unlinked account can be joined. Say account A
// holds S1 and account B holds S2: when A links S2, the call fails on A's own link first; with
// forceLink both old rows go, S2 belongs to A, and B is left without a link.
nlohmann::json LinkFacebookAccount(Call& call, soci::session& sql) {
    const std::string socialId = call.checked.at("socialId");
    const bool force = OptionalBool(call.body, "forceLink", false);
    const long long now = NowSeconds();
    const auto holder = PlayerOfSocialId(sql, socialId);
    // Repeating an existing link succeeds without a write, with or without forceLink.
    if (holder == call.playerId) return {{"linked", true}, {"socialId", socialId}, {"moved", false}};
    const auto own = LinkedSocialId(sql, call.playerId);
    if (own && !force)
        throw ApiError(ErrorCode::AccountLinkedToOtherIdentity,
                       "this account is linked to another social identity; link with forceLink to replace it");
    if (holder && !force)
        throw ApiError(ErrorCode::SocialIdentityLinkedElsewhere,
                       "this social identity signs in to another account; link with forceLink to move it here");
    // Both old rows must be gone before the insert, since a remaining one would make ON CONFLICT
    // DO NOTHING skip it.
    if (own) sql << "DELETE FROM social_links WHERE player_id = :p", soci::use(call.playerId);
    if (holder) sql << "DELETE FROM social_links WHERE social_id = :s", soci::use(socialId);
    // A statement object is used instead of a one-line query because the number of affected rows
    // is needed afterwards.
    soci::statement link = (sql.prepare << "INSERT INTO social_links (social_id, player_id, linked_at) VALUES (:s, :p, :t) "
                                           "ON CONFLICT DO NOTHING",
                            soci::use(socialId), soci::use(call.playerId), soci::use(now));
    link.execute(true);
    // Another link of the same identity or account got there first: decide again on what it wrote.
    if (link.get_affected_rows() != 1) throw RetryTransaction{};
    // True only when the identity was taken from another account; replacing just the caller's own
    // old link answers false.
    return {{"linked", true}, {"socialId", socialId}, {"moved", holder.has_value()}};
}

}  // namespace

std::optional<std::string> LinkedSocialId(soci::session& sql, const std::string& playerId) {
    std::string socialId;
    soci::indicator found = soci::i_null;
    sql << "SELECT social_id FROM social_links WHERE player_id = :p", soci::use(playerId), soci::into(socialId, found);
    // Both the missing row and a null column come out as no link.
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    return socialId;
}

std::optional<std::string> PlayerOfSocialId(soci::session& sql, const std::string& socialId) {
    std::string playerId;
    soci::indicator found = soci::i_null;
    sql << "SELECT player_id FROM social_links WHERE social_id = :s", soci::use(socialId), soci::into(playerId, found);
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    return playerId;
}

// Social friends are an extra to the friend list: when they are not asked for, when the caller has
// no link, or when the network fails, the result is empty and the request goes on.
nlohmann::json PrepareSocialFriends(const Call& call, Database& db) {
    if (!OptionalBool(call.body, "includeFacebookFriends", false)) return {};
    // This short read transaction ends before the network is asked, so no transaction stays open
    // while waiting for the answer.
    const auto socialId =
        db.InTransaction([&](soci::session& sql) { return LinkedSocialId(sql, call.playerId); }, Access::Read);
    if (!socialId) return {};
    try {
        return {{"socialFriends", SocialFriendsWhoPlay(call.settings, *socialId)}};
    } catch (const ApiError& error) {
        // Only an ApiError is turned into a warning; other exceptions still end the request.
        LogWarning("request " + call.requestId + " lists no friends from the social network: " + error.what());
        return {};
    }
}

// Adds to the list the caller has already filled, whose entries must carry friendPlayerId for the
// comparison below.
void AppendSocialFriends(const Call& call, soci::session& sql, nlohmann::json& friends) {
    const auto ids = call.checked.find("socialFriends");
    if (ids == call.checked.end() || !ids->is_array()) return;
    for (const auto& socialId : *ids) {
        const auto playerId = PlayerOfSocialId(sql, socialId.get<std::string>());
        // Skips identities that no account here is linked to, and the caller.
        if (!playerId || *playerId == call.playerId) continue;
        // A player who is already in the list keeps that entry and its status, so nobody appears a
        // second time as friend_fb.
        const bool listed = std::any_of(friends.begin(), friends.end(),
                                        [&](const nlohmann::json& entry) { return entry["friendPlayerId"] == *playerId; });
        if (listed) continue;
        soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT " << kProfileColumns
                         << " FROM accounts a JOIN player_statistics s ON s.player_id = a.player_id "
                            "WHERE a.player_id = :p",
             soci::use(*playerId));
        // The inner join gives no row for an account without statistics, and such a player is left
        // out.
        for (const soci::row& row : rows)
            friends.push_back({{"friendPlayerId", *playerId},
                               {"status", "friend_fb"},
                               {"tags", nlohmann::json::array({"friend_fb"})},
                               {"profile", ReadProfile(row, 0).profile}});
    }
}

// The result has three forms: an empty object when the player has no linked identity, the
// network's answer under liked, or a null liked when the network could not be asked. The null lets
// the script tell a failed check from a page that is not liked.
nlohmann::json PrepareLikeCheck(const Call& call, Database& db) {
    // The link and the page id are read together, and the transaction is over before
    // SocialLikesPage calls the network.
    const auto found = db.InTransaction([&](soci::session& sql) {
        return std::make_pair(LinkedSocialId(sql, call.playerId), ReadTitleDataValue(sql, "fb_page_id"));
    }, Access::Read);
    if (!found.first) return nlohmann::json::object();
    const std::string pageId = found.second.value_or(kDefaultPageId);
    nlohmann::json checked = {{"socialId", *found.first}, {"pageId", pageId}};
    try {
        checked["liked"] = SocialLikesPage(call.settings, *found.first, pageId);
    } catch (const ApiError& error) {
        LogWarning("request " + call.requestId + " cannot check the like: " + error.what());
        checked["liked"] = nullptr;
    }
    return checked;
}

void AddSocialOperations(OperationTable& table) {
    // Login is registered with false because it does not use call.playerId but finds the player
    // through the identity; linking changes the caller's own account and is registered with true.
    table[op::LoginWithFacebook] = {false, Access::Write, LoginWithFacebook, IdentityOfToken};
    table[op::LinkFacebookAccount] = {true, Access::Write, LinkFacebookAccount, CheckedLinkRequest};
}

}  // namespace services::backend
