// The catalog, purchases and content as the game's store meets them: a
// purchase is whole or nothing (the item with its ledger row, or neither),
// is refused for a wrong price, an owned item and too few coins without
// taking a coin, and content is served only from its own folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "TestBackend.h"
#include "services/backend/Catalog.h"
#include "services/backend/CatalogPictures.h"
#include "services/backend/Wallet.h"

namespace services::testing {
namespace {

// Signs in one player before each test. Buy, SetBalance and ExpectWholePurchases all act on the
// player field, so a test that assigns another sign-in to it switches all of them to that account.
class CatalogTest : public BackendTest {
protected:
    // A skip inside the base SetUp returns from that function alone, so this one has to ask for
    // itself before it uses the back-end.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        player = backend->SignIn(DeviceId(1));
    }

    // The price is a json value, not a number, so that a test can also send text such as "50" and
    // see it refused.
    Answer Buy(const std::string& itemId, const nlohmann::json& price, const std::string& currency = "CO") {
        return backend->Call("PurchaseItem", {{"itemId", itemId}, {"price", price}, {"currency", currency}}, player.ticket);
    }

    // Moves the difference instead of writing the balance, so the ledger sum that
    // ExpectWholePurchases compares stays equal to it. With 500 coins and a target of 50, the move
    // is -450.
    void SetBalance(std::int64_t target) {
        backend->db().InTransaction([&](soci::session& sql) {
            long long balance = 0;
            sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(player.playerId), soci::into(balance);
            // ASSERT_TRUE returns from the lambda, not from the test, so a failure here is
            // recorded but the calling test goes on.
            ASSERT_TRUE(backend::MoveCoins(sql, player.playerId, target - balance, "test", "test"));
        });
    }

    // The balance agrees with the ledger, and every item has its purchase row in the ledger and
    // every purchase row its item, at the price paid.
    void ExpectWholePurchases(long long balance, std::size_t items) {
        // Call it when no purchase is under way: the counts come from several queries and are
        // compared with fixed numbers.
        backend->db().InTransaction([&](soci::session& sql) {
            long long stored = 0, unmatchedItems = 0, unmatchedRows = 0, owned = 0;
            sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(player.playerId), soci::into(stored);
            EXPECT_EQ(stored, balance);
            EXPECT_EQ(backend::SummarizeLedger(sql, player.playerId).sum, stored);
            // Counts items without a matching payment. The ledger holds a purchase as a negative
            // amount, so an item bought for 60 needs a row of -60 with the same request id and
            // player. The count covers all players, not just the current one.
            sql << "SELECT COUNT(*) FROM inventory v WHERE NOT EXISTS (SELECT 1 FROM ledger l WHERE "
                   "l.request_id = v.request_id AND l.player_id = v.player_id AND l.reason = 'purchase' AND "
                   "l.amount = -v.price_paid)",
                soci::into(unmatchedItems);
            // The other direction: a payment whose request id has no item, which would be coins
            // taken for nothing.
            sql << "SELECT COUNT(*) FROM ledger l WHERE l.reason = 'purchase' AND NOT EXISTS (SELECT 1 FROM inventory v "
                   "WHERE v.request_id = l.request_id)",
                soci::into(unmatchedRows);
            // Unlike the two counts above, this one is limited to the current player, because the
            // caller passes the number of items that this player should own.
            sql << "SELECT COUNT(*) FROM inventory WHERE player_id = :p", soci::use(player.playerId), soci::into(owned);
            EXPECT_EQ(unmatchedItems, 0);
            EXPECT_EQ(unmatchedRows, 0);
            EXPECT_EQ(owned, static_cast<long long>(items));
        });
    }

    // Writes test_item_0 up to test_item_(count - 1) straight into the database while the server
    // is running, so purchases can ask for them at once.
    void AddItems(int count, long long price) {
        backend->db().InTransaction([&](soci::session& sql) {
            for (int i = 0; i < count; ++i)
                backend::WriteCatalogItem(sql, {"test_item_" + std::to_string(i), "Icons", "Test", "", price, "", "{}"});
        });
    }

