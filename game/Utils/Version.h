#pragma once
// Dotted versions, major.minor[.build[.revision]], as the app's own version and
// the back-end's texts ("min_version", a news item's "VersionsLowerThan") are
// written. Parts are compared as numbers, left to right; a part that is not
// written counts as 0, so 1.2 and 1.2.0 are the same version.
#include <optional>
#include <string_view>
#include <vector>

namespace Tessil::Utils {

// The parts of two to four whole numbers separated by single dots; none for anything else (a
// sign, a space, a letter, an empty part, a number too large).
std::optional<std::vector<int>> ParseVersion(std::string_view text);

// Below zero when a is before b, zero when they are the same version, above zero after.
int CompareVersions(const std::vector<int>& a, const std::vector<int>& b);

}  // namespace Tessil::Utils
