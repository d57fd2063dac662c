// "RemoveFriend": ends a relation of the caller, from either side and in any
// status: removes a friend, refuses a received request or withdraws a sent
// one. Argument {"userId": the other player's id}. Both sides go, with the
// friendly-battle invitations between the two. Refused when there is no
// relation.
#include "services/backend/Friends.h"
#include "services/backend/Scripts/Scripts.h"

namespace services::backend {

nlohmann::json RemoveFriend(Call& call, const nlohmann::json& argument, soci::session& sql) {
    const std::string other = OtherPlayerOf(call, argument, "userId", sql);
    if (!RelationStatus(sql, call.playerId, other))
        throw ScriptFailure("NotInFriendList", "this player is not in your friend list");
    DeleteRelation(sql, call.playerId, other);
    return {{"friendPlayerId", other}, {"removed", true}};
}

}  // namespace services::backend
