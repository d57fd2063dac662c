#pragma once
// The stages of the search for an online opponent and the places of the
// room service the player can enter.
#include <array>
#include <span>

#include "Utils/EnumNames.h"

namespace Tessil::Modules::Network {

enum class Place { Lobby = 0, Room = 1 };
enum class Status { ConnectingToServer = 0, FindingGame = 1 };

constexpr std::array<Utils::EnumEntry<Place>, 2> kPlaceNames{{{Place::Lobby, "Lobby"}, {Place::Room, "Room"}}};
constexpr std::span<const Utils::EnumEntry<Place>> EnumEntries(Place) { return kPlaceNames; }

// The names are also the ids of the texts the game finder shows for them.
constexpr std::array<Utils::EnumEntry<Status>, 2> kStatusNames{
    {{Status::ConnectingToServer, "ConnectingToServer"}, {Status::FindingGame, "FindingGame"}}};
constexpr std::span<const Utils::EnumEntry<Status>> EnumEntries(Status) { return kStatusNames; }

}  // namespace Tessil::Modules::Network
