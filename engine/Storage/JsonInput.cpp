#include "engine/Storage/JsonInput.h"

namespace engine {

std::optional<nlohmann::json> ParseOutsideJson(std::string_view text, int maxDepth, std::string* error) {
    using Json = nlohmann::json;
    bool tooDeep = false;
    // Returning false drops the too-deep value at once, so it is never built, only skipped over.
    const Json::parser_callback_t bound = [&](int depth, Json::parse_event_t, Json&) {
        if (depth <= maxDepth) return true;
        tooDeep = true;
        return false;
    };
    Json json;
    try {
        json = Json::parse(text.begin(), text.end(), bound);
    } catch (const std::exception& e) {  // parse errors and numbers out of range alike
        if (error) *error = e.what();
        return std::nullopt;
    }
    if (tooDeep) {
        if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    return json;
}

}  // namespace engine
