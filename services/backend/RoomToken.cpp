#include "services/backend/RoomToken.h"

#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"

namespace services::backend {

namespace {

nlohmann::json GetRoomServiceToken(Call& call, soci::session&) {
    const std::int64_t expiresAt = NowSeconds() + call.settings.roomTokenLifetimeSeconds;
    const std::string token = SignPlayerToken(call.settings.tokenKey, {kRelayAudience, call.playerId, expiresAt});
    return {{"token", token}, {"playerId", call.playerId}, {"expiresAt", expiresAt}};
}

}  // namespace

void AddRoomTokenOperations(OperationTable& table) { table["GetRoomServiceToken"] = {true, Access::Read, GetRoomServiceToken}; }

}  // namespace services::backend
