#pragma once
// Accounts and sessions: the device sign-in (which can create the account), the
// session tickets every other call carries, the account info, the display name
// and the player profile.
//
// A device id is a secret of the device (whoever has it signs in as its
// player), so, like a ticket, it is stored only as a hash.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

void AddAccountOperations(OperationTable& table);

// Signs playerId in: a new session ticket, the sign-in time, and the sign-in's answer
// (playerId, sessionTicket, ticketExpiresAt, newlyCreated, playerProfile). Throws ApiError for an
// account that is gone (AccountNotFound) or banned.
nlohmann::json StartSession(Call& call, soci::session& sql, const std::string& playerId, bool created);

// The player a ticket belongs to; throws ApiError for a missing, unknown or expired
// ticket, and for a ticket of an account that has been banned since.
std::string PlayerOfTicket(soci::session& sql, std::string_view ticket, std::int64_t now);

// The device id of a sign-in or link request, checked: 16 to 256 printable characters, no spaces.
std::string CheckedDeviceId(const nlohmann::json& body);
// What the devices table keeps of a device id.
std::string DeviceHash(std::string_view deviceId);

// Why name cannot be a display name, or nullopt when it can: 1 to 16 characters
// from ASCII letters, digits, space, "-", "|", "(" and ")", not starting or ending with a space.
std::optional<std::string> DisplayNameProblem(std::string_view name);

// Why url cannot be an avatar address, or nullopt when it can: empty (the default icon), an
// http(s) address, or a content key of the back-end (see Content.h), such as "icon_3.png".
std::optional<std::string> AvatarUrlProblem(std::string_view url);

struct AccountRecord {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
    std::int64_t createdAt = 0;
    std::int64_t lastLoginAt = 0;
    bool banned = false;
    std::int64_t balance = 0;
};

std::optional<AccountRecord> FindAccount(soci::session& sql, const std::string& playerId);

// Bans or lets back a player; a ban also ends the player's sessions. False when no such player.
bool SetBanned(soci::session& sql, const std::string& playerId, bool banned);

}  // namespace services::backend
