#pragma once
// The app token: with it a server of ours (the back-end) reads the social
// network's graph of any person who signed in to the game, as a network
// lets a game's own servers do. It is a player token (PlayerToken.h) of the
// audience "social-app", so only a holder of the servers' token key can make
// one, and it expires within minutes.
#include <cstdint>
#include <string>
#include <string_view>

namespace services {

inline constexpr const char* kSocialAppAudience = "social-app";

std::string SignSocialAppToken(std::string_view tokenKey, std::int64_t now, std::int64_t lifetimeSeconds = 300);
bool VerifySocialAppToken(std::string_view tokenKey, std::string_view token, std::int64_t now);

}  // namespace services
