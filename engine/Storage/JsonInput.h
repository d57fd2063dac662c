#pragma once
// Reading JSON that came from outside the program (the preferences file, language tables) with
// the shared bounded reader (protocol/BoundedJson.h): never throws, refuses nesting deeper than a
// bound; unlike the server's reader it lets a text hold a NUL, as the engine always has.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The value, or null with the reason in `error`: text that is not JSON (a number out of range
// included), or a value deeper than `maxDepth`.
std::optional<nlohmann::json> ParseOutsideJson(std::string_view text, int maxDepth, std::string* error);

}  // namespace engine
