#pragma once
// Friends: the friend list with its tags (operations) and the relation
// helpers the friend scripts share (services/backend/Scripts/).
//
// A relation between two players is two rows of friendships, one per side,
// always written together. Its status is the server's and alone decides what a
// script may do next: "request_to" on the sender's side and "request_from" on
// the receiver's while a request waits, "friend" on both once it is accepted.
// Tags are each side's own list of texts: the scripts set them with the status,
// and a player may rewrite the tags of its own side (SetFriendTags) without
// touching the other side or the status. So whatever a client writes into its
// tags, it can neither accept a request it never got nor change the other side.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

void AddFriendOperations(OperationTable& table);

inline constexpr const char* kRequestTo = "request_to";
inline constexpr const char* kRequestFrom = "request_from";
inline constexpr const char* kFriend = "friend";

// The status of playerId's side of its relation with otherId, nullopt when they have none.
std::optional<std::string> RelationStatus(soci::session& sql, const std::string& playerId, const std::string& otherId);

// Reads the other player's id from the script argument's field and checks it: the
// caller's own id and an id of no player end the script with "CannotBefriendSelf" and
// "PlayerNotFound".
std::string OtherPlayerOf(const Call& call, const nlohmann::json& argument, const char* field, soci::session& sql);

// Makes both sides of a new relation, each tagged with its status. False when a side
// exists already (a concurrent script made it): the caller runs again.
bool InsertRelation(soci::session& sql, const std::string& playerId, const std::string& status,
                    const std::string& otherId, const std::string& otherStatus);

// Moves playerId's side of the relation from status `from` to `to`, its tags becoming [to].
// False when that side is not in status `from` (a concurrent script changed it).
bool ChangeRelationStatus(soci::session& sql, const std::string& playerId, const std::string& otherId,
                          const std::string& from, const std::string& to);

// Removes both sides of a relation and the friendly-battle invitations between the two.
void DeleteRelation(soci::session& sql, const std::string& playerId, const std::string& otherId);

// How many relations (of any status) the player has.
long long RelationCount(soci::session& sql, const std::string& playerId);

// A time as the friendly-battle records carry it: "2026-12-25T13:05:00Z".
std::string UtcTimeText(std::int64_t unixSeconds);

// The most relations one player may have: the friend list stays one bounded answer, and
// nobody can fill another player's list without end.
inline constexpr long long kMaxRelations = 1000;

}  // namespace services::backend
