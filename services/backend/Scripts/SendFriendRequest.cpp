// "SendFriendRequest": asks another player for friendship. Argument
// {"receiver": player id}. Both sides of the new relation are written: the
// sender's entry is tagged "request_to", the receiver's "request_from".
// Refused (changing nothing) for the sender itself, an unknown player, a
// player with whom any relation exists already (a waiting request in either
// direction, or a friendship), and a full friend list on either side.
#include "services/backend/Friends.h"
#include "services/backend/Scripts/Scripts.h"

namespace services::backend {

nlohmann::json SendFriendRequest(Call& call, const nlohmann::json& argument, soci::session& sql) {
    const std::string receiver = OtherPlayerOf(call, argument, "receiver", sql);
    if (const auto status = RelationStatus(sql, call.playerId, receiver)) {
        if (*status == kFriend) throw ScriptFailure("AlreadyFriends", "the two players are friends already");
        throw ScriptFailure("FriendRequestExists", *status == kRequestTo
                                                       ? "a friend request to this player is waiting already"
                                                       : "this player has asked you already; accept that request");
    }
    if (RelationCount(sql, call.playerId) >= kMaxRelations || RelationCount(sql, receiver) >= kMaxRelations)
        throw ScriptFailure("FriendListFull", "a friend list holds at most 1000 players");
    // The receiver may be sending a request to this player at the same moment; the one that
    // comes second finds the other's rows and runs again, to be refused above.
    if (!InsertRelation(sql, call.playerId, kRequestTo, receiver, kRequestFrom)) throw RetryTransaction{};
    return {{"friendPlayerId", receiver}, {"status", kRequestTo}};
}

}  // namespace services::backend
