/*
 * Keeps pointers into the caller's list while it filters and sorts, and copies only the names at
 * the end.
 */
#include "Modules/Network/RoomChoice.h"

#include <algorithm>
#include <cstdlib>

namespace Tessil::Modules::Network {

std::vector<std::string> RoomsToJoin(const std::vector<RoomInfo>& rooms, int playerRank) {
    std::vector<const RoomInfo*> open;
    for (const RoomInfo& room : rooms)
        if (room.visible && room.open && room.playerCount < room.maxPlayers && room.map && !room.name.empty())
            open.push_back(&room);
    // Widened to long long so that ranks at opposite ends of int cannot overflow; for a player of
    // rank 10, a room of rank 50 (distance 40) comes before one without a rank (distance 10).
    const auto distance = [playerRank](const RoomInfo* room) {
        return std::llabs(static_cast<long long>(playerRank) - room->rank.value_or(0));
    };
    std::stable_sort(open.begin(), open.end(), [&](const RoomInfo* a, const RoomInfo* b) { return distance(a) > distance(b); });
    std::vector<std::string> names;
    for (const RoomInfo* room : open) names.push_back(room->name);
    return names;
}

}  // namespace Tessil::Modules::Network
