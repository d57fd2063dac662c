#include "CloudScript/HatLocalization.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/Storage/JsonInput.h"

namespace Tessil::CloudScript {

namespace {

std::optional<float> ParseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

engine::Vec2 HatLocalization::Pos() {
    if (mPos) return *mPos;
    const std::string_view text = pos;
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {};
    std::string_view second = text.substr(comma + 1);
    second = second.substr(0, second.find(','));  // parts after the second are ignored
    const std::optional<float> x = ParseNumber(text.substr(0, comma));
    const std::optional<float> y = ParseNumber(second);
    if (!x || !y) return {};  // not cached: unreadable is not an answer worth keeping
    mPos = engine::Vec2{*x, *y};
    return *mPos;
}

HatLocalization HatLocalization::FromJson(const nlohmann::json& json) {
    HatLocalization record;
    record.ReadFields(json);
    if (json.is_object())
        if (const auto member = json.find("pos"); member != json.end() && member->is_string())
            record.pos = member->get<std::string>();
    return record;
}

std::optional<HatLocalization> HatLocalization::Parse(std::string_view text) {
    // The record is flat; anything nested deeper than its members comes from a damaged or hostile source.
    const auto json = engine::ParseOutsideJson(text, /*maxDepth=*/4, nullptr);
    if (!json || !json->is_object()) return std::nullopt;
    return FromJson(*json);
}

}  // namespace Tessil::CloudScript
