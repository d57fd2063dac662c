/*
 * Checks, cuts and makes up display names, working on bytes throughout. IsDisplayNameCharacter is
 * the one definition of an allowed character, and both the strict check and the lenient cut of a
 * request rest on it. What AdmissibleName returns is therefore either empty or passes
 * IsValidDisplayName.
 */
#include "Modules/Social/DisplayName.h"

#include "Utils/Random.h"

namespace Tessil::Modules::Social {

namespace {

bool IsAsciiAlnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string_view TrimSpaces(std::string_view text) {
    // Any white space around a request goes, as the player never meant it as part of the name.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

bool IsDisplayNameCharacter(char32_t c) {
    return IsAsciiAlnum(c) || c == ' ' || c == '-' || c == '|' || c == '(' || c == ')';
}

bool IsValidDisplayName(std::string_view name) {
    // The size counts bytes, which equals characters here because a name with any multi-byte
    // character fails the loop below.
    if (name.empty() || name.size() > kMaxDisplayNameLength) return false;
    for (char c : name)
        if (!IsDisplayNameCharacter(static_cast<unsigned char>(c))) return false;
    return name.front() != ' ' && name.back() != ' ';
}

// For example, a tab followed by "Max_1" is trimmed to "Max_1", stops at the underscore and gives
// "Max". A text of fifteen letters, a space and more letters is cut at 16 bytes and then loses the
// space, leaving 15.
std::string AdmissibleName(std::string_view requested) {
    const std::string_view trimmed = TrimSpaces(requested);
    size_t length = 0;
    // Every admissible character is one byte, so the first byte of a longer UTF-8 sequence stops it.
    while (length < trimmed.size() && length < kMaxDisplayNameLength &&
           IsDisplayNameCharacter(static_cast<unsigned char>(trimmed[length])))
        ++length;
    std::string_view name = trimmed.substr(0, length);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return std::string(name);
}

// Narrower than IsDisplayNameCharacter: "|", "(" and ")" are valid in a name but cannot be typed.
bool IsTypedNameCharacter(char32_t c) { return IsAsciiAlnum(c) || c == '-' || c == ' '; }

// Gives one stem more than there are line feeds, so an empty text yields one empty stem and a
// final line feed adds an empty last one.
std::vector<std::string> SplitNameStems(std::string_view text) {
    std::vector<std::string> stems;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        stems.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return stems;
}

std::string GenerateDefaultName(const std::vector<std::string>& stems, Utils::Random& random) {
    if (stems.empty()) return {};
    const std::string& stem = stems[static_cast<size_t>(random.Next(static_cast<int>(stems.size())))];
    return stem + std::to_string(random.Range(1000, 9999));
}

}  // namespace Tessil::Modules::Social
