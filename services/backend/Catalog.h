#pragma once
// The catalog of hats and icons, the items a player owns, and their purchase
// for coins.
//
// A purchase happens whole or not at all, in the operation's one transaction:
// the item is granted first (the inventory admits one row per player and item,
// so of two purchases racing for the same item one finds it owned), then the
// price, which the client named and which must be the catalog's, is taken
// through the ledger in one statement that also checks the balance. When the
// coins do not suffice the transaction is rolled back and the grant with it.
// An inventory row and its ledger row share the request id.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

void AddCatalogOperations(OperationTable& table);

inline constexpr const char* kHats = "Hats";
inline constexpr const char* kIcons = "Icons";

struct CatalogItem {
    std::string itemId;
    std::string itemClass;  // kHats or kIcons
    std::string displayName;
    std::string description;
    std::int64_t price = 0;  // in coins ("CO")
    std::string imageKey;    // content key of the picture, empty for none
    std::string customData;  // JSON text: the names per language (and "pos" for hats)
    bool retired = false;    // sold no more; owners keep it
};

// Why id cannot name a catalog item, or nullopt when it can: 1 to 64 ASCII letters, digits, "_" and "-".
std::optional<std::string> ItemIdProblem(std::string_view id);

// Every item, retired ones too.
std::vector<CatalogItem> ReadCatalog(soci::session& sql);
std::optional<CatalogItem> FindCatalogItem(soci::session& sql, const std::string& itemId);
// Adds the item, or replaces the one with its id; true when it was new.
bool WriteCatalogItem(soci::session& sql, const CatalogItem& item);

// The player's item instances, oldest first, in the answer's form.
nlohmann::json InventoryOf(soci::session& sql, const std::string& playerId);

}  // namespace services::backend
