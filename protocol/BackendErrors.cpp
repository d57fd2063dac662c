/*
 * Holds the one table that ties a back-end error code to its name and HTTP status, and answers
 * lookups from it. NameOf, HttpStatusOf and ErrorCodeOf go through Find and differ in what they
 * give for a code the table lacks. RefusesTicket names its codes itself and does not read the
 * table. Nothing here changes after start-up.
 */
#include "protocol/BackendErrors.h"

#include <algorithm>

namespace protocol::backend {

// The size must equal the number of rows. One row too many does not compile, but a missing one
// does, and leaves a zeroed entry at the end.
const std::array<ErrorInfo, 38> kErrors = {{
    {ErrorCode::InvalidRequest, "InvalidRequest", 400},
    {ErrorCode::AccountNotFound, "AccountNotFound", 404},
    {ErrorCode::AccountBanned, "AccountBanned", 403},
    {ErrorCode::TicketMissing, "TicketMissing", 401},
    {ErrorCode::TicketUnknown, "TicketUnknown", 401},
    {ErrorCode::TicketExpired, "TicketExpired", 401},
    {ErrorCode::UnknownOperation, "UnknownOperation", 404},
    {ErrorCode::BodyTooLarge, "BodyTooLarge", 413},
    {ErrorCode::InvalidDisplayName, "InvalidDisplayName", 400},
    {ErrorCode::UnknownScript, "UnknownScript", 404},
    {ErrorCode::MethodNotAllowed, "MethodNotAllowed", 405},
    {ErrorCode::PlayerNotFound, "PlayerNotFound", 404},
    {ErrorCode::RequestIdReused, "RequestIdReused", 409},
    {ErrorCode::ItemNotFound, "ItemNotFound", 404},
    {ErrorCode::PriceMismatch, "PriceMismatch", 409},
    {ErrorCode::ItemAlreadyOwned, "ItemAlreadyOwned", 409},
    {ErrorCode::InsufficientFunds, "InsufficientFunds", 409},
    {ErrorCode::ContentNotFound, "ContentNotFound", 404},
    {ErrorCode::StatisticsNotPlausible, "StatisticsNotPlausible", 403},
    {ErrorCode::UnknownStatistic, "UnknownStatistic", 400},
    {ErrorCode::NoMatchToScore, "NoMatchToScore", 409},
    {ErrorCode::NotInFriendList, "NotInFriendList", 404},
    {ErrorCode::InvalidUserData, "InvalidUserData", 400},
    {ErrorCode::UserDataFull, "UserDataFull", 409},
    {ErrorCode::InvalidAvatarUrl, "InvalidAvatarUrl", 400},
    {ErrorCode::DeviceLinkedElsewhere, "DeviceLinkedElsewhere", 409},
    {ErrorCode::DeviceNotLinked, "DeviceNotLinked", 404},
    {ErrorCode::SocialTokenInvalid, "SocialTokenInvalid", 401},
    {ErrorCode::SocialNetworkUnavailable, "SocialNetworkUnavailable", 503},
    {ErrorCode::SocialIdentityLinkedElsewhere, "SocialIdentityLinkedElsewhere", 409},
    {ErrorCode::AccountLinkedToOtherIdentity, "AccountLinkedToOtherIdentity", 409},
    {ErrorCode::SocialPermissionMissing, "SocialPermissionMissing", 403},
    {ErrorCode::ServiceTokenInvalid, "ServiceTokenInvalid", 401},
    {ErrorCode::MatchNotRecorded, "MatchNotRecorded", 409},
    {ErrorCode::ResultMismatch, "ResultMismatch", 409},
    {ErrorCode::ResultAlreadyClaimed, "ResultAlreadyClaimed", 409},
    {ErrorCode::NotInMatch, "NotInMatch", 403},
    {ErrorCode::InternalError, "InternalError", 500},
}};

namespace {

// Scans the table from the front; the pointer leads into kErrors, so it stays valid, and is null
// for a code without a row.
const ErrorInfo* Find(ErrorCode code) {
    const auto found = std::find_if(kErrors.begin(), kErrors.end(), [code](const ErrorInfo& e) { return e.code == code; });
    return found == kErrors.end() ? nullptr : &*found;
}

}  // namespace

const char* NameOf(ErrorCode code) {
    const ErrorInfo* info = Find(code);
    // Every name in the table is a literal, so its view ends at a terminating zero.
    return info ? info->name.data() : "Unknown";
}

int HttpStatusOf(ErrorCode code) {
    const ErrorInfo* info = Find(code);
    return info ? info->httpStatus : 400;
}

// The cast is defined for any int because ErrorCode has int as its fixed underlying type. So 1012
// finds RequestIdReused, while 1013 matches no row and gives nullopt.
std::optional<ErrorCode> ErrorCodeOf(int number) {
    const ErrorInfo* info = Find(static_cast<ErrorCode>(number));
    return info ? std::optional<ErrorCode>(info->code) : std::nullopt;
}

// The HTTP status cannot decide this: SocialTokenInvalid is a 401 too but leaves the ticket alone,
// while AccountBanned is a 403 and still ends it.
bool RefusesTicket(ErrorCode code) {
    return code == ErrorCode::AccountBanned || code == ErrorCode::TicketMissing || code == ErrorCode::TicketUnknown ||
           code == ErrorCode::TicketExpired;
}

}  // namespace protocol::backend
