#pragma once
// Dotted versions, major.minor[.build[.revision]], as the app's own version and
// the back-end's texts ("min_version", a news item's "VersionsLowerThan") are
// written. Parts are compared as numbers, left to right; a part that is not
// written counts as 0, so 1.2 and 1.2.0 are the same version.
#include <array>
#include <compare>
#include <optional>
#include <string_view>

namespace Tessil::Utils {

struct Version {
    std::array<long, 4> parts{};  // major, minor, build, revision

    friend std::strong_ordering operator<=>(const Version&, const Version&) = default;
    friend bool operator==(const Version&, const Version&) = default;
};

// Two to four whole numbers of at most nine digits, separated by single dots; anything else
// (a sign, a space, a letter, an empty part) is not a version.
std::optional<Version> ParseVersion(std::string_view text);

}  // namespace Tessil::Utils
