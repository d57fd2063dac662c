#pragma once
// One statistic of a player as the back-end keeps it ("rank", "wins",
// "loses", "games_left", and "pos" in the statistics script's answers).
#include <cstdint>
#include <string>

namespace Tessil::CloudScript {

struct StatisticValue {
    std::string StatisticName;
    int32_t Value = 0;
};

}  // namespace Tessil::CloudScript
