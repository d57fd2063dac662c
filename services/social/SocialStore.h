#pragma once
// The social network's records and the rules on them, over the shared
// database (tables social_*): accounts with their names and password hashes,
// access and refresh tokens (kept as hashes), friendships, pages and likes.
// The HTTP service and the operator's command line both go through here, so
// an account made by either obeys the same rules.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <soci/soci.h>

namespace services::social {

// The three read permissions the game asks for, in its order.
inline const std::vector<std::string>& ReadPermissions() {
    static const std::vector<std::string> permissions = {"public_profile", "user_friends", "user_likes"};
    return permissions;
}

struct SocialAccount {
    std::string socialId;
    std::string name;
    std::string pictureUrl;
    std::int64_t createdAt = 0;
    std::int64_t appAuthorizedAt = 0;
};

// Why name cannot be an account's name, or nullopt: 1 to 32 ASCII letters, digits, spaces,
// "-", "_" and ".", not starting or ending with a space.
std::optional<std::string> AccountNameProblem(std::string_view name);
// Why password cannot be one: 6 to 128 bytes.
std::optional<std::string> PasswordProblem(std::string_view password);

// Makes an account; nullopt when the name (in any letter case) is taken. The name and password
// must have passed the checks above.
std::optional<SocialAccount> CreateAccount(soci::session& sql, const std::string& name, const std::string& password,
                                           int passwordIterations);
std::optional<SocialAccount> FindAccountById(soci::session& sql, const std::string& socialId);
std::optional<SocialAccount> FindAccountByName(soci::session& sql, const std::string& name);
// The account when the password is its own; nullopt for an unknown name or a wrong password.
std::optional<SocialAccount> CheckPassword(soci::session& sql, const std::string& name, const std::string& password);

struct IssuedTokens {
    std::string socialId;
    std::string accessToken;
    std::string refreshToken;
    std::int64_t expiresAt = 0;
    std::vector<std::string> scopes;
};

struct TokenLifetimes {
    std::int64_t accessSeconds = 60 * 60;
    std::int64_t refreshSeconds = 60 * 24 * 60 * 60;
};

// A new access token with its refresh token for scopes; marks the account as one that plays.
IssuedTokens IssueTokens(soci::session& sql, const std::string& socialId, const std::vector<std::string>& scopes,
                         const TokenLifetimes& lifetimes, std::int64_t now);
// A new access token from a refresh token that is known and not expired; the refresh token stays.
std::optional<IssuedTokens> RefreshTokens(soci::session& sql, const std::string& refreshToken,
                                          const TokenLifetimes& lifetimes, std::int64_t now);
void RevokeToken(soci::session& sql, const std::string& token);

struct TokenInfo {
    std::string socialId;
    std::vector<std::string> scopes;
    std::int64_t expiresAt = 0;
};
// The access token's owner and scopes while it is valid; nullopt for a forged, revoked,
// expired or refresh token.
std::optional<TokenInfo> CheckAccessToken(soci::session& sql, std::string_view token, std::int64_t now);

// Makes the friendship of two accounts (both sides); false when it exists already.
bool Befriend(soci::session& sql, const std::string& a, const std::string& b, std::int64_t now);
// The account's friends who have signed in to the game, by name.
std::vector<SocialAccount> FriendsWhoPlay(soci::session& sql, const std::string& socialId);

std::optional<std::string> PageName(soci::session& sql, const std::string& pageId);
bool Likes(soci::session& sql, const std::string& pageId, const std::string& socialId, std::int64_t* since = nullptr);
void Like(soci::session& sql, const std::string& pageId, const std::string& socialId, std::int64_t now);

}  // namespace services::social
