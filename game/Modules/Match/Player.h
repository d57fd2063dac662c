#pragma once
// The two sides of a match, and one player's profile record.
#include <array>
#include <cstdint>
#include <string>

#include "engine/Render/Sprite.h"
#include "Utils/EnumNames.h"

namespace Tessil {

class Player {
public:
    enum class Types { Blue = 1, Red = 2 };

    static constexpr Types Other(Types side) { return side == Types::Blue ? Types::Red : Types::Blue; }

    engine::SpritePtr Icon;
    std::string iconUrl;
    std::string ID;
    std::string Nickname;
    int Rank = 0;
    int Place = 0;
    int Wins = 0;
    int Loses = 0;
    int GamesLeft = 0;
    int64_t LastSeen = 0;  // ticks of the last-seen date; 0 when none was given
};

constexpr std::array<Utils::EnumEntry<Player::Types>, 2> kPlayerTypeNames{{
    {Player::Types::Blue, "Blue"},
    {Player::Types::Red, "Red"},
}};
constexpr std::span<const Utils::EnumEntry<Player::Types>> EnumEntries(Player::Types) { return kPlayerTypeNames; }

}  // namespace Tessil
