// "AcceptFriendRequest": accepts a friend request the caller received.
// Argument {"userId": the sender's id}. Both sides become "friend". Refused
// when the caller has received no request from that player (a request the
// caller sent itself cannot be accepted by the caller).
#include "services/backend/Friends.h"
#include "services/backend/Scripts/Scripts.h"

namespace services::backend {

nlohmann::json AcceptFriendRequest(Call& call, const nlohmann::json& argument, soci::session& sql) {
    const std::string sender = OtherPlayerOf(call, argument, "userId", sql);
    const auto status = RelationStatus(sql, call.playerId, sender);
    if (status == kFriend) throw ScriptFailure("AlreadyFriends", "the two players are friends already");
    if (status != kRequestFrom) throw ScriptFailure("FriendRequestNotFound", "this player has sent you no friend request");
    if (!ChangeRelationStatus(sql, call.playerId, sender, kRequestFrom, kFriend) ||
        !ChangeRelationStatus(sql, sender, call.playerId, kRequestTo, kFriend))
        throw RetryTransaction{};
    return {{"friendPlayerId", sender}, {"status", kFriend}};
}

}  // namespace services::backend
