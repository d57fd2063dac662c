#pragma once
// One item of the back-end's catalog as the store reads it: a hat or an icon
// for coins. The record is what arrived, checked field by field: an item
// whose custom data is not a names record, or that has no coin price, is
// still an item (its tile shows what it can), and `Problem` says what was
// wrong with it so the store logs one line naming the item.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "CloudScript/HatLocalization.h"

namespace Tessil::Modules::Store {

// The item classes; also the ids of the store's sections and their localization ids.
enum class VirtualProductTypes { Hats = 0, Icons = 1 };
inline constexpr const char* kHats = "Hats";
inline constexpr const char* kIcons = "Icons";
inline constexpr const char* kCoins = "CO";

struct CatalogItem {
    std::string ItemId;
    std::string ItemClass;    // "Hats" or "Icons"
    std::string DisplayName;  // shown on the tile; the last sort key
    std::map<std::string, unsigned> VirtualCurrencyPrices;  // currency code to price
    std::string ItemImageUrl;  // content key of the preview picture, not an address
    std::string CustomData;    // JSON text of the names record (with `pos` for hats)

    // Names per language and, for hats, the offset; none when CustomData is not such a record.
    std::optional<CloudScript::HatLocalization> Names() const;
    // The coin price; none when the item has no "CO" price.
    std::optional<int> CoinPrice() const;
    bool IsHat() const { return ItemClass == kHats; }
    bool IsIcon() const { return ItemClass == kIcons; }
    // The name in the language with this three-letter code, else DisplayName, else ItemId.
    std::string NameIn(const std::string& languageCode) const;
    // Empty when the item is a whole record; else what is wrong with it, for the error line.
    std::string Problem() const;

    bool operator==(const CatalogItem& other) const { return ItemId == other.ItemId; }
};

// The catalog's items from GetCatalogItems' answer; entries without an ItemId are left out.
std::vector<CatalogItem> CatalogOf(const nlohmann::json& answer);
// The store's order: icons first, then the other classes; each cheapest first, then by name.
std::vector<CatalogItem> StoreOrder(std::vector<CatalogItem> items);
// One item from its JSON object.
CatalogItem CatalogItemOf(const nlohmann::json& object);

}  // namespace Tessil::Modules::Store