    SignedIn player;
};

TEST_P(CatalogTest, FreshServerSellsHatsAndIconsTheGameCanShow) {
    const Answer answer = backend->Call("GetCatalogItems", {}, player.ticket);
    ASSERT_EQ(answer.status, 200) << answer.body;
    // Counts the items of each class while the loop checks them one by one.
    std::map<std::string, int> perClass;
    for (const auto& item : answer.data()["catalog"]) {
        SCOPED_TRACE(item.dump());
        const std::string itemClass = item["ItemClass"];
        ++perClass[itemClass];
        EXPECT_TRUE(item["ItemId"].is_string() && item["DisplayName"].is_string() && item["Description"].is_string());
        EXPECT_TRUE(item["ItemImageUrl"].is_string());
        // A price a player earns with a few won matches (40 coins each).
        const long long price = item["VirtualCurrencyPrices"]["CO"];
        EXPECT_GT(price, 0);
        // The upper bound is 10 * 40 = 400 coins, so no item costs more than ten won matches.
        EXPECT_LE(price, 10 * 40);
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object. The next assertion then reports it under the item's trace instead of a parse
        // error ending the test.
        const auto names = nlohmann::json::parse(item["CustomData"].get<std::string>(), nullptr, false);
        ASSERT_TRUE(names.is_object());
        for (const char* code : {"eng", "rus", "deu", "dut", "chn", "esp", "fra", "ita", "jpn"}) {
            ASSERT_TRUE(names.contains(code) && names[code].is_string()) << code;
            EXPECT_FALSE(names[code].get<std::string>().empty()) << code;
        }
        if (itemClass == "Hats") {
            ASSERT_TRUE(names.contains("pos") && names["pos"].is_string());
            float x = 0, y = 0;
            // sscanf returns how many numbers it read: "0,0.4" gives 2, while a text without the
            // comma gives 1 and fails.
            EXPECT_EQ(std::sscanf(names["pos"].get<std::string>().c_str(), "%f,%f", &x, &y), 2);
        }
    }
    // Checked before the two lookups below, because operator[] on a map adds a missing class and
    // would change the size. Two entries also mean that no item has a third class.
    EXPECT_EQ(perClass.size(), 2u);
    EXPECT_GE(perClass["Hats"], 12);
    EXPECT_GE(perClass["Icons"], 12);
}

TEST_P(CatalogTest, EverySeededItemsPictureIsServedFromTheServersOwnContent) {
    const Answer answer = backend->Call("GetCatalogItems", {}, player.ticket);
    ASSERT_EQ(answer.status, 200) << answer.body;
    httplib::Client client("127.0.0.1", backend->port());
    for (const auto& item : answer.data()["catalog"]) {
        const std::string key = item["ItemImageUrl"];
        SCOPED_TRACE(key);
        // The picture's key follows from the item id, so hat_cap has to name hat_cap.png.
        ASSERT_EQ(key, item["ItemId"].get<std::string>() + ".png");
        const Answer address = backend->Call("GetContentDownloadUrl", {{"key", key}}, player.ticket);
        ASSERT_EQ(address.status, 200) << address.body;
        const std::string url = address.data()["url"];
        const std::string prefix = "http://127.0.0.1:" + std::to_string(backend->port());
        // rfind with position 0 can match only at the start, so this tells whether the address
        // begins with this server's own origin.
        ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
        // The client already holds the host and port, so just the path after the prefix is
        // requested.
        const auto file = client.Get(url.substr(prefix.size()));
        ASSERT_TRUE(file && file->status == 200);
        EXPECT_EQ(file->get_header_value("Content-Type"), "image/png");
        // A PNG whose header says 256 x 256 (the game decodes them in its own tests).
        ASSERT_GT(file->body.size(), 24u);
        // The first byte of a PNG is not a letter, so the name starts at index 1.
        EXPECT_EQ(file->body.substr(1, 3), "PNG");
        // Reads four bytes with the highest first, so 00 00 01 00 gives 256. The cast to unsigned
        // char keeps a byte of 0x80 or more from turning negative and spoiling the bits above it.
        const auto big = [&](std::size_t at) {
            unsigned value = 0;
            for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(file->body[at + i]);
            return value;
        };
        // The signature takes 8 bytes and the first chunk's length and type take 8 more, so the
        // width starts at byte 16 and the height at byte 20. The size check above keeps both reads
        // inside the body.
        EXPECT_EQ(big(16), 256u);
        EXPECT_EQ(big(20), 256u);
    }
}

// A server started on a data folder keeps the pictures an operator put there under a seeded key.
TEST(CatalogPicturesTest, AStartLeavesAnOperatorsPictureAndRestoresAMissingOne) {
    // mkdtemp writes the final name over the X letters, so this must be an array that can be
    // changed, not a pointer to a literal.
    char pattern[] = "/tmp/bacteria-pictures-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string dir = pattern;
    // The file has to exist before the first install, since the test is about what the install
    // does with a name that is already taken.
    std::ofstream(dir + "/hat_cap.png") << "the operator's own cap";
    // The result counts the pictures written, which is one less than the full set because
    // hat_cap.png was already there.
    EXPECT_EQ(backend::InstallCatalogPictures(dir), static_cast<int>(backend::CatalogPictures().size()) - 1);
    std::ifstream kept(dir + "/hat_cap.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the operator's own cap");
    // A second run finds all the pictures but this one in place, so the expected count is 1.
    std::filesystem::remove(dir + "/icon_wink.png");
    EXPECT_EQ(backend::InstallCatalogPictures(dir), 1) << "only the missing one";
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/icon_wink.png"));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "no half-written file stays";
    std::filesystem::remove_all(dir);
}

// Walks one account through purchases and refusals and checks the stored state after each of them.
TEST_P(CatalogTest, PurchaseTakesTheCatalogPriceOnceAndRefusalsTakeNothing) {
    // The steps build on each other, so their order matters. The balance goes from 500 to 440, 390
    // and 140 as 60, 50 and 250 are paid, and a refused step repeats the balance and item count of
    // the step before it. The last item costs 200, more than the 140 left.
    const struct {
        const char* label;
        std::string itemId;
        nlohmann::json price;
        std::string currency;
        int status, code;
        long long balance;
        std::size_t items;
    } steps[] = {
        {"a purchase", "icon_smile", 60, "CO", 200, 0, 440, 1},
        {"the same item again", "icon_smile", 60, "CO", 409, 1022, 440, 1},
        {"a lower price than the catalog's", "hat_crown", 249, "CO", 409, 1021, 440, 1},
        {"a higher price than the catalog's", "hat_crown", 251, "CO", 409, 1021, 440, 1},
        {"an item the catalog lacks", "hat_none", 10, "CO", 404, 1020, 440, 1},
        {"another currency", "hat_cap", 50, "XX", 400, 1000, 440, 1},
        {"a price that is text", "hat_cap", "50", "CO", 400, 1000, 440, 1},
        {"a negative price", "hat_cap", -50, "CO", 400, 1000, 440, 1},
        {"a second item", "hat_cap", 50, "CO", 200, 0, 390, 2},
        {"the most expensive item", "hat_crown", 250, "CO", 200, 0, 140, 3},
        {"more than the balance", "icon_cool", 200, "CO", 409, 1023, 140, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        const Answer answer = Buy(step.itemId, step.price, step.currency);
        EXPECT_EQ(answer.status, step.status) << answer.body;
        EXPECT_EQ(answer.code(), step.code) << answer.body;
        // A refusal carries no item or balance to read, so its effect is checked through the
        // database alone.
        if (step.status == 200) {
            EXPECT_EQ(answer.data()["Items"][0]["ItemId"], step.itemId);
            EXPECT_EQ(answer.data()["virtualCurrency"]["CO"], step.balance);
        }
        // Runs after refusals too, which shows that they left neither a ledger row nor an item
        // behind.
        ExpectWholePurchases(step.balance, step.items);
    }

    // The inventory lists what was bought, with the balance in its usual place.
    const Answer inventory = backend->Call("GetUserInventory", {}, player.ticket);
    EXPECT_EQ(inventory.data()["virtualCurrency"]["CO"], 140);
    std::map<std::string, std::string> owned;
    // Keyed by item id, so the comparison below does not depend on the order in which the server
    // lists the items.
    for (const auto& item : inventory.data()["inventory"]) owned[item["ItemId"]] = item["ItemClass"];
    EXPECT_EQ(owned, (std::map<std::string, std::string>{{"icon_smile", "Icons"}, {"hat_cap", "Hats"}, {"hat_crown", "Hats"}}));

    // Another player's inventory is its own.
    player = backend->SignIn(DeviceId(2));
    EXPECT_TRUE(backend->Call("GetUserInventory", {}, player.ticket).data()["inventory"].empty());
    // Owning an item is a matter of one player: the first account already has icon_smile, and this
    // one can still buy it.
    EXPECT_EQ(Buy("icon_smile", 60).status, 200);
}

TEST_P(CatalogTest, SimultaneousPurchasesGrantOnlyWhatTheBalancePaysAndEachItemOnce) {
    // Items 0 to 49 for the first burst, 50 for the second.
    AddItems(51, 10);
    // At 10 coins an item, 50 coins pay for exactly five of the fifty requests.
    SetBalance(50);
    // Sends one purchase from each of the given number of threads and returns how many were
    // granted and how many were refused with 409. Any other outcome, such as a lost answer, is in
    // neither number.
    const auto storm = [&](const std::function<std::string(int)>& itemOf, int clients) {
        // The counters are atomic because all the threads add to them at the same time.
        std::atomic<int> granted{0}, refused{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&, i] {
                // Each thread has a client of its own, so the requests go over separate
                // connections and can overlap in the server.
                httplib::Client client("127.0.0.1", backend->port());
                // Purchases on one account may have to wait for each other, so the wait for an
                // answer is a generous 30 seconds.
                client.set_read_timeout(30, 0);
                const nlohmann::json body = {{"itemId", itemOf(i)}, {"price", 10}, {"currency", "CO"}};
                const auto result = client.Post("/api/PurchaseItem", {{"X-Session-Ticket", player.ticket}}, body.dump(),
                                                "application/json");
                if (result && result->status == 200) ++granted;
                else if (result && result->status == 409) ++refused;
            });
        // The threads hold references to the counters and to itemOf, so all of them must end
        // before the counts are read and the lambda returns.
        for (auto& thread : threads) thread.join();
        return std::pair<int, int>(granted, refused);
    };
    // 50 different items on a balance that pays 5. A connection the HTTP library dropped in the
    // burst loses its answer, never a coin, so only the grants are counted exactly.
    const auto [granted, refused] = storm([](int i) { return "test_item_" + std::to_string(i); }, 50);
    EXPECT_EQ(granted, 5);
    // With every answer received there would be 45 refusals, so 43 leaves room for two lost ones.
    EXPECT_GE(refused, 43);
    // Five items at 10 coins use up the 50 exactly, so nothing is left over.
    ExpectWholePurchases(0, 5);

    // One item bought by many clients at once is granted once. It is one the first burst did not
    // ask for: any five of its items may have been the ones it bought.
    SetBalance(100);
    // The balance could pay for all ten requests, so the nine refusals can come only from the item
    // being owned already. The bound of 8 below allows for one lost answer.
    const auto [sameGranted, sameRefused] = storm([](int) { return std::string("test_item_50"); }, 10);
    EXPECT_EQ(sameGranted, 1);
    EXPECT_GE(sameRefused, 8);
    // One purchase takes the 100 coins to 90, and the new item joins the five of the first burst.
    ExpectWholePurchases(90, 6);
}

// Content does not depend on the database: one storage is enough.
TEST(ContentTest, KeysResolveToThisServerAndServeOnlyTheirOwnFiles) {
    auto backend = std::make_unique<TestBackend>(Storage::Sqlite);
    const SignedIn player = backend->SignIn(DeviceId(1));
    const std::string content = backend->settings().contentDir;
    // Begins with the PNG signature, which contains a byte above 0x7f and line-end bytes. A change
    // of encoding or line ends on the way would show in the comparison of the body.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes";
    std::ofstream(content + "/hat_cap.png", std::ios::binary) << picture;
    // The loop over the keys looks for this text in each body it gets, so a leak is noticed
    // whatever the status says.
    std::ofstream(backend->folder() + "/secret.txt") << "not content";

    const Answer resolved = backend->Call("GetContentDownloadUrl", {{"key", "hat_cap.png"}}, player.ticket);
    ASSERT_EQ(resolved.status, 200) << resolved.body;
    const std::string url = resolved.data()["url"];
    const std::string origin = "http://127.0.0.1:" + std::to_string(backend->port());
    ASSERT_EQ(url, origin + "/content/hat_cap.png");

    httplib::Client client("127.0.0.1", backend->port());
    const auto fetched = client.Get("/content/hat_cap.png");
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200);
    EXPECT_EQ(fetched->body, picture);
    EXPECT_EQ(fetched->get_header_value("Content-Type"), "image/png");

