/*
 * Builds catalog items from the back-end's JSON and answers questions about their names and
 * prices. CatalogOf takes the list out of the answer and passes each entry to CatalogItemOf, which
 * fills what it can read. Names and CoinPrice work out their answers from the stored fields at
 * each call, and NameIn and Problem build on them.
 */
#include "Modules/Store/CatalogItem.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "CloudScript/AnswerFields.h"

namespace Tessil::Modules::Store {

std::optional<CloudScript::HatLocalization> CatalogItem::Names() const { return CloudScript::HatLocalization::Parse(CustomData); }

std::optional<int> CatalogItem::CoinPrice() const {
    const auto it = VirtualCurrencyPrices.find(kCoins);
    if (it == VirtualCurrencyPrices.end()) return std::nullopt;
    // The cast loses nothing for items built by CatalogItemOf, which admits no price above
    // INT_MAX.
    return static_cast<int>(it->second);
}

std::string CatalogItem::NameIn(const std::string& languageCode) const {
    if (const auto names = Names())
        if (const std::string& name = names->GetLocalization(languageCode); !name.empty()) return name;
    return DisplayName.empty() ? ItemId : DisplayName;
}

std::string CatalogItem::Problem() const {
    std::string problem;
    if (!Names()) problem = "its custom data is not a names record";
    // When both are wrong the text reads: its custom data is not a names record and it has no "CO"
    // price.
    if (!CoinPrice()) problem += std::string(problem.empty() ? "" : " and ") + "it has no \"CO\" price";
    return problem;
}

CatalogItem CatalogItemOf(const nlohmann::json& object) {
    CatalogItem item;
    if (!object.is_object()) return item;
    item.ItemId = CloudScript::TextOf(object, "ItemId");
    item.ItemClass = CloudScript::TextOf(object, "ItemClass");
    item.DisplayName = CloudScript::TextOf(object, "DisplayName");
    item.ItemImageUrl = CloudScript::TextOf(object, "ItemImageUrl");
    item.CustomData = CloudScript::TextOf(object, "CustomData");
    // The fallback of -1 marks a price that could not be read, so that one is left out while a
    // price of 0 is kept.
    if (const auto prices = object.find("VirtualCurrencyPrices"); prices != object.end() && prices->is_object())
        for (const auto& [code, price] : prices->items())
            // A price past what a balance can hold could never be paid; it reads as no price.
            if (const int value = CloudScript::IntOf(*prices, code.c_str(), -1, 0, INT_MAX); value >= 0)
                item.VirtualCurrencyPrices[code] = static_cast<unsigned>(value);
    return item;
}

std::vector<CatalogItem> CatalogOf(const nlohmann::json& answer) {
    std::vector<CatalogItem> items;
    if (!answer.is_object()) return items;
    const auto list = answer.find("catalog");
    if (list == answer.end() || !list->is_array()) return items;
    for (const nlohmann::json& entry : *list)
        if (CatalogItem item = CatalogItemOf(entry); !item.ItemId.empty()) items.push_back(std::move(item));
    return items;
}

}  // namespace Tessil::Modules::Store
