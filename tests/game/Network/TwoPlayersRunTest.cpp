// Two players' games against one bacteria-server, each driven through its
// standard input as the players would: both sign in with a name the game made
// up and the server's starting coins, both rename themselves in the settings,
// and each finds the other under the new name on the leaderboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Process.h"
#include "game/Match/GameFixture.h"
#include "game/Network/GameProcess.h"

namespace Tessil::Testing::two_players_run_test {
namespace {

using services::testing::ServerProcess;

constexpr auto kLineLimit = std::chrono::seconds(60);

struct Player {
    std::string label;
    std::unique_ptr<GameProcess> game;
    std::string errPath;

    // Sends commands and then "state", and reads the state line they lead to.
    nlohmann::json StateAfter(const std::vector<std::string>& commands) { return game->StateAfter(commands, kLineLimit); }

    std::string Log() const { return services::testing::ReadFile(errPath); }
};

bool Lists(const nlohmann::json& state, const std::string& name) {
    const auto list = state.find("leaderboard");
    return list != state.end() && list->is_array() && std::find(list->begin(), list->end(), name) != list->end();
}

TEST(TwoPlayersRunTest, EachSignsInRenamesAndReadsTheOtherOnTheLeaderboard) {
    TempDir folder;
    ServerProcess server({"--data-dir", (folder.path() / "server").string(), "--port", "0", "--relay-port", "0"},
                         (folder.path() / "server.log").string());
    const std::string prefix = "backend listening on http://127.0.0.1:";
    ASSERT_EQ(server.firstLine().rfind(prefix, 0), 0u) << server.firstLine();
    const std::string address = "127.0.0.1:" + std::to_string(std::atoi(server.firstLine().c_str() + prefix.size()));

    // Both start at once, each a player of its own (its own data folder, so its own device).
    std::vector<Player> players;
    for (const std::string label : {"Ada", "Ben"}) {
        Player p{label, nullptr, (folder.path() / (label + ".err")).string()};
        p.game = std::make_unique<GameProcess>(
            std::vector<std::string>{"--server", address, "--script", "-", "--data-dir", (folder.path() / label).string(),
                                     "--map", "01_Classic"},
            folder.path().string(), p.errPath);
        players.push_back(std::move(p));
    }

    std::vector<std::string> ids;
    for (Player& p : players) {
        SCOPED_TRACE(p.label);
        const auto state = p.StateAfter({"wait-state signedIn true 30", "wait-state balance 500 10"});
        ASSERT_EQ(state.value("signedIn", false), true) << state.dump() << p.Log();
        EXPECT_EQ(state["balance"], 500);
        EXPECT_FALSE(state.value("nickname", "").empty()) << "a new account gets a name: " << state.dump();
        ids.push_back(state.value("playerId", ""));
    }
    EXPECT_NE(ids[0], ids[1]);

    // From the match the run starts with to the home screen, then the settings' name field.
    for (Player& p : players) {
        SCOPED_TRACE(p.label);
        std::vector<std::string> rename = {"press btnPause", "wait 0.5", "press DialogPause/btnHome", "until ViewHome 5",
                                           "press btnSettings", "wait 0.5", "press DialogSettings/inpName"};
        for (int i = 0; i < 20; ++i) rename.push_back("key backspace");
        rename.insert(rename.end(), {"type " + p.label + " the Bold", "key enter", "wait-state nickname \"" + p.label +
                                                                                     " the Bold\" 10"});
        const auto state = p.StateAfter(rename);
        EXPECT_EQ(state.value("nickname", ""), p.label + " the Bold") << state.dump() << p.Log();
    }

    // Each reads the other's new name on the leaderboard, once the list has loaded.
    for (size_t i = 0; i < players.size(); ++i) {
        Player& p = players[i];
        const std::string other = players[1 - i].label + " the Bold";
        SCOPED_TRACE(p.label);
        nlohmann::json state = p.StateAfter({"back", "wait 0.5", "press tabLeaderboard", "until ViewLeaderboard 5"});
        for (int tries = 0; tries < 20 && !Lists(state, other); ++tries) state = p.StateAfter({"wait 0.5"});
        EXPECT_TRUE(Lists(state, other)) << state.dump();
        EXPECT_TRUE(Lists(state, p.label + " the Bold (you)")) << "the player's own line is marked: " << state.dump();
    }

    for (Player& p : players) {
        SCOPED_TRACE(p.label);
        p.game->Send("quit");
        EXPECT_EQ(p.game->Finish(std::chrono::seconds(30)), 0);
        std::istringstream log(p.Log());
        for (std::string line; std::getline(log, line);) EXPECT_NE(line.rfind("error:", 0), 0u) << line;
    }
}

}  // namespace
}  // namespace Tessil::Testing::two_players_run_test
