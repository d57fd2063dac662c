/*
 * Turns error codes into the names and HTTP statuses an answer carries, and reads typed fields out
 * of a request's JSON body. The readers look a field up through Find, which treats an absent field
 * and an explicit null alike, and report a problem through Refuse, which throws. RequireString and
 * RequireInt build on their Optional counterparts, so the type and size checks live in one place.
 * Nothing here keeps state or changes the body, and writing the answer is left to whoever catches
 * the exception.
 */
#include "services/backend/Api.h"

namespace services::backend {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// code added to the enum but not here. The return after it serves integers cast to ErrorCode that
// match no enumerator.
const char* NameOf(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidRequest: return "InvalidRequest";
        case ErrorCode::AccountNotFound: return "AccountNotFound";
        case ErrorCode::AccountBanned: return "AccountBanned";
        case ErrorCode::TicketMissing: return "TicketMissing";
        case ErrorCode::TicketUnknown: return "TicketUnknown";
        case ErrorCode::TicketExpired: return "TicketExpired";
        case ErrorCode::UnknownOperation: return "UnknownOperation";
        case ErrorCode::BodyTooLarge: return "BodyTooLarge";
        case ErrorCode::InvalidDisplayName: return "InvalidDisplayName";
        case ErrorCode::UnknownScript: return "UnknownScript";
        case ErrorCode::MethodNotAllowed: return "MethodNotAllowed";
        case ErrorCode::PlayerNotFound: return "PlayerNotFound";
        case ErrorCode::StatisticsNotPlausible: return "StatisticsNotPlausible";
        case ErrorCode::UnknownStatistic: return "UnknownStatistic";
        case ErrorCode::NoMatchToScore: return "NoMatchToScore";
        case ErrorCode::NotInFriendList: return "NotInFriendList";
        case ErrorCode::InvalidUserData: return "InvalidUserData";
        case ErrorCode::UserDataFull: return "UserDataFull";
        case ErrorCode::InvalidAvatarUrl: return "InvalidAvatarUrl";
        case ErrorCode::DeviceLinkedElsewhere: return "DeviceLinkedElsewhere";
        case ErrorCode::DeviceNotLinked: return "DeviceNotLinked";
        case ErrorCode::SocialTokenInvalid: return "SocialTokenInvalid";
        case ErrorCode::SocialNetworkUnavailable: return "SocialNetworkUnavailable";
        case ErrorCode::SocialIdentityLinkedElsewhere: return "SocialIdentityLinkedElsewhere";
        case ErrorCode::AccountLinkedToOtherIdentity: return "AccountLinkedToOtherIdentity";
        case ErrorCode::SocialPermissionMissing: return "SocialPermissionMissing";
        case ErrorCode::ServiceTokenInvalid: return "ServiceTokenInvalid";
        case ErrorCode::MatchNotRecorded: return "MatchNotRecorded";
        case ErrorCode::ResultMismatch: return "ResultMismatch";
        case ErrorCode::ResultAlreadyClaimed: return "ResultAlreadyClaimed";
        case ErrorCode::NotInMatch: return "NotInMatch";
        case ErrorCode::ItemNotFound: return "ItemNotFound";
        case ErrorCode::PriceMismatch: return "PriceMismatch";
        case ErrorCode::ItemAlreadyOwned: return "ItemAlreadyOwned";
        case ErrorCode::InsufficientFunds: return "InsufficientFunds";
        case ErrorCode::ContentNotFound: return "ContentNotFound";
        case ErrorCode::InternalError: return "InternalError";
    }
    return "Unknown";
}

