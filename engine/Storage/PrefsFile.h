#pragma once
// The text form of the stored preferences (see Prefs.h for the layout):
// what Prefs writes and the strict reader that tells a damaged file apart.
//
// Not here: reading the file, or deciding what to do with a damaged one
// (Prefs does both).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine::prefs_file {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

std::string Write(const Values& values);
// Null, with the reason in `error`, for text that is not a preferences file.
std::optional<Values> Read(std::string_view text, std::string* error);

}  // namespace engine::prefs_file
