#pragma once
// Reads a JSON text that a client sent: never throws, and refuses nesting
// deeper than a bound.
//
// The parser keeps its own stack, but whatever walks the value afterwards
// (dump, copies, comparisons) recurses once per level: a 64 KiB body of
// brackets would pass the parser and then overflow a request thread's stack
// the moment an operation stored or echoed a part of it. The root value is at
// depth 0, its members at depth 1, and so on.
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
