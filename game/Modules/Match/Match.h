#pragma once
// The kinds of a match.
#include <array>

#include "Utils/EnumNames.h"

namespace Tessil {

struct Match {
    enum class Types { Hotseat = 0, AI = 1, Online = 2, Tutorial = 3 };
    // How the last match ended, so its screens can say why: played out, left by the local player,
    // left by the opponent (its message), or ended by the clock of the side to move.
    enum class EndReasons { Played = 0, Left = 1, OpponentLeft = 2, TimeOut = 3 };
};

constexpr std::array<Utils::EnumEntry<Match::Types>, 4> kMatchTypeNames{{
    {Match::Types::Hotseat, "Hotseat"},
    {Match::Types::AI, "AI"},
    {Match::Types::Online, "Online"},
    {Match::Types::Tutorial, "Tutorial"},
}};
// The argument's value is unused; its type alone picks this overload.
constexpr std::span<const Utils::EnumEntry<Match::Types>> EnumEntries(Match::Types) { return kMatchTypeNames; }

}  // namespace Tessil
