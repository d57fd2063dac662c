/*
 * Sells catalog items for coins, lists what is on sale and what a player owns, and lets the
 * catalog be written. Rows of catalog_items become CatalogItem values, and two JSON builders give
 * items and owned instances one shape wherever they are answered. A purchase checks the request's
 * fields, then the catalog row, then writes the grant, then takes the coins; a refusal at any step
 * leaves by an ApiError, so the steps rely on the caller's transaction to undo what came before.
 */
#include "services/backend/Catalog.h"

#include <algorithm>
#include <cctype>

#include "services/backend/Wallet.h"
#include "services/common/Clock.h"
#include "services/common/Crypto.h"

namespace services::backend {

namespace {

constexpr const char* kCoins = "CO";
// Bounds the itemId of a purchase as well as ItemIdProblem, whose message spells out the 64 and
// has to change with it.
constexpr std::size_t kMaxItemIdLength = 64;
constexpr std::size_t kMaxCurrencyLength = 8;
// A purchase must name the catalog's exact price, so an item priced above this bound could not be
// bought.
constexpr std::int64_t kMaxPrice = 1000000000;

// The price is nested under its currency, so a price of 150 goes out as {"CO": 150}. CustomData
// stays a string of JSON text that the client parses itself. The retired flag is not sent, since
// GetCatalogItems leaves such items out.
nlohmann::json ItemJson(const CatalogItem& item) {
    return {{"ItemId", item.itemId},
            {"ItemClass", item.itemClass},
            {"DisplayName", item.displayName},
            {"Description", item.description},
            {"VirtualCurrencyPrices", {{kCoins, item.price}}},
            {"ItemImageUrl", item.imageKey},
            {"CustomData", item.customData}};
}

// Reads by position into CatalogItem's fields in their declared order, so kItemColumns, these
// indexes and the struct must change together.
CatalogItem ItemOfRow(const soci::row& row) {
    return {row.get<std::string>(0), row.get<std::string>(1), row.get<std::string>(2), row.get<std::string>(3),
            row.get<long long>(4),   row.get<std::string>(5), row.get<std::string>(6), row.get<int>(7) != 0};
}

// FindCatalogItem binds its outputs in this same order, while WriteCatalogItem spells out its own
// list; a new column has to be added there too.
constexpr const char* kItemColumns =
    "item_id, item_class, display_name, description, price, image_key, custom_data, retired";

// Starting from an explicit array makes an empty catalog answer [] rather than null.
nlohmann::json GetCatalogItems(Call&, soci::session& sql) {
    nlohmann::json items = nlohmann::json::array();
    for (const CatalogItem& item : ReadCatalog(sql))
        if (!item.retired) items.push_back(ItemJson(item));
    return {{"catalog", items}};
}

// Shared by PurchaseItem and InventoryOf, so a fresh purchase looks just as it will in later
// listings. UnitPrice is what the player paid, which may differ from the catalog's price today.
nlohmann::json InstanceJson(const std::string& instanceId, const std::string& itemId, const std::string& itemClass,
                            const std::string& displayName, long long price, const std::string& currency,
                            long long purchasedAt) {
    return {{"ItemInstanceId", instanceId}, {"ItemId", itemId},      {"ItemClass", itemClass},
            {"DisplayName", displayName},   {"UnitPrice", price},    {"UnitCurrency", currency},
            {"PurchaseDate", purchasedAt}};
}

// With a price of 150 and a balance of 200, a request naming 150 inserts the inventory row, moves
// -150 and answers the new balance of 50. A request naming 100 ends in PriceMismatch before
// anything is written.
nlohmann::json PurchaseItem(Call& call, soci::session& sql) {
    const std::string itemId = RequireString(call.body, "itemId", kMaxItemIdLength);
    const std::int64_t price = RequireInt(call.body, "price", 0, kMaxPrice);
    const std::string currency = RequireString(call.body, "currency", kMaxCurrencyLength);
    if (currency != kCoins) throw ApiError(ErrorCode::InvalidRequest, "field \"currency\" must be \"CO\", the only currency");

    const auto item = FindCatalogItem(sql, itemId);
    if (!item) throw ApiError(ErrorCode::ItemNotFound, "the catalog has no item \"" + itemId + "\"");
    if (item->retired) throw ApiError(ErrorCode::ItemNotFound, "\"" + itemId + "\" is sold no more");
    // A client showing an outdated price is told the current one instead of having the player
    // charged an amount they did not see.
    if (item->price != price)
        throw ApiError(ErrorCode::PriceMismatch, "\"" + itemId + "\" costs " + std::to_string(item->price) + " CO, not " +
                                                     std::to_string(price));

    const std::string instanceId = RandomHex(16);
    // SOCI binds by reference, so the bound values are named locals that live until the statement
    // has run.
    const long long paid = price;
    const long long now = NowSeconds();
    // An item already owned inserts nothing and shows as zero affected rows instead of a
    // constraint error. No separate ownership check is made first, because a parallel purchase
    // could make its result stale.
    const Executed grant = Execute(sql,
                                   "INSERT INTO inventory (instance_id, player_id, item_id, price_paid, currency, "
                                   "purchased_at, request_id) VALUES (:i, :p, :t, :c, :u, :n, :r) "
                                   "ON CONFLICT (player_id, item_id) DO NOTHING",
                                   soci::use(instanceId), soci::use(call.playerId), soci::use(itemId), soci::use(paid),
                                   soci::use(currency), soci::use(now), soci::use(call.requestId));
    if (grant.affectedRows == 0) throw ApiError(ErrorCode::ItemAlreadyOwned, "the player already owns \"" + itemId + "\"");

    // Throwing here rolls the grant back with everything else.
    const auto balance = MoveCoins(sql, call.playerId, -price, "purchase", call.requestId);
    if (!balance) throw ApiError(ErrorCode::InsufficientFunds, "the balance is below the price of " + std::to_string(price) + " CO");
    return {{"Items", nlohmann::json::array({InstanceJson(instanceId, itemId, item->itemClass, item->displayName, paid,
                                                          currency, now)})},
            {"virtualCurrency", {{kCoins, *balance}}}};
}

}  // namespace

// all_of is true for an empty string, hence the separate test for it. The unsigned char parameter
// matters because isalnum is undefined for negative values. "hat_01" passes; "hat 01" is refused
// for its space.
std::optional<std::string> ItemIdProblem(std::string_view id) {
    const bool allowed = std::all_of(id.begin(), id.end(),
                                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
    if (id.empty() || id.size() > kMaxItemIdLength || !allowed)
        return "an item id has 1 to 64 ASCII letters, digits, \"_\" and \"-\"";
    return std::nullopt;
}

std::vector<CatalogItem> ReadCatalog(soci::session& sql) {
    std::vector<CatalogItem> items;
    soci::rowset<soci::row> rows = sql.prepare << "SELECT " << kItemColumns << " FROM catalog_items ORDER BY item_id";
    for (const soci::row& row : rows) items.push_back(ItemOfRow(row));
    return items;
}

// The indicator starts as null and only a fetched row sets it to ok, so a missing item yields
// nullopt. Price and retired pass through locals of the types SOCI binds, retired being stored as
// a number.
std::optional<CatalogItem> FindCatalogItem(soci::session& sql, const std::string& itemId) {
    CatalogItem item;
    long long price = 0;
    int retired = 0;
    soci::indicator found = soci::i_null;
    const Executed read = Execute(sql, std::string("SELECT ") + kItemColumns + " FROM catalog_items WHERE item_id = :i",
                                  soci::use(itemId), soci::into(item.itemId, found), soci::into(item.itemClass),
                                  soci::into(item.displayName), soci::into(item.description), soci::into(price),
                                  soci::into(item.imageKey), soci::into(item.customData), soci::into(retired));
    if (!read.gotData || found != soci::i_ok) return std::nullopt;
    item.price = price;
    item.retired = retired != 0;
    return item;
}

// Every column but the id is overwritten, so callers must pass a complete item: a field left empty
// erases the stored one.
bool WriteCatalogItem(soci::session& sql, const CatalogItem& item) {
    // Has to run before the upsert, after which the row exists in either case.
    const bool isNew = !FindCatalogItem(sql, item.itemId);
    const long long price = item.price;
    const int retired = item.retired ? 1 : 0;
    sql << "INSERT INTO catalog_items (item_id, item_class, display_name, description, price, image_key, custom_data, "
           "retired) VALUES (:i, :k, :n, :d, :p, :m, :c, :r) ON CONFLICT (item_id) DO UPDATE SET "
           "item_class = excluded.item_class, display_name = excluded.display_name, description = excluded.description, "
           "price = excluded.price, image_key = excluded.image_key, custom_data = excluded.custom_data, "
           "retired = excluded.retired",
        soci::use(item.itemId), soci::use(item.itemClass), soci::use(item.displayName), soci::use(item.description),
        soci::use(price), soci::use(item.imageKey), soci::use(item.customData), soci::use(retired);
    return isNew;
}

// Class and name come from the catalog as it is now, price and currency from the purchase. The
// inner join drops instances whose item has no catalog row, which is why an item is retired rather
// than deleted while players own it. Purchases made in the same second are ordered by item id,
// keeping the listing stable.
nlohmann::json InventoryOf(soci::session& sql, const std::string& playerId) {
    nlohmann::json instances = nlohmann::json::array();
    soci::rowset<soci::row> rows =
        (sql.prepare << "SELECT v.instance_id, v.item_id, c.item_class, c.display_name, v.price_paid, v.currency, "
                        "v.purchased_at FROM inventory v JOIN catalog_items c ON c.item_id = v.item_id "
                        "WHERE v.player_id = :p ORDER BY v.purchased_at, v.item_id",
         soci::use(playerId));
    for (const soci::row& row : rows)
        instances.push_back(InstanceJson(row.get<std::string>(0), row.get<std::string>(1), row.get<std::string>(2),
                                         row.get<std::string>(3), row.get<long long>(4), row.get<std::string>(5),
                                         row.get<long long>(6)));
    return instances;
}

void AddCatalogOperations(OperationTable& table) {
    table[op::GetCatalogItems] = {true, Access::Read, GetCatalogItems};
    table[op::PurchaseItem] = {true, Access::Write, PurchaseItem};
}

}  // namespace services::backend
