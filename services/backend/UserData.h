#pragma once
// User data: a player's own named texts (the hat the player wears is one,
// "Hat"). Each key is private (only its player reads it) or public (every
// signed-in player does). Keys, values and their number are bounded, so one
// player's data stays one small answer.
#include <cstddef>

#include "services/backend/Api.h"

namespace services::backend {

void AddUserDataOperations(OperationTable& table);

inline constexpr std::size_t kMaxUserDataKeyLength = 64;
inline constexpr std::size_t kMaxUserDataValueLength = 4096;
inline constexpr std::size_t kMaxUserDataKeysPerUpdate = 16;
inline constexpr long long kMaxUserDataKeys = 64;

}  // namespace services::backend
