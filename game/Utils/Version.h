#pragma once
// Dotted application versions as the back-end's operators write them in the
// title data ("min_version"): two to four decimal numbers, major.minor with
// an optional build and revision. Missing parts count as 0, so 1.2 and
// 1.2.0.0 are the same version, and each part compares as a number: 1.10
// is after 1.9.
#include <optional>
#include <string_view>
#include <vector>

namespace Tessil::Utils {

// The parts, or none for anything else (a letter, an empty part, one part, five, a sign).
std::optional<std::vector<int>> ParseVersion(std::string_view text);

// Below zero when a is before b, zero when they are the same version, above zero after.
int CompareVersions(const std::vector<int>& a, const std::vector<int>& b);

// True when version is before minimum; none when either is not a version.
std::optional<bool> IsVersionBelow(std::string_view version, std::string_view minimum);

}  // namespace Tessil::Utils
