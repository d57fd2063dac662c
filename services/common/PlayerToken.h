#pragma once
// The token with which a player proves its back-end identity to the other
// servers (the room service, the chat): the back-end signs it, they check it
// with the same key and learn the player id without asking the back-end.
//
// Form: base64url(payload) "." base64url(HMAC-SHA256(key, payload)), where the
// payload is "1|AUDIENCE|PLAYER_ID|EXPIRES_AT" (unix seconds). The audience
// keeps a token for the chat from being accepted by the room service. Player
// ids never contain "|" (the back-end makes them from hex digits).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services {

struct PlayerTokenClaims {
    std::string audience;
    std::string playerId;
    std::int64_t expiresAt = 0;
};

std::string SignPlayerToken(std::string_view key, const PlayerTokenClaims& claims);

// The claims of a token that key signed for audience and that has not expired at now; nullopt otherwise.
std::optional<PlayerTokenClaims> VerifyPlayerToken(std::string_view key, std::string_view token,
                                                   std::string_view audience, std::int64_t now);

// The signing key: the setting BACTERIA_TOKEN_KEY when it is set, else the file
// token.key in dataDir, made with 32 random bytes and mode 0600 on first use.
// Throws std::runtime_error when neither can be had.
std::string LoadOrCreateTokenKey(const std::string& dataDir);

}  // namespace services
