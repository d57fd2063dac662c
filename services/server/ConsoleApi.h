#pragma once
// The web console's JSON API behind its pages, one file per area:
//   ConsolePlayersApi.cpp  search, a player's record, ban and unban, coins
//   ConsoleContentApi.cpp  title data, news, the catalog and its pictures
//   ConsoleLiveApi.cpp     the dashboard, the chat, matches, events, the audit log
// Every handler here runs only for a signed-in operator; one that changes
// anything runs only for a full operator whose request passed the checks
// against cross-site requests (ConsoleServer.cpp does both), and writes its
// audit entry in the transaction of the change.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

#include "services/common/Database.h"
#include "services/common/HttpRoutes.h"
#include "services/server/ConsoleStore.h"

namespace services::server {

// Figures only the running services know; each empty or answering nullopt when that service
// does not run in this process.
struct ConsoleLiveFigures {
    std::function<std::optional<std::int64_t>()> playersOnline, matchesRunning, chatClients;
};

struct ConsoleCall {
    const HttpRequest& request;
    HttpResponse& response;
    const OperatorRecord& signedIn;
    const nlohmann::json& body;  // a change's JSON object; null for a read
    std::int64_t now = 0;

    void Answer(const nlohmann::json& data) const;
    // An error the page shows as it is.
    void Refuse(int status, const std::string& message) const;
    // The body's text field (nullopt when it is absent or not a string).
    std::optional<std::string> Text(const char* field) const;
    // An audit entry by the signed-in operator, now.
    AuditEntry Audit(std::string action, std::string target, std::string before, std::string after,
                     std::string reason) const;
};

using ConsoleHandler = std::function<void(ConsoleCall&)>;

// What an area installs its routes into: reads answer GET, changes answer POST with a JSON body.
struct ConsoleApiRoutes {
    std::function<void(const std::string& pattern, ConsoleHandler)> read, change;
};

struct ConsoleApiContext {
    Database& db;
    std::string contentDir;  // the back-end's pictures
    ConsoleLiveFigures live;
};

void InstallPlayersApi(ConsoleApiRoutes& routes, ConsoleApiContext& context);
void InstallContentApi(ConsoleApiRoutes& routes, ConsoleApiContext& context);
void InstallLiveApi(ConsoleApiRoutes& routes, ConsoleApiContext& context);

// The audit log's entries as the pages read them.
nlohmann::json AuditEntriesJson(const std::vector<AuditEntry>& entries);

// A whole number of a row, whatever type the engine gives a computed column (SQLite gives an
// expression's result no declared type, so COUNT(*) or a division may come as text or a double).
std::int64_t IntegerAt(const soci::row& row, std::size_t column);

// The longest reason an operator gives for a change.
inline constexpr std::size_t kMaxReasonBytes = 500;

}  // namespace services::server
