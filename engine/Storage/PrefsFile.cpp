/*
 * Turns the map of preferences into indented JSON text and back. Write wraps each value in a
 * one-member object whose key names its kind, so Read can tell an int from a float without
 * guessing from the number. Read works from the outside in (syntax and depth, version, the
 * "values" object, then each entry through ValueFrom) and stops at the first thing that does not
 * fit, giving no partial result.
 */
#include "engine/Storage/PrefsFile.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Core/ValidUtf8.h"
#include "engine/Storage/JsonInput.h"

namespace engine::prefs_file {

namespace {

using Json = nlohmann::json;
// Read accepts this number alone, so raising it makes Prefs treat files written before as damaged
// unless Read learns to take them too.
constexpr int kVersion = 1;

// The double nearest to the shortest decimal that reads back as `value`: 0.7f is written as
// 0.7, and still reads back as the same float.
double Shortest(float value) {
    char buffer[32];
    // Without a format or precision, to_chars gives the fewest digits that identify the float.
    // Widening 0.7f directly would give about 0.699999988 and put those digits in the file. The
    // value must be finite; FloatJson sorts out the others first.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = value;
    std::from_chars(buffer, written.ptr, shortest);
    return shortest;
}

Json FloatJson(float value) {
    // JSON has no number for these, and the library would write null, which FloatFrom refuses.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return Shortest(value);
}

std::optional<float> FloatFrom(const Json& json) {
    // Whole numbers count as well, so a hand-edited {"float": 2} reads as 2.0.
    if (json.is_number()) {
        const double d = json.get<double>();
        if (std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
        return static_cast<float>(d);
    }
    if (!json.is_string()) return std::nullopt;
    const std::string text = json.get<std::string>();
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

std::optional<Value> ValueFrom(const Json& entry, std::string* why) {
    // Exactly one member is required, which makes the begin() below the only one and leaves no
    // doubt about the kind.
    if (!entry.is_object() || entry.size() != 1) {
        *why = "expected one of {\"int\": ...}, {\"float\": ...}, {\"string\": ...}";
        return std::nullopt;
    }
    const auto only = entry.begin();
    const std::string& kind = only.key();
    const Json& value = only.value();
    if (kind == "int") {
        constexpr int64_t lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
        // The parser stores non-negative integers as unsigned and negative ones as signed, and
        // is_number_integer is true for both, so unsigned is tested first. 3000000000 is refused
        // here for exceeding 2147483647, while -5 takes the second branch. 3.0 is a floating-point
        // number to the parser and fits neither.
        if (value.is_number_unsigned()) {
            if (value.get<uint64_t>() <= static_cast<uint64_t>(highest)) return Value(value.get<int>());
        } else if (value.is_number_integer()) {
            const auto wide = value.get<int64_t>();
            if (wide >= lowest && wide <= highest) return Value(static_cast<int>(wide));
        }
        *why = "an int that is not a 32-bit integer";
        return std::nullopt;
    }
    if (kind == "float") {
        if (auto f = FloatFrom(value)) return Value(*f);
        *why = "a float that is not a number";
        return std::nullopt;
    }
    if (kind == "string") {
        if (value.is_string()) return Value(value.get<std::string>());
        *why = "a string that is not text";
        return std::nullopt;
    }
    *why = "unknown kind \"" + kind + "\"";
    return std::nullopt;
}

}  // namespace

std::string Write(const Values& values) {
    Json entries = Json::object();
    for (const auto& [key, value] : values) {
        Json& entry = entries[ValidUtf8(key)];
        // The library reads a braced list of pairs that start with a string as an object, so
        // {{"int", 3}} becomes {"int": 3} and not an array.
        if (const int* i = std::get_if<int>(&value)) entry = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value)) entry = {{"float", FloatJson(*f)}};
        else entry = {{"string", ValidUtf8(std::get<std::string>(value))}};
    }
    // Invalid UTF-8 in a key or a string is written replaced rather than failing the whole file.
    return Json{{"version", kVersion}, {"values", std::move(entries)}}.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The error pointer must not be null, since the refusals below write through it unchecked.
std::optional<Values> Read(std::string_view text, std::string* error) {
    // The layout is three levels deep ("values", a key, its kind); a little room for members
    // that later versions may add.
    constexpr int kMaxDepth = 8;
    const std::optional<Json> parsed = ParseOutsideJson(text, kMaxDepth, error);
    if (!parsed) return std::nullopt;
    const Json& json = *parsed;
    if (!json.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    const auto version = json.find("version");
    // The type test comes before get, which would throw on a version given as text.
    if (version == json.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion) {
        *error = "unknown or missing version";
        return std::nullopt;
    }
    const auto entries = json.find("values");
    if (entries == json.end() || !entries->is_object()) {
        *error = "no \"values\" object";
        return std::nullopt;
    }
    Values values;
    // One bad entry refuses the whole file, and the reason names its key.
    for (const auto& [key, entry] : entries->items()) {
        std::string why;
        auto value = ValueFrom(entry, &why);
        if (!value) {
            *error = "key \"" + key + "\": " + why;
            return std::nullopt;
        }
        values.emplace(key, std::move(*value));
    }
    return values;
}

}  // namespace engine::prefs_file
