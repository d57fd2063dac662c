#pragma once
// "GetRoomServiceToken" and "GetChatToken": the signed tokens with which the
// signed-in player joins the room service and the chat, which then know the
// player by the back-end's player id.
#include "services/backend/Api.h"

namespace services::backend {

// The audiences a player token can be made for.
inline constexpr const char* kRelayAudience = "relay";
inline constexpr const char* kChatAudience = "chat";

void AddRoomTokenOperations(OperationTable& table);

}  // namespace services::backend
