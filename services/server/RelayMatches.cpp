#include "services/server/RelayMatches.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "services/backend/TitleData.h"
#include "services/common/ServerLog.h"
#include "services/relay/MapFolder.h"

namespace services::server {

void ConfigureRelayMatches(relay::RelaySettings& settings, Database& db, const std::string& extraMaps) {
    // The maps the game ships, read from the same assets the game reads them from; a folder given
    // besides them comes first, as a game's own assets folder does.
    settings.maps = extraMaps.empty() ? std::vector<Tessil::Maps::Map>{} : relay::LoadMapFolder(extraMaps);
    for (Tessil::Maps::Map& map : relay::LoadMapFolder(std::string(BACTERIA_ASSETS_DIR) + "/Maps/Default")) {
        const bool shadowed = std::any_of(settings.maps.begin(), settings.maps.end(),
                                          [&](const Tessil::Maps::Map& m) { return m.Name() == map.Name(); });
        if (!shadowed) settings.maps.push_back(std::move(map));
    }
    if (settings.maps.empty()) LogWarning("relay: no maps found: matches are not checked");
    try {
        const std::optional<std::string> value = db.InTransaction(
            [](soci::session& sql) { return backend::ReadTitleDataValue(sql, "online_move_time"); }, Access::Read);
        int seconds = 0;
        // The title data's own check keeps it within 1 to 3600 seconds.
        if (value && !backend::TitleDataValueProblem("online_move_time", *value) &&
            std::from_chars(value->data(), value->data() + value->size(), seconds).ec == std::errc())
            settings.moveTime = std::chrono::seconds(seconds);
    } catch (const std::exception& error) {
        LogWarning(std::string("relay: reading the move time failed, keeping the default: ") + error.what());
    }
}

}  // namespace services::server
