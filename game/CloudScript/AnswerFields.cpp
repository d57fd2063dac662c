/*
 * Reads members and statistic records out of parsed JSON, turning a wrong type into a fallback or
 * a skipped record. Whole numbers are returned unchanged or refused, not rounded or clamped.
 */
#include "CloudScript/AnswerFields.h"

#include <optional>

namespace Tessil::CloudScript {

namespace {

// A whole number within [min, max]; none for anything else (a fraction, text, a number too large).
std::optional<int> WholeNumber(const nlohmann::json& value, int min, int max) {
    // Non-negative integers are parsed as unsigned. Read as signed, 18446744073709551615 would
    // become -1 and could pass the range test below.
    if (value.is_number_unsigned()) {
        const auto n = value.get<unsigned long long>();
        // A negative max is tested first, since its cast to unsigned would give a huge limit.
        if (max < 0 || n > static_cast<unsigned long long>(max)) return std::nullopt;
        return static_cast<int>(n);
    }
    // A floating-point value is refused even when it is whole, such as 3.0.
    if (!value.is_number_integer()) return std::nullopt;
    const auto n = value.get<long long>();
    if (n < min || n > max) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

int IntOf(const nlohmann::json& object, const char* key, int fallback, int min, int max) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    return WholeNumber(*it, min, max).value_or(fallback);
}

std::string TextOf(const nlohmann::json& object, const char* key, const std::string& fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::vector<StatisticValue> StatisticsOf(const nlohmann::json& list) {
    std::vector<StatisticValue> stats;
    if (!list.is_array()) return stats;
    for (const nlohmann::json& record : list) {
        if (!record.is_object()) continue;
        const std::string name = TextOf(record, "StatisticName");
        const auto value = record.find("Value");
        if (name.empty() || value == record.end()) continue;
        // A value of 2147483648 drops its record, while records repeating a name are all kept.
        if (const auto n = WholeNumber(*value, INT_MIN, INT_MAX)) stats.push_back({name, *n});
    }
    return stats;
}

}  // namespace Tessil::CloudScript
