/*
 * Reads the colour list out of JSON once, then answers each lookup by walking the entries in their
 * order.
 */
#include "Modules/Chat/ColoredUsers.h"

#include <algorithm>

#include "engine/Storage/JsonInput.h"
#include "Extensions.h"

namespace Tessil::Modules::Chat {

ColoredUsers ColoredUsers::FromJson(std::string_view json) {
    ColoredUsers colored;
    // Title data comes from outside: bounded nesting, like every outside JSON.
    const std::optional<nlohmann::json> parsed = engine::ParseOutsideJson(json, 8, nullptr);
    if (!parsed) return colored;
    const nlohmann::json& root = *parsed;
    // The contains test must come first: on a const object, operator[] with a missing key is
    // undefined in nlohmann::json.
    if (!root.is_object() || !root.contains("data") || !root["data"].is_array()) return colored;
    for (const nlohmann::json& entry : root["data"]) {
        if (!entry.is_object()) continue;
        Data data;
        if (const auto color = entry.find("color"); color != entry.end() && color->is_string())
            data.color = color->get<std::string>();
        // An entry without a readable colour is still kept, with its users.
        data.nameColor = Extensions::HexToColor(data.color);
        if (const auto users = entry.find("users"); users != entry.end() && users->is_array())
            for (const nlohmann::json& user : *users)
                if (user.is_string()) data.users.push_back(user.get<std::string>());
        colored.data.push_back(std::move(data));
    }
    return colored;
}

std::optional<engine::Color> ColoredUsers::ColorOf(std::string_view playerId) const {
    // The first entry listing the player ends the search even when its nameColor is none; a later
    // entry with a good colour is not consulted.
    for (const Data& entry : data)
        if (std::find(entry.users.begin(), entry.users.end(), playerId) != entry.users.end()) return entry.nameColor;
    return std::nullopt;
}

}  // namespace Tessil::Modules::Chat
