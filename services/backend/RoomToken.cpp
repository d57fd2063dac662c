/*
 * Answers both token operations through one helper; they differ only in the audience signed into
 * the token, next to the caller's player id and the expiry.
 */
#include "services/backend/RoomToken.h"

#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"

namespace services::backend {

namespace {

nlohmann::json TokenFor(const char* audience, const Call& call) {
    // Computed once, so the expiry told to the client is exactly the one that was signed.
    const std::int64_t expiresAt = NowSeconds() + call.settings.roomTokenLifetimeSeconds;
    const std::string token = SignPlayerToken(call.settings.tokenKey, {audience, call.playerId, expiresAt});
    return {{"token", token}, {"playerId", call.playerId}, {"expiresAt", expiresAt}};
}

nlohmann::json GetRoomServiceToken(Call& call, soci::session&) { return TokenFor(kRelayAudience, call); }
nlohmann::json GetChatToken(Call& call, soci::session&) { return TokenFor(kChatAudience, call); }

}  // namespace

void AddRoomTokenOperations(OperationTable& table) {
    table[op::GetRoomServiceToken] = {true, Access::Read, GetRoomServiceToken};
    table[op::GetChatToken] = {true, Access::Read, GetChatToken};
}

}  // namespace services::backend