// Several codes share a status, so a client that must tell them apart needs the code itself: 409
// alone covers a wrong price, an owned item and a lack of coins. A new code without a case here
// still gets an answer, the 400 at the end.
int HttpStatusOf(ErrorCode code) {
    switch (code) {
        case ErrorCode::AccountNotFound:
        case ErrorCode::UnknownOperation:
        case ErrorCode::UnknownScript:
        case ErrorCode::PlayerNotFound:
        case ErrorCode::NotInFriendList:
        case ErrorCode::DeviceNotLinked:
        case ErrorCode::ItemNotFound:
        case ErrorCode::ContentNotFound: return 404;
        case ErrorCode::NoMatchToScore:
        case ErrorCode::MatchNotRecorded:
        case ErrorCode::ResultMismatch:
        case ErrorCode::ResultAlreadyClaimed:
        case ErrorCode::UserDataFull:
        case ErrorCode::DeviceLinkedElsewhere:
        case ErrorCode::SocialIdentityLinkedElsewhere:
        case ErrorCode::AccountLinkedToOtherIdentity:
        case ErrorCode::PriceMismatch:
        case ErrorCode::ItemAlreadyOwned:
        case ErrorCode::InsufficientFunds: return 409;
        case ErrorCode::AccountBanned:
        case ErrorCode::NotInMatch:
        case ErrorCode::SocialPermissionMissing:
        case ErrorCode::StatisticsNotPlausible: return 403;
        case ErrorCode::SocialTokenInvalid:
        case ErrorCode::ServiceTokenInvalid: return 401;
        case ErrorCode::SocialNetworkUnavailable: return 503;
        case ErrorCode::TicketMissing:
        case ErrorCode::TicketUnknown:
        case ErrorCode::TicketExpired: return 401;
        case ErrorCode::BodyTooLarge: return 413;
        case ErrorCode::MethodNotAllowed: return 405;
        case ErrorCode::InternalError: return 500;
        case ErrorCode::InvalidRequest:
        case ErrorCode::InvalidDisplayName:
        case ErrorCode::UnknownStatistic:
        case ErrorCode::InvalidUserData:
        case ErrorCode::InvalidAvatarUrl: return 400;
    }
    return 400;
}

namespace {

// The pointer leads into body, so it holds only while body lives unchanged. {"a": null} and {}
// both give nullptr for "a", which lets a client send null for a field it leaves out.
const nlohmann::json* Find(const nlohmann::json& body, std::string_view field) {
    const auto it = body.find(field);
    return it == body.end() || it->is_null() ? nullptr : &*it;
}

// Being noreturn, it lets the readers use a value right after its check without an else branch.
[[noreturn]] void Refuse(std::string_view field, std::string_view what) {
    throw ApiError(ErrorCode::InvalidRequest, "field \"" + std::string(field) + "\" " + std::string(what));
}

}  // namespace

// Null counts as missing here too, but an empty string passes: a caller that needs some text must
// check for that itself.
std::string RequireString(const nlohmann::json& body, std::string_view field, std::size_t maxLength) {
    auto value = OptionalString(body, field, maxLength);
    if (!value) Refuse(field, "is required");
    return *value;
}

// The limit counts bytes of UTF-8, not characters: with maxLength 4, "éé" fits (4 bytes) and "ééé"
// (6 bytes) is refused.
std::optional<std::string> OptionalString(const nlohmann::json& body, std::string_view field, std::size_t maxLength) {
    const nlohmann::json* value = Find(body, field);
    if (!value) return std::nullopt;
    if (!value->is_string()) Refuse(field, "must be a string");
    // A reference, so an oversized text is measured without being copied; the copy is made on
    // return.
    const auto& text = value->get_ref<const std::string&>();
    if (text.size() > maxLength) Refuse(field, "is longer than " + std::to_string(maxLength) + " bytes");
    return text;
}

// Nothing is converted: 1, 0 and "true" are refused, and null gives the fallback.
bool OptionalBool(const nlohmann::json& body, std::string_view field, bool fallback) {
    const nlohmann::json* value = Find(body, field);
    if (!value) return fallback;
    if (!value->is_boolean()) Refuse(field, "must be true or false");
    return value->get<bool>();
}

// The fallback is returned without a range check, so a caller may pass one outside min to max to
// recognise an absent field.
std::int64_t OptionalInt(const nlohmann::json& body, std::string_view field, std::int64_t fallback, std::int64_t min,
                         std::int64_t max) {
    const nlohmann::json* value = Find(body, field);
    if (!value) return fallback;
    // A number written with a fraction or an exponent parses as floating point, so 5.0 is refused
    // although its value is whole.
    if (!value->is_number_integer()) Refuse(field, "must be a whole number");
    // A huge unsigned value would wrap when read as signed; compare before converting.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        Refuse(field, "is out of range");
    // The parser keeps a non-negative number as unsigned and a negative one as signed. With min 1
    // and max 100, 101 has already been refused above as out of range, while 0 and -1 get as far
    // as the check below.
    const auto number = value->get<std::int64_t>();
    if (number < min || number > max) Refuse(field, "must be between " + std::to_string(min) + " and " + std::to_string(max));
    return number;
}

std::int64_t RequireInt(const nlohmann::json& body, std::string_view field, std::int64_t min, std::int64_t max) {
    if (!Find(body, field)) Refuse(field, "is required");
    // Here min merely fills the fallback argument: the field was found above, so the fallback is
    // not used.
    return OptionalInt(body, field, min, min, max);
}

}  // namespace services::backend
