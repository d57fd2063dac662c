// "SendFriendlyBattleRequest": invites a friend to a friendly battle.
// Argument {"friendId": id}. The invitation is recorded once per sender and
// receiver (sending again renews it) and is seen by both players until it is
// older than the invitation lifetime. Only friends can be invited.
#include "services/backend/Friends.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/common/Clock.h"

namespace services::backend {

nlohmann::json SendFriendlyBattleRequest(Call& call, const nlohmann::json& argument, soci::session& sql) {
    const std::string friendId = OtherPlayerOf(call, argument, "friendId", sql);
    if (RelationStatus(sql, call.playerId, friendId) != kFriend)
        throw ScriptFailure("NotFriends", "only friends can be invited to a friendly battle");
    const long long now = NowSeconds();
    const long long expired = now - call.settings.friendlyBattleInviteSeconds;
    sql << "DELETE FROM friendly_battle_invites WHERE sender_id = :p AND sent_at <= :t", soci::use(call.playerId),
        soci::use(expired);
    sql << "INSERT INTO friendly_battle_invites (sender_id, receiver_id, sent_at) VALUES (:s, :r, :t) "
           "ON CONFLICT (sender_id, receiver_id) DO UPDATE SET sent_at = excluded.sent_at",
        soci::use(call.playerId), soci::use(friendId), soci::use(now);
    return {{"friendId", friendId}, {"Time", UtcTimeText(now)}};
}

}  // namespace services::backend
