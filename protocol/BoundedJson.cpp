#include "protocol/BoundedJson.h"

namespace protocol {

std::optional<nlohmann::json> ReadBoundedJson(std::string_view text, int maxDepth, NulInText nul,
                                              JsonFailure* failure) {
    using Json = nlohmann::json;
    bool tooDeep = false;
    bool holdsNul = false;
    const auto refuse = [&](JsonRefusal refusal, std::string message = {}) -> std::optional<Json> {
        if (failure) *failure = JsonFailure{refusal, std::move(message)};
        return std::nullopt;
    };
    // Returning false drops a too-deep value as it is met, so it is skipped over, never built.
    const Json::parser_callback_t bound = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (nul == NulInText::Refuse &&
            (event == Json::parse_event_t::key || event == Json::parse_event_t::value) && parsed.is_string() &&
            parsed.get_ref<const std::string&>().find('\0') != std::string::npos)
            holdsNul = true;
        if (depth <= maxDepth) return true;
        tooDeep = true;
        return false;
    };
    Json value;
    try {
        value = Json::parse(text.begin(), text.end(), bound);
    } catch (const std::exception& e) {  // parse errors and numbers out of range alike
        return refuse(JsonRefusal::NotJson, e.what());
    }
    if (holdsNul) return refuse(JsonRefusal::HoldsNul);
    if (tooDeep) return refuse(JsonRefusal::TooDeep);
    return value;
}

}  // namespace protocol
