// Catalog items as they arrive, well or badly formed, and the store's order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Modules/Store/CatalogItem.h"

namespace Tessil::Modules::Store {
namespace {

// Feeds hand-written JSON through CatalogItemOf and CatalogOf, then hand-built items through
// StoreOrder, with no server or scene. A bad field costs an item only that field: it still yields
// an id and a name, and Problem() carries the complaint. Only entries that give no usable item are
// dropped from the list. The second test pins the order in which the store shows its tiles.
TEST(CatalogItemTest, AnItemReadsWhatItCanAndSaysWhatIsWrong) {
    struct Case {
        const char* json;
        std::optional<int> price;
        const char* jpnName;
        bool problem;
    } cases[] = {
        {R"({"ItemId":"a","ItemClass":"Hats","DisplayName":"Cap","VirtualCurrencyPrices":{"CO":50},
             "CustomData":"{\"eng\":\"Cap\",\"jpn\":\"キャップ\",\"pos\":\"0,0.3\"}"})", 50, "キャップ", false},
        {R"({"ItemId":"a","DisplayName":"Cap","VirtualCurrencyPrices":{"XX":50},"CustomData":"{}"})", std::nullopt, "Cap", true},
        {R"({"ItemId":"a","DisplayName":"Cap","VirtualCurrencyPrices":{"CO":-5},"CustomData":"{}"})", std::nullopt, "Cap", true},
        {R"({"ItemId":"a","DisplayName":"Cap","VirtualCurrencyPrices":{"CO":"50"},"CustomData":"{}"})", std::nullopt, "Cap", true},
        {R"({"ItemId":"a","VirtualCurrencyPrices":{"CO":5},"CustomData":"[1,2]"})", 5, "a", true},
        {R"({"ItemId":"a","VirtualCurrencyPrices":{"CO":5},"CustomData":7})", 5, "a", true},
    };
    // The fallbacks run in steps. The Japanese name comes from CustomData, else from DisplayName,
    // else from ItemId, hence "a" in the last two rows. A price counts only as a non-negative
    // number under CO, so the text "50" is not converted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const CatalogItem item = CatalogItemOf(nlohmann::json::parse(c.json));
        EXPECT_EQ(item.ItemId, "a");
        EXPECT_EQ(item.CoinPrice(), c.price);
        EXPECT_EQ(item.NameIn("jpn"), c.jpnName);
        EXPECT_EQ(!item.Problem().empty(), c.problem) << item.Problem();
    }
    // An entry without an id and an entry that is not an object are both skipped, and a catalog
    // that is no array gives an empty list instead of an exception.
    EXPECT_TRUE(CatalogOf(nlohmann::json::parse(R"({"catalog":[{"DisplayName":"no id"}, 3]})")).empty());
    EXPECT_TRUE(CatalogOf(nlohmann::json::parse(R"({"catalog":{}})")).empty());
}

TEST(CatalogItemTest, TheStoreListsIconsFirstThenByPriceThenByName) {
    const auto item = [](const char* id, const char* cls, const char* name, std::optional<unsigned> price) {
        CatalogItem i;
        i.ItemId = id;
        i.ItemClass = cls;
        i.DisplayName = name;
        // Without a price the map gets no CO entry at all, which differs from a price of 0.
        if (price) i.VirtualCurrencyPrices["CO"] = *price;
        return i;
    };
    const auto ordered = StoreOrder({item("h10", "Hats", "H", 10), item("i100", "Icons", "A", 100),
                                     item("unpriced", "Icons", "A", std::nullopt), item("i50b", "Icons", "B", 50),
                                     item("i50a", "Icons", "A", 50)});
    std::vector<std::string> ids;
    for (const CatalogItem& i : ordered) ids.push_back(i.ItemId);
    // Class outweighs price, so the hat at 10 comes after the icon at 100 and even after the
    // unpriced icon. Within icons a missing price sorts last, and the name settles the tie at 50.
    EXPECT_EQ(ids, (std::vector<std::string>{"i50a", "i50b", "i100", "unpriced", "h10"}));
}

}  // namespace
}  // namespace Tessil::Modules::Store
