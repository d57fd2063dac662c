#pragma once
// The console's pages, compiled into the server from services/server/console/
// (EmbedConsole.cmake), so a server never serves pages of another version.
#include <string_view>
#include <vector>

namespace services::server {

struct ConsoleAsset {
    std::string_view name;  // file name, e.g. "index.html"
    std::string_view text;
};

const std::vector<ConsoleAsset>& ConsoleAssets();

}  // namespace services::server
