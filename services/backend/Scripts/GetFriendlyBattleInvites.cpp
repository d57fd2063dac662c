// "GetFriendlyBattleInvites": the caller's friendly-battle invitations that
// have not expired, newest first. No argument. Answers {"invitesIn",
// "invitesOut"}, each a text holding the JSON of {"invites": [{"PlayFabId":
// the other player's id, "Time": "2026-12-25T13:05:00Z"}, ...]}: the game reads
// a JSON document inside each text.
#include "services/backend/Friends.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/common/Clock.h"

namespace services::backend {

namespace {

// The invitations where the caller is in column mine, naming the player of column theirs.
std::string InvitesText(soci::session& sql, const std::string& playerId, const char* mine, const char* theirs,
                        long long after) {
    soci::rowset<soci::row> rows =
        (sql.prepare << "SELECT " << theirs << ", sent_at FROM friendly_battle_invites WHERE " << mine
                     << " = :p AND sent_at > :t ORDER BY sent_at DESC, " << theirs,
         soci::use(playerId), soci::use(after));
    nlohmann::json invites = nlohmann::json::array();
    for (const soci::row& row : rows)
        invites.push_back({{"PlayFabId", row.get<std::string>(0)}, {"Time", UtcTimeText(row.get<long long>(1))}});
    return nlohmann::json{{"invites", invites}}.dump();
}

}  // namespace

nlohmann::json GetFriendlyBattleInvites(Call& call, const nlohmann::json&, soci::session& sql) {
    const long long after = NowSeconds() - call.settings.friendlyBattleInviteSeconds;
    return {{"invitesIn", InvitesText(sql, call.playerId, "receiver_id", "sender_id", after)},
            {"invitesOut", InvitesText(sql, call.playerId, "sender_id", "receiver_id", after)}};
}

}  // namespace services::backend
