// A player's game against a real bacteria-server, driven through its
// standard input: from the home screen to the store, a purchase, and the
// state line telling the store's tiles, the owned flags and the bonus.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Process.h"
#include "game/Match/GameFixture.h"
#include "game/Network/GameProcess.h"

namespace Tessil::Testing {
namespace {

using services::testing::ServerProcess;

// Runs the server and the game as two separate processes and judges them only by the game's state
// lines. SetUp starts the server first, because the game needs the port that the server prints.
// The test then sends commands through StateAfter, or polls through StateWhen where an answer from
// the server has to arrive first. Both processes keep their files under one temporary folder.
class PurchaseRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 leaves the choice of a free port to the system, so the real number has to be read
        // back from the first line of output.
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--data-dir", (folder.path() / "server").string(), "--port", "0"},
            (folder.path() / "server.log").string());
        const std::string prefix = "backend listening on http://127.0.0.1:";
        // Finding the prefix at position 0 means the line starts with it. A fatal failure here
        // keeps the test body from running with an empty address.
        ASSERT_EQ(server->firstLine().rfind(prefix, 0), 0u) << server->firstLine();
        address = "127.0.0.1:" + std::to_string(std::atoi(server->firstLine().c_str() + prefix.size()));
    }

    // The state line after the commands, within a minute.
    nlohmann::json StateAfter(GameProcess& game, const std::vector<std::string>& commands) {
        return game.StateAfter(commands);
    }

    // The state line, asked for every half second of the game's time until pred holds or 60 tries.
    nlohmann::json StateWhen(GameProcess& game, const std::function<bool(const nlohmann::json&)>& pred) {
        // The last state is returned even when pred never held, so callers must assert on it
        // again. A null state ends the polling early.
        nlohmann::json state;
        for (int i = 0; i < 60; ++i) {
            state = StateAfter(game, {"wait 0.5"});
            if (state.is_null() || pred(state)) break;
        }
        return state;
    }
    // The key is checked first because indexing a const JSON object with a missing key is not
    // allowed.
    static bool HasTiles(const nlohmann::json& s) { return s.contains("storeItems") && !s["storeItems"].empty(); }

    // Declared before the server, so it is destroyed after it and the server's data directory
    // outlives the server object.
    TempDir folder;
    std::unique_ptr<ServerProcess> server;
    std::string address;
};

TEST_F(PurchaseRunTest, APlayerBuysTheCheapestIconFromTheStoreTab) {
    const std::filesystem::path shots = std::filesystem::current_path() / "store-out";
    std::filesystem::create_directories(shots);
    GameProcess game({"--server", address, "--script", "-", "--data-dir", (folder.path() / "player").string(), "--map",
                      "01_Classic"},
                     folder.path().string(), (folder.path() / "game.err").string());
    // Sign-in has to come first, since the balance and the bonus belong to the account.
    nlohmann::json state = StateAfter(game, {"wait-state signedIn true 30", "press btnPause", "wait 0.5",
                                             "press DialogPause/btnHome", "until ViewHome 5", "wait-state bonusLeft 0 20"});
    ASSERT_EQ(state.value("screen", ""), "ViewHome") << state.dump();
    EXPECT_EQ(state["bonusLeft"], 0) << "a new account may claim the bonus at once";
    // The baseline for the price checks below, taken before anything is bought.
    const int coins = state.value("balance", 0);

    game.Send("press tabStore");
    game.Send("until ViewStore 5");
    state = StateWhen(game, HasTiles);
    ASSERT_TRUE(HasTiles(state)) << state.dump();
    // A copy, because state is overwritten by the polling that follows while the id and price are
    // still needed.
    const nlohmann::json first = state["storeItems"][0];
    for (const auto& item : state["storeItems"]) EXPECT_EQ(item["owned"], false) << item.dump();
    const std::string id = first["id"];
    EXPECT_EQ(id.rfind("icon", 0), 0u) << "icons come first: " << state.dump();

    game.Send("press " + id);
    // Waits for the owned flag and the new balance together, so a state line that shows just one
    // of them does not end the wait.
    state = StateWhen(game, [&](const nlohmann::json& s) {
        return HasTiles(s) && s["storeItems"][0]["owned"] == true && s["balance"] == coins - first["price"].get<int>();
    });
    game.Send("screenshot " + (shots / "purchase.png").string());
    ASSERT_TRUE(HasTiles(state)) << state.dump();
    EXPECT_EQ(state["storeItems"][0]["id"], id);
    EXPECT_EQ(state["storeItems"][0]["owned"], true) << state.dump();
    EXPECT_EQ(state["balance"], coins - first["price"].get<int>());

    // Pressed again: owned, so nothing is bought twice.
    state = StateAfter(game, {"press " + id, "wait 1"});
    // The second of waiting gives a wrong second charge time to show. With 500 coins and a price
    // of 50, the balance must stay at 450 and not fall to 400.
    EXPECT_EQ(state["balance"], coins - first["price"].get<int>());
    game.Send("quit");
    EXPECT_EQ(game.Finish(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace Tessil::Testing
