#pragma once
// What an operator does to the back-end's data, shared by the command line
// (Admin.cpp) and the web console, so both check and change the same way.
// The functions taking a session run inside the caller's transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

#include "services/backend/Accounts.h"
#include "services/backend/Catalog.h"
#include "services/backend/Statistics.h"

namespace services::server {

// The most coins one grant moves either way, and the highest price of an item.
inline constexpr long long kMaxGrant = 1000000000;

// Why coins cannot be granted (or taken when negative), or nullopt.
std::optional<std::string> GrantProblem(long long coins);

struct GrantOutcome {
    enum class Result { Done, NoPlayer, BelowZero } result = Result::NoPlayer;
    std::int64_t before = 0;  // the balance before, when the player exists
    std::int64_t after = 0;
};
// Moves coins through the ledger with the reason "operator_grant" and requestId.
GrantOutcome GrantCoins(soci::session& sql, const std::string& playerId, long long coins, const std::string& requestId);

struct PlayerRelation {
    std::string friendId, displayName, status;
};
struct PlayerDetails {
    backend::AccountRecord account;
    long long paidMatches = 0, scoredMatches = 0;
    nlohmann::json inventory;
    backend::PlayerStatistics statistics;
    std::int64_t position = 0;
    std::vector<PlayerRelation> relations;
};
std::optional<PlayerDetails> ReadPlayerDetails(soci::session& sql, const std::string& playerId);

// Why body cannot be a news item's body (a JSON object, one text per language), or nullopt.
std::optional<std::string> NewsBodyProblem(const std::string& body);

// The item class a word names ("hat", "Hats", "icon", ...), or empty.
std::string ItemClassOf(const std::string& word);
// Why the item (id, class, price, name) cannot be in the catalog, or nullopt.
std::optional<std::string> CatalogItemProblem(const backend::CatalogItem& item);
// The names of a new item, one per language the game reads, all name until someone translates them.
std::string DefaultCustomData(const std::string& name, const std::string& itemClass);
// Writes the picture's bytes into contentDir as ITEM_ID.EXT (extension ".png", ".jpg" or ".jpeg")
// and returns that content key; empty with the reason in problem when it cannot.
std::string InstallPicture(const std::string& contentDir, const std::string& itemId, std::string extension,
                           const std::string& bytes, std::string& problem);
// Adds the item or changes one's class, price and name; an item that exists keeps its
// description, its translated names, whether it is retired and, when picture is empty, its
// picture. True when added.
bool SaveCatalogItem(soci::session& sql, backend::CatalogItem& item, const std::string& picture);

}  // namespace services::server
