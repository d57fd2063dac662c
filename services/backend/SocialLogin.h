#pragma once
// The back-end's side of the social network: signing in with the network's
// access token, linking an identity to the signed-in account, the friends who
// play (added to the friend list, tagged "friend_fb") and the like check of
// the like reward. Every identity comes from the network's own answer about
// the token (SocialNetwork.h), never from the client.
//
// An identity reaches one account and an account has at most one identity
// (table social_links). Moving a device to the identity's account is the
// client's sign-in with the token after unlinking its device: the account it
// reaches keeps everything it holds, and the account left behind stays on the
// server.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

void AddSocialOperations(OperationTable& table);

std::optional<std::string> LinkedSocialId(soci::session& sql, const std::string& playerId);
std::optional<std::string> PlayerOfSocialId(soci::session& sql, const std::string& socialId);

// GetFriendsList's preparation: the social ids of the caller's friends who play, when the
// request includes them and the caller has an identity ({"socialFriends": [...]}); a network
// that does not answer leaves them out rather than failing the list.
nlohmann::json PrepareSocialFriends(const Call& call, Database& db);
// Appends to friends the players whose identities call.checked names and who are not listed yet.
void AppendSocialFriends(const Call& call, soci::session& sql, nlohmann::json& friends);

// The like reward's preparation: {"socialId", "liked"} of the caller's identity, or {} without
// one; "liked" is null when the network did not answer.
nlohmann::json PrepareLikeCheck(const Call& call, Database& db);

}  // namespace services::backend
