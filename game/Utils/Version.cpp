/*
 * Turns dotted text into lists of numbers and orders two of them, with IsVersionBelow comparing
 * only when both texts could be read.
 */
#include "Utils/Version.h"

#include <charconv>

namespace Tessil::Utils {

std::optional<std::vector<int>> ParseVersion(std::string_view text) {
    std::vector<int> parts;
    for (;;) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // from_chars accepts a leading minus, so the first character must be a digit; this also
        // catches the empty last part of "1.2.".
        if (part.empty() || part.front() < '0' || part.front() > '9') return std::nullopt;
        int number = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), number);
        // Both checks matter: "3b" stops before the end of the part, and a number too large for
        // int sets ec.
        if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
        parts.push_back(number);
        if (parts.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    if (parts.size() < 2) return std::nullopt;
    return parts;
}

int CompareVersions(const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const int x = i < a.size() ? a[i] : 0;
        const int y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<bool> IsVersionBelow(std::string_view version, std::string_view minimum) {
    const auto a = ParseVersion(version);
    const auto b = ParseVersion(minimum);
    if (!a || !b) return std::nullopt;
    return CompareVersions(*a, *b) < 0;
}

}  // namespace Tessil::Utils
