/*
 * Names the four kinds of match and pairs each with its text for the enum helpers.
 */
#pragma once
// The kinds of a match.
#include <array>

#include "Utils/EnumNames.h"

namespace Tessil {

struct Match {
    enum class Types { Hotseat = 0, AI = 1, Online = 2, Tutorial = 3 };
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
