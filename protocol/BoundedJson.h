#pragma once
// Reading a JSON text that came from outside the program: never throws, and refuses nesting
// deeper than a bound.
//
// Why the bound: the parser keeps its own stack, but whatever walks the value afterwards (dump,
// copies, comparisons) recurses once per level, so a text of a few hundred kilobytes of brackets
// would pass the parser and overflow a stack long after. The root value sits at depth 0, a member
// of the root at depth 1, and so on.
//
// Not here: schemas (each reader checks the members it needs), comments.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace protocol {

enum class JsonRefusal {
    NotJson,   // not JSON at all, or a number out of range
    TooDeep,   // nested deeper than the bound
    HoldsNul,  // a text or a key holds a NUL character (only when asked to refuse one)
};

struct JsonFailure {
    JsonRefusal refusal = JsonRefusal::NotJson;
    std::string parserMessage;  // the parser's own words, for NotJson
};

enum class NulInText { Allow, Refuse };

// The value, or nullopt with the reason in failure (when given). A text holding a NUL is
// refused before one nested too deep.
std::optional<nlohmann::json> ReadBoundedJson(std::string_view text, int maxDepth, NulInText nul,
                                              JsonFailure* failure);

}  // namespace protocol
