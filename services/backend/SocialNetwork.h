#pragma once
// The back-end's questions to the social network (services/social, over
// HTTP): whose an access token is, which friends of a person play, and
// whether a person likes a page. A token a client hands over is never taken
// at its word: the identity always comes from the network's answer.
//
// Each question has a short time limit; no answer, or one that is not the
// network's, throws ApiError(SocialNetworkUnavailable), so a request never
// waits long on the network nor mistakes its silence for a "no".
#include <cstdint>
#include <string>
#include <vector>

#include "services/backend/Api.h"

namespace services::backend {

struct SocialIdentity {
    std::string socialId;
    std::vector<std::string> scopes;
    std::int64_t expiresAt = 0;
};

// The identity of a valid access token; throws ApiError(SocialTokenInvalid) for a forged,
// revoked or expired one.
SocialIdentity VerifySocialToken(const BackendSettings& settings, const std::string& accessToken);

// The social ids of the person's friends who have signed in to the game.
std::vector<std::string> SocialFriendsWhoPlay(const BackendSettings& settings, const std::string& socialId);

bool SocialLikesPage(const BackendSettings& settings, const std::string& socialId, const std::string& pageId);

}  // namespace services::backend
