// The operator's catalog commands: what they add is what the running server
// sells, with its picture served as content.
#include <gtest/gtest.h>

#include <fstream>

#include "Process.h"
#include "TestBackend.h"

namespace services::testing {
namespace {

// Runs the server program's admin commands as separate processes on the folder and database of a
// back-end that is already serving. A change made by one process must therefore show in the
// answers of the other, without a restart.
class AdminCatalogTest : public BackendTest {
protected:
    // The caller's words follow the common options, so {"catalog", "list"} becomes admin
    // --data-dir ... --db ... catalog list. The vector is taken by value, so the insertion leaves
    // the step table as it was.
    Finished Admin(std::vector<std::string> words) {
        words.insert(words.begin(), {"admin", "--data-dir", backend->folder(), "--db", backend->dbUrl()});
        return RunServerBinary(words);
    }
};

TEST_P(AdminCatalogTest, AddedItemsAreSoldWithTheirPictures) {
    const std::string picture = backend->folder() + "/beret.png";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // command reads them. They are plain text, which lets the last part of the test compare them
    // exactly.
    std::ofstream(picture, std::ios::binary) << "beret picture";
    std::ofstream(backend->folder() + "/beret.gif", std::ios::binary) << "gif";
    // The steps share one database and must stay in this order: the second icon_plain prints
    // "updated" because the first one added it. Exit code 1 stands for a value that is refused, 2
    // for words that do not form a command.
    const struct {
        std::vector<std::string> words;
        int exitCode;
        std::string printed;  // found in the standard output (exit 0) or the error output
    } steps[] = {
        {{"catalog", "list"}, 0, "hat_crown"},
        {{"catalog", "add", "hat_beret", "hat", "70", "Beret", picture}, 0, "added hat_beret: Hats, 70 CO, Beret, picture hat_beret.png"},
        {{"catalog", "add", "icon_plain", "icon", "30", "Plain"}, 0, "added icon_plain: Icons, 30 CO"},
        {{"catalog", "add", "icon_plain", "icons", "35", "Plain one"}, 0, "updated icon_plain: Icons, 35 CO, Plain one"},
        {{"catalog", "list"}, 0, "hat_beret"},
        {{"catalog", "add", "hat/../x", "hat", "10", "X"}, 1, "refused"},
        {{"catalog", "add", "hat_x", "hat", "-1", "X"}, 1, "PRICE"},
        {{"catalog", "add", "hat_x", "hat", "ten", "X"}, 1, "PRICE"},
        {{"catalog", "add", "hat_x", "hat", "10", "X", backend->folder() + "/beret.gif"}, 1, ".png"},
        {{"catalog", "add", "hat_x", "hat", "10", "X", backend->folder() + "/none.png"}, 1, "not a readable file"},
        {{"catalog", "add", "hat_x", "scarf", "10", "X"}, 2, "usage:"},
        {{"catalog", "add", "hat_x", "hat", "10"}, 2, "usage:"},
        {{"catalog", "remove", "hat_x"}, 2, "usage:"},
    };
    for (const auto& step : steps) {
        // "catalog list" has just two words, so the item id may be read only from longer commands.
        const std::string label = step.words.size() > 2 ? step.words[1] + " " + step.words[2] : step.words[1];
        const Finished run = Admin(step.words);
        EXPECT_EQ(run.exitCode, step.exitCode) << label << ": " << run.err;
        const std::string& output = step.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(output.find(step.printed), std::string::npos) << label << ": " << output;
    }

    const SignedIn player = backend->SignIn(DeviceId(1));
    nlohmann::json beret;
    const Answer catalog = backend->Call("GetCatalogItems", {}, player.ticket);
    for (const auto& item : catalog.data()["catalog"])
        if (item["ItemId"] == "hat_beret") beret = item;
    // The variable is still null when no item matched, and the test then stops here instead of
    // indexing into nothing.
    ASSERT_TRUE(beret.is_object());
    EXPECT_EQ(beret["ItemClass"], "Hats");
    EXPECT_EQ(beret["VirtualCurrencyPrices"]["CO"], 70);
    // CustomData is JSON carried as text inside the JSON answer, so it needs a parse of its own.
    const auto names = nlohmann::json::parse(beret["CustomData"].get<std::string>());
    EXPECT_EQ(names["jpn"], "Beret");
    EXPECT_EQ(names["pos"], "0,0.4") << "where a hat in the catalog's frame sits on the icon";
    // All the hat_x steps above end in a refusal, so one trace of the id in the list means that a
    // refused command still wrote something.
    EXPECT_FALSE(Admin({"catalog", "list"}).out.find("hat_x") != std::string::npos) << "refused items are not added";

    const Answer url = backend->Call("GetContentDownloadUrl", {{"key", beret["ItemImageUrl"]}}, player.ticket);
    ASSERT_EQ(url.status, 200) << url.body;
    httplib::Client client("127.0.0.1", backend->port());
    const auto served = client.Get(("/content/" + beret["ItemImageUrl"].get<std::string>()).c_str());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, "beret picture");

    // The price is the 35 of the update. The 30 of the first add would no longer match the
    // catalog.
    EXPECT_EQ(backend->Call("PurchaseItem", {{"itemId", "icon_plain"}, {"price", 35}, {"currency", "CO"}}, player.ticket).status,
              200);
    const Finished shown = Admin({"player", player.playerId});
    EXPECT_NE(shown.out.find("icon_plain (Icons, paid 35 CO)"), std::string::npos) << shown.out;
}

INSTANTIATE_TEST_SUITE_P(Storage, AdminCatalogTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
