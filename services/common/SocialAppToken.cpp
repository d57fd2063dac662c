/*
 * Issues and checks tokens through the player token functions, with a fixed audience and the fixed
 * player id "backend"; verification checks the audience, not that id.
 */
#include "services/common/SocialAppToken.h"

#include "services/common/PlayerToken.h"

namespace services {

std::string SignSocialAppToken(std::string_view tokenKey, std::int64_t now, std::int64_t lifetimeSeconds) {
    return SignPlayerToken(tokenKey, {kSocialAppAudience, "backend", now + lifetimeSeconds});
}

bool VerifySocialAppToken(std::string_view tokenKey, std::string_view token, std::int64_t now) {
    return VerifyPlayerToken(tokenKey, token, kSocialAppAudience, now).has_value();
}

}  // namespace services
