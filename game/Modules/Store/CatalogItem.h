#pragma once
// One item of the back-end's catalog, as the game reads it: a hat or an icon
// with its coin price, the content key of its picture and its custom data
// (names per language and, for hats, the offset that seats it on an icon).
#include <cstdint>
#include <map>
#include <string>

namespace Tessil::Modules {

struct CatalogItem {
    std::string ItemId;
    std::string ItemClass;    // "Hats" or "Icons"
    std::string DisplayName;
    std::map<std::string, uint32_t> VirtualCurrencyPrices;  // currency code to price; coins are "CO"
    std::string ItemImageUrl;  // a content key of the back-end, not a direct address
    std::string CustomData;    // JSON text: names per language, and "pos" ("x,y") for hats

    bool operator==(const CatalogItem&) const = default;
};

}  // namespace Tessil::Modules
