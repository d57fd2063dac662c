#include "services/common/JsonBody.h"

namespace services {

std::optional<nlohmann::json> ParseClientJson(std::string_view text, int maxDepth, std::string& problem) {
    using Json = nlohmann::json;
    bool tooDeep = false;
    bool holdsNul = false;
    // Returning false drops a too-deep value as it is met, so it is skipped over, never built.
    const Json::parser_callback_t bound = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if ((event == Json::parse_event_t::key || event == Json::parse_event_t::value) && parsed.is_string() &&
            parsed.get_ref<const std::string&>().find('\0') != std::string::npos)
            holdsNul = true;
        if (depth <= maxDepth) return true;
        tooDeep = true;
        return false;
    };
    Json value;
    try {
        value = Json::parse(text.begin(), text.end(), bound);
    } catch (const std::exception&) {  // parse errors and numbers out of range alike
        problem = "the body is not JSON";
        return std::nullopt;
    }
    // An escaped NUL is valid JSON, but the storages disagree on it (PostgreSQL ends a text
    // there, SQLite keeps it whole): an id or a value would mean one thing to the check that
    // read it and another to the row written. No text of ours holds one.
    if (holdsNul) {
        problem = "the body holds a text with a NUL character";
        return std::nullopt;
    }
    if (tooDeep) {
        problem = "the body is nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    return value;
}

}  // namespace services
