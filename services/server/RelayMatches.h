#pragma once
// What the room service needs to keep the matches: the game's maps and the
// title data's turn time, read where the server runs (its own process or the
// game's embedded services).
#include "services/common/Database.h"
#include "services/relay/RelaySettings.h"

namespace services::server {

// Sets the maps (those of extraMaps, a folder of map files, then the game's own) and the move
// time (the title data's "online_move_time", read once now; the default when the storage has
// none or cannot say).
void ConfigureRelayMatches(relay::RelaySettings& settings, Database& db, const std::string& extraMaps = {});

}  // namespace services::server
