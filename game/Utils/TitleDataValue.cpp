/*
 * Reads whole numbers out of title data text, strictly: the entire trimmed text must be one number
 * within the bounds. ReadTitleInt looks the key up, lets ParseWholeNumber judge the text, and
 * writes to the caller's value only on success.
 */
#include "Utils/TitleDataValue.h"

#include <charconv>

namespace Tessil::Utils {

namespace {
constexpr size_t kQuotedLength = 40;  // a damaged value may be long; the log shows its start

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text) {
    if (text.size() <= kQuotedLength) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kQuotedLength)) + "...\"";
}
}  // namespace

std::optional<int> ParseWholeNumber(std::string_view text, int min, int max) {
    text = Trimmed(text);
    // from_chars takes a minus but no plus, so one plus is dropped here. In "+-5" it is left on,
    // so that the text fails instead of reading as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number, 10);
    // Overflow shows in ec, while trailing text such as the ".5" of "3.5" shows in end stopping
    // short.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (number < min || number > max) return std::nullopt;
    return number;
}

bool ReadTitleInt(const std::map<std::string, std::string>& titleData, const std::string& key, int& value,
                  const std::function<void(const std::string&)>& error, int min, int max) {
    const auto it = titleData.find(key);
    if (it == titleData.end()) return false;
    if (const std::optional<int> number = ParseWholeNumber(it->second, min, max)) {
        value = *number;
        return true;
    }
    if (error) {
        std::string range;
        // Bounds are named only when the caller set one: a min of 1 alone gives " from 1 on".
        if (min != INT_MIN || max != INT_MAX)
            range = " from " + std::to_string(min) + (max == INT_MAX ? " on" : " to " + std::to_string(max));
        error("Title data \"" + key + "\" is not a whole number" + range + ": " + Quoted(it->second) + "; keeping " +
              std::to_string(value));
    }
    return false;
}

}  // namespace Tessil::Utils
