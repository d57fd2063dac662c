#pragma once
// A hat's catalog record: its names per language and `pos`, its offset over
// the player's icon written as "x,y" with a decimal point ("0.5,-1").
//
// Not here: drawing the hat (the profile and overlay screens place it).
#include <optional>
#include <string>
#include <string_view>

#include "CloudScript/Localization.h"
#include "engine/Core/Math.h"

namespace Tessil::CloudScript {

struct HatLocalization : Localization {
    std::string pos;

    // The offset; (0, 0) for an empty or unreadable `pos`. Parsed once and cached.
    engine::Vec2 Pos();

    static HatLocalization FromJson(const nlohmann::json& json);
    static std::optional<HatLocalization> Parse(std::string_view text);

private:
    std::optional<engine::Vec2> mPos;
};

}  // namespace Tessil::CloudScript
