#include "services/common/JsonBody.h"

namespace services {

std::optional<nlohmann::json> ParseClientJson(std::string_view text, int maxDepth, std::string& problem) {
    using Json = nlohmann::json;
    bool tooDeep = false;
    // Returning false drops a too-deep value as it is met, so it is skipped over, never built.
    const Json::parser_callback_t bound = [&](int depth, Json::parse_event_t, Json&) {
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
    if (tooDeep) {
        problem = "the body is nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    return value;
}

}  // namespace services
