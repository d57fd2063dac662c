#pragma once
// What every operation of the back-end's HTTP API shares: the error codes a
// client can meet, the call an operation receives, and the readers that check
// a request body's fields before anything uses them.
//
// An operation reads its fields through Require*/Optional*: a missing field or
// one of the wrong type ends the call with InvalidRequest before the operation
// has changed anything. Unknown fields are ignored, so a newer client can talk
// to an older server.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

#include "services/backend/SocialNetworkAddress.h"
#include "services/backend/ServicePorts.h"
#include "services/common/Database.h"

namespace services::backend {

enum class ErrorCode : int {
    InvalidRequest = 1000,
    AccountNotFound = 1001,
    AccountBanned = 1002,
    TicketMissing = 1003,
    TicketUnknown = 1004,
    TicketExpired = 1005,
    UnknownOperation = 1006,
    BodyTooLarge = 1007,
    InvalidDisplayName = 1008,
    UnknownScript = 1009,
    MethodNotAllowed = 1010,
    PlayerNotFound = 1011,
    // The catalog, purchases and content.
    ItemNotFound = 1020,
    PriceMismatch = 1021,
    ItemAlreadyOwned = 1022,
    InsufficientFunds = 1023,
    ContentNotFound = 1024,
    // Statistics, leaderboards, profiles, user data and devices.
    StatisticsNotPlausible = 1030,
    UnknownStatistic = 1031,
    NoMatchToScore = 1032,
    NotInFriendList = 1033,
    InvalidUserData = 1034,
    UserDataFull = 1035,
    InvalidAvatarUrl = 1036,
    DeviceLinkedElsewhere = 1037,
    DeviceNotLinked = 1038,
    // The social network.
    SocialTokenInvalid = 1040,
    SocialNetworkUnavailable = 1041,
    SocialIdentityLinkedElsewhere = 1042,
    AccountLinkedToOtherIdentity = 1043,
    SocialPermissionMissing = 1044,
    // Online matches as the room service recorded them.
    ServiceTokenInvalid = 1050,
    MatchNotRecorded = 1051,
    ResultMismatch = 1052,
    ResultAlreadyClaimed = 1053,
    NotInMatch = 1054,
    InternalError = 1500,
};

const char* NameOf(ErrorCode code);
int HttpStatusOf(ErrorCode code);

// Thrown by an operation to answer with an error; the operation's transaction is rolled back.
class ApiError : public std::runtime_error {
public:
    ApiError(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
    ErrorCode code() const { return code_; }

private:
    ErrorCode code_;
};

// Thrown by an operation that met a concurrent change it cannot settle inside its transaction:
// the transaction is rolled back and the operation runs again from the start (a few times at most).
struct RetryTransaction {};

struct BackendSettings {
    std::int64_t ticketLifetimeSeconds = 24 * 60 * 60;
    std::int64_t roomTokenLifetimeSeconds = 60 * 60;
    // Coins a new account starts with, credited through the ledger like every other movement.
    std::int64_t startingBalance = 500;
    // How long a friendly-battle invitation stays open.
    std::int64_t friendlyBattleInviteSeconds = 10 * 60;
    // A match against the computer pays at most once in this many seconds: no real match is
    // shorter, so a client asking faster is asking for matches that were not played.
    std::int64_t minMatchSeconds = 30;
    // The store's rewarded video pays at most once in this many seconds.
    std::int64_t videoCooldownSeconds = 120;
    // Files served under /content/KEY; empty serves none.
    std::string contentDir;
    // Signs the tokens of the room service and the chat; never logged.
    std::string tokenKey;
    // Where the social network answers (set once it runs; shared by every copy of these settings).
    std::shared_ptr<SocialNetworkAddress> socialNetwork = std::make_shared<SocialNetworkAddress>();
    // The other services of this process, announced in title data; shared by every copy of these settings.
    std::shared_ptr<ServicePorts> servicePorts = std::make_shared<ServicePorts>();
};

struct Call {
    const nlohmann::json& body;
    const BackendSettings& settings;
    // The signed-in player, set from the ticket before the operation runs (empty for the sign-ins).
    std::string playerId;
    // Made by the server for every request; written into each ledger row the request causes.
    std::string requestId;
    // "http://HOST:PORT" (or "https://...") by which the client reached this server (from its Host header), for
    // answers that hand out addresses of the server's own.
    std::string origin;
    // What the operation's preparation learned before its transaction began (see Operation).
    nlohmann::json checked = nullptr;
};

struct Operation {
    bool needsTicket = true;
    // Read-only operations run beside the writers (see Database).
    Access access = Access::Write;
    // Runs inside the operation's one transaction and returns the answer's "data".
    std::function<nlohmann::json(Call&, soci::session&)> run;
    // Optional: runs before the transaction, with the caller's player id known, for what must not
    // hold the database while it waits (asking the social network); its answer becomes
    // Call::checked. It throws ApiError to refuse the call.
    std::function<nlohmann::json(const Call&, Database&)> prepare = nullptr;
};

using OperationTable = std::map<std::string, Operation, std::less<>>;

// Field readers: each throws ApiError(InvalidRequest) naming the field when it is absent or of the wrong type.
std::string RequireString(const nlohmann::json& body, std::string_view field, std::size_t maxLength);
std::optional<std::string> OptionalString(const nlohmann::json& body, std::string_view field, std::size_t maxLength);
bool OptionalBool(const nlohmann::json& body, std::string_view field, bool fallback);
std::int64_t OptionalInt(const nlohmann::json& body, std::string_view field, std::int64_t fallback, std::int64_t min,
                         std::int64_t max);
std::int64_t RequireInt(const nlohmann::json& body, std::string_view field, std::int64_t min, std::int64_t max);

}  // namespace services::backend
