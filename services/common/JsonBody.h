#pragma once
// Reads a JSON text that a client sent with the shared bounded reader (protocol/BoundedJson.h):
// never throws, refuses nesting deeper than a bound (whatever walks the value recurses once per
// level, so a body of brackets would overflow a request thread's stack), and refuses a text or a
// key holding a NUL.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace services {

// Deep enough for every request of ours, with room for the objects clients attach to events.
inline constexpr int kMaxRequestJsonDepth = 32;

// The value, or nullopt with the reason in problem (not JSON, a number out of range, too deep,
// a text or a key holding a NUL character).
std::optional<nlohmann::json> ParseClientJson(std::string_view text, int maxDepth, std::string& problem);

}  // namespace services
