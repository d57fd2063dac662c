#include "services/backend/Api.h"

namespace services::backend {

namespace {

const nlohmann::json* Find(const nlohmann::json& body, std::string_view field) {
    const auto it = body.find(field);
    return it == body.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void Refuse(std::string_view field, std::string_view what) {
    throw ApiError(ErrorCode::InvalidRequest, "field \"" + std::string(field) + "\" " + std::string(what));
}

}  // namespace

std::string RequireString(const nlohmann::json& body, std::string_view field, std::size_t maxLength) {
    auto value = OptionalString(body, field, maxLength);
    if (!value) Refuse(field, "is required");
    return *value;
}

std::optional<std::string> OptionalString(const nlohmann::json& body, std::string_view field, std::size_t maxLength) {
    const nlohmann::json* value = Find(body, field);
    if (!value) return std::nullopt;
    if (!value->is_string()) Refuse(field, "must be a string");
    const auto& text = value->get_ref<const std::string&>();
    if (text.size() > maxLength) Refuse(field, "is longer than " + std::to_string(maxLength) + " bytes");
    return text;
}

bool OptionalBool(const nlohmann::json& body, std::string_view field, bool fallback) {
    const nlohmann::json* value = Find(body, field);
    if (!value) return fallback;
    if (!value->is_boolean()) Refuse(field, "must be true or false");
    return value->get<bool>();
}

std::int64_t OptionalInt(const nlohmann::json& body, std::string_view field, std::int64_t fallback, std::int64_t min,
                         std::int64_t max) {
    const nlohmann::json* value = Find(body, field);
    if (!value) return fallback;
    if (!value->is_number_integer()) Refuse(field, "must be a whole number");
    // A huge unsigned value would wrap when read as signed; compare before converting.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        Refuse(field, "is out of range");
    const auto number = value->get<std::int64_t>();
    if (number < min || number > max) Refuse(field, "must be between " + std::to_string(min) + " and " + std::to_string(max));
    return number;
}

std::int64_t RequireInt(const nlohmann::json& body, std::string_view field, std::int64_t min, std::int64_t max) {
    if (!Find(body, field)) Refuse(field, "is required");
    return OptionalInt(body, field, min, min, max);
}

}  // namespace services::backend
