#pragma once
// The title data's "chat_colors": name colours of chosen players,
// {"data": [{"color": "RRGGBB", "users": [player ids]}]}. The first entry
// that lists a player gives the colour. Anything unreadable (not JSON, a
// colour that is not six hex digits, members of the wrong kind) is left out
// rather than failing the rest.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Math.h"

namespace Tessil::Modules::Chat {

struct ColoredUsers {
    struct Data {
        std::string color;
        std::vector<std::string> users;
        std::optional<engine::Color> nameColor;  // of color, alpha full; none when color does not read
    };
    std::vector<Data> data;

    static ColoredUsers FromJson(std::string_view json);
    std::optional<engine::Color> ColorOf(std::string_view playerId) const;
};

}  // namespace Tessil::Modules::Chat
