#pragma once
// Reading JSON that came from outside the program (the preferences file,
// language tables): never throws, and refuses nesting deeper than a bound.
//
// Why the bound: the reader itself keeps its own stack, but everything that
// walks the result afterwards (dump, comparisons, copies) recurses once per
// level, so a file of a few hundred kilobytes of brackets would overflow the
// stack long after it "parsed". The root value sits at depth 0, a member of
// the root at depth 1, and so on.
//
// Not here: schemas (each reader checks the members it needs), comments.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The value, or null with the reason in `error`: text that is not JSON (a number out of range
// included), or a value deeper than `maxDepth`.
std::optional<nlohmann::json> ParseOutsideJson(std::string_view text, int maxDepth, std::string* error);

}  // namespace engine
