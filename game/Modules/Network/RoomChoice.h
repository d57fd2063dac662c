#pragma once
// Which waiting rooms of the lobby's list the player may join, in the order
// to try them: only a room that is offered (visible and open), has a free
// place and names its map qualifies; they are ordered by how far the
// creator's rank is from the player's, the farthest first (rooms of equal
// distance keep the list's order). A room without a rank counts as rank 0.
#include <string>
#include <vector>

#include "Modules/Network/NetBehaviour.h"

namespace Tessil::Modules::Network {

std::vector<std::string> RoomsToJoin(const std::vector<RoomInfo>& rooms, int playerRank);

}  // namespace Tessil::Modules::Network