    // The address follows the name the client reached the server by, unless that name is not one.
    const auto viaName = [&](const std::string& host) {
        // Sets the Host header by hand, so the test can pretend to have reached the server by any
        // name. Without an answer the result is an empty string, which fails the comparisons
        // below.
        const auto result = client.Post("/api/GetContentDownloadUrl",
                                        {{"X-Session-Ticket", player.ticket}, {"Host", host}},
                                        R"({"key":"hat_cap.png"})", "application/json");
        return result ? nlohmann::json::parse(result->body)["data"]["url"].get<std::string>() : "";
    };
    EXPECT_EQ(viaName("game.example:8780"), "http://game.example:8780/content/hat_cap.png");
    // The space, slash and question mark cannot be part of a host name, so the answer falls back
    // to the server's own address.
    EXPECT_EQ(viaName("a b/c?d"), origin + "/content/hat_cap.png");

    // Neither the operation nor the route reaches beyond the content folder or past its limits.
    std::filesystem::create_symlink(backend->folder() + "/secret.txt", content + "/link.png");
    // Opening a FIFO for reading normally blocks until a writer comes, so a server that opened it
    // like a plain file would hang here instead of answering.
    mkfifo((content + "/fifo.png").c_str(), 0600);
    // The size is 4194305 bytes, one more than 4 MiB.
    std::ofstream(content + "/huge.png", std::ios::binary) << std::string(4 * 1024 * 1024 + 1, 'x');
    std::filesystem::create_directory(content + "/folder.png");
    // Code 1000 goes with keys refused for their form, before any file matters. Code 1024 goes
    // with well-formed keys that lead to no file the server will hand out: a missing one, a link,
    // a FIFO, one that is too large, or a folder.
    const struct {
        std::string key;
        int code;  // of the operation
    } keys[] = {
        {"../secret.txt", 1000}, {"..", 1000},        {".hidden.png", 1000}, {"a/b.png", 1000},
        {"", 1000},              {std::string(129, 'a'), 1000},             {"missing.png", 1024},
        {"link.png", 1024},      {"fifo.png", 1024},  {"huge.png", 1024},    {"folder.png", 1024},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(backend->Call("GetContentDownloadUrl", {{"key", k.key}}, player.ticket).code(), k.code);
        // The route is asked directly with the same key, because a client can request a path
        // without first asking the operation for its address.
        const auto served = client.Get(("/content/" + k.key).c_str());
        ASSERT_TRUE(served);
        EXPECT_NE(served->status, 200);
        EXPECT_EQ(served->body.find("not content"), std::string::npos);
    }
    // The escapes decode to "../secret.txt", so the route must refuse the path as it reads after
    // decoding, not just the plain form tried above.
    const auto encoded = client.Get("/content/%2e%2e%2fsecret.txt");
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->status, 404);
    EXPECT_EQ(backend->Call("GetContentDownloadUrl", {{"key", "hat_cap.png"}}).code(), 1003) << "the operation needs a ticket";
}

// The CatalogTest cases run once for each storage. The two plain TEST cases above are outside this
// list and run once.
INSTANTIATE_TEST_SUITE_P(Storage, CatalogTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
