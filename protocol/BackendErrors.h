#pragma once
// The back-end's error codes, as a client meets them in {"error": {"code", "name", ...}}.
// Installed clients decide by these numbers and the server's logs speak of these names, so a
// code or a name once given is never changed or reused; a new error takes a new number.
#include <array>
#include <optional>
#include <string_view>

namespace protocol::backend {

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
    RequestIdReused = 1012,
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

struct ErrorInfo {
    ErrorCode code;
    std::string_view name;
    int httpStatus;
};

// Every code with its name and the HTTP status it is answered with, in the order of the numbers.
extern const std::array<ErrorInfo, 38> kErrors;

const char* NameOf(ErrorCode code);
int HttpStatusOf(ErrorCode code);
// The code a number stands for; nullopt for a number the back-end does not give.
std::optional<ErrorCode> ErrorCodeOf(int number);

// The codes that say a session ticket no longer signs anyone in (banned since the sign-in,
// missing, unknown, expired): a client holding such a ticket must sign in again.
bool RefusesTicket(ErrorCode code);

}  // namespace protocol::backend
